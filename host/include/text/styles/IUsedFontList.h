// The fonts a document uses, on the document. Its content is made anew by Rebuild and stays as it was
// until the next Rebuild. Two groups:
// - the fonts with a face: a family and style of the document's font list that this machine has a font
//   file for;
// - the fonts known by name only: a family and style the document names but this machine has no face
//   for, each with its state (kMissing).
// A face is a TrueType or OpenType file of the host's font folders ("Fonts" of the host application
// folder, the user's and the system's font folders) named after the family and style without blanks
// ("LiberationSans-Regular.ttf"; a "Regular" face may leave the style out: "DejaVuSans.ttf").
#pragma once

#include "IPMUnknown.h"
#include "PMString.h"
#include "StyleIDs.h"
#include "UIDRef.h"

class IUsedFontList : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IUSEDFONTLIST;

    enum FontState : int32 { kAvailable = 0, kMissing = 1 };

    virtual void Rebuild() = 0;

    // The fonts with a face, by family order of the font list, then style order.
    virtual int32 GetUsedFontCount() const = 0;
    virtual UID GetNthUsedFontFamilyUID(int32 index) const = 0;
    virtual PMString GetNthUsedFontFamilyName(int32 index) const = 0;
    virtual PMString GetNthUsedFontStyleName(int32 index) const = 0;
    // "Family Style".
    virtual PMString GetNthUsedFontName(int32 index) const = 0;

    // The fonts known by name only: "Family Style", and its state.
    virtual int32 GetNameOnlyFontCount() const = 0;
    virtual PMString GetNthNameOnlyFontName(int32 index) const = 0;
    virtual FontState GetNthNameOnlyFontState(int32 index) const = 0;
};

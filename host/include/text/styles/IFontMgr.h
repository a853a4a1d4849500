// The session's font manager (interface 0x3E01 on the session): the fonts this machine can compose with.
// A font is named "Family Style" ("Liberation Serif Regular"); the fonts are the TrueType and OpenType
// files of the host's font folders (see IUsedFontList.h).
#pragma once

#include "IPMUnknown.h"
#include "PMString.h"
#include "TextIDs.h"
#include "WideString.h"

constexpr PMIID IID_IFONTMGR{0x3E01};

// A font the manager found (kPMFontBoss).
class IPMFont : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPMFONT;

    virtual PMString GetFamilyName() const = 0;
    virtual PMString GetStyleName() const = 0;
    // "Family Style".
    virtual PMString GetFullName() const = 0;
};

class IFontMgr : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IFONTMGR;

    // The font text takes when it names none: "Liberation Serif Regular".
    virtual PMString GetDefaultFontName() const = 0;
    // The installed font of that full name ("Family Style", or a family alone for its "Regular"),
    // counted; null when there is none. The writing script, options, size and flags are accepted for
    // the callers' sake; a font does not depend on them here.
    virtual IPMFont* QueryFont(const PMString& name, int32 script, int32 options, PMReal size,
                               int32 flags) const = 0;
    // The installed font of that full name, else the default font; counted. Null only on a machine
    // without the default font.
    virtual IPMFont* QueryFontOrDefault(const PMString& name) const = 0;
    // The advance width in points of the text set on one line in the font at the size (font matrix
    // size, 0, 0, size, 0, 0): its glyphs' advances with the face's kerning. 0 for no font, no text or
    // a size that is not positive.
    virtual PMReal MeasureString(const IPMFont* font, const WideString& text, PMReal size) const = 0;
    // The font's ascent and descent at the size, in points, both positive, as the composer sets lines
    // in it; 0 for no font or a size that is not positive.
    virtual PMReal GetAscent(const IPMFont* font, PMReal size) const = 0;
    virtual PMReal GetDescent(const IPMFont* font, PMReal size) const = 0;
};

// The fonts a placed PDF page (kPDFItemBoss) uses, named as its file names them ("Helvetica-Bold",
// "ABCDEF+LiberationSans"), read from the placed file when asked; none while the file cannot be read.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"
#include "PMString.h"

// Kept beside the interface rather than in HostIDs.h, which every unit precompiles.
constexpr PMIID IID_IPDFFONTLIST{0x2502};
constexpr ImplementationID kPDFFontListImpl{0xFE0949};

class IPDFFontList : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPDFFONTLIST;

    virtual int32 GetFontCount() const = 0;
    // An empty string for an index outside the list.
    virtual PMString GetNthFontName(int32 index) const = 0;
};

// What a placed PDF page (kPDFItemBoss) says of the page it shows: the page follows the item's placed
// content; the box it was cropped to is kept with the item when it is imported or placed, and saved.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"

class IPDFAttributes : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPDFATTRIBUTES;

    // The shown page of the file, from 0; -1 when the item holds no PDF page.
    virtual int32 GetPageIndex() const = 0;
    // The host's crop value the page was placed with (IPDFPlacePrefs::PDFCrop); -1 when not known.
    virtual int32 GetCrop() const = 0;
    // A value outside the enumeration is refused (the crop stays).
    virtual void SetCrop(int32 crop) = 0;
};

// What a placed PDF page (kPDFItemBoss) says of the page it shows; it follows the item's placed content.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"

class IPDFAttributes : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPDFATTRIBUTES;

    // The shown page of the file, from 0; -1 when the item holds no PDF page.
    virtual int32 GetPageIndex() const = 0;
};

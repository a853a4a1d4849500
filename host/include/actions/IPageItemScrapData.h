// The page items the clipboard's scrap holds (interface 0xF03), in its scratch database.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"
#include "UIDRef.h"

class IPageItemScrapData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPAGEITEMSCRAPDATA;

    // A list of the scratch database; empty when the scrap holds no page items.
    virtual UIDList GetPageItems() const = 0;
};

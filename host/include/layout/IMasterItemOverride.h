// Of a page's local item made by overriding a master item: the master item it was copied from.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"
#include "UIDRef.h"

class IMasterItemOverride : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IMASTERITEMOVERRIDE;

    // kInvalidUID for an item that is no override. The master item may have gone since.
    virtual UID GetMasterItemUID() const = 0;
    virtual void SetMasterItemUID(UID masterItem) = 0;
};

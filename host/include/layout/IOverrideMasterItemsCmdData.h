// The override command's arguments (kOverrideMasterItemsCmdBoss, its item list the pages): see
// IMasterSpreadUtils::CreateOverrideMasterItemsCmd. Afterwards the command's item list holds the copies.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"
#include "UIDRef.h"

class IOverrideMasterItemsCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IOVERRIDEMASTERITEMSCMDDATA;

    virtual void Set(UID masterSpread, int32 options) = 0;
    virtual UID GetMasterSpread() const = 0;
    virtual int32 GetOptions() const = 0;
};

// A page: the spread it lies on and the master spread applied to it.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"
#include "UIDRef.h"

class IPage : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPAGE;

    virtual UID GetSpreadUID() const = 0;
    virtual void SetSpreadUID(UID spread) = 0;
    // kInvalidUID when no master is applied.
    virtual UID GetMasterSpreadUID() const = 0;
    virtual void SetMasterSpreadUID(UID masterSpread) = 0;
};

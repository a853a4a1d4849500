// Whether a page item's position is locked (interface 0x2C19 on frames): a locked frame takes no placed
// file. Changed by the lock command (kLockPositionCmdBoss, IBoolData: lock or unlock its items), or
// directly, as an undoable change of the item.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"

class ILockPosition : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ILOCKPOSITION;

    // 1 locked, 0 not.
    virtual int16 GetLockState() const = 0;
    virtual void SetLocked(bool16 locked) = 0;
};

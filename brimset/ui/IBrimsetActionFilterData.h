// The host actions the copy-fit plug-in stands in front of, each with the component class the host
// would have run it with: kept with the session workspace.
#pragma once

#include "IPMUnknown.h"
#include "ui/BrimsetUIID.h"

class IBrimsetActionFilterData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IBRIMSETACTIONFILTERDATA;

    // Replaces the class of the action's pair, or appends a pair.
    virtual void Record(int32 actionID, int32 componentClass) = 0;
    // Keeps the order of the other pairs; nothing when there is no pair.
    virtual void Remove(int32 actionID) = 0;
    virtual void Clear() = 0;
    // The class of the action's pair; 0 without one.
    virtual int32 Lookup(int32 actionID) const = 0;
};

// The follow-up for a duplicated anchored object (0x2C45 through UtilsBoss): a copy of an item anchored
// in a story needs an anchor of its own.
#pragma once

#include "ErrorCode.h"
#include "HostIDs.h"
#include "IPMUnknown.h"
#include "UIDRef.h"

class IAnchoredDuplicateUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IANCHOREDDUPLICATEUTILS;

    // Gives the copy of `original` its anchor. Anchored objects are not built in the host yet: the copy
    // stands as a page item of its own, and there is nothing to do (kSuccess).
    virtual ErrorCode FinishAnchoredCopy(const UIDRef& original, const UIDRef& copy) const = 0;
};

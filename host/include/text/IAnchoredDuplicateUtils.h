// Anchoring page items (0x2C45 through UtilsBoss): the follow-up for a duplicated anchored object (a
// copy of an item anchored in a story needs an anchor of its own), and getting an item of the layout
// ready to be anchored by the anchor command (kAnchorItemCmdBoss).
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
    // Whether the anchor command takes the item: a page item of the layout (not a page, spread layer or
    // an item inside a group or frame) that is not anchored already.
    virtual bool16 CanAnchor(const UIDRef& item) const = 0;
    // Readies the item for its anchor: an anchored item moves with its text, so its position lock goes.
    // kSuccess, or kFailure for an item the anchor command would not take.
    virtual ErrorCode PrepareToAnchor(const UIDRef& item) const = 0;
};

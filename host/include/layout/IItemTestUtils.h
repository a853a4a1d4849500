// The item test (0x3734 through UtilsBoss): a small state a page item keeps, saved with it. The state
// lives in an attribute boss of the item (kItemTestAttrBoss), made when first set to anything but 0, so
// that an item that never had one reads and saves as before. Setting it is a direct, undoable change.
#pragma once

#include "ErrorCode.h"
#include "HostIDs.h"
#include "IPMUnknown.h"
#include "UIDRef.h"

class IItemTestUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IITEMTESTUTILS;

    // A page item, which can keep the state.
    virtual bool16 CanTestItem(const UIDRef& item) const = 0;
    // The state; 0 for an item without one.
    virtual int32 GetItemState(const UIDRef& item) const = 0;
    // kFailure, nothing changed, for what is no page item.
    virtual ErrorCode SetItemState(const UIDRef& item, int32 state) = 0;
    // The test: the item's state is not 0.
    virtual bool16 TestItem(const UIDRef& item) const = 0;
    // How many items of the list pass the test.
    virtual int32 CountTestedItems(const UIDList& items) const = 0;
    // Sets the state to 1 (marked) or 0.
    virtual ErrorCode MarkItem(const UIDRef& item, bool16 marked) = 0;
};

// The state itself, on kItemTestAttrBoss.
class IItemTestState : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IITEMTESTSTATE;

    virtual int32 GetState() const = 0;
    virtual void SetState(int32 state) = 0;
};

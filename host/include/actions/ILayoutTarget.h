// What a layout selection acts on: the selected page items. On the layout selection boss.
#pragma once

#include "IPMUnknown.h"
#include "SelectionIDs.h"
#include "UIDRef.h"

class ILayoutTarget : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ILAYOUTTARGET;

    // The selected items in the order they were selected; empty once the selection has moved on.
    // `filter` and `option` choose what a host with standoffs and locked items leaves out; this host
    // has neither, and answers every selected item for any value.
    virtual UIDList GetUIDList(int32 filter, int32 option) const = 0;
};

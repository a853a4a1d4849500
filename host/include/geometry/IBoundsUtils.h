// The bounds utility (0x2C5A through UtilsBoss): an item's bounds for navigating a view to it.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"
#include "PMMatrix.h"
#include "UIDRef.h"

class IBoundsUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IBOUNDSUTILS;

    enum Option : int32 {
        kPathBoundsOption = 0,   // the outline alone
        kStrokeBoundsOption = 1, // the outline with its stroke
    };
    // The bounding box of the item's bounds (of the option's kind) in pasteboard coordinates, after
    // `transform`; an empty rectangle for an item without geometry.
    virtual PMRect GetItemBounds(const UIDRef& item, const PMMatrix& transform, int32 option) const = 0;
};

// The adornments a page item carries: adornment classes (IAdornmentShape) with the draw-order bits each
// reported when it was added, in the order they were added. Saved with the item; change it through the
// add and remove page-item adornment commands (kAddPageItemAdornmentCmdBoss,
// kRemovePageItemAdornmentCmdBoss, their class in IClassIDData), which are undoable.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"

class IPageItemAdornmentList : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPAGEITEMADORNMENTLIST;

    virtual int32 GetAdornmentCount() const = 0;
    virtual ClassID GetNthAdornmentClass(int32 index) const = 0;
    virtual int32 GetNthAdornmentDrawOrder(int32 index) const = 0;
    // True when the item carries class `cls` with a draw order that shares a bit with `drawOrderMask`.
    virtual bool16 HasAdornment(ClassID cls, int32 drawOrderMask = kAdornmentDrawOrderMask) const = 0;
    // Appends `cls` unless the item carries it already; false when it did.
    virtual bool16 AddAdornment(ClassID cls, int32 drawOrderBits) = 0;
    // False when the item did not carry `cls`.
    virtual bool16 RemoveAdornment(ClassID cls) = 0;

    static constexpr int32 kAdornmentDrawOrderMask = 0x3FFF;
};

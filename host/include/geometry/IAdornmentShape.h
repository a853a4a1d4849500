// An adornment: a small object a plug-in defines as a boss of its own, which the host creates to draw
// marks on top of a page item (a label, an icon) while it draws the item. The item carries the
// adornment's class in its adornment list (IPageItemAdornmentList); the adornment itself never changes
// the document.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"
#include "PMRect.h"

class IGraphicsPort;

// When an adornment draws, as bits: the host draws the item in these passes, in ascending order, and
// calls each adornment in every pass its draw-order bits name, with that pass as the draw order.
enum AdornmentDrawOrder : int32 {
    kAdornmentNoDrawOrder = 0,
    kAdornmentBeforeShape = 0x1,  // under the item
    kAdornmentAfterShape = 0x100, // over the item and its content: labels and icons
    kAdornmentAllDrawOrders = 0x3FFF,
};

// Bits of the flags word of a draw.
enum AdornmentDrawFlags : int32 {
    kDrawFlagPrinting = 0x200,   // drawing for print or export
    kDrawFlagScreen = 0x800,     // drawing a layout view on screen
    kDrawFlagOffscreen = 0x1000, // drawing into an offscreen image (a preview, a drag)
};

class IAdornmentShape : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IADORNMENTSHAPE;

    virtual int32 GetDrawOrderBits() = 0;
    // `item` is an interface of the page item (its hierarchy); `drawOrder` the pass being drawn.
    virtual void DrawAdornment(IPMUnknown* item, int32 drawOrder, IGraphicsPort* port, int32 flags) = 0;
    // What the adornment paints, from the item's bounds (inner coordinates) it is given.
    virtual PMRect GetPaintedAdornmentBounds(IPMUnknown* item, int32 drawOrder, const PMRect& itemBounds) = 0;
    virtual PMRect GetPrintedAdornmentBounds(IPMUnknown* item, int32 drawOrder, const PMRect& itemBounds) = 0;
    // Among adornments of one pass, a higher priority draws later; equal ones in list order.
    virtual int32 GetPriority() = 0;
};

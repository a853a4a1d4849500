// One drag, from the moment its source is asked for content to the drop: the flavours it offers with
// their data, where it came from and where it is dropped. The host owns it; sources and targets get it
// for the length of one call.
#pragma once

#include "IDataExchangeHandler.h"
#include "PMRect.h"

class IControlView;

class IDragDropController {
public:
    // The drag's handler of `flavor` (uncounted; it lives as long as the drag), made empty on first
    // request; null when no loaded module handles the flavour.
    virtual IDataExchangeHandler* GetHandler(PMFlavor flavor) = 0;
    // Declares that the drag offers `flavor`; a target sees only declared flavours.
    virtual void AddFlavor(PMFlavor flavor) = 0;
    virtual bool16 OffersFlavor(PMFlavor flavor) const = 0;

    // The widget the drag started from and the one it is over (uncounted).
    virtual IControlView* GetSourceWidget() const = 0;
    virtual IControlView* GetTargetWidget() const = 0;
    // Over a list box: the row the drop lands before, the number of rows when it lands below the last,
    // -1 when it lands on no row.
    virtual int32 GetDropBeforeRow() const = 0;
    // Over the layout: where the mouse is, in the coordinates of the spread under it.
    virtual PMPoint GetDragMouseLocation() const = 0;

protected:
    ~IDragDropController() = default;
};

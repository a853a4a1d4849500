// The selection of a list box. Its rows are the cells its IPanelControlData holds, each a panel
// built from the list box's cell view (IControlView::GetRsrcID) with one text widget per column.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"

#include <vector>

class IListBoxController : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ILISTBOXCONTROLLER;

    // The first selected row, or -1.
    virtual int32 GetSelected() const = 0;
    virtual std::vector<int32> GetSelectedRows() const = 0;
    virtual bool16 IsSelected(int32 row) const = 0;
    // Selects a row. Unless the subject's selection flag allows several rows, the others are
    // deselected. A row outside the list is ignored. With `notify`, kListSelectionChangedMessage on
    // this protocol.
    virtual void Select(int32 row, bool16 invalidate = kTrue, bool16 notify = kTrue) = 0;
    virtual void Deselect(int32 row, bool16 invalidate = kTrue, bool16 notify = kTrue) = 0;
    virtual void DeselectAll(bool16 invalidate = kTrue, bool16 notify = kTrue) = 0;
    // While suspended, changes ask for no redraw.
    virtual void SetRedrawSuspended(bool16 suspended) = 0;
    virtual bool16 IsRedrawSuspended() const = 0;
};

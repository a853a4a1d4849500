// The selection of a drop-down list; its items are its IStringListControlData.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"

class IDropDownListController : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IDROPDOWNLISTCONTROLLER;
    static constexpr int32 kNoSelection = -1;

    // The selected item, or kNoSelection.
    virtual int32 GetSelected() const = 0;
    // Selects item `index` (kNoSelection deselects); an index outside the list is ignored. With
    // `notify`, the subject sends kPopupChangeStateMessage on this protocol, even when the item was
    // already selected.
    virtual void Select(int32 index, bool16 invalidate = kTrue, bool16 notify = kTrue) = 0;
    // The same, but sends nothing when the item was already selected.
    virtual void SelectIfChanged(int32 index, bool16 invalidate = kTrue, bool16 notify = kTrue) = 0;
    virtual void Deselect(bool16 invalidate = kTrue, bool16 notify = kTrue) = 0;

    // Items are enabled one by one (all are when added); a user cannot choose a disabled item, nor an
    // item shown "-", which is a separator. Code may still select either. Indexes outside the list are
    // ignored (and are not enabled).
    virtual void EnableItem(int32 index) = 0;
    virtual void DisableItem(int32 index) = 0;
    virtual bool16 IsItemEnabled(int32 index) const = 0;
};

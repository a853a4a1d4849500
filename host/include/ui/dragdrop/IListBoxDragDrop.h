// Drag and drop within a list box: the module's drag source and drop target that a view binds to it,
// and the keep-last flag, with which the list's last row stays last (the source and target read it).
#pragma once

#include "DragDropIDs.h"
#include "IPMUnknown.h"

class IDragDropSource;
class IDragDropTarget;

class IListBoxDragDrop : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ILISTBOXDRAGDROP;

    // Makes the implementations `source` and `target` (kInvalidImpl for none) parts of the list box,
    // in place of those bound before. False, binding nothing, when one is not registered or is of
    // another kind.
    virtual bool16 Bind(ImplementationID source, ImplementationID target) = 0;
    // The bound source and target (uncounted), null when none is bound.
    virtual IDragDropSource* GetSource() const = 0;
    virtual IDragDropTarget* GetTarget() const = 0;

    virtual void SetKeepLast(bool16 keepLast) = 0;
    virtual bool16 GetKeepLast() const = 0;
};

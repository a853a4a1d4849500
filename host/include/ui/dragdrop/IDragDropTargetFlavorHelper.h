// A module's drop target on the layout for the flavours it handles: the host asks the helpers of the
// page-item service about a drag over a page item, those of the table service about one over a table.
// The first helper that accepts the drag follows it: it is told when the drag enters and moves within
// the target (where it sets the cursor), and it processes the drop.
#pragma once

#include "DragDropIDs.h"
#include "ErrorCode.h"
#include "IPMUnknown.h"

class IDragDropController;

// A helper's answer to a drag: not taken, or taken as a copy of what is dragged.
enum class DragDropResponse { kDoNotAccept, kAcceptCopy };

// The drop commands a helper is asked to process; a drop of the layout is a command of type 2.
constexpr int32 kDragDropDropCommandType = 2;

class IDragDropTargetFlavorHelper : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IDRAGDROPTARGETFLAVORHELPER;

    // `target` is the page item (or the table model) under the drag, uncounted.
    virtual DragDropResponse CouldAcceptTypes(IPMUnknown* target,
                                              const IDragDropController* controller) const = 0;
    virtual void DoDragEnter(IPMUnknown* target, IDragDropController* controller) = 0;
    virtual void DoDragWithin(IPMUnknown* target, IDragDropController* controller) = 0;
    // Processes the drop; kSuccess when it did what the drop asked.
    virtual ErrorCode ProcessDragDropCommand(IPMUnknown* target, IDragDropController* controller,
                                             int32 commandType) = 0;
};

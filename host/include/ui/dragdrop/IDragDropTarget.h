// What a widget does with a drag that is dropped on it.
#pragma once

#include "DragDropIDs.h"
#include "ErrorCode.h"
#include "IPMUnknown.h"

class IDragDropController;

class IDragDropTarget : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IDRAGDROPTARGET;

    // Whether the target takes a drag offering what `controller` offers; the drop is refused otherwise.
    virtual bool16 CouldAcceptTypes(const IDragDropController* controller) const = 0;
    virtual ErrorCode ProcessDragDrop(IDragDropController* controller) = 0;
};

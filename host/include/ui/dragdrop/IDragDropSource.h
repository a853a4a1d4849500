// What a widget offers when the user starts dragging from it.
#pragma once

#include "DragDropIDs.h"
#include "IPMUnknown.h"

class IDragDropController;

class IDragDropSource : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IDRAGDROPSOURCE;

    // Whether a drag may start here at all.
    virtual bool16 WillDrag() const = 0;
    // Puts the drag's data into `controller` (GetHandler, then AddFlavor); kFalse starts no drag.
    virtual bool16 AddDragContent(IDragDropController* controller) = 0;
};

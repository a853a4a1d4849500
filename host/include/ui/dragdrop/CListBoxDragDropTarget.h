// Base of a module's drop target on a list box. Bound to the list box (IListBoxDragDrop), it is part of
// that widget: its queries and reference counts are the list box's, so a derived target notifies the
// list box's subject with the move it wants.
#pragma once

#include "CPMUnknown.h"
#include "IDragDropTarget.h"

class CListBoxDragDropTarget : public CPMUnknown<IDragDropTarget> {
public:
    using CPMUnknown::CPMUnknown;
};

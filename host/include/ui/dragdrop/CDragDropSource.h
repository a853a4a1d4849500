// Base of a module's drag source. Bound to a list box (IListBoxDragDrop), it is part of that widget:
// its queries and reference counts are the list box's.
#pragma once

#include "CPMUnknown.h"
#include "IDragDropSource.h"

class CDragDropSource : public CPMUnknown<IDragDropSource> {
public:
    using CPMUnknown::CPMUnknown;

    bool16 WillDrag() const override { return kTrue; }
};

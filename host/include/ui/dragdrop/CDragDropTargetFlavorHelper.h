// Base of a module's drop-target flavour helper: entering and moving within a target do nothing.
#pragma once

#include "CPMUnknown.h"
#include "IDragDropTargetFlavorHelper.h"

class CDragDropTargetFlavorHelper : public CPMUnknown<IDragDropTargetFlavorHelper> {
public:
    using CPMUnknown::CPMUnknown;

    void DoDragEnter(IPMUnknown*, IDragDropController*) override {}
    void DoDragWithin(IPMUnknown*, IDragDropController*) override {}
};

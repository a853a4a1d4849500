// Base of panel creators: a derived class names its panel's view.
#pragma once

#include "CPMUnknown.h"
#include "IPanelCreator.h"

class CPanelCreator : public CPMUnknown<IPanelCreator> {
public:
    using CPMUnknown<IPanelCreator>::CPMUnknown;
};

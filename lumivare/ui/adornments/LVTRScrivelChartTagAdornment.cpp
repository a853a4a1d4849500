// The icon of a chart-tagged frame.
#include "links/LVTRAdornmentIDs.h"
#include "registration/ImplementationRegistration.h"
#include "ui/adornments/LVTRIconAdornment.h"

class LVTRScrivelChartTagAdornment : public LVTRIconAdornment {
public:
    // Icon 20018 stands in slot 5: five icon widths and five pixels left of the item's right edge.
    explicit LVTRScrivelChartTagAdornment(IPMUnknown* boss) : LVTRIconAdornment(boss, 20018, 5) {}
};

REGISTER_IMPLEMENTATION(LVTRScrivelChartTagAdornment, kLVTRScrivelChartTagAdornmentImpl);

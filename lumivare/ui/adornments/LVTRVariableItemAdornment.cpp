// The icon of a page item marked as variable.
#include "links/LVTRAdornmentIDs.h"
#include "registration/ImplementationRegistration.h"
#include "ui/adornments/LVTRIconAdornment.h"

class LVTRVariableItemAdornment : public LVTRIconAdornment {
public:
    explicit LVTRVariableItemAdornment(IPMUnknown* boss) : LVTRIconAdornment(boss, 20017, 4) {}
};

REGISTER_IMPLEMENTATION(LVTRVariableItemAdornment, kLVTRVariableItemAdornmentImpl);

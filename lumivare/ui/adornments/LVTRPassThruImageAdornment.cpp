// The icon of an image passed through to output as it is.
#include "links/LVTRAdornmentIDs.h"
#include "registration/ImplementationRegistration.h"
#include "ui/adornments/LVTRIconAdornment.h"

class LVTRPassThruImageAdornment : public LVTRIconAdornment {
public:
    explicit LVTRPassThruImageAdornment(IPMUnknown* boss) : LVTRIconAdornment(boss, 20100, 5) {}
};

REGISTER_IMPLEMENTATION(LVTRPassThruImageAdornment, kLVTRPassThruImageAdornmentImpl);

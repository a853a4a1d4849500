// The bars under the variable links of the VDP mode, green by default.
#include "registration/ImplementationRegistration.h"
#include "ui/adornments/LVTRTagBarAdornment.h"

namespace {
constexpr ImplementationID kLVTRDataTagTextAdornmentImpl{0x1B9B06};
} // namespace

class LVTRDataTagTextAdornment : public LVTRTagBarAdornment {
public:
    explicit LVTRDataTagTextAdornment(IPMUnknown* boss)
        : LVTRTagBarAdornment(boss, kDataTagAttrBoss, "Tessaro", {0.06, 1, 0.06}) {}
};

REGISTER_IMPLEMENTATION(LVTRDataTagTextAdornment, kLVTRDataTagTextAdornmentImpl);

// The bars under the variable links of the Catalog mode, blue by default.
#include "registration/ImplementationRegistration.h"
#include "ui/adornments/LVTRTagBarAdornment.h"

namespace {
constexpr ImplementationID kLVDataTagTextAdornmentImpl{0x1B9B2A};
} // namespace

class LVDataTagTextAdornment : public LVTRTagBarAdornment {
public:
    explicit LVDataTagTextAdornment(IPMUnknown* boss)
        : LVTRTagBarAdornment(boss, kCatalogDataTagAttrBoss, "Valorin", {0.0088, 0.669, 0.918}) {}
};

REGISTER_IMPLEMENTATION(LVDataTagTextAdornment, kLVDataTagTextAdornmentImpl);

// The user texts of the plug-in's error codes, the fit results among them, from string table 21100.
#include "IErrorStringService.h"
#include "registration/ImplementationRegistration.h"

#include "engine/BrimsetID.h"

namespace {
class BrimsetErrorStringService : public CErrorStringService {
public:
    explicit BrimsetErrorStringService(IPMUnknown* boss)
        : CErrorStringService(boss, kBrimsetPluginID, kBrimsetErrorStringTable) {}
};
} // namespace

REGISTER_IMPLEMENTATION(BrimsetErrorStringService, kBrimsetErrorStringServiceImpl.Get());

// The plug-in's start-up: where the root folder lies is found before the preference file is touched,
// then the file is loaded and written back. Nothing is saved at shutdown.
#include "CPMUnknown.h"
#include "IStartupShutdownService.h"
#include "portability/TLWPrefsRoot.h"
#include "registration/ImplementationRegistration.h"

#include "engine/BrimsetID.h"
#include "engine/FitPrefs.h"

namespace {
class BrimsetStartupShutdown : public CPMUnknown<IStartupShutdownService> {
public:
    using CPMUnknown::CPMUnknown;
    void Startup() override {
        gSharedConfigFolder = 0;
        DetectSharedConfigFolder();
        LoadFitPrefsFile();
        SaveFitPrefsFile();
    }
    void Shutdown() override {}
};
} // namespace

REGISTER_IMPLEMENTATION(BrimsetStartupShutdown, kBrimsetStartupShutdownImpl.Get());

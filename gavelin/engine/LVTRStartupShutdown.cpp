// The rules plug-in's start-up and shutdown service.
#include "CPMUnknown.h"
#include "IStartupShutdownService.h"
#include "engine/GavelinID.h"
#include "engine/GavelinLifecycle.h"
#include "registration/ImplementationRegistration.h"

// Holds no state of its own: both calls only forward to the engine's lifecycle functions, where
// any order of setting up and tearing down is settled.
class LVTRStartupShutdown : public CPMUnknown<IStartupShutdownService> {
public:
    using CPMUnknown::CPMUnknown;
    void Startup() override { StartupGavelin(); }
    void Shutdown() override { ShutdownGavelin(); }
};

REGISTER_IMPLEMENTATION(LVTRStartupShutdown, kLVTRRulesStartupShutdownImpl);

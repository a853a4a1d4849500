// The rules plug-in's start-up and shutdown service. It sits at the top, above the engine, so that it
// can give the engine the routines and dialogs of the layers above it before the engine starts serving.
#include "CPMUnknown.h"
#include "IStartupShutdownService.h"
#include "engine/GavelinID.h"
#include "engine/GavelinLifecycle.h"
#include "registration/ImplementationRegistration.h"
#include "ui/startup/GavelinRoutineTables.h"

class LVTRStartupShutdown : public CPMUnknown<IStartupShutdownService> {
public:
    using CPMUnknown::CPMUnknown;
    void Startup() override {
        UseGavelinRoutines(&kGavelinRoutines);
        UseRuleDialogs(&kRuleDialogs);
        StartupGavelin();
    }
    void Shutdown() override {
        ShutdownGavelin();
        UseRuleDialogs(nullptr);
        UseGavelinRoutines(nullptr);
    }
};

REGISTER_IMPLEMENTATION(LVTRStartupShutdown, kLVTRRulesStartupShutdownImpl);

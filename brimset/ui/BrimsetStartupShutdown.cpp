// The plug-in's start-up: the engine gets the panel's routines, the idle task goes in, where the root
// folder lies is found before the preference file is touched, then the file is loaded and written back.
// Shutdown takes the task out and the engine's panel closes; nothing is saved. It sits at the top, above
// the engine, so that it can give the engine the panel.
#include "CPMUnknown.h"
#include "IIdleTask.h"
#include "ISession.h"
#include "IStartupShutdownService.h"
#include "InterfacePtr.h"
#include "portability/TLWPrefsRoot.h"
#include "registration/ImplementationRegistration.h"

#include "engine/BrimsetID.h"
#include "engine/FitPrefs.h"
#include "ui/FitPanel.h"

namespace {
InterfacePtr<IIdleTask> QueryIdleTask() {
    ISession* session = GetExecutionContextSession();
    return InterfacePtr<IIdleTask>(
        session ? static_cast<IIdleTask*>(session->QueryInterface(IID_IBRIMSETIDLETASK)) : nullptr);
}

class BrimsetStartupShutdown : public CPMUnknown<IStartupShutdownService> {
public:
    using CPMUnknown::CPMUnknown;
    void Startup() override {
        UseFitPanelRoutines(&kFitPanelRoutines);
        if (InterfacePtr<IIdleTask> task = QueryIdleTask())
            task->InstallTask(0);
        gSharedConfigFolder = 0;
        DetectSharedConfigFolder();
        LoadFitPrefsFile();
        SaveFitPrefsFile();
    }
    void Shutdown() override {
        if (InterfacePtr<IIdleTask> task = QueryIdleTask())
            task->UninstallTask();
        UseFitPanelRoutines(nullptr);
    }
};
} // namespace

REGISTER_IMPLEMENTATION(BrimsetStartupShutdown, kBrimsetStartupShutdownImpl.Get());

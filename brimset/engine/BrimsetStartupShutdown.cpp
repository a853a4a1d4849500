// The plug-in's start-up: the idle task goes in, where the root folder lies is found before the
// preference file is touched, then the file is loaded and written back. Shutdown takes the task out;
// nothing is saved.
#include "CPMUnknown.h"
#include "IIdleTask.h"
#include "ISession.h"
#include "IStartupShutdownService.h"
#include "InterfacePtr.h"
#include "portability/TLWPrefsRoot.h"
#include "registration/ImplementationRegistration.h"

#include "engine/BrimsetID.h"
#include "engine/FitPrefs.h"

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
    }
};
} // namespace

REGISTER_IMPLEMENTATION(BrimsetStartupShutdown, kBrimsetStartupShutdownImpl.Get());

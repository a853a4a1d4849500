// The rules plug-in's idle task, on the session.
#include "IIdleTask.h"
#include "engine/GavelinID.h"
#include "engine/GavelinLifecycle.h"
#include "registration/ImplementationRegistration.h"

class LVTRIdleTask : public CIdleTask {
public:
    using CIdleTask::CIdleTask;
    // Hands back the delay in milliseconds until the next run, which keeps the task scheduled;
    // neither argument affects what a run does.
    uint32 RunTask(uint32, IdleTimer*) override { return RunRulesIdleTask(); }
    const char* TaskName() override { return "0xE6300kLVTRRulesIdleTaskKey"; }
};

REGISTER_IMPLEMENTATION(LVTRIdleTask, kLVTRRulesIdleTaskImpl);

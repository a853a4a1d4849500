// The plug-in's idle task: it asks to run every half second and does nothing else.
#include "IIdleTask.h"
#include "registration/ImplementationRegistration.h"

#include "engine/BrimsetID.h"

namespace {
constexpr uint32 kRunAgainAfter = 500;

class BrimsetIdleTask : public CIdleTask {
public:
    using CIdleTask::CIdleTask;
    uint32 RunTask(uint32, IdleTimer*) override { return kRunAgainAfter; }
    const char* TaskName() override { return "F4BkBrimsetIdleTaskKey"; }
};
} // namespace

REGISTER_IMPLEMENTATION(BrimsetIdleTask, kBrimsetIdleTaskImpl.Get());

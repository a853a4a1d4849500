/*
 * Runs callbacks after a delay, once or repeatedly, on the host clock. Starting a timer enters its
 * task in a shared list of running timers and hands it to the session's idle task manager;
 * stopping undoes both. A firing arrives either from the idle scheduler through RunTask or from
 * FireNext, which picks the earliest due task from the list and moves the clock to it. Both ways
 * end in Fire.
 */
#include "HostTimer.h"

#include "ClockControl.h"
#include "HostClock.h"
#include "HostTimerControl.h"
#include "IIdleTask.h"
#include "ISession.h"
#include "IdleScheduler.h"
#include "InterfacePtr.h"
#include "WidgetSupport.h"

#include <algorithm>
#include <vector>

// A timer is an idle task without a boss, so that the idle scheduler runs it on the host clock like
// any other; a modal run, which runs no idle task, fires it through HostTimers::FireNext.
class HostTimer::Task final : public IIdleTask {
public:
    Task(Callback callback, const char* name) : fCallback(std::move(callback)), fName(name) {}
    ~Task() override {
        // Takes the task out of the running list, which holds bare pointers, before its memory
        // goes.
        Stop();
        host::ForgetIdleTask(this);
    }

    IPMUnknown* QueryInterface(PMIID) const override { return nullptr; }
    // Reference counts have no effect here, so a reference held through the interface does not
    // keep the task alive.
    void AddRef() const override {}
    void Release() const override {}

    uint32 RunTask(uint32, IdleTimer*) override {
        Fire();
        return fInterval;
    }
    void InstallTask(uint32 delay) override {
        if (InterfacePtr<IIdleTaskMgr> manager{GetExecutionContextSession(), UseDefaultIID()})
            manager->AddTask(this, delay);
    }
    void UninstallTask() override {
        if (InterfacePtr<IIdleTaskMgr> manager{GetExecutionContextSession(), UseDefaultIID()})
            manager->RemoveTask(this);
    }
    const char* TaskName() override { return fName; }

    void Start(uint32 milliseconds, bool repeat) {
        if (!GetExecutionContextSession())
            return;
        fInterval = milliseconds;
        fRepeat = repeat;
        fDue = host::NowMilliseconds() + milliseconds;
        // Starting a running timer again only moves its due time; a second entry would outlast the
        // firing of a one-shot in the count of running timers.
        if (!fRunning)
            Running().push_back(this);
        fRunning = true;
        InstallTask(milliseconds);
    }

    void Stop() {
        if (!fRunning)
            return;
        fRunning = false;
        Running().erase(std::remove(Running().begin(), Running().end(), this), Running().end());
        UninstallTask();
    }

    void Fire() {
        if (!fRunning)
            return;
        ++fFirings;
        // The next run is settled before the callback is called, so the callback has the last
        // word: it may stop a repeating timer or start a one-shot again.
        if (fRepeat) {
            fDue = host::NowMilliseconds() + fInterval;
            InstallTask(fInterval);
        } else {
            Stop();
        }
        host::CallPlugIn(fName, [this] { fCallback(); });
    }

    bool IsRunning() const { return fRunning; }
    int32 Firings() const { return fFirings; }
    int64 Due() const { return fDue; }

    static std::vector<Task*>& Running() {
        static std::vector<Task*> running;
        return running;
    }

private:
    Callback fCallback;
    const char* fName;
    uint32 fInterval = 0;
    bool fRepeat = false;
    bool fRunning = false;
    int64 fDue = 0;
    int32 fFirings = 0;
};

HostTimer::HostTimer(Callback callback, const char* name) : fTask(new Task(std::move(callback), name)) {}

HostTimer::~HostTimer() = default;

void HostTimer::Start(uint32 milliseconds, bool16 repeat) {
    fTask->Start(milliseconds, repeat != kFalse);
}

void HostTimer::Stop() {
    fTask->Stop();
}

bool16 HostTimer::IsRunning() const {
    return fTask->IsRunning() ? kTrue : kFalse;
}

int32 HostTimer::CountFirings() const {
    return fTask->Firings();
}

namespace host {
bool HostTimers::FireNext() {
    const std::vector<HostTimer::Task*>& running = HostTimer::Task::Running();
    if (running.empty())
        return false;
    HostTimer::Task* next = *std::min_element(
        running.begin(), running.end(), [](const auto* a, const auto* b) { return a->Due() < b->Due(); });
    const int64 now = NowMilliseconds();
    // With the clock at 4200 and the timer due at 5000, the clock moves on by 800 without waiting.
    // An overdue timer fires with the clock left as it is.
    if (next->Due() > now)
        ClockControl::Advance(next->Due() - now);
    next->Fire();
    return true;
}

int32 HostTimers::CountRunning() {
    return static_cast<int32>(HostTimer::Task::Running().size());
}

void StopAllTimers() {
    // Each Stop removes its task from the list, so the loop takes the last entry afresh instead of
    // iterating over a shrinking vector.
    while (!HostTimer::Task::Running().empty())
        HostTimer::Task::Running().back()->Stop();
}
} // namespace host

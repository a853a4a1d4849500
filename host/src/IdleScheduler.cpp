/*
 * Keeps a list of idle tasks and runs them by the host clock, which RunUntilQuiet and RunFor move
 * forward instead of waiting. CIdleTask installs itself through the session's manager, which puts
 * an entry with an absolute due time in gTasks. The run methods pick entries through NextDue and
 * hand the task to RunTask, which sets the next due time from the task's answer. A separate
 * activity count tells RunUntilQuiet whether a round changed anything. A run may change gTasks, so
 * no entry pointer is used after one.
 */
#include "IdleScheduler.h"

#include "ClockControl.h"
#include "HostClock.h"
#include "HostRegistration.h"
#include "IIdleTask.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "PossibleChanges.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace host {
namespace {
struct TaskEntry {
    IIdleTask* task;
    int64 due;
    uint64 order; // installation order breaks ties between tasks due at once
    bool running;
};

std::vector<TaskEntry> gTasks;
uint64 gNextOrder = 0;
uint64 gActivity = 0;
// The count when ActivityCount last answered; never asked, it differs.
uint64 gActivityAsked = ~uint64(0);

// RunFor stops a task that asks to be called again at once from spinning for ever at one instant.
constexpr int64 kMinimumDelay = 1;
constexpr int32 kRunForLimit = 1000000;

// The pointer holds only until gTasks next gains or loses an entry.
TaskEntry* FindEntry(const IIdleTask* task) {
    for (TaskEntry& entry : gTasks)
        if (entry.task == task)
            return &entry;
    return nullptr;
}

// Installing a task again only moves its due time; its order and running mark stay. During the
// task's own run even that is overridden, as RunTask sets the due time afterwards.
void AddTask(IIdleTask* task, uint32 delay) {
    const int64 due = NowMilliseconds() + delay;
    if (TaskEntry* entry = FindEntry(task)) {
        entry->due = due;
        return;
    }
    gTasks.push_back(TaskEntry{task, due, gNextOrder++, false});
}

void RemoveTask(const IIdleTask* task) {
    gTasks.erase(
        std::remove_if(gTasks.begin(), gTasks.end(), [task](const TaskEntry& e) { return e.task == task; }),
        gTasks.end());
}

// The task due first among those not running and not excluded; null when none.
TaskEntry* NextDue(const std::vector<const IIdleTask*>& excluded) {
    TaskEntry* next = nullptr;
    for (TaskEntry& entry : gTasks) {
        if (entry.running || std::find(excluded.begin(), excluded.end(), entry.task) != excluded.end())
            continue;
        if (!next || entry.due < next->due || (entry.due == next->due && entry.order < next->order))
            next = &entry;
    }
    return next;
}

// Runs one task now. The task may install or uninstall tasks, itself included, while it runs.
void RunTask(IIdleTask* task) {
    TaskEntry* entry = FindEntry(task);
    if (!entry || entry->running)
        return;
    entry->running = true;
    uint32 delay = 0;
    try {
        delay = task->RunTask(0, nullptr);
    } catch (...) {
        Report(std::string("idle task ") + task->TaskName() + " failed");
    }
    // Looked up afresh, because the run may have removed the task or made the vector move its
    // entries. A delay of 0, which is also what a throwing task leaves, becomes 1 ms from now.
    if (TaskEntry* after = FindEntry(task)) {
        after->running = false;
        after->due = NowMilliseconds() + std::max<int64>(delay, kMinimumDelay);
    }
}

void MoveClockTo(int64 when) {
    const int64 now = NowMilliseconds();
    if (when > now)
        ClockControl::Advance(when - now);
}

class IdleTaskMgrImpl : public CPMUnknown<IIdleTaskMgr> {
public:
    using CPMUnknown::CPMUnknown;
    void AddTask(IIdleTask* task, uint32 delay) override { host::AddTask(task, delay); }
    void RemoveTask(IIdleTask* task) override { host::RemoveTask(task); }
    bool16 IsInstalled(const IIdleTask* task) const override { return FindEntry(task) != nullptr; }
};
} // namespace

void RegisterIdleTaskManagerImplementation() {
    RegisterHostImplementation<IdleTaskMgrImpl>(kIdleTaskMgrImpl);
}

void NoteActivity() {
    ++gActivity;
}
uint64 ActivityCount() {
    // Settled first, so that whatever this step notes is already in the count handed out.
    SettlePossibleChanges();
    gActivityAsked = gActivity;
    return gActivity;
}
bool ActivityNotedSinceAsked() {
    return gActivity != gActivityAsked;
}

int32 IdleScheduler::RunDueTasks() {
    // The instant is fixed for the whole pass, and the done list holds each task to one run even
    // if it installs itself anew.
    const int64 now = NowMilliseconds();
    std::vector<const IIdleTask*> done;
    int32 runs = 0;
    while (TaskEntry* next = NextDue(done)) {
        if (next->due > now)
            break;
        IIdleTask* task = next->task;
        done.push_back(task);
        RunTask(task);
        ++runs;
    }
    return runs;
}

// Each round gives a task at most one run, in due order; the first round that leaves the count
// unchanged ends it as quiet. With two tasks that keep changing things and a budget of 5, two
// rounds use 4 runs and the third stops before its second task.
IdleRunResult IdleScheduler::RunUntilQuiet(int32 stepBudget) {
    IdleRunResult result;
    std::string changedBy; // the task that changed something last: the one that keeps things moving
    for (;;) {
        const uint64 roundStart = ActivityCount();
        std::vector<const IIdleTask*> ranThisRound;
        while (TaskEntry* next = NextDue(ranThisRound)) {
            IIdleTask* task = next->task;
            if (result.taskRuns >= stepBudget) {
                result.unsettledTask = changedBy.empty() ? task->TaskName() : changedBy;
                return result;
            }
            MoveClockTo(next->due);
            ranThisRound.push_back(task);
            const uint64 before = ActivityCount();
            RunTask(task);
            ++result.taskRuns;
            if (ActivityCount() != before)
                changedBy = task->TaskName();
        }
        if (ActivityCount() == roundStart) {
            result.quiet = true;
            return result;
        }
    }
}

// A negative span counts as 0. If only this loop moves the clock, a task due now that answers 4
// runs at 0, 4 and 8 in a span of 10.
int32 IdleScheduler::RunFor(int64 milliseconds) {
    const int64 end = NowMilliseconds() + std::max<int64>(milliseconds, 0);
    int32 runs = 0;
    while (runs < kRunForLimit) {
        TaskEntry* next = NextDue({});
        if (!next || next->due > end)
            break;
        MoveClockTo(next->due);
        RunTask(next->task);
        ++runs;
    }
    MoveClockTo(end);
    return runs;
}

int32 IdleScheduler::CountInstalledTasks() {
    return static_cast<int32>(gTasks.size());
}

void ForgetIdleTask(const IIdleTask* task) {
    RemoveTask(task);
}

void ForgetAllIdleTasks() {
    gTasks.clear();
}
} // namespace host

// gTasks holds bare pointers, so a task must leave it before its memory goes.
CIdleTask::~CIdleTask() {
    // The session may already be going: forget the task directly instead of asking the manager.
    host::ForgetIdleTask(this);
}

void CIdleTask::InstallTask(uint32 millisecondsBeforeFirstRun) {
    InterfacePtr<IIdleTaskMgr> manager(GetExecutionContextSession(), UseDefaultIID());
    if (manager)
        manager->AddTask(this, millisecondsBeforeFirstRun);
}

void CIdleTask::UninstallTask() {
    InterfacePtr<IIdleTaskMgr> manager(GetExecutionContextSession(), UseDefaultIID());
    if (manager)
        manager->RemoveTask(this);
}

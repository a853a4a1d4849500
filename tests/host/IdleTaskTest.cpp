// Idle tasks on the host clock: rescheduling by the returned delay, no re-entry, running until quiet.
#include "HostFixture.h"
#include "IDataBase.h"

#include "CPMUnknown.h"
#include "ClockControl.h"
#include "HostClock.h"
#include "HostDocuments.h"
#include "IDocument.h"
#include "IIdleTask.h"
#include "IPageBuildPreparation.h"
#include "ISession.h"
#include "ISpreadList.h"
#include "IdleScheduler.h"
#include "InterfacePtr.h"

#include <functional>

namespace {
constexpr int64 kStart = 1767225600000; // 2026-01-01T00:00:00Z

// A task without a boss: the scheduler needs only the interface.
class ScriptedTask : public IIdleTask {
public:
    ScriptedTask(const char* name, std::function<uint32(ScriptedTask&)> body)
        : fName(name), fBody(std::move(body)) {}
    IPMUnknown* QueryInterface(PMIID) const override { return nullptr; }
    void AddRef() const override {}
    void Release() const override {}
    uint32 RunTask(uint32, IdleTimer*) override {
        runTimes.push_back(host::NowMilliseconds() - kStart);
        return fBody(*this);
    }
    void InstallTask(uint32 delay) override { Manager()->AddTask(this, delay); }
    void UninstallTask() override { Manager()->RemoveTask(this); }
    const char* TaskName() override { return fName; }

    static InterfacePtr<IIdleTaskMgr> Manager() {
        return InterfacePtr<IIdleTaskMgr>(GetExecutionContextSession(), UseDefaultIID());
    }

    std::vector<int64> runTimes;

private:
    const char* fName;
    std::function<uint32(ScriptedTask&)> fBody;
};

class IdleTasks : public HostFixture {
protected:
    void SetUp() override {
        StartHost();
        host::ClockControl::Fix(kStart);
    }
};

TEST_F(IdleTasks, ATaskRunsAgainAfterTheDelayItReturns) {
    ScriptedTask task("every half second", [](ScriptedTask&) { return 500u; });
    ScriptedTask slow("after two seconds", [](ScriptedTask&) { return 2000u; });
    task.InstallTask(0);
    slow.InstallTask(100);
    EXPECT_EQ(host::IdleScheduler::RunFor(1600), 5);
    EXPECT_EQ(task.runTimes, (std::vector<int64>{0, 500, 1000, 1500}));
    EXPECT_EQ(slow.runTimes, (std::vector<int64>{100}));
    EXPECT_EQ(host::NowMilliseconds(), kStart + 1600);

    EXPECT_EQ(host::IdleScheduler::RunDueTasks(), 0); // nothing is due at 1600
    host::ClockControl::Advance(500);
    EXPECT_EQ(host::IdleScheduler::RunDueTasks(), 2); // 2000 for the first, 2100 for the slow one
    task.UninstallTask();
    slow.UninstallTask();
    EXPECT_EQ(host::IdleScheduler::CountInstalledTasks(), 0);
}

TEST_F(IdleTasks, ATaskIsNeverReentered) {
    ScriptedTask other("other", [](ScriptedTask&) { return 500u; });
    ScriptedTask nested("nested", [](ScriptedTask&) {
        host::IdleScheduler::RunDueTasks(); // as a modal loop inside a task would
        return 500u;
    });
    nested.InstallTask(0);
    other.InstallTask(0);
    EXPECT_EQ(host::IdleScheduler::RunDueTasks(), 1); // the nested call ran `other` for us
    EXPECT_EQ(nested.runTimes.size(), 1u);
    EXPECT_EQ(other.runTimes.size(), 1u);
    nested.UninstallTask();
    other.UninstallTask();
}

TEST_F(IdleTasks, RunUntilQuietStopsAfterARoundThatChangedNothing) {
    int changesLeft = 3;
    ScriptedTask settling("settling", [&changesLeft](ScriptedTask&) {
        if (changesLeft > 0) {
            --changesLeft;
            host::NoteActivity();
        }
        return 500u;
    });
    ScriptedTask idle("idle", [](ScriptedTask&) { return 500u; });
    settling.InstallTask(0);
    idle.InstallTask(0);
    const host::IdleRunResult result = host::IdleScheduler::RunUntilQuiet(100);
    EXPECT_TRUE(result.quiet);
    EXPECT_EQ(result.taskRuns, 8); // three rounds with a change, one without
    EXPECT_EQ(settling.runTimes, (std::vector<int64>{0, 500, 1000, 1500}));
    settling.UninstallTask();
    idle.UninstallTask();
}

TEST_F(IdleTasks, RunUntilQuietFailsNamingATaskThatNeverSettles) {
    ScriptedTask quiet("quiet", [](ScriptedTask&) { return 500u; });
    ScriptedTask restless("restless", [](ScriptedTask&) {
        host::NoteActivity();
        return 500u;
    });
    quiet.InstallTask(0);
    restless.InstallTask(0);
    const host::IdleRunResult result = host::IdleScheduler::RunUntilQuiet(50);
    EXPECT_FALSE(result.quiet);
    EXPECT_EQ(result.taskRuns, 50);
    EXPECT_EQ(result.unsettledTask, "restless");
    quiet.UninstallTask();
    restless.UninstallTask();
}

// Document changes are activity whether or not a command makes them: a task that adds a frame on every
// run never settles, and is named; one that adds a few and stops lets the run end.
TEST_F(IdleTasks, DocumentChangesAreActivityForRunUntilQuiet) {
    host::NewDocumentSettings settings;
    IDocument* document = host::NewDocument(settings);
    ASSERT_TRUE(document);
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    const UIDRef spread(GetDataBase(document), spreads->GetNthSpreadUID(0));
    int framesLeft = 2;
    ScriptedTask framing("adds a frame every run", [&spread](ScriptedTask&) {
        host::AddPageItem(spread, kSplineItemBoss);
        return 500u;
    });
    ScriptedTask settling("adds two frames", [&spread, &framesLeft](ScriptedTask&) {
        if (framesLeft > 0) {
            --framesLeft;
            host::AddPageItem(spread, kSplineItemBoss);
        }
        return 500u;
    });
    settling.InstallTask(0);
    EXPECT_TRUE(host::IdleScheduler::RunUntilQuiet(100).quiet);
    EXPECT_EQ(framesLeft, 0);

    framing.InstallTask(0);
    const host::IdleRunResult result = host::IdleScheduler::RunUntilQuiet(40);
    EXPECT_FALSE(result.quiet);
    EXPECT_EQ(result.unsettledTask, "adds a frame every run");
    framing.UninstallTask();
    settling.UninstallTask();
}

// Making an implementation ready for a change and leaving it as it was is no activity: idle work that
// does so on every run lets the run end; work that changes it on every run never settles.
TEST_F(IdleTasks, APreDirtyThatChangesNothingIsNoActivity) {
    host::NewDocumentSettings settings;
    IDocument* document = host::NewDocument(settings);
    ASSERT_TRUE(document);
    // The implementation is made first: a PreDirty names one the boss has made.
    InterfacePtr<IPageBuildPreparation> preparation(document, UseDefaultIID());
    ASSERT_TRUE(preparation);
    ScriptedTask marking("marks and leaves", [document](ScriptedTask&) {
        host::PreDirtyImplementation(document, nullptr, kPageBuildPreparationImpl, kTrue);
        return 500u;
    });
    marking.InstallTask(0);
    EXPECT_TRUE(host::IdleScheduler::RunUntilQuiet(100).quiet);
    marking.UninstallTask();

    ScriptedTask changing("marks and changes", [document](ScriptedTask&) {
        InterfacePtr<IPageBuildPreparation>(document, UseDefaultIID())->MarkPrepared(1, kTrue);
        return 500u;
    });
    changing.InstallTask(0);
    const host::IdleRunResult result = host::IdleScheduler::RunUntilQuiet(40);
    EXPECT_FALSE(result.quiet);
    EXPECT_EQ(result.unsettledTask, "marks and changes");
    changing.UninstallTask();
}

TEST_F(IdleTasks, ATaskMayUninstallItselfWhileItRuns) {
    ScriptedTask once("once", [](ScriptedTask& self) {
        self.UninstallTask();
        return 500u;
    });
    once.InstallTask(0);
    const host::IdleRunResult result = host::IdleScheduler::RunUntilQuiet();
    EXPECT_TRUE(result.quiet);
    EXPECT_EQ(once.runTimes.size(), 1u);
    EXPECT_EQ(host::IdleScheduler::CountInstalledTasks(), 0);
}
} // namespace

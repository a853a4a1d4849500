// Host timers on the host clock: fired by the idle tasks' runs, once or repeatedly, until stopped.
#include "HostFixture.h"

#include "ClockControl.h"
#include "HostClock.h"
#include "HostTimer.h"
#include "HostTimerControl.h"
#include "IdleScheduler.h"

namespace {
constexpr int64 kStart = 1767225600000; // 2026-01-01T00:00:00Z

class HostTimers : public HostFixture {
protected:
    void SetUp() override {
        StartHost();
        host::ClockControl::Fix(kStart);
    }
};

TEST_F(HostTimers, AOneShotTimerFiresOnceWhenItsTimeHasCome) {
    std::vector<int64> fired;
    // The callback reads the clock while it runs and stores the offset from kStart, so the list
    // shows when each firing happened as well as how many there were.
    HostTimer timer([&fired] { fired.push_back(host::NowMilliseconds() - kStart); });
    timer.Start(300);
    EXPECT_TRUE(timer.IsRunning());
    // This stops one millisecond short of the due time. The next run goes on to 1299, yet the
    // callback must record 300: the clock stands at the due time while a timer fires, not at the
    // end of the run.
    host::IdleScheduler::RunFor(299);
    EXPECT_TRUE(fired.empty());
    host::IdleScheduler::RunFor(1000);
    EXPECT_EQ(fired, std::vector<int64>{300});
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_EQ(host::HostTimers::CountRunning(), 0);
}

TEST_F(HostTimers, ARepeatingTimerFiresUntilStopped) {
    std::vector<int64> fired;
    HostTimer timer([&fired] { fired.push_back(host::NowMilliseconds() - kStart); });
    timer.Start(250, kTrue);
    host::IdleScheduler::RunFor(1000);
    // The end of a run counts as inside it: the fourth firing, at 4 * 250 = 1000, still belongs to
    // RunFor(1000).
    EXPECT_EQ(fired, (std::vector<int64>{250, 500, 750, 1000}));
    timer.Stop();
    host::IdleScheduler::RunFor(1000);
    EXPECT_EQ(timer.CountFirings(), 4);
    EXPECT_FALSE(host::HostTimers::FireNext());
}

TEST_F(HostTimers, FireNextMovesTheClockToTheTimerDueFirst) {
    std::vector<std::string> fired;
    HostTimer late([&fired] { fired.push_back("late"); }, "late");
    HostTimer early([&fired] { fired.push_back("early"); }, "early");
    // The later timer is started first, so firing in the order of starting would fail the test.
    late.Start(5000);
    early.Start(1000);
    EXPECT_TRUE(host::HostTimers::FireNext());
    EXPECT_EQ(host::NowMilliseconds(), kStart + 1000);
    EXPECT_TRUE(host::HostTimers::FireNext());
    EXPECT_EQ(host::NowMilliseconds(), kStart + 5000);
    EXPECT_EQ(fired, (std::vector<std::string>{"early", "late"}));
}

TEST_F(HostTimers, ATimerGoneBeforeItFiresLeavesNothingBehind) {
    {
        HostTimer timer([] {});
        timer.Start(100);
    }
    EXPECT_EQ(host::HostTimers::CountRunning(), 0);
    // Destroying a running timer also takes out the idle task behind it, so the run below has no
    // task to call.
    EXPECT_EQ(host::IdleScheduler::CountInstalledTasks(), 0);
    EXPECT_EQ(host::IdleScheduler::RunFor(1000), 0);
}
} // namespace

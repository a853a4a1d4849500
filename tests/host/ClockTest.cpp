/*
 * Checks that the host's time of day can be fixed, moved on and given back to the machine, while
 * its tick count never steps back.
 */
#include "ClockControl.h"
#include "HostClock.h"

#include <gtest/gtest.h>

namespace {
TEST(HostClock, FixedClockMovesOnlyWhenAdvancedAndTheTickCountStaysContinuous) {
    const uint32 tickBefore = host::TickCountMilliseconds();
    host::ClockControl::Fix(1767225600000); // 2026-01-01T00:00:00Z
    EXPECT_TRUE(host::ClockControl::IsFixed());
    EXPECT_EQ(host::NowMilliseconds(), 1767225600000);
    const uint32 tickAtFix = host::TickCountMilliseconds();
    EXPECT_GE(tickAtFix, tickBefore);
    // The ticks must not jump along with the date. A minute leaves room for a slow machine.
    EXPECT_LT(tickAtFix - tickBefore, 60000u);

    host::ClockControl::Advance(1500);
    EXPECT_EQ(host::NowMilliseconds(), 1767225601500);
    EXPECT_EQ(host::TickCountMilliseconds(), tickAtFix + 1500);

    host::ClockControl::UseRealTime();
    EXPECT_FALSE(host::ClockControl::IsFixed());
    EXPECT_GT(host::NowMilliseconds(), 1767225601500); // the machine's date is later than the fixed one
    EXPECT_GE(host::TickCountMilliseconds(), tickAtFix + 1500);
}

TEST(HostClock, RealClockCanBeMovedOnWithoutWaiting) {
    const int64 before = host::NowMilliseconds();
    host::ClockControl::Advance(3600000);
    EXPECT_GE(host::NowMilliseconds(), before + 3600000);
    host::ClockControl::UseRealTime();
    // UseRealTime drops the added hour, so the time is again less than an hour past `before`.
    EXPECT_LT(host::NowMilliseconds(), before + 3600000);
}
} // namespace

// Tick clock, modifier keys, clipboard, beep and time, on the host's injectable services.
#include "HostFixture.h"
#include "PascalString.h"

#include "ClockControl.h"
#include "HostClock.h"
#include "PlatformControls.h"
#include "PlatformServices.h"
#include "portability/TLWSystemUtils.h"

#include <cstdlib>
#include <ctime>
#include <string>

namespace {
// Milliseconds, the unit the fixed clock is set in.
constexpr int64 k2026 = 1767225600000; // 2026-01-01T00:00:00Z, a Thursday

// The clock, keyboard, clipboard and beep count are shared by the whole process, so TearDown puts
// them back; otherwise a fixed clock or a held key would reach the next test.
class SystemUtils : public ::testing::Test {
protected:
    void SetUp() override {
        // With UTC as the local zone the expected hours can be read straight off the fixed clock,
        // on a machine in any zone. The C library takes up the changed variable at tzset.
        setenv("TZ", "UTC", 1);
        tzset();
    }
    void TearDown() override {
        host::ClockControl::UseRealTime();
        host::KeyboardControl::ReleaseAllKeys();
        host::ClipboardControl::Reset();
        host::ResetBeepCount();
    }
};

TEST_F(SystemUtils, TicksAreSixtiethsOfASecondSince1970) {
    // 1,000,500 ms * 60 / 1000 = 60,030 ticks.
    host::ClockControl::Fix(1000 * 1000 + 500); // 1000.5 s
    EXPECT_EQ(TLWTickCount(), 60030u);
    host::ClockControl::Fix(k2026 + 999);
    // 999 ms are 59.94 ticks and count as 59. The ticks since 1970 no longer fit 32 bits, so the
    // expected value is cut to the low 32 bits as the counter is.
    EXPECT_EQ(TLWTickCount(), static_cast<uint32>((k2026 / 1000 * 60 + 59) & 0xFFFFFFFF));
}

TEST_F(SystemUtils, DelayWaitsAtLeastTheTicksAsked) {
    host::ClockControl::Fix(k2026);
    uint32 end = 0;
    const uint32 start = TLWTickCount();
    EXPECT_EQ(TLWDelay(0, &end), 0u);
    EXPECT_EQ(end, start);
    // 30 ticks are 500 ms; one tick more is allowed for rounding between ticks and milliseconds.
    const uint32 elapsed = TLWDelay(30, &end); // the fixed clock is moved on, not waited for
    EXPECT_GE(elapsed, 30u);
    EXPECT_LE(elapsed, 31u);
    EXPECT_EQ(end, TLWTickCount());
    EXPECT_EQ(end - start, elapsed);

    host::ClockControl::UseRealTime();
    // The end time is optional, so null is accepted.
    EXPECT_GE(TLWDelay(2, nullptr), 2u);
}

TEST_F(SystemUtils, ModifierKeysFromTheKeyState) {
    using host::Key;
    // Control alone gives 0x1100. F2 adds 0x800, but only while Control is held, and Alt adds
    // nothing: Shift, Control and Alt give 0x1100 + 0x200 = 0x1300.
    const struct {
        std::vector<Key> held;
        uint32 modifiers;
    } cases[] = {
        {{}, 0},
        {{Key::kControl}, 0x1100},
        {{Key::kControl, Key::kF2}, 0x1900},
        {{Key::kF2}, 0},
        {{Key::kShift}, 0x200},
        {{Key::kCapsLock}, 0x400},
        {{Key::kShift, Key::kControl, Key::kAlt}, 0x1300},
    };
    for (const auto& c : cases) {
        host::KeyboardControl::ReleaseAllKeys();
        for (Key key : c.held)
            host::KeyboardControl::SetKeyDown(key, true);
        EXPECT_EQ(TLWGetModifierKeys(), c.modifiers) << c.held.size();
    }
}

TEST_F(SystemUtils, ClipboardTextReportsTheBytesCopied) {
    char buffer[300];
    // The count goes in as the room in the buffer and comes out as the bytes copied, so it is set
    // again before later calls. A failed call leaves it at 255.
    uint32 count = 255;
    EXPECT_EQ(TLWGetClipboardText(0, kTLWClipboardText, &count, buffer), kClipboardUnavailableErr);
    EXPECT_EQ(count, 255u);

    host::Clipboard::SetUnicodeText(u"Caf\u00E9 \u20AC");
    EXPECT_EQ(TLWGetClipboardText(0, kTLWClipboardText, &count, buffer), noErr);
    EXPECT_EQ(std::string(buffer, count), "Caf\xE9 \x80");

    // 400 bytes are cut to the 255 asked for, and the call still reports success.
    host::Clipboard::SetPlatformText(std::string(400, 'q'));
    count = 255;
    EXPECT_EQ(TLWGetClipboardText(0, kTLWClipboardText, &count, buffer), noErr);
    EXPECT_EQ(count, 255u);
    EXPECT_EQ(std::string(buffer, count), std::string(255, 'q'));

    host::ClipboardControl::SetUnavailable(true);
    count = 255;
    EXPECT_EQ(TLWGetClipboardText(0, kTLWClipboardText, &count, buffer), kClipboardUnavailableErr);
    host::ClipboardControl::SetUnavailable(false);
    // The failed call must not leave the clipboard open either, so each open has its close.
    EXPECT_FALSE(host::Clipboard::IsOpen());
    EXPECT_EQ(host::ClipboardControl::UnbalancedOpens(), 0);
}

TEST_F(SystemUtils, BeepIsRecorded) {
    TLWSysBeep();
    TLWSysBeep();
    EXPECT_EQ(host::BeepCount(), 2);
}

TEST_F(SystemUtils, TimeAndDate) {
    // 3,723,456 ms are 1 h (3,600,000), 2 min (120,000), 3 s and 456 ms.
    host::ClockControl::Fix(k2026 + 3723456); // 01:02:03.456
    int32 seconds = 0;
    EXPECT_EQ(TLWGetTime(&seconds), static_cast<int32>(k2026 / 1000 + 3723));
    EXPECT_EQ(seconds, static_cast<int32>(k2026 / 1000 + 3723));
    TimeOfDay now{};
    EXPECT_EQ(TLWGetTimeOfDay(&now), 0);
    EXPECT_EQ(now.seconds, seconds);
    EXPECT_EQ(now.microseconds, 456000);

    DateRecord date{};
    TLWSecondsToDate(seconds, &date);
    EXPECT_EQ(date.year, 2026);
    EXPECT_EQ(date.month, 1);
    EXPECT_EQ(date.day, 1);
    EXPECT_EQ(date.hour, 1);
    EXPECT_EQ(date.minute, 2);
    EXPECT_EQ(date.second, 3);
    // Weekdays count from Sunday as 0, so Thursday is 4.
    EXPECT_EQ(date.dayOfWeek, 4);
    TLWSecondsToDate(seconds, nullptr);
}

TEST_F(SystemUtils, TimeStringUsesTheTwelveHourClock) {
    const struct {
        int32 hour, minute;
        const char* text;
    } cases[] = {
        {0, 5, "12:05 AM"}, {9, 7, "9:07 AM"},  {11, 59, "11:59 AM"}, {12, 30, "12:30 PM"},
        {13, 5, "1:05 PM"}, {13, 0, "1:00 PM"}, {23, 10, "11:10 PM"},
    };
    // Hour 0 is shown as 12 AM and 12 stays 12 PM; from 13 on, 12 is taken off, so 13:05 is "1:05
    // PM". Minutes keep two digits, hours do not.
    for (const auto& c : cases) {
        host::ClockControl::Fix(k2026 + (c.hour * 3600 + c.minute * 60) * int64(1000));
        Str255 text;
        TLWGetTimeString(0, 0, text);
        EXPECT_EQ(FromPString(text), c.text);
    }
}
} // namespace

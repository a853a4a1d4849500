/*
 * Gives the engine its clock, delay, keyboard, clipboard and date calls on top of the host's
 * services. The tick count, the seconds and the time of day all come from host::NowMilliseconds,
 * and TLWGetTimeString builds its text from TLWGetTime and TLWSecondsToDate. Nothing is kept
 * between calls.
 */
#include "portability/TLWSystemUtils.h"

#include "HostClock.h"
#include "PlatformServices.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"

#include <chrono>
#include <ctime>
#include <string>
#include <thread>

namespace {
constexpr int64 kMillisecondsPerTick = 1000 / 60 + 1; // a wait of one tick is never too short

// Sixty ticks make a second: 1500 ms gives 60 + 500 * 60 / 1000 = 90. The result is cut to 32 bits
// and so wraps round, which means ticks should be compared by unsigned difference.
uint32 TicksAt(int64 milliseconds) {
    const int64 seconds = milliseconds / 1000;
    const int64 rest = milliseconds % 1000;
    return static_cast<uint32>(static_cast<uint64>(seconds * 60 + rest * 60 / 1000));
}

// The high byte carries the "down now" state; the low byte is masked off so that it cannot count
// as a pressed key.
bool IsDown(host::Key key) {
    return (host::Keyboard::GetAsyncKeyState(key) & 0xFF00) != 0;
}

// The value must lie in 0..99: 7 gives "07", while a larger one would yield a character that is no
// digit.
void AppendTwoDigits(StringPtr text, int32 value) {
    const char digits[3] = {static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10), '\0'};
    TLWAppendCStringToPString(text, digits);
}
} // namespace

uint32 TLWTickCount() {
    return TicksAt(host::NowMilliseconds());
}

uint32 TLWDelay(uint32 ticks, uint32* finalTicks) {
    const uint32 start = TLWTickCount();
    uint32 now = start;
    if (ticks > 0) {
        host::WaitMilliseconds(static_cast<int64>(ticks) * kMillisecondsPerTick);
        // The wait may end before the tick count has moved far enough, so the rest is slept off in
        // steps of 1 ms. The unsigned subtraction stays right when the count wraps during the
        // delay.
        while ((now = TLWTickCount()) - start < ticks)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (finalTicks)
        *finalTicks = now;
    return now - start;
}

uint32 TLWGetModifierKeys() {
    uint32 modifiers = 0;
    if (IsDown(host::Key::kControl)) {
        // Control stands for both the command and the control bit. F2 counts as the option key
        // only while Control is held.
        modifiers |= kTLWCmdKey | kTLWControlKey;
        if (IsDown(host::Key::kF2))
            modifiers |= kTLWOptionKey;
    }
    if (IsDown(host::Key::kShift))
        modifiers |= kTLWShiftKey;
    if (IsDown(host::Key::kCapsLock))
        modifiers |= kTLWAlphaLock;
    return modifiers;
}

OSErr TLWGetClipboardText(int32, uint32, uint32* count, void* destination) {
    if (!count || !destination)
        return kClipboardUnavailableErr;
    if (!host::Clipboard::Open())
        return kClipboardUnavailableErr;
    std::string text;
    const bool hasText = host::Clipboard::GetPlatformText(&text);
    // Closed before the result is looked at, so the clipboard is not left open when it holds no
    // text.
    host::Clipboard::Close();
    if (!hasText)
        return kClipboardUnavailableErr;
    // On entry the count is the room in the destination, on return the bytes copied. Longer text
    // is cut and no NUL is added.
    const uint32 copied = text.size() < *count ? static_cast<uint32>(text.size()) : *count;
    TLWCopyBytes(destination, text.data(), static_cast<int32>(copied));
    *count = copied;
    return noErr;
}

void TLWSysBeep() {
    host::Beep();
}

int32 TLWGetTime(int32* seconds) {
    const int32 now = static_cast<int32>(host::NowMilliseconds() / 1000);
    if (seconds)
        *seconds = now;
    return now;
}

void TLWSecondsToDate(int32 secondsSince1970, DateRecord* date) {
    if (!date)
        return;
    const std::time_t moment = secondsSince1970;
    std::tm local{};
    localtime_r(&moment, &local);
    // The C library counts years from 1900 and months from 0, so both are shifted; the day of the
    // week stays 0 for Sunday.
    date->year = static_cast<int16>(local.tm_year + 1900);
    date->month = static_cast<int16>(local.tm_mon + 1);
    date->day = static_cast<int16>(local.tm_mday);
    date->hour = static_cast<int16>(local.tm_hour);
    date->minute = static_cast<int16>(local.tm_min);
    date->second = static_cast<int16>(local.tm_sec);
    date->dayOfWeek = static_cast<int16>(local.tm_wday);
}

void TLWGetTimeString(int32, int32, StringPtr destination) {
    if (!destination)
        return;
    DateRecord now{};
    TLWSecondsToDate(TLWGetTime(nullptr), &now);
    // The 12-hour clock: midnight is 12 AM and noon is 12 PM.
    const int32 hour = now.hour % 12 == 0 ? 12 : now.hour % 12;
    TLWNumToString(hour, destination);
    TLWAppendCStringToPString(destination, ":");
    // Padded so that five past nine reads "9:05 AM"; the hour itself has no leading zero.
    AppendTwoDigits(destination, now.minute);
    TLWAppendCStringToPString(destination, now.hour < 12 ? " AM" : " PM");
}

int32 TLWGetTimeOfDay(TimeOfDay* now) {
    const int64 milliseconds = host::NowMilliseconds();
    if (now) {
        now->seconds = static_cast<int32>(milliseconds / 1000);
        // The clock only resolves milliseconds: 1234 ms gives 1 second and 234000 microseconds.
        now->microseconds = static_cast<int32>(milliseconds % 1000) * 1000;
    }
    return 0;
}

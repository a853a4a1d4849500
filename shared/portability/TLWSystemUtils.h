// System helpers of the engine: the tick clock, modifier keys, the clipboard, the beep and the time.
#pragma once

#include "portability/TLWByteOrder.h"
#include "portability/TLWTypes.h"

// A tick is 1/60 second: (seconds since 1970) x 60 + milliseconds x 60 / 1000, truncated to 32 bits.
uint32 TLWTickCount();
// Waits until at least `ticks` ticks have passed; returns the ticks elapsed and writes the tick count
// at the end to *finalTicks (when not null). With 0 it returns at once.
uint32 TLWDelay(uint32 ticks, uint32* finalTicks);

// Modifier flags: Ctrl sets both the command and the control bit; Ctrl with F2 adds the option bit.
constexpr uint32 kTLWCmdKey = 0x100;
constexpr uint32 kTLWShiftKey = 0x200;
constexpr uint32 kTLWAlphaLock = 0x400;
constexpr uint32 kTLWOptionKey = 0x800;
constexpr uint32 kTLWControlKey = 0x1000;
uint32 TLWGetModifierKeys();

// The clipboard type of plain 8-bit text, 'TEXT'.
constexpr uint32 kTLWClipboardText = 0x54455854;
// Copies the clipboard's plain 8-bit text into destination, at most *count bytes (callers pass 255),
// and sets *count to the number of bytes copied. 0, or -100 when the clipboard holds no text (buffer
// and count untouched). The first two arguments are not used.
OSErr TLWGetClipboardText(int32 reserved, uint32 type, uint32* count, void* destination);
void TLWSysBeep();

// Local date and time. Seven int16 fields; the engine copies it as a whole.
struct DateRecord {
    int16 year;  // four digits
    int16 month; // 1..12
    int16 day;   // 1..31
    int16 hour;  // 0..23
    int16 minute;
    int16 second;
    int16 dayOfWeek; // 0 = Sunday
};
TLW_PIN(DateRecord, year, 0, 2);
TLW_PIN(DateRecord, month, 2, 2);
TLW_PIN(DateRecord, day, 4, 2);
TLW_PIN(DateRecord, hour, 6, 2);
TLW_PIN(DateRecord, minute, 8, 2);
TLW_PIN(DateRecord, second, 10, 2);
TLW_PIN(DateRecord, dayOfWeek, 12, 2);
static_assert(sizeof(DateRecord) == 14, "DateRecord is seven int16 fields");

// Seconds since 1970, also written to *seconds when not null.
int32 TLWGetTime(int32* seconds);
// The local date and time of a moment; nothing for a null record.
void TLWSecondsToDate(int32 secondsSince1970, DateRecord* date);
// The current local time on the 12-hour clock, "h:mm AM" or "h:mm PM". The first two arguments are
// not used.
void TLWGetTimeString(int32 unusedTime, int32 unusedFlags, StringPtr destination);

struct TimeOfDay {
    int32 seconds; // UTC seconds since 1970
    int32 microseconds;
};
// Returns 0.
int32 TLWGetTimeOfDay(TimeOfDay* now);

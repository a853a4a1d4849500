// The host's clock: real time by default; tests and host scripts may fix it and move it on by hand.
#pragma once

#include "PMTypes.h"

namespace host {
// Milliseconds since 1 January 1970 (UTC) on the host's clock.
int64 NowMilliseconds();
// Milliseconds since the host kit was loaded, on the same clock; wraps at 32 bits.
uint32 TickCountMilliseconds();

struct ClockControl {
    // Stops the clock at `millisecondsSince1970`; it then moves only through Advance.
    static void Fix(int64 millisecondsSince1970);
    // Moves the clock on, fixed or real, without waiting.
    static void Advance(int64 milliseconds);
    // Back to real time, with no offset.
    static void UseRealTime();
    static bool IsFixed();
};
} // namespace host

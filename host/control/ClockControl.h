// Control of the host's clock, for tests and host scripts.
#pragma once

#include "HostClock.h"

namespace host {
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

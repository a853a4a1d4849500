// The host's clock: real time by default; tests and host scripts may fix it and move it on by hand
// (ClockControl.h).
#pragma once

#include "PMTypes.h"

namespace host {
// Milliseconds since 1 January 1970 (UTC) on the host's clock.
int64 NowMilliseconds();
// Milliseconds since the host kit was loaded, on the same clock; wraps at 32 bits.
uint32 TickCountMilliseconds();

// Waits `milliseconds` on the host's clock: a fixed clock is moved on by that much, as the real one
// would have moved, instead of waiting for a time that never comes.
void WaitMilliseconds(int64 milliseconds);
} // namespace host

// Driving the host timers by hand, for tests and host scripts.
#pragma once

#include "HostTimer.h"

namespace host {
struct HostTimers {
    // Moves the clock to the running timer due first and fires it; false when no timer runs.
    static bool FireNext();
    static int32 CountRunning();
};
} // namespace host

// Counts of host objects alive in the process, so that tests see leaks.
#pragma once

#include "PMTypes.h"

namespace host {
struct LiveObjectCounts {
    int32 bosses = 0;
    int32 implementations = 0;
};
LiveObjectCounts GetLiveObjectCounts();
} // namespace host

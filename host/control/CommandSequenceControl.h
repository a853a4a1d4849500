// Command sequences that fail to begin, for tests of what callers do when the host cannot open one.
#pragma once

#include "PMTypes.h"

namespace host {
struct CommandSequenceControl {
    // The next `count` sequences asked for are refused (BeginCommandSequence answers null); 0 cancels.
    static void RefuseNextSequences(int32 count);
};
} // namespace host

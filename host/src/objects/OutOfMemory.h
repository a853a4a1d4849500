// The host's answer to a C++ heap allocation that failed inside an operation.
#pragma once

#include "ErrorCode.h"

namespace host {
// The operation stopped and took back what it had made. The value is the out-of-memory status the
// plug-ins' engines use, so that a status passed through keeps its meaning.
constexpr ErrorCode kOutOfMemoryError = -108;
} // namespace host

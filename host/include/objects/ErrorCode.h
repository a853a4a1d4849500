// Results of host operations that can fail: 0 is success; the host's own codes lie in its ID block.
#pragma once

#include "PMTypes.h"

using ErrorCode = int32;

constexpr ErrorCode kSuccess = 0;
constexpr ErrorCode kFailure = 1;
// An interceptor held the command back: it was not executed.
constexpr ErrorCode kCommandHeldBackError = 0xFE0201;
// Undo or redo was asked while a command or a command sequence was still running, or with nothing to
// undo or redo.
constexpr ErrorCode kCannotUndoError = 0xFE0202;

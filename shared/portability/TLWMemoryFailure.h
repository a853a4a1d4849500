// Engine code is entered from the host's edges (start-up and shutdown services, idle tasks, commands,
// menu actions). A C++ heap allocation that fails below such an edge must end the way a failed block of
// the memory service does: with -108 in the caller's status, not with an exception that unwinds into
// the host and skips the caller's clean-up.
#pragma once

#include "ErrorUtils.h"
#include "portability/TLWTypes.h"

#include <new>
#include <utility>

// Runs routine (returning a status) and answers memFullErr when a heap allocation inside it failed.
// What the routine had made by then must be held by owners that free it as the exception passes.
template <typename Routine> OSErr TLWCatchMemoryFailure(Routine&& routine) {
    try {
        return std::forward<Routine>(routine)();
    } catch (const std::bad_alloc&) {
        return memFullErr;
    }
}

// A refused command posts its error for the whole operation; a caller that has answered for the refusal
// clears it, or the next command would be refused too. Memory that ran out stays posted: the step
// around the caller (the merge's chunk) looks for it there, and would otherwise count as done a record
// whose commands were taken back.
inline void TLWClearAnsweredCommandError() {
    if (ErrorUtils::PMGetGlobalErrorCode() != memFullErr)
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
}

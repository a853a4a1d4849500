// Answers to modules that started an asynchronous operation of the main plug-in, and the flags the
// document watch sets for the module interface.
#pragma once

#include "portability/TLWTypes.h"

// The reply record: one for the process. The selector that started the operation, and the answer.
struct ModuleAsyncResult {
    int32 result; // a 16-bit status, sign-extended
    int32 selector;
    uint8 answer; // 1 when the user declined
    uint8 reserved9[16095];
};
static_assert(sizeof(ModuleAsyncResult) == 16104, "the reply record is 16104 bytes");

// An asynchronous operation starts at `selector` for the module `caller` (0: none waits): the record
// starts again and the caller becomes the one to answer, replacing one that was never answered.
void BeginModuleReply(int32 selector, uint32 caller);
// When a module waits for an asynchronous operation, calls it back with the answer byte and the status,
// once; otherwise does nothing. Returns 0.
int16 ReplyToCallerModule(uint8 answer, int16 status);
// A document has been opened; a module selector reads and clears the flag.
void SetDocumentOpenedFlag();
// The flag, cleared.
uint8 TakeDocumentOpenedFlag();

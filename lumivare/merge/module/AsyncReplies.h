// Answers to modules that started an asynchronous operation of the main plug-in, and the flags the
// document watch sets for the module interface.
#pragma once

#include "portability/TLWTypes.h"

// When a module waits for an asynchronous operation, calls it back with the answer byte and the status,
// once; otherwise does nothing. Returns 0.
int16 ReplyToCallerModule(uint8 answer, int16 status);
// A document has been opened; a module selector reads and clears the flag.
void SetDocumentOpenedFlag();

// Running the set-tag command: the one way tags change, so each change is one undoable step.
#pragma once

#include "ErrorCode.h"
#include "UIDRef.h"

// Sets `record` (stored order, 328 bytes) as the tag of the items' tag hosts, or clears their tags when
// it is null. kFailure for an empty list or a command that cannot be made; else the command's error.
ErrorCode ProcessSetFrameTagCommand(const UIDList& items, const void* storedRecord);

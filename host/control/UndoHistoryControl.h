// The bound of the undo histories: what a document's undo and redo steps may keep before the oldest
// steps go (the newest undo step always stays).
#pragma once

#include "PMTypes.h"

class IDataBase;

namespace host {
struct UndoHistoryControl {
    static void SetLimit(uint64 bytes);
    static uint64 GetLimit();
    // What the document's undo and redo steps keep now.
    static uint64 BytesKept(const IDataBase* database);
};
} // namespace host

/*
 * Finds no action frames, applies no variable tables, and answers 1 to each attribute read, write
 * or removal.
 */
#include "links/LVTRActionFrames.h"

// count may be null; otherwise it becomes 0, so no old number is used.
int32 CollectActionFrames(const UIDRef&, int16, int32* count) {
    if (count)
        *count = 0;
    return 0;
}

int16 ApplyActionFrames(IDocument*) {
    return 0;
}

int16 AppendPendingActionFrames() {
    return 0;
}

int16 ApplyVarTables(ITextModel*) {
    return 0;
}

#include "links/LVTRAttributeRecords.h"

// Until the records have their stores, nothing is written or read, and the callers hear so.
int32 WriteVarTableAttrToTable(ITableModel*, const VarTableAttrRec*) {
    return 1;
}

// The record is not filled, so its fields mean nothing after this result.
int32 ReadVarTableAttrFromTable(ITableModel*, VarTableAttrRec*) {
    return 1;
}

int32 RemoveVarTableAttrFromTable(ITableModel*) {
    return 1;
}

int32 WriteActionFrameAttrToItem(const UIDRef&, const ActionFrameAttrRec*) {
    return 1;
}

int32 ReadActionFrameAttrFromItem(const UIDRef&, ActionFrameAttrRec*) {
    return 1;
}

int32 RemoveActionFrameAttrFromItem(const UIDRef&) {
    return 1;
}

// The record duplication dialog (view 315): how many times each record is merged, a fixed count or the
// value of a variable link of the record. It edits the duplication settings of the preferences and
// answers the merge.
#pragma once

#include "PMString.h"
#include "portability/TLWTypes.h"

struct MergePrefsRecord;

constexpr int32 kLVTRRecordDuplicationDialogRsrcID = 315;

// Runs the dialog modally; 1 when the user cancelled it (or it could not be shown; the merge is then not
// run), else 0 with the copies count and the link name chosen, as RecordDuplicationDialogResult gives
// them.
uint8 RunRecordDuplicationDialog(int32* copies, PMString* fieldName);

// What the dialog answers, read right after it ran.
struct RecordDuplicationDialogResult {
    int32 recordCopyCount = 1; // 1: no duplication; 0: the link named below gives each record's count
    PMString linkName;
    uint8 cancelled = 0;
};
extern RecordDuplicationDialogResult gRecordDuplicationDialogResult;

class IDialogController;
// Enables the copy count only while the fixed count is chosen; the observer calls it on every change.
void RecordDuplicationEnableCopies(const IDialogController* controller);

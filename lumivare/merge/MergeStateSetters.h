// The small setters and steppers through which the module interface and the data preview move the merge
// state. Each returns 1 unless it says otherwise; n is a record number, a step or a count.
#pragma once

#include "portability/TLWTypes.h"

// recordCursor = n - 1 for 1 <= n <= mergeRecordCount; else 0 and the cursor stays.
int32 SetRecordCursor(int32 n);
// recordCursor = n - 1 when that lies in firstRecord - 1 ..< lastRecord; else 0 and the cursor stays.
int32 GoToPreviewRecord(int32 n);
// The cursor moves by n (back: by -n) when it stays in firstRecord - 1 ..< lastRecord; else 0 and it
// stays.
int32 StepPreviewRecordForward(int32 n);
int32 StepPreviewRecordBack(int32 n);
// Whether the step would be taken: 1 or 0, the cursor untouched.
int32 CanStepPreviewRecordForward(int32 n);
int32 CanStepPreviewRecordBack(int32 n);
// slotsDone = 0; totalSlots = recordsPerPage x chunkSize in N-up mode, 1 in the stack modes, unchanged in
// any other mode.
int32 ResetPreviewProgress();
int32 SetSlotsDone(int32 n);
// totalSlots = min(n, mergeRecordCount).
int32 SetTotalSlots(int32 n);
int32 SetStackStart(int32 n);
int32 SetStackEnd(int32 n);
int32 SetChunkSize(int32 n);
// 0 and nothing changed for n below 1: a page holds at least one record.
int32 SetRecordsPerPage(int32 n);
// The imposition mode.
int32 SetRangeMode(int32 n);
// warnMissingValues.
int32 SetRangeWarningFlag(int16 flag);
// The preview and report dialogs end a merge that waits for them in stage 2. Returns 1.
int32 SignalMergeRunDone();
// 1 while no merge runs (menus and palette buttons are enabled only then).
int32 IsMergeIdle();

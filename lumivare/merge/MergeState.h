// What the merge driver tells the engine about the merge that runs: its state and type, its record
// slots and range, and its last error.
#pragma once

#include "portability/TLWTypes.h"

// 0 idle, 1 set up, 2 running, 3 finishing.
int16 GetMergeState();
// The merge type code of the running merge (65537 build document, 65538 merge current document, ...).
int32 GetMergeType();
// Writes the number of record slots per output page of the current merge into *count; returns 1.
int32 GetSlotsPerPage(int32* count);
// The absolute record number the page slot holds; -1 when the tables are empty or out of range.
int32 RecordNumberForPageSlot(int32 slot);
// The first record of stack position `position`; -1 outside the stack modes and N-up.
int32 FirstRecordOfStack(int32 position);
// Clears the value, length and fetch status, then checks the record against the merge range (see the
// merge driver); `pageSlot` -1 for none.
int16 CheckRecordInRange(int32 pageSlot, int32 recordNumber, Ptr* value, int32* length, int16* fetchStatus,
                         int16 status);
// The first and last record of the current merge range.
int32 GetMergeRangeFirstRecord();
int32 GetMergeRangeLastRecord();
// Remembers the code as the merge's last error for its results; returns 1.
int32 SetLastMergeError(int32 code);
// 1 while the asset-use table of a merge or preflight exists.
int16 IsAssetTrackingOn();

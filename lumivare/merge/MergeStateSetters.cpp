/*
 * Moves the record cursor and writes single fields of the global merge state. The cursor counts
 * from 0, while the record numbers passed in count from 1. The preview moves and their Can queries
 * share one range check, so a query and the step it stands for agree as long as the state does not
 * change in between.
 */
#include "merge/MergeStateSetters.h"

#include "data/access/MergeState.h"

#include <algorithm>
#include <limits>

namespace {
// Positions are worked out in 64 bits: a caller's step may be any int32.
bool InPreviewRange(int64 position) {
    // Records 3 to 7 allow cursor positions 2 to 6: the lower bound is shifted by one, and the
    // strict comparison does the same for the upper.
    return position >= int64(gMergeState.firstRecord) - 1 && position < gMergeState.lastRecord;
}

int32 MoveCursorTo(int64 position, bool move) {
    if (!InPreviewRange(position))
        return 0;
    if (move)
        gMergeState.recordCursor = static_cast<int32>(position);
    return 1;
}

int32 Set(int32& field, int32 value) {
    field = value;
    return 1;
}
} // namespace

int32 SetRecordCursor(int32 n) {
    // The limit is the record count and not the merge range, so this can place the cursor where
    // the preview steps would not.
    if (n < 1 || n > gMergeState.mergeRecordCount)
        return 0;
    return Set(gMergeState.recordCursor, n - 1);
}

int32 GoToPreviewRecord(int32 n) {
    return MoveCursorTo(int64(n) - 1, true);
}

int32 StepPreviewRecordForward(int32 n) {
    return MoveCursorTo(int64(gMergeState.recordCursor) + n, true);
}

int32 StepPreviewRecordBack(int32 n) {
    return MoveCursorTo(int64(gMergeState.recordCursor) - n, true);
}

int32 CanStepPreviewRecordForward(int32 n) {
    return MoveCursorTo(int64(gMergeState.recordCursor) + n, false);
}

int32 CanStepPreviewRecordBack(int32 n) {
    return MoveCursorTo(int64(gMergeState.recordCursor) - n, false);
}

// Works from the mode, page size and chunk size as they stand, so set those first; changing them
// later does not update totalSlots.
int32 ResetPreviewProgress() {
    gMergeState.slotsDone = 0;
    switch (gMergeState.impositionMode) {
    case kImposeNUp: {
        // Multiplied in 64 bits and then clamped: 70000 by 70000 would overflow int32 and is
        // stored as 2147483647.
        const int64 slots = int64(gMergeState.recordsPerPage) * gMergeState.chunkSize;
        gMergeState.totalSlots = static_cast<int32>(
            std::clamp<int64>(slots, std::numeric_limits<int32>::min(), std::numeric_limits<int32>::max()));
        break;
    }
    case kImposeCutAndStack:
    case kImposeStackRange:
    case kImposeStackSubset:
        gMergeState.totalSlots = 1;
        break;
    default:
        break;
    }
    return 1;
}

int32 SetSlotsDone(int32 n) {
    return Set(gMergeState.slotsDone, n);
}

int32 SetTotalSlots(int32 n) {
    return Set(gMergeState.totalSlots, std::min(n, gMergeState.mergeRecordCount));
}

int32 SetStackStart(int32 n) {
    return Set(gMergeState.stackStart, n);
}

int32 SetStackEnd(int32 n) {
    return Set(gMergeState.stackEnd, n);
}

int32 SetChunkSize(int32 n) {
    return Set(gMergeState.chunkSize, n);
}

int32 SetRecordsPerPage(int32 n) {
    if (n < 1)
        return 0;
    return Set(gMergeState.recordsPerPage, n);
}

int32 SetRangeMode(int32 n) {
    return Set(gMergeState.impositionMode, n);
}

int32 SetRangeWarningFlag(int16 flag) {
    gMergeState.warnMissingValues = flag;
    return 1;
}

// The stage is not touched, so IsMergeIdle answers the same before and after this call.
int32 SignalMergeRunDone() {
    gMergeState.finished = 1;
    return 1;
}

int32 IsMergeIdle() {
    return gMergeState.stage == kMergeIdle ? 1 : 0;
}

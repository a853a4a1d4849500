/*
 * Holds the state of the running merge in one global record and gives other code access to it
 * through small functions. Most getters write through an optional pointer and return 1. The table
 * of merge routines is kept separately and has to be installed before it is fetched.
 */
#include "data/access/MergeState.h"

#include "foundation/prefs/MergePrefsRecord.h"

MergeState gMergeState;
UIDList* extraPageItems = nullptr;
UIDList* retypedFrames = nullptr;

// The copies list is freed before the record is overwritten, because the assignment would lose
// track of it. The two item lists above are not touched.
void InitMergeState() {
    FreeRecordNumberList(&gMergeState.copiesList);
    gMergeState = MergeState{};
}

MergeType GetMergeType() {
    return gMergePrefs.mergeType;
}

namespace {
// Converts to the output's type, so an int16 output may narrow the value. A null output is allowed
// and still gives 1.
template <typename T, typename V> int32 Give(T* out, V value) {
    if (out)
        *out = static_cast<T>(value);
    return 1;
}
} // namespace

int32 GetCurrentRecordNumber(int32* out) {
    // Derived from the start of the range, not from the cursor: offset 1 and first record 5 give
    // 5.
    return Give(out, gMergeState.headerOffset + gMergeState.firstRecord - 1);
}

int32 GetStackEnd(int32* out) {
    return Give(out, gMergeState.stackEnd);
}

int32 GetStackStart(int32* out) {
    return Give(out, gMergeState.stackStart);
}

void GetRecordsPerPage(int32* out) {
    // Any mode but N-up counts as one record per page, whereas GetNUpCount returns the stored
    // number in every mode.
    Give(out, gMergeState.impositionMode == kImposeNUp ? gMergeState.recordsPerPage : 1);
}

int32 GetRangeLastRecord(int32* out) {
    return Give(out, gMergeState.lastRecord);
}

int32 GetMissingValueFlag(int16* out) {
    return Give(out, gMergeState.missingValueOnUsedPage);
}

int32 GetTextPassRound() {
    return gMergeState.textPassRound;
}

int32 GetRuleTaggedPageCount() {
    return gMergeState.ruleTaggedPageCount;
}

int32 GetChunkSize(int32* out) {
    return Give(out, gMergeState.chunkSize);
}

int32 GetFilteredRecordCount(int32* out) {
    return Give(out, gMergeState.mergeRecordCount);
}

int32 GetCurrentRecordPosition(int32* out) {
    // The cursor is zero-based, the position starts at 1.
    return Give(out, gMergeState.recordCursor + 1);
}

int32 GetSlotsDone(int32* out) {
    return Give(out, gMergeState.slotsDone);
}

int32 GetTotalSlots(int32* out) {
    return Give(out, gMergeState.totalSlots);
}

int32 GetOutputDocumentRef(UIDRef* out) {
    return Give(out, gMergeState.outputDocument);
}

MergeStage GetMergeState() {
    return gMergeState.stage;
}

int32 GetWarnMissingValues(int16* out) {
    return Give(out, gMergeState.warnMissingValues);
}

int32 GetRangeRecordOffset(int32* out) {
    return Give(out, gMergeState.headerOffset);
}

int32 GetRangeFirstRecord(int32* out) {
    return Give(out, gMergeState.firstRecord);
}

int32 GetNUpCount(int32* out) {
    return Give(out, gMergeState.recordsPerPage);
}

int32 GetImpositionMode(int32* out) {
    return Give(out, gMergeState.impositionMode);
}

int32 GetWorkingDocumentRef(UIDRef* out) {
    return Give(out, gMergeState.workingDocument);
}

int32 SetLastMergeError(int32 code) {
    gMergeState.lastMergeError = code;
    return 1;
}

void RequestSingleRecordFill() {
    // The three counters restart at 0, so later counts belong to this fill alone.
    MergeState& state = gMergeState;
    state.processFlag = 1;
    state.unresolvedLinks = 0;
    state.emptyLinkValues = 0;
    state.linkLookupErrors = 0;
    state.recordSelection = 1;
    state.rulesKind = 1;
}

int32 CountLinkLookupError() {
    ++gMergeState.linkLookupErrors;
    return 1;
}

int32 CountEmptyLinkValue() {
    ++gMergeState.emptyLinkValues;
    return 1;
}

int32 CountUnresolvedLink() {
    ++gMergeState.unresolvedLinks;
    return 1;
}

namespace {
const MergeRoutines* gMergeRoutines = nullptr;
} // namespace

const MergeRoutines& GetMergeRoutines() {
    // Dereferences the pointer without a test, so UseMergeRoutines must have run with a valid
    // table.
    return *gMergeRoutines;
}

void UseMergeRoutines(const MergeRoutines* routines) {
    // Stores the pointer and copies nothing; the table must live as long as it is in use.
    gMergeRoutines = routines;
}

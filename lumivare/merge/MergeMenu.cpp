/*
 * Starts merges from menu actions, with or without the merge dialog. Without it, an action is
 * looked up in a fixed table, its type and device go into the preferences, the stored range goes
 * into the merge state and request, and the start routine runs last, reading what was left there.
 * The front-document and idle checks come before the first write, so a refused start leaves that
 * shared state alone.
 */
#include "merge/MergeMenu.h"

#include "CAlert.h"
#include "data/access/RecordRanges.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "merge/MergeControlRoutines.h"
#include "merge/MergeRequest.h"
#include "merge/ProcessState.h"
#include "widgets/TLWFrontDocument.h"

namespace {
constexpr char kNoOpenDocumentKey[] = "0x1B9E00kLVTRNoOpenDocumentMessageKey";

// For any type but the print stream the device argument is dropped, so kNoOutputDevice does not
// overwrite the device stored for an earlier print stream.
void StoreMergeType(MergeType type, int32 outputDevice) {
    gMergePrefs.mergeType = type;
    if (type != kMergePrintStream)
        return;
    gMergePrefs.chosenDeviceID = outputDevice;
    gMergePrefs.outputHandOff = outputDevice;
}

// The output settings' range, or every record; a range the merge dialog left behind never survives.
void TakeOutputRange() {
    if (gMergePrefs.mergeUsesRangeString) {
        gMergeState.firstRecord = gMergePrefs.rangeFirstRecord;
        gMergeState.lastRecord = gMergePrefs.rangeLastRecord;
        gMergeRequest.allRecords = 0;
        return;
    }
    gMergeState.firstRecord = 0;
    gMergeState.lastRecord = 0;
    gMergeRequest.allRecords = 1;
}

} // namespace

// Parses into a scoped list first and writes the shared index and range only at the end. A range
// without text, one that does not parse or one that yields no list entries therefore leaves both
// as they were.
void ListStoredRangeRecords() {
    if (!gMergePrefs.mergeUsesRangeString)
        return;
    PMString text;
    GetRecordRangeText(text);
    if (text.empty())
        return;
    ScopedRecordNumberList records;
    int32 first = 0, last = 0;
    if (ParseRecordRange(text, &first, &last, records.get(), nullptr) != kRangeOK ||
        records.get()->count == 0)
        return;
    MoveRecordNumberList(records.get(), &gActiveRecordList);
    gMergeState.firstRecord = first;
    gMergeState.lastRecord = last;
}

void ConfirmAsTheMergeDialog() {
    gProcessState.processApplyData = 1;
    gMergePrefs.batchReport = 0;
    gProcessState.processReport = 0;
    gProcessState.processBatchList = 0;
    gMergeState.openDefinitionRequested = 1;
}

// The row count has to match kMergeMenuActionCount: a surplus row does not compile, but a missing
// one leaves a default-filled entry that the lookup still scans.
const MergeMenuAction kMergeMenuActions[kMergeMenuActionCount] = {
    {ActionID(0x1B9D30), kMergePrintStream, kOutputDevicePostScript},
    {ActionID(0x1B9D31), kMergePrintStream, kOutputDevicePDF},
    {ActionID(0x1B9D32), kMergePrintStream, kOutputDevicePPML},
    {ActionID(0x1B9D33), kMergePrintStream, kOutputDeviceVPS},
    {ActionID(0x1B9D34), kMergeCurrentDocument, kNoOutputDevice},
    {ActionID(0x1B9D35), kMergeBuildDocument, kNoOutputDevice},
    {ActionID(0x1B9D36), kMergePreview, kNoOutputDevice},
    {ActionID(0x1B9D37), kMergeProofLinks, kNoOutputDevice},
    {ActionID(0x1B9D38), kMergeLinkReport, kNoOutputDevice},
    {ActionID(0x1B9D39), kMergeShortestLineTest, kNoOutputDevice},
    {ActionID(0x1B9D3A), kMergeLongestLineTest, kNoOutputDevice},
    {ActionID(0x1B9D3B), kMergePreflight, kNoOutputDevice},
    {ActionID(0x1B9D3C), kMergeOversetReport, kNoOutputDevice},
};

// The result points into the static table, so the caller does not free it.
const MergeMenuAction* FindMergeMenuAction(ActionID action) {
    for (const MergeMenuAction& entry : kMergeMenuActions)
        if (entry.action == action)
            return &entry;
    return nullptr;
}

int32 MergeToOutputThrough(MergeType type, int32 outputDevice, MergeStartRoutine start) {
    if (!GetFrontDocument()) {
        CAlert::InformationAlert(PMString(kNoOpenDocumentKey, PMString::kTranslatable));
        return 0;
    }
    if (gMergeState.stage != kMergeIdle)
        return 0;
    StoreMergeType(type, outputDevice);
    TakeOutputRange();
    // In N-up mode the highest key follows the page size, so 8 records per page give 8; other
    // modes keep the value they have.
    if (gMergePrefs.impositionMode == kImposeNUp)
        gMergeState.documentParameters.highestKey = gMergePrefs.recordsPerPage;
    ConfirmAsTheMergeDialog();
    // The last error of an earlier merge is its own: handed in as this start's status it would end
    // every later start at once.
    gMergeState.lastMergeError = start(noErr, 0);
    return gMergeState.lastMergeError;
}

int32 MergeToOutput(MergeType type, int32 outputDevice) {
    return MergeToOutputThrough(type, outputDevice, GetMergeControl().startMerge);
}

// For example, 0x1B9D31 starts a print stream with device 11007. A result of 0 can mean an unknown
// action as well as a start that returned noErr.
int32 PerformMergeMenuAction(ActionID action) {
    const MergeMenuAction* entry = FindMergeMenuAction(action);
    return entry ? MergeToOutput(entry->type, entry->outputDevice) : 0;
}

int32 MergeThroughDialog() {
    if (!GetFrontDocument()) {
        CAlert::InformationAlert(PMString(kNoOpenDocumentKey, PMString::kTranslatable));
        return 0;
    }
    if (gMergeState.stage != kMergeIdle)
        return 0;
    // Type and range are not written here, unlike in MergeToOutputThrough, since the dialog
    // settles them.
    gMergeState.lastMergeError = GetMergeControl().startMerge(noErr, 1);
    return gMergeState.lastMergeError;
}

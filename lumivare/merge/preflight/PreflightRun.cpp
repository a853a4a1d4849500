/*
 * Runs asset preflights in two ways that share gMergeState and gPreflightOptions. For a module,
 * the options are set first, SetUpPreflight turns tracking on and sizes the merge, and
 * FinishModulePreflight writes the outputs that were asked for. RunPreflight instead does the
 * whole job in one call: it prepares the merge state, drives the record chunks itself, opens the
 * report dialog and resets the state afterwards.
 */
#include "merge/preflight/PreflightRun.h"

#include "data/access/MergeState.h"
#include "foundation/interfaces/LVTRDialogs.h"
#include "foundation/interfaces/LVTRProgress.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "merge/MergeControlRoutines.h"
#include "merge/assets/AssetTables.h"
#include "merge/preflight/AssetCollection.h"
#include "merge/preflight/AssetTracking.h"
#include "merge/preflight/PreflightReport.h"
#include "merge/preflight/PreflightResults.h"
#include "walkers/assets/LVTRAssetList.h"
#include "walkers/document/LVTRDocumentData.h"

#include <algorithm>
#include <string>

PreflightOptions gPreflightOptions;

namespace {
constexpr const char* kRunProgressKey = "0x1B9B00kLVTRExecutingPreFlightMessageStringKey";
constexpr const char* kRunDoneProgressKey = "0x1B9B00kLVTRLoadingPreFlightRptDlgMessageStringKey";

// Depends on asset tracking, so it is asked only between StartAssetTracking and StopAssetTracking.
// A report already shown also turns progress off.
uint8 ShowsRunProgress() {
    return gMergePrefs.showProgress && IsAssetTrackingOn() && gMergeState.reportShown == 0 ? 1 : 0;
}

// Turns a record number counted from 1 into a cursor counted from 0: record 3 gives cursor 2. A
// number outside the merge's records leaves the cursor where it was.
void SetCursorToFirst(int32 firstRecord) {
    MergeState& state = gMergeState;
    const int32 first = firstRecord - 1;
    if (first >= 0 && first < state.mergeRecordCount)
        state.recordCursor = first;
}
} // namespace

// A null path empties the stored path, whereas a null flag pointer keeps the earlier flag.
void SetPreflightOptions(const char* reportPath, const char* assetsListPath, const int32* download,
                         const uint8* placeTest, const uint8* storeResults) {
    gPreflightOptions.reportPath = PMString::FromUTF8(reportPath ? reportPath : "", PMString::kNoTranslate);
    gPreflightOptions.assetsListPath =
        PMString::FromUTF8(assetsListPath ? assetsListPath : "", PMString::kNoTranslate);
    if (download)
        gPreflightOptions.download = *download;
    if (placeTest)
        gPreflightOptions.placeTest = *placeTest;
    if (storeResults)
        gPreflightOptions.storeResults = *storeResults;
}

void ClearPreflightFlags() {
    gPreflightOptions.download = 0;
    gPreflightOptions.placeTest = 0;
    gPreflightOptions.storeResults = 0;
}

OSErr SetUpPreflight(int16* cancel, OSErr status) {
    if (status != noErr)
        return status;
    MergeState& state = gMergeState;
    status = StartAssetTracking(cancel, status);
    state.finished = 0;
    state.chunkSize = 1;
    // With zero slots the merge has no records to run; otherwise the total set earlier stands.
    if (state.documentParameters.frameLinkCount == 0 && state.documentParameters.articleCount == 0 &&
        state.documentParameters.usesGroupPicture == 0)
        state.totalSlots = 0;
    return status;
}

// Each path is cleared once used, so a later run does not write to it again. The flags are left
// for ClearPreflightFlags.
void FinishModulePreflight() {
    PreflightOptions& options = gPreflightOptions;
    if (!options.reportPath.empty()) {
        WritePreflightReportFile(options.reportPath.GetUTF8String(), kReportPlatformText);
        options.reportPath.Clear();
    }
    // A download flag of 0 still passes this test, so collection is skipped only when the flag is
    // negative, the list path is empty and no place test is asked for.
    if (!options.assetsListPath.empty() || options.download >= 0 || options.placeTest) {
        CollectAssets(options.assetsListPath.GetUTF8String(), options.download, options.placeTest, 0);
        options.assetsListPath.Clear();
    }
    if (options.storeResults) {
        PMString results;
        // The 0 takes the assets from the asset list, so this must run before that list is
        // cleared.
        WritePreflightResults(&results, 0, nullptr);
        SetDocumentPreflightResults(&gMergeState.outputDocument, results);
    }
    gMergeState.finished = 1;
}

void RunPreflight(const UIDRef& document, int32 firstRecord, int32 lastRecord, int32 recordsPerPage,
                  int32 impositionMode, uint8* cancelled) {
    MergeState& state = gMergeState;
    ClearAssetTables();
    state.outputDocument = document;
    SetCursorToFirst(firstRecord);
    state.recordsPerPage = recordsPerPage;
    state.slotsDone = 0;
    state.singleSlot = 0;
    // A last record before the first asks for nothing: a negative count would never be reached.
    const int64 asked = std::max<int64>(0, int64(lastRecord) - int64(firstRecord) + 1);
    // The count is capped by the records available: records 1 to 250 of a 100-record merge give
    // 100 slots. The cap also makes the 64-bit value fit int32.
    state.totalSlots = static_cast<int32>(std::min<int64>(asked, std::max<int32>(0, state.mergeRecordCount)));
    state.impositionMode = impositionMode;

    int16 notStarted = 0;
    OSErr status = StartAssetTracking(&notStarted, noErr);
    if (notStarted) {
        if (cancelled)
            *cancelled = 1;
        // A run that could not start is reported through *cancelled, and the cleanup below then
        // gets no error.
        status = noErr;
    } else {
        state.chunkSize = 1;
        status = UpdateProgressByKey(kRunProgressKey, 0, ShowsRunProgress(), 0, status, 0);
        // The loop tests for equality and relies on runOneChunk to move slotsDone forward.
        while (state.slotsDone != state.totalSlots && status == noErr && state.cancel == 0) {
            status = GetMergeControl().runOneChunk(GetMergeType(), 0, status);
            // Progress is refreshed about every tenth of the run: 45 slots give a step of 4, and
            // slot 8 shows 17 percent. Under 20 slots the step is 1.
            const int32 step = std::max<int32>(1, state.totalSlots / 10);
            if (state.totalSlots > 0 && state.slotsDone % step == 0)
                status = UpdateProgressByKey(
                    kRunProgressKey,
                    static_cast<int16>(std::max<int64>(1, int64(state.slotsDone) * 100 / state.totalSlots)),
                    ShowsRunProgress(), 0, status, 0);
        }
        // Both calls take noErr, not the loop's status, so a failed run closes its progress the
        // same way.
        UpdateProgressByKey(kRunDoneProgressKey, 100, ShowsRunProgress(), 0, noErr, 0);
        ShowProgress(nullptr, -1, ShowsRunProgress(), 0, noErr, 0);
        // A run of zero slots also meets this test and opens the dialog.
        if (state.slotsDone == state.totalSlots && state.cancel == 0 && status == noErr) {
            const uint8 dialogCancelled =
                LVTRDialogs().RunPreflightReportDialog(kPreflightReportInformationMode);
            if (cancelled)
                *cancelled = dialogCancelled;
        }
    }

    // Reached on every path, including a run that did not start. The asset list is cleared only
    // here, after the dialog has closed.
    state.slotsDone = 0;
    SetCursorToFirst(firstRecord);
    state.outputDocument = UIDRef();
    ClearAssetList();
    StopAssetTracking(status);
    state.singleSlot = 1;
    state.warnMissingValues = 0;
    state.missingValueOnUsedPage = 0;
    state.chunkSize = 0;
    state.totalSlots = 0;
    state.noCursorAdvance = 0;
    state.pagesProcessed = 0;
    state.listEntriesUsed = 0;
    state.reportRuns = 0;
}

#include "drivers/MergeStages.h"
#include "IDataBase.h"
#include "data/access/LVTRRuleDrivers.h"
#include "merge/MergeLists.h"
#include "merge/preflight/AssetTracking.h"
#include "portability/TLWStringUtils.h"

#include "CmdUtils.h"
#include "ErrorUtils.h"
#include "ICommandSequence.h"
#include "IDocument.h"
#include "IPageList.h"
#include "ISpreadList.h"
#include "InterfacePtr.h"
#include "StatusLine.h"
#include "data/access/DataAccess.h"
#include "data/access/LVTRDocumentDefinition.h"
#include "data/access/MergeState.h"
#include "data/definitions/DefinitionStore.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/clients/LVTRBarcodeClients.h"
#include "foundation/clients/LVTRCompanionClients.h"
#include "foundation/clients/LVTRRulesClient.h"
#include "foundation/commands/LVTRCommandHelpers.h"
#include "foundation/messages/LVTRDialogOpeners.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "foundation/text/LVTRTextCommands.h"
#include "links/keywords/LVTRKeywordLinks.h"
#include "merge/DocumentPasses.h"
#include "merge/MergeHelpers.h"
#include "merge/MergeStateSetters.h"
#include "merge/assets/AssetTables.h"
#include "merge/module/MergeControl.h"
#include "merge/module/OutputDevices.h"
#include "merge/output/LineTests.h"
#include "merge/output/MergeScripts.h"
#include "merge/pages/MergeHostQueries.h"
#include "merge/pages/MergeTables.h"
#include "merge/pages/PageBuilding.h"
#include "merge/preflight/PreflightRun.h"
#include "merge/pull/PullPasses.h"
#include "merge/reports/VarLinkReport.h"
#include "portability/TLWMemoryFailure.h"
#include "portability/TLWPlatformServices.h"
#include "ui/dialogs/records/LVTRDataPreviewDialog.h"
#include "ui/dialogs/reports/LVTROversetReportDialog.h"
#include "ui/dialogs/reports/LVTRPreflightReportDialog.h"
#include "ui/dialogs/reports/LVTRVarLinkReportDialog.h"
#include "walkers/callbacks/LVTRStoryCallback.h"
#include "walkers/callbacks/picturecache/LVTRPictureCache.h"
#include "walkers/callbacks/proofing/LVTRProofCallbacks.h"
#include "walkers/document/LVTRFrameContent.h"
#include "walkers/document/LVTRPageItemOperations.h"
#include "walkers/document/LVTRPageItemTests.h"
#include "walkers/document/LVTRPlacedItems.h"
#include "walkers/layout/LVTRControlBoxes.h"
#include "widgets/TLWFrontDocument.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr char kChunkProgressKey[] = "0x1B9B00kLVTRExecutingPreFlightMessageStringKey";
// "^0: ^1 records from ^2 -> ^3 pages": definition, records merged, data file, pages of the document;
// then, when the merge left text frames overset, how many.
constexpr char kMergeSummaryKey[] = "0x1B9E00kLVTRMergeSummaryKey";
constexpr char kMergeSummaryOversetKey[] = "0x1B9E00kLVTRMergeSummaryOversetKey";
constexpr char kMergeSummaryOneOversetKey[] = "0x1B9E00kLVTRMergeSummaryOneOversetKey";
// "…could not be filled: ^0 … show ^1 … (error 196)": the names of the links a merge could not fill,
// and what the pages show in their place.
constexpr char kUnfilledLinksKey[] = "0x1B9E00kLVTRUnfilledLinksKey";
constexpr char kUnfilledLinksKeepPlaceholderKey[] = "0x1B9E00kLVTRUnfilledLinksKeepPlaceholderKey";
constexpr char kChunkProgressDoneKey[] = "0x1B9B00kLVTRLoadingPreFlightRptDlgMessageStringKey";
constexpr char kMergeMemoryErrorKey[] = "0x1B9E00kLVTRMergeMemoryErrorKey";
constexpr int16 kMissingValueWarning = 198;
constexpr int16 kRulesCancelled = -2000;

bool IsStackMode(ImpositionMode mode) {
    return mode >= kImposeCutAndStack && mode <= kImposeStackSubset;
}

// The merge types whose record slots the chunk loop builds and fills.
bool RunsChunkLoop(MergeType type) {
    return type == kMergeBuildDocument || type == kMergeCurrentDocument || type == kMergePreview ||
           (type >= kMergeShortestLineTest && type <= kMergePrintPreview);
}

// The merge types whose state stage 3 clears in full (all but the reports).
bool ClearsRecordState(MergeType type) {
    return type == kMergePrintStream || type == kMergeBuildDocument || type == kMergeCurrentDocument ||
           type == kMergePrintStreamSingle || type == kMergePreview || type == kMergeProofLinks ||
           (type >= kMergeShortestLineTest && type <= kMergePrintPreview);
}

int16 WarnMissingValuesPreference() {
    return gMergePrefs.option19043 == 1 ? 1 : 0;
}

IDataBase* FrontDataBase() {
    IDocument* front = GetFrontDocument();
    return front ? ::GetDataBase(front) : nullptr;
}

void UndoFrontDocumentThrough(MergeType type) {
    IDataBase* database = FrontDataBase();
    if (!database)
        return;
    PMString name;
    MergeTypeName(type, name);
    UndoToNamedStep(name, database);
}

ICommandSequence* BeginMergeSequence(MergeType type) {
    PMString name;
    MergeTypeName(type, name);
    return BeginCommandSequenceWithName(name, name.empty() ? 0 : 1);
}

// The merge's step of the undo history, ended however its chunks end: a chunk stopped by a failed
// allocation must not leave the host with a sequence that never closes.
class MergeSequence {
public:
    MergeSequence() = default;
    explicit MergeSequence(MergeType type) : fSequence(BeginMergeSequence(type)) {}
    ~MergeSequence() { EndCommandSequenceIfAny(fSequence); }
    MergeSequence(const MergeSequence&) = delete;
    MergeSequence& operator=(const MergeSequence&) = delete;
    void Begin(MergeType type) { fSequence = BeginMergeSequence(type); }
    // What a command inside the sequence posted (memFullErr when one ran out of memory): anything but
    // success took the whole sequence back.
    ErrorCode End() {
        ICommandSequence* sequence = fSequence;
        fSequence = nullptr;
        return sequence ? CmdUtils::EndCommandSequence(sequence) : kSuccess;
    }

private:
    ICommandSequence* fSequence = nullptr;
};

// The document a merge stopped in before it finished: it holds part of the merge, so it is not saved
// until it is reverted or closed. A merge has written into its document once its first chunk began.
IDataBase* gStoppedMergeDatabase = nullptr;
bool gMergeWroteChunk = false;

// The lists the pull callbacks fill while a chunk's passes run: what they placed, what they leave to
// be deleted, what they retyped and what they added beside the placed items. They exist only for the
// passes of one chunk.
class ChunkLists {
public:
    explicit ChunkLists(IDataBase* database)
        : placed(database), toDelete(database), retyped(database), extra(database) {
        placedItems = &placed;
        pageItemsToDelete = &toDelete;
        retypedFrames = &retyped;
        extraPageItems = &extra;
    }
    ~ChunkLists() {
        placedItems = nullptr;
        pageItemsToDelete = nullptr;
        retypedFrames = nullptr;
        extraPageItems = nullptr;
    }
    ChunkLists(const ChunkLists&) = delete;
    ChunkLists& operator=(const ChunkLists&) = delete;

    // Deletes what the passes left to be deleted, passing by what is gone already.
    void DeleteCollected(IDocument* document) {
        UIDList live(toDelete.GetDataBase());
        for (int32 i = 0; i < toDelete.Length(); ++i)
            if (PageItemExists(toDelete.GetRef(i)) && live.Location(toDelete.At(i)) < 0)
                live.Append(toDelete.At(i));
        if (!live.IsEmpty())
            DeletePageItems(document, &live);
        toDelete.Clear();
    }

private:
    UIDList placed;
    UIDList toDelete;
    UIDList retyped;
    UIDList extra;
};

int32 SpreadCount(IDocument* document) {
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    return spreads ? spreads->GetSpreadCount() : 0;
}

// The pages of the passes: the slots' pages, counted in output pages in N-up mode.
int32 PassLastPage() {
    const MergeState& state = gMergeState;
    int32 slots = state.totalSlots;
    if (state.impositionMode == kImposeNUp && state.recordsPerPage > 1)
        slots = (slots + state.recordsPerPage - 1) / state.recordsPerPage;
    return slots * std::max<int32>(gMergeTables.pagesPerSlot, 1);
}

void SetUpRange() {
    MergeState& state = gMergeState;
    const MergeType type = GetMergeType();
    const int32 c = state.firstRecord;
    int32 d = state.lastRecord;
    const int32 e = c - 1;
    // A damaged preference must not divide by zero.
    const int32 h = IsLineTestMerge(type) || state.recordsPerPage < 1 ? 1 : state.recordsPerPage;
    switch (state.impositionMode) {
    case kImposeNUp:
        state.stackEnd = state.mergeRecordCount;
        state.stackStart = e;
        break;
    case kImposeCutAndStack:
    case kImposeStackRange:
        state.stackStart = 0;
        state.stackEnd = state.mergeRecordCount;
        break;
    case kImposeStackSubset:
        state.stackEnd = d;
        state.stackStart = e;
        break;
    default:
        break;
    }
    if (state.impositionMode == kImposeCutAndStack || state.impositionMode == kImposeStackSubset)
        d = e + (h + d - c) / h;
    state.firstRecord = c;
    state.lastRecord = d;
    state.recordCursor = e;
    state.totalSlots = d - c + 1;
    if (state.impositionMode == kImposeNUp)
        state.chunkSize = (h + d - c) / h;
    else if (IsStackMode(state.impositionMode))
        state.chunkSize = state.totalSlots;
}

// The set-up of each merge type; *cancel is set when a step of it was cancelled.
OSErr SetUpMergeType(MergeType type, int16* cancel, OSErr status) {
    MergeState& state = gMergeState;
    const bool nUp = state.impositionMode == kImposeNUp;
    switch (type) {
    case kMergeBuildDocument:
        if (nUp)
            state.warnMissingValues = WarnMissingValuesPreference();
        return status;
    case kMergeCurrentDocument:
        state.singlePage = 1;
        state.chunkSize = 1;
        if (nUp) {
            state.totalSlots = state.recordsPerPage < 1 ? 1 : state.recordsPerPage;
            state.warnMissingValues = WarnMissingValuesPreference();
        } else if (IsStackMode(state.impositionMode)) {
            state.totalSlots = 1;
        }
        return status;
    case kMergePrintStreamSingle:
    case kMergePrintStream:
        if (type == kMergePrintStreamSingle) {
            state.chunkSize = 1;
            state.singleSlot = 1;
        }
        if (nUp)
            state.warnMissingValues = WarnMissingValuesPreference();
        if (NotifyRegisteredModule(gMergePrefs.chosenDeviceID) == 0)
            state.finished = 0;
        state.outputDocument = UIDRef();
        return status;
    case kMergePreview:
        state.finished = 0;
        state.noCursorAdvance = 1;
        state.singlePage = 1;
        state.totalSlots = 0;
        state.chunkSize = 1;
        LastStatus = OpenDataPreviewForMerge(noErr);
        return LastStatus;
    case kMergeLinkReport:
    case kMergeOversetReport:
    case kMergeProofLinks:
        if (type != kMergeProofLinks)
            state.finished = 0;
        state.chunkSize = 0;
        state.totalSlots = 0;
        return status;
    case kMergeShortestLineTest:
    case kMergeLongestLineTest: {
        status = FindLongestShortestValues(
            state.definition, state.dataSource, static_cast<int16>(state.textEncoding),
            state.headerOffset + state.firstRecord - 1, state.lastRecord - state.firstRecord + 1, 1,
            type == kMergeLongestLineTest ? 1 : 0, cancel, status);
        state.totalSlots = 1;
        state.chunkSize = 1;
        return status;
    }
    case kMergePreflight:
        return SetUpPreflight(cancel, status);
    default:
        return status;
    }
}

// The notice of a chunk whose record stayed unusable although nothing reported an error: the merge
// ends rather than prepare that chunk again.
OSErr ChunkMadeNoProgress(int32 recordState) {
    SetLastMergeError(recordState);
    return kMergeChunkMadeNoProgress;
}

bool ShowsChunkProgress() {
    return gMergePrefs.showProgress && IsAssetTrackingOn() && gMergeState.reportShown == 0;
}

void ShowChunkProgress(const char* key, int32 percent) {
    ShowCallbackProgress(PMString(key), percent);
}

// The record loop of the merge types that build and fill record slots.
OSErr RunChunkLoop(MergeType type, OSErr status) {
    MergeState& state = gMergeState;
    const bool progress = ShowsChunkProgress();
    if (progress)
        ShowChunkProgress(kChunkProgressKey, 0);
    MergeSequence sequence;
    if (state.slotsDone != state.totalSlots && status == noErr) {
        if (type == kMergePreview && gMergePrefs.protectDataPreview)
            UndoFrontDocumentThrough(kMergePreview);
        sequence.Begin(type);
    }
    bool firstChunk = true;
    while (state.slotsDone != state.totalSlots && status == noErr && state.cancel == 0) {
        status = RunOneChunk(type, firstChunk && type != kMergePreflight ? 1 : 0, status);
        firstChunk = false;
        // A command of the chunk that ran out of memory takes the merge's whole step back when the step
        // ends: the pages would be the template's again under a summary of a finished merge.
        if (status == noErr && ErrorUtils::PMGetGlobalErrorCode() == memFullErr)
            status = memFullErr;
        if ((type == kMergePreview || type == kMergePrintPreview) && gMergePrefs.showOversetCount) {
            IDocument* front = GetFrontDocument();
            if (front) {
                int16 passStatus = 0;
                RunOversetReportPass(front, &passStatus);
            }
            state.previewRefresh = 1;
            break;
        }
        if (progress && state.totalSlots > 0) {
            const int32 step = state.totalSlots < 10 ? 1 : state.totalSlots / 10;
            if (state.slotsDone % step == 0)
                ShowChunkProgress(kChunkProgressKey,
                                  static_cast<int32>(int64(state.slotsDone) * 100 / state.totalSlots));
        }
        if (IsDataPreviewVisible()) {
            state.previewRefresh = 1;
            RefreshPreviewDialog();
            ClearSelection();
        }
    }
    if (sequence.End() == memFullErr && status == noErr)
        status = memFullErr;
    if (state.cancel && IsDataPreviewVisible())
        CloseDataPreview();
    if (progress) {
        ShowChunkProgress(kChunkProgressDoneKey, 100);
        CloseCallbackProgress();
    }
    return status;
}

// A template that carries its own copy of a definition merges that copy's data file, not the one the
// user's definitions name; the summary says which definition and file the pages came from, by the file's
// full path: a new week's file of the same name in another folder must not look like the old one. Text
// that does not fit its frame is lost from the output, so the summary counts the frames it overran.
void ShowMergeSummary() {
    const MergeState& state = gMergeState;
    if (!state.definition)
        return;
    // A merge into the template itself has no output document of its own: the front one holds the pages.
    IDataBase* database = state.outputDocument.GetDataBase();
    const UID root = database ? database->GetRootUID() : kInvalidUID;
    InterfacePtr<IDocument> output(
        database && database->IsValidUID(root)
            ? static_cast<IDocument*>(database->Instantiate(root, IDocument::kDefaultIID))
            : nullptr);
    IDocument* document = output ? output.get() : GetFrontDocument();
    InterfacePtr<IPageList> list(document, UseDefaultIID());
    const int32 pages = list ? list->GetPageCount() : 0;
    const DefinitionFixedPart& fixed = state.definition->fixed;
    const std::string path(fixed.databaseFullPath, strnlen(fixed.databaseFullPath, kDefinitionPathSize));
    const std::string definitionName(reinterpret_cast<const char*>(fixed.name + 1), fixed.name[0]);
    const std::string records = std::to_string(state.slotsDone);
    const std::string pageCount = std::to_string(pages);
    const PMString name(definitionName.c_str(), PMString::kNoTranslate);
    const PMString file(path.c_str(), PMString::kNoTranslate);
    const PMString recordText(records.c_str(), PMString::kNoTranslate);
    const PMString pageText(pageCount.c_str(), PMString::kNoTranslate);
    PMString text(kMergeSummaryKey);
    text.Translate();
    ReplacePlaceholders(text, &name, &recordText, &file, &pageText);
    const int32 overset = CountOversetFrames();
    if (overset > 0) {
        PMString oversetText(overset == 1 ? kMergeSummaryOneOversetKey : kMergeSummaryOversetKey);
        oversetText.Translate();
        const PMString count(std::to_string(overset).c_str(), PMString::kNoTranslate);
        ReplacePlaceholders(oversetText, &count);
        text.Append(oversetText);
    }
    host::ShowStatus(text);
}

// The links whose values could not be looked up, named once at the merge's end; the other links were
// filled.
void ShowUnfilledLinks() {
    if (gUnfilledLinkList.empty())
        return;
    std::vector<PMString> quoted;
    for (const PMString& name : gUnfilledLinkList) {
        PMString text("\"", PMString::kNoTranslate);
        text.Append(name);
        text.Append("\"");
        quoted.push_back(text);
    }
    PMString names;
    TLWJoinPMStrings(names, std::move(quoted), ", ");
    names.SetTranslatable(kFalse);
    gUnfilledLinkList.clear();
    // A link whose value cannot be looked up takes the bad-tag text of the preferences; with that
    // text switched off it keeps its placeholder text.
    const SubstituteTextEntry& badTag = gMergePrefs.textSubstitutes.entries[kSubstituteBadTag];
    PMString shown;
    if (badTag.enabled && badTag.text[0] != 0) {
        shown = PMString("\"", PMString::kNoTranslate);
        PMString text;
        TLWPlatformPStringToPMString(text, badTag.text, 0);
        shown.Append(text);
        shown.Append("\"");
    } else {
        shown = PMString(kUnfilledLinksKeepPlaceholderKey);
        shown.Translate();
    }
    shown.SetTranslatable(kFalse);
    ShowErrorByKeyWithArgs(kUnfilledLinksKey, &names, &shown, nullptr);
}

void ClearMergeRecordState() {
    MergeState& state = gMergeState;
    if (state.missingValueOnUsedPage == 1 && state.warnMissingValues == 1)
        ShowNumberedError(nullptr, kMissingValueWarning);
    state.outputDocument = UIDRef();
    state.warnMissingValues = 0;
    state.missingValueOnUsedPage = 0;
    state.singleSlot = 0;
    state.slotsDone = 0;
    state.totalSlots = 0;
    state.noCursorAdvance = 0;
    state.pagesProcessed = 0;
    state.listEntriesUsed = 0;
    state.singlePage = 0;
    state.placeholderDontAsk = 0;
    state.placeholderAnswer = 0;
    state.definition = nullptr;
    state.dataSource = nullptr;
    state.dataSourceStatus = 0;
    state.dataSourceOption = 0;
    state.textEncoding = 0;
    state.askAgainGroupPictures = 1;
    state.askAgainFiles = 1;
    ClearPictureCache();
    state.reportShown = 0;
    ResetOutputPreparation();
    ClearControlBoxNames();
    ClearAssetTables();
}

} // namespace

OSErr RunOneChunk(MergeType type, uint8 groupPicturePass, OSErr status) {
    MergeState& state = gMergeState;
    gMergeWroteChunk = true;
    const int32 before = state.slotsDone;
    status = PrepareOutputChunk(groupPicturePass, status);
    status = ProcessChunkByMergeType(&state.cancel, status);
    if (type == kMergeBuildDocument && status == noErr)
        status = DeleteUnusedPages(state.outputDocument, status);
    state.pagesProcessed += state.chunkSize;
    state.listEntriesUsed += CountFilledRecordSlots(-1);
    if (status == noErr)
        NoteMissingValueOnUsedPages(noErr);
    status = CloseWorkingDocument(status);
    // A chunk that moved nothing on would be prepared again for ever.
    if (status == noErr && state.cancel == 0 && state.slotsDone == before)
        status = ChunkMadeNoProgress(0);
    return status;
}

namespace {
// What stage 3 leaves when it could not run to its end: no merge, and nothing of it that holds on to
// the host.
void ForceMergeIdle() {
    MergeState& state = gMergeState;
    state.chunkRunning = 0;
    state.finished = 1;
    state.stage = kMergeIdle;
    if (state.moduleRequest == 2)
        state.moduleRequest = 0;
    gModuleMode = 0;
    state.cancel = 0;
    state.mergeRunning = 0;
    state.recordSelection = 1;
    TLWCatchMemoryFailure([] {
        InstallCommandInterceptor(kFalse);
        ReleaseModuleMergeRequest();
        return CloseAllDataSources(noErr);
    });
}

// The document the merge writes into.
IDataBase* MergeDocumentDatabase() {
    IDataBase* database = gMergeState.outputDocument.GetDataBase();
    if (!database && GetFrontDocument())
        database = ::GetDataBase(GetFrontDocument());
    return database;
}

// A merge that ran out of memory ends as a cancelled one ends, without its summary, and says so; a
// document it had begun to write holds part of the merge and is not saved.
OSErr StopMergeForWantOfMemory() {
    MergeState& state = gMergeState;
    IDataBase* stopped = gMergeWroteChunk ? MergeDocumentDatabase() : nullptr;
    state.chunkRunning = 0;
    if (state.stage != kMergeIdle) {
        state.cancel = 1;
        state.stage = kMergeFinishing;
        // The finish frees what the merge holds; a second try meets memory that the first one freed.
        for (int32 attempt = 0; attempt < 2 && state.stage != kMergeIdle; ++attempt)
            TLWCatchMemoryFailure([] { return MergeStageFinish(noErr); });
        if (state.stage != kMergeIdle)
            ForceMergeIdle();
    }
    if (stopped)
        gStoppedMergeDatabase = stopped;
    gMergeWroteChunk = false;
    TLWCatchMemoryFailure([] {
        ShowErrorByKey(kMergeMemoryErrorKey);
        return noErr;
    });
    return memFullErr;
}
} // namespace

OSErr MergeIdleStep(OSErr status) {
    if (status != noErr)
        return status;
    // A failed allocation anywhere in a stage, thrown or reported, stops the merge.
    status = TLWCatchMemoryFailure([] { return MergeStageRun(MergeStageSetup(noErr)); });
    if (status == memFullErr)
        return StopMergeForWantOfMemory();
    const bool running = gMergeState.stage != kMergeIdle;
    // A merge that ends at an error has written only part of its document, whichever error it was.
    IDataBase* unfinished = gMergeState.stage == kMergeFinishing && status != noErr && gMergeWroteChunk
                                ? MergeDocumentDatabase()
                                : nullptr;
    status = TLWCatchMemoryFailure([status] { return MergeStageFinish(status); });
    if (status == memFullErr && running)
        return StopMergeForWantOfMemory();
    if (unfinished)
        gStoppedMergeDatabase = unfinished;
    if (gMergeState.stage == kMergeIdle)
        gMergeWroteChunk = false;
    return status;
}

bool IsMergeStoppedIn(const IDataBase* database) {
    return database && database == gStoppedMergeDatabase;
}

void ForgetMergeStoppedIn(const IDataBase* database) {
    if (IsMergeStoppedIn(database))
        gStoppedMergeDatabase = nullptr;
}

OSErr MergeStageSetup(OSErr status) {
    MergeState& state = gMergeState;
    if (state.stage != kMergeSetUp)
        return status;
    const MergeType type = GetMergeType();

    RunSessionScripts();
    state.mergeRunning = 1;
    ClearSelection();
    InstallCommandInterceptor(kTrue);
    TwoDBarcodeResetSession();
    gMergePrefs.stylesEnablerPresent = StylesEnablerIsPresent() == 0 ? 1 : 0;

    int32 pdfPage = 1;
    uint32 crop = 0;
    int16 transparent = 0;
    if (GetPdfPlacePrefs(&pdfPage, &crop, &transparent) == 0) {
        state.savedPDFCropSetting = static_cast<int32>(crop);
        state.savedTransparentBackground = transparent ? 1 : 0;
        if (gMergePrefs.pdfCropTo != 0)
            SetPdfPlacePrefs(pdfPage, static_cast<uint32>(gMergePrefs.pdfCropTo),
                             static_cast<uint16>(gMergePrefs.pdfTransparentBackground));
    }

    // The passes of a merge fill each page with its slot's record (the line tests: the record chosen
    // for each field); outside a merge they show the current record.
    state.recordSelection = state.rulesKind;
    SetUpRange();
    int16 cancel = 0;
    status = SetUpMergeType(type, &cancel, status);

    state.reportRuns = 0;
    state.stage = cancel ? kMergeFinishing : kMergeRunning;
    if (state.moduleRequest == 1)
        state.moduleRequest = 2;
    return status;
}

OSErr MergeStageRun(OSErr status) {
    MergeState& state = gMergeState;
    if (state.stage != kMergeRunning)
        return status;
    const MergeType type = GetMergeType();

    if (type == kMergePrintStream || type == kMergePrintStreamSingle) {
        state.outputDone = 0;
        if (status == noErr)
            status = NotifyOutputStep(gMergePrefs.chosenDeviceID);
        if (state.outputDone == 0)
            state.finished = 1;
    } else if (RunsChunkLoop(type)) {
        status = RunChunkLoop(type, status);
    } else if (type == kMergeProofLinks) {
        MergeSequence sequence(kMergeProofLinks);
        status = ProcessChunkByMergeType(&state.cancel, status);
    } else if (type == kMergeLinkReport || type == kMergeOversetReport) {
        if (state.reportRuns == 0) {
            status = ProcessChunkByMergeType(&state.cancel, status);
            if (type == kMergeLinkReport)
                RunVarLinkReportDialog();
            else
                OpenOversetReportDialog();
        }
    }

    if (type == kMergePreflight && state.slotsDone == state.totalSlots && state.cancel == 0 &&
        state.reportShown == 0) {
        if (gModuleMode) {
            FinishModulePreflight();
        } else {
            RunPreflightReportDialog(kPreflightReportNormalMode);
            state.reportShown = 1;
        }
    }

    if (status != noErr || state.cancel == 1) {
        state.finished = 1;
        state.stage = kMergeFinishing;
    } else if (state.finished == 1) {
        state.stage = kMergeFinishing;
    }
    return status;
}

OSErr MergeStageFinish(OSErr status) {
    MergeState& state = gMergeState;
    if (state.stage != kMergeFinishing)
        return status;
    const MergeType type = GetMergeType();

    RecomposeDocumentByRef(state.outputDocument, 0);
    if (status == noErr && state.cancel == 0 &&
        (type == kMergeBuildDocument || type == kMergeCurrentDocument))
        ShowMergeSummary();
    ShowUnfilledLinks();
    int32 pdfPage = 1;
    if (GetPdfPlacePrefs(&pdfPage, nullptr, nullptr) == 0)
        SetPdfPlacePrefs(pdfPage, static_cast<uint32>(state.savedPDFCropSetting),
                         state.savedTransparentBackground);

    if (ClearsRecordState(type))
        ClearMergeRecordState();
    else if (type == kMergeLinkReport)
        ClearVarLinkReportList();
    else if (type == kMergeOversetReport)
        ClearOversetReportList();
    ClearPreflightFlags();
    // A sequencing run with proofing leaves the proof texts showing every key until a merge is done.
    showLinkKeys = 0;

    status = CloseAllDataSources(status);
    ReleaseModuleMergeRequest();

    state.finished = 1;
    state.reportRuns = 0;
    state.stage = kMergeIdle;
    if (state.moduleRequest == 2)
        state.moduleRequest = 0;
    gModuleMode = 0;
    InstallCommandInterceptor(kFalse);
    TwoDBarcodeResetSession();
    state.cancel = 0;
    state.mergeRunning = 0;
    state.smartTagsDone = 0;
    state.recordSelection = 1;

    if (type == kMergePreview || type == kMergePrintPreview) {
        IDocument* front = GetFrontDocument();
        if (front)
            SelectDocumentDefinition(front);
    }
    if (type != kMergePrintStream && type != kMergePrintStreamSingle)
        state.outputCounters[1] = 100;

    if (IsLineTestMerge(type)) {
        if (ShowOversetDialog(1) != 0)
            UndoFrontDocumentThrough(type);
        ClearLineTestResults();
    } else if ((type == kMergeBuildDocument || type == kMergeCurrentDocument) &&
               gMergePrefs.showOversetCount) {
        ShowOversetDialog(0);
    }

    ClearKeywordValues();
    if (state.queuedType != -1) {
        gMergePrefs.mergeType = state.queuedType;
        SavePrefsFile();
        state.queuedType = -1;
    }
    ClearSelection();
    return status;
}

OSErr ProcessChunkByMergeType(int16* cancel, OSErr status) {
    if (status != noErr)
        return status;
    MergeState& state = gMergeState;
    if (!state.outputDocument.GetDataBase() || !state.outputDocument.GetUID().IsValid())
        return noErr;
    const MergeType type = GetMergeType();
    const int16 mode = gMergePrefs.textFramesMode;
    state.chunkRunning = 1;
    switch (type) {
    case kMergeProofLinks: {
        InterfacePtr<IDocument> document(state.outputDocument, UseDefaultIID());
        SetProofSeveralKeys(CountDocumentLinkKeys() > 1 ? 1 : 0);
        if (document) {
            int16 passStatus = 0;
            RunPassesInOrder(
                mode, cancel, [&] { RunProofTextPass(document.get(), &passStatus); },
                [&] { RunProofFramesPass(document.get(), &passStatus); });
        }
        status = LastStatus;
        break;
    }
    case kMergeLinkReport:
        status = CollectVarLinkReport(state.outputDocument, mode, cancel, noErr);
        break;
    case kMergeOversetReport: {
        InterfacePtr<IDocument> document(state.outputDocument, UseDefaultIID());
        if (document) {
            int16 passStatus = 0;
            RunOversetReportPass(document.get(), &passStatus);
        }
        ++state.reportRuns;
        status = LastStatus;
        break;
    }
    default:
        status = ProcessRecordChunk(state.outputDocument, mode, 1, 1, cancel, noErr);
        break;
    }
    state.chunkRunning = 0;
    return status;
}

OSErr ProcessRecordChunk(const UIDRef& documentRef, int16 textFramesMode, uint8 withPasses, uint8 countFirst,
                         int16* cancel, OSErr status) {
    if (status != noErr)
        return status;
    MergeState& state = gMergeState;
    InterfacePtr<IDocument> document(documentRef, UseDefaultIID());
    if (!document)
        return noErr;

    if (withPasses) {
        ChunkLists lists(documentRef.GetDataBase());
        const int32 lastPage = PassLastPage();
        state.passFirstPage = 1;
        state.passLastPage = lastPage;

        RecordDefinition* definition = nullptr;
        LastStatus = FindDefinitionByName(GetEffectiveDefinitionName(), &definition, noErr);
        if (definition && cancel) {
            const int16 answer = ApplyPageRules(document.get(), 1, SpreadCount(document.get()), 1, lastPage,
                                                static_cast<int16>(state.rulesKind), definition,
                                                state.dataSource, state.chunkSize > 1 ? 1 : 0);
            if (answer == kRulesCancelled)
                *cancel |= 1;
        }

        int16 textState = 0;
        int16 frameState = 0;
        if (!cancel || *cancel == 0) {
            Str255 key = {0};
            int16 passStatus = 0;
            RunPassesInOrder(
                textFramesMode, cancel,
                [&] {
                    RunTextPullPass(document.get(), &textState, key, countFirst, &passStatus);
                    if (passStatus != 0 && LastStatus == noErr)
                        LastStatus = passStatus;
                },
                [&] {
                    RunFramePullPass(document.get(), &frameState, key, countFirst, &passStatus);
                    if (passStatus != 0 && LastStatus == noErr)
                        LastStatus = passStatus;
                });
        }

        UngroupPlacedGroups();
        lists.DeleteCollected(document.get());
        if (cancel && *cancel != 0) {
            state.passFirstPage = 0;
            state.passLastPage = 0;
            return noErr;
        }

        state.passFirstPage = 0;
        state.passLastPage = 0;
        DeleteSkippedPages(documentRef);
        CountPlacedLinksPerPage(document.get());
        CollectUsedFonts(document.get());
        InvalidateDocumentViews(document.get());

        const int16 lowest = std::min(textState, frameState);
        if (LastStatus != noErr)
            return LastStatus;
        if (lowest < 0)
            return ChunkMadeNoProgress(lowest);
    }

    int32 n = 0;
    if (state.impositionMode == kImposeNUp)
        n = state.chunkSize * state.recordsPerPage;
    else if (IsStackMode(state.impositionMode))
        n = state.chunkSize;
    n = std::min(n, state.totalSlots - state.slotsDone);
    state.slotsDone += n;
    if (!state.noCursorAdvance)
        state.recordCursor += state.impositionMode == kImposeNUp ? n : state.chunkSize;
    return noErr;
}

int16 ShowOversetDialog(int16 mode) {
    IDocument* front = GetFrontDocument();
    if (front) {
        int16 passStatus = 0;
        RunOversetReportPass(front, &passStatus);
    }
    return RunOversetReportDialog(mode);
}

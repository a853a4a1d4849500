#include "drivers/MergeStart.h"

#include "CAlert.h"
#include "IDocument.h"
#include "IPageList.h"
#include "InterfacePtr.h"
#include "data/access/DataAccess.h"
#include "data/access/LVTRCurrentDefinition.h"
#include "data/access/LVTRDocumentDefinition.h"
#include "data/access/MergeState.h"
#include "data/access/RecordRanges.h"
#include "data/definitions/DefinitionStore.h"
#include "data/delimited/DataFileStartCheck.h"
#include "data/delimited/TransTable.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/clients/LVTRBarcodeClients.h"
#include "foundation/clients/LVTRCompanionClients.h"
#include "foundation/clients/LVTRCopyFitClient.h"
#include "foundation/messages/LVTRErrorDetail.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "links/keywords/LVTRKeywordLinks.h"
#include "links/keywords/LVTRNumberingFile.h"
#include "merge/DocumentPasses.h"
#include "merge/MergeLists.h"
#include "merge/MergeMenu.h"
#include "merge/output/MergeScripts.h"
#include "merge/pages/MergeHostQueries.h"
#include "merge/preflight/AssetTracking.h"
#include "merge/records/RecordDuplication.h"
#include "merge/records/RecordOrder.h"
#include "portability/TLWPascalStrings.h"
#include "ui/dialogs/merge/LVTRMergeDialog.h"
#include "ui/dialogs/numbering/LVTRConsecutiveNumberingDialog.h"
#include "ui/dialogs/records/LVTRLabelSortDialog.h"
#include "ui/dialogs/records/LVTRRecordDuplicationDialog.h"
#include "ui/dialogs/records/LVTRVerifyDataFileDialog.h"
#include "walkers/assets/LVTRAssetList.h"
#include "walkers/document/LVTRDocumentData.h"
#include "walkers/layout/LVTRControlBoxes.h"
#include "walkers/layout/LVTRMasterPages.h"
#include "widgets/TLWFrontDocument.h"

#include <cstring>

namespace {

constexpr int16 kModuleAbsent = -1018;
constexpr int16 kModuleNotReady = -5001;

constexpr char kDocumentNotSavedKey[] = "0x1B9B00kLVTRDocumentNotSavedMsgKey";
constexpr char kNoBarcodeModuleKey[] = "0x1B9B00kLVTRNoBarCodeModuleWarningKey";
constexpr char kNoGroupPictureModuleKey[] = "0x1B9B00kLVTRNoGroupPictureModuleWarningKey";
constexpr char k2DBarcodeReadKey[] =
    "0x1DB400kLVTRRead2DBarcodeDataFuncAssignedToNon2DBarcodeFrameWarningKey";
constexpr char kRulesDisabledKey[] = "0x1B9B00kLVTRRulesDisabledWarningKey";
constexpr char kBrimsetDisabledKey[] = "0x1B9B00kLVTRBrimsetDisabledWarningKey";
constexpr char kPageRulesQuestionKey[] = "0x1B9E00kTRBuildDocWithPageRulesWarning";
constexpr char kDuplicationWithControlFrameKey[] =
    "0x1B9C00kLVTRRecordDuplicationAndCopiesControlFrameErrorKey";

constexpr int16 kNoLinksError = 331;
constexpr int16 kNoTextLinksError = 332;
constexpr int16 kNoFrameLinksError = 333;

// The two reports read only the document. A preflight resolves every picture link's value to its file,
// so it opens the data and settles the record range as a build does: without them its one chunk would
// read the data file's first line, field names included, as the only record.
bool ReadsNoData(MergeType type) {
    return type == kMergeLinkReport || type == kMergeOversetReport;
}
// The types whose records record duplication repeats.
bool DuplicatesRecords(MergeType type, bool withPreflight) {
    return IsPrintStreamMerge(type) || type == kMergeBuildDocument || type == kMergePreview ||
           (withPreflight && type == kMergePreflight);
}

void ShowWarningByKey(const char* key, const PMString* argument = nullptr) {
    PMString text(key);
    text.Translate();
    if (argument)
        ReplacePlaceholders(text, argument);
    CAlert::WarningAlert(text);
}

// Stops a start that failed after the source was opened: nothing of it stays open.
OSErr AbandonStart(OSErr status) {
    gMergeState.definition = nullptr;
    gMergeState.dataSource = nullptr;
    CloseAllDataSources(noErr);
    return status;
}

// The record range against the data: `remaining` records after the header, the merge's record count
// (the active index's while one is active). 0..0 asks for every record. The active index is cut to the
// data; with `cutFirst` (the module start) before its entry at first - 1 is checked against the data,
// else after. False when the range lies outside the records, or is not a range (first below 1, last
// below first).
bool SettleRecordRange(int32 remaining, bool cutFirst) {
    MergeState& state = gMergeState;
    int32 first = state.firstRecord;
    int32 last = state.lastRecord;
    if (first == 0 && last == 0) {
        first = 1;
        last = state.mergeRecordCount;
    }
    // A cursor of first - 1 below 0 would fetch the header line as data.
    if (first < 1 || last < first)
        return false;
    if (gActiveRecordList.count > 0) {
        if (cutFirst)
            TruncateRecordList(&gActiveRecordList, remaining);
        // The entry at first - 1 is read only when the index has one.
        if (first > gActiveRecordList.count)
            return false;
        const int32 entry = RecordNumberListEntries(&gActiveRecordList)[first - 1];
        if (remaining < entry + 1)
            return false;
        if (!cutFirst)
            TruncateRecordList(&gActiveRecordList, remaining);
        state.mergeRecordCount = gActiveRecordList.count;
        if (first > state.mergeRecordCount)
            return false;
    } else if (state.mergeRecordCount < first) {
        return false;
    }
    if (last > state.mergeRecordCount)
        last = state.mergeRecordCount;
    state.firstRecord = first;
    state.lastRecord = last;
    state.startFirstRecord = first;
    state.startLastRecord = last;
    return true;
}

bool LoadDefinitionTranslationTables(const RecordDefinition* definition) {
    const DefinitionFixedPart& fixed = definition->fixed;
    return LoadTransTable(fixed.transTableImport.on ? fixed.transTableImport.text : nullptr) == 0 &&
           LoadExportTransTable(fixed.transTableExport.on ? fixed.transTableExport.text : nullptr) == 0;
}

// A definition the merge needs that the set does not hold: the error names it.
OSErr MissingDefinition(ConstStringPtr name) {
    SetPendingErrorText(name);
    return kStartNoDefinitionErr;
}

// Opens the source of the definition in effect, brings the definition in line and counts the records;
// the merge state takes the definition, the source, the text encoding and the counts. The user
// interface's open (`verify`) may ask through the verify-data-file dialog (*cancelled when the user
// stopped there) and may have the user locate a missing source; the module's asks nothing. `step`
// tells which part failed: 1 the open, 2 the alignment, 3 the count. No source leaves the state's
// source null with the open's status.
OSErr OpenMergeData(RecordDefinition* definition, bool verify, int32* remaining, int16* step,
                    uint8* cancelled) {
    MergeState& state = gMergeState;
    Str255 name;
    TLWCopyPStringMax(name, definition->fixed.name, sizeof name);
    OpenSource* source = nullptr;
    int16 answer = 0;
    int16 dataType = 0;
    *step = 1;
    *cancelled = 0;
    state.dataSource = nullptr;
    OSErr status = verify ? OpenDataSourceForMerge(definition, &source, &answer, &dataType, cancelled, noErr)
                          : OpenDataSourceForDefinition(definition, 1, 0, 0, &source, &answer, &dataType,
                                                        nullptr, noErr, nullptr);
    if (status != noErr || !source || answer < 0)
        return status;
    state.dataSource = source;
    state.dataSourceStatus = answer;
    state.textEncoding = dataType != 0 ? 1 : 0;
    *step = 2;
    status = SyncDefinitionWithDataSource(name, source, &definition, noErr);
    if (status != noErr)
        return status;
    if (!definition)
        return MissingDefinition(name);
    state.definition = definition;
    *step = 3;
    return GetMergeRecordCounts(source, state.headerOffset, &state.mergeRecordCount, remaining, noErr);
}

// The definition in effect, or null.
RecordDefinition* FindEffectiveDefinition(OSErr* status) {
    RecordDefinition* definition = nullptr;
    *status = FindDefinitionByName(GetEffectiveDefinitionName(), &definition, noErr);
    return *status == noErr ? definition : nullptr;
}

// The copies control frame's settings (the copies box, kind 1); a count of 1 without one. False after
// the frame's alert for content that cannot be used.
bool ReadControlFrameCopies(int32* copies, PMString* fieldName, int32* position) {
    *copies = 1;
    fieldName->Clear();
    *position = 1;
    const UIDRef& frame = gMergeState.controlFrames[1];
    if (frame == UIDRef())
        return true;
    return ValidateControlFrameCopies(frame, copies, fieldName, position) == 0;
}

// The copies list of a print stream, from the duplication settings or from the copies control frame.
// False when the counts cannot be collected.
bool CollectPrintStreamCopies(int32 copies, const PMString& fieldName) {
    MergeState& state = gMergeState;
    const bool fromFrame = state.printStreamDuplication == 0;
    if (fromFrame && !state.controlFramePresent)
        return true;
    int32 count = copies;
    PMString field = fieldName;
    int32 position = 1;
    if (fromFrame && !ReadControlFrameCopies(&count, &field, &position))
        return false;
    return CollectCopyCounts(state.definition, state.dataSource, state.impositionMode, count, field,
                             position) == 0;
}

// Steps 4 to 7 of the user-interface start: false when the merge stops here (after its alert, a
// cancelled dialog or the script's veto).
bool PassesDocumentChecks(IDocument* document) {
    const DocumentParameters& params = gMergeState.documentParameters;
    IDFile file;
    if ((params.frameLinkCount > 0 || params.articleCount > 0) && !document->GetFile(&file)) {
        ShowErrorByKey(kDocumentNotSavedKey);
        return false;
    }
    if (params.usesConsecutiveNumber && RunConsecutiveNumberingDialog() == 0)
        return false;
    if (params.usesBarcode) {
        const int16 answer = LinearBarcodeIsPresent();
        if (answer == kModuleAbsent || answer == kModuleNotReady)
            ShowWarningByKey(kNoBarcodeModuleKey);
    }
    if (params.usesGroupPicture) {
        uint8 states[4] = {0, 0, 0, 0};
        if (GroupPictureGetActionStates(states) == kModuleAbsent)
            ShowWarningByKey(kNoGroupPictureModuleKey);
    }
    if (!params.first2DBarcodeReadName.empty())
        ShowWarningByKey(k2DBarcodeReadKey, &params.first2DBarcodeReadName);
    return RunPreprocessingScript() == 0;
}

// The merge dialog and the questions after it: false when it was cancelled or a question aborted.
bool RunMergeDialogAndQuestions(IDocument* document) {
    if (RunMergeDialog() != 0)
        return false;
    gMergeState.openDefinitionRequested = 1;
    if (!gMergePrefs.rulesEnabled && !AskYesNo(kRulesDisabledKey, 0, CAlert::kWarningIcon))
        return false;
    // The tagged frames copy-fit would fit are counted after the dialog, where the user may just have
    // switched copy-fit off for this merge.
    if (gMergePrefs.brimsetPresent && !gMergePrefs.copyFitEnabled) {
        int32& frames = gMergeState.documentParameters.copyFitFrameCount;
        frames = CountLinkedFitTaggedFrames(document);
        if (frames > 0 && !AskYesNo(kBrimsetDisabledKey, 0, CAlert::kWarningIcon))
            return false;
    }
    return true;
}

// What the pull fits each changed story with: the fit set chosen for merges (+3126: 1 to 10 a set,
// which the copy-fit plug-in makes its working settings first; 12 each frame's own tag), or nothing
// while copy-fit is off.
void ChooseMergeFit() {
    MergeState& state = gMergeState;
    state.fitChoice = gMergePrefs.copyFitEnabled ? static_cast<int16>(gMergePrefs.copyFitSetIndex) : 0;
    if (state.fitChoice >= 1 && state.fitChoice <= 10)
        FitSelectSet(static_cast<int16>(state.fitChoice));
}

// The link tests of the text/frames mode: false after numbered error 331, 332 or 333.
bool HasLinksForPasses() {
    const DocumentParameters& params = gMergeState.documentParameters;
    const int16 mode = gMergePrefs.textFramesMode;
    int16 error = 0;
    if (params.totalLinkCount == 0 && mode == kPassesTextAndFrames)
        error = kNoLinksError;
    else if (params.frameLinkCount == 0 && mode == kPassesFramesOnly)
        error = kNoFrameLinksError;
    else if (params.textLinkCount == 0 && mode == kPassesTextOnly)
        error = kNoTextLinksError;
    if (error == 0)
        return true;
    ShowNumberedError(nullptr, error);
    return false;
}

// Steps 15 to 17: record duplication, the copies of print streams and label sorting. `stopped` is set
// when the merge stops without a status (after an alert or a cancelled dialog).
OSErr ApplyRecordOrder(MergeType type, bool* stopped) {
    MergeState& state = gMergeState;
    *stopped = true;
    int32 copies = 1;
    PMString fieldName;
    if (gMergePrefs.duplicateRecords) {
        if (state.controlFramePresent &&
            (state.controlFrames[0] != UIDRef() || state.controlFrames[1] != UIDRef())) {
            ShowErrorByKey(kDuplicationWithControlFrameKey);
            return noErr;
        }
        if (DuplicatesRecords(type, false)) {
            if (RunRecordDuplicationDialog(&copies, &fieldName) != 0)
                return noErr;
            state.copiesCount = copies;
            state.copiesFieldName = fieldName;
            if (IsPrintStreamMerge(type) && state.recordsPerPage <= 1)
                state.printStreamDuplication = 1;
            else if (ValidateRecordDuplication(state.definition, state.dataSource, copies, fieldName) != 0)
                return noErr;
        }
    }
    if (IsPrintStreamMerge(type) && !CollectPrintStreamCopies(copies, fieldName))
        return noErr;
    if (gMergePrefs.labelSortEnabled) {
        LabelSortSettings settings = GetPreferenceLabelSortSettings();
        if (RunLabelSortDialog(&settings) != 0)
            return noErr;
        const OSErr status = BuildImpositionOrder(&settings);
        if (status != noErr) {
            *stopped = false;
            return status;
        }
    }
    *stopped = false;
    return noErr;
}

// Steps 10 to 18 of the user-interface start, once the definition is to be opened. `stopped` is set
// when the merge stops without a status.
OSErr OpenAndSettle(IDocument* document, MergeType type, bool* stopped) {
    MergeState& state = gMergeState;
    *stopped = false;
    OSErr status = noErr;
    RecordDefinition* definition = FindEffectiveDefinition(&status);
    if (status != noErr)
        return status;
    if (!definition)
        return MissingDefinition(GetEffectiveDefinitionName());
    state.headerOffset = gMergePrefs.headerOption ? 1 : 0;
    state.impositionMode = gMergePrefs.impositionMode;
    if (IsLineTestMerge(type)) {
        state.rulesKind = 3;
        state.impositionMode = kImposeNUp;
        state.recordsPerPage = 1;
    }
    state.mergeRecordCount = 0;
    if (ReadsNoData(type))
        return noErr;

    *stopped = true;
    if (!HasLinksForPasses())
        return noErr;
    int16 cancelled = 0;
    state.controlFramePresent = FindControlBoxes(document, &cancelled, state.controlFrames) ? 1 : 0;
    if (cancelled)
        return noErr;
    *stopped = false;
    Str255 name;
    TLWCopyPStringMax(name, definition->fixed.name, sizeof name);
    // A data file that cannot be indexed (too large, too many fields, a field too long, not a file) is
    // told by its own error, which says what is wrong; the general one is left for the rest.
    status = RelinkDataFileFromFullPath(name, &definition, noErr);
    if (status != noErr || !definition)
        return AbandonStart(status != noErr ? status : kStartRelinkFailedErr);

    int32 remaining = 0;
    int16 step = 0;
    uint8 cancelledVerify = 0;
    status = OpenMergeData(definition, true, &remaining, &step, &cancelledVerify);
    if (status != noErr || !state.dataSource) {
        *stopped = status == noErr;
        return AbandonStart(status);
    }
    // The mistakes that merge without an error into wrong pages are told before the pages are made.
    WarnAboutDataFileStart(state.definition, state.headerOffset == 1);
    if (!SettleRecordRange(remaining, false))
        return AbandonStart(kStartRangeErr);
    if (type != kMergeProofLinks && !LoadDefinitionTranslationTables(state.definition))
        return AbandonStart(kStartTranslationTableErr);
    if (type == kMergeBuildDocument && state.ruleTaggedPageCount > 0 &&
        !AskYesNo(kPageRulesQuestionKey, 1, CAlert::kWarningIcon)) {
        *stopped = true;
        return AbandonStart(noErr);
    }
    status = ApplyRecordOrder(type, stopped);
    if (status != noErr || *stopped)
        return AbandonStart(status);
    CaptureKeywordValues(state.outputDocument);
    return noErr;
}

} // namespace

// What every user-interface start empties: the statistics, the problem lists, the active record index,
// the copies list and counters of the last merge, and the asset uses of the last preflight.
OSErr ResetForMergeStart(OSErr status) {
    MergeState& state = gMergeState;
    ClearErrorDetail();
    state.rulesKind = 2;
    state.outputDone = 0;
    std::memset(state.outputCounters, 0, sizeof state.outputCounters);
    state.outputFlag = 0;
    state.lastMergeError = 0;
    state.unresolvedLinks = 0;
    state.emptyLinkValues = 0;
    state.linkLookupErrors = 0;
    ClearMergeProblemLists();
    ClearRecordNumberList(&gActiveRecordList);
    ClearRecordNumberList(&state.copiesList);
    state.sheetCounterBase = 0;
    state.jobSheetCounterBase = 0;
    state.printStreamDuplication = 0;
    state.jobCount = 1;
    state.jobsToProcess = 1;
    ClearAssetList();
    return StopAssetTracking(status);
}

void TakeDocumentIntoState(IDocument* document) {
    MergeState& state = gMergeState;
    state.outputDocument = ::GetUIDRef(document);
    state.ruleTaggedPageCount = CountLayerRulePages(document);
    InterfacePtr<IPageList> pages(document, UseDefaultIID());
    state.jobPageCount = pages ? pages->GetPageCount() : 0;
}

OSErr StartMerge(OSErr status, uint8 showDialog) {
    if (status != noErr)
        return status;
    MergeState& state = gMergeState;
    if (state.stage != kMergeIdle)
        return noErr;
    status = ResetForMergeStart(status);
    if (!showDialog)
        ListStoredRangeRecords();
    IDocument* document = GetFrontDocument();
    if (status != noErr || !document)
        return status;
    TakeDocumentIntoState(document);
    status = CollectDocumentParameters(state.outputDocument);
    if (status != noErr)
        return status;
    // A damaged preference or a key of 0 must not make slots of no records.
    state.recordsPerPage = state.documentParameters.highestKey < 1 ? 1 : state.documentParameters.highestKey;

    // Whether copy-fit is there: the merge dialog offers the fit sets by it, and warns by it when copy-fit
    // is off.
    SettleCopyFitPresence();

    if (!PassesDocumentChecks(document))
        return noErr;
    if (showDialog && !RunMergeDialogAndQuestions(document))
        return noErr;
    if (!state.openDefinitionRequested)
        return noErr;
    state.openDefinitionRequested = 0;
    ChooseMergeFit();

    bool stopped = false;
    status = OpenAndSettle(document, GetMergeType(), &stopped);
    if (status != noErr || stopped)
        return status;
    state.stage = kMergeSetUp;
    gViewRedrawRequest = 1;
    return noErr;
}

int32 PrepareMerge() {
    MergeState& state = gMergeState;
    if (state.recordsPerPage < 1)
        state.recordsPerPage = 1;
    OSErr status = noErr;
    RecordDefinition* definition = FindEffectiveDefinition(&status);
    if (status != noErr || !definition)
        return kPrepareNoDefinition;
    state.headerOffset = gMergePrefs.headerOption ? 1 : 0;

    int32 remaining = 0;
    int16 step = 0;
    uint8 cancelled = 0;
    status = OpenMergeData(definition, false, &remaining, &step, &cancelled);
    if (status != noErr || !state.dataSource) {
        static const int32 kResultOfStep[] = {kPrepareSourceNotOpened, kPrepareSourceNotOpened,
                                              kPrepareDefinitionNotInLine, kPrepareRecordCount};
        return AbandonStart(kResultOfStep[step]);
    }
    if (!SettleRecordRange(remaining, true))
        return AbandonStart(kPrepareRange);
    if (!LoadDefinitionTranslationTables(state.definition))
        return AbandonStart(kPrepareTranslationTable);

    const MergeType type = GetMergeType();
    if (gMergePrefs.duplicateRecords && DuplicatesRecords(type, true)) {
        if (IsPrintStreamMerge(type) && state.recordsPerPage <= 1)
            state.printStreamDuplication = 1;
        else if (ValidateRecordDuplication(state.definition, state.dataSource, state.copiesCount,
                                           state.copiesFieldName) != 0)
            return AbandonStart(kPrepareRecordDuplication);
    }
    if (IsPrintStreamMerge(type) && !CollectPrintStreamCopies(state.copiesCount, state.copiesFieldName))
        return AbandonStart(kPrepareControlFrameCopies);

    if (gMergePrefs.labelSortEnabled) {
        // The document's record is 20 bytes; the settings are its first 16.
        uint8 record[kLabelSortRecordSize];
        if (GetLabelSortSettings(&state.outputDocument, record) != 0)
            return AbandonStart(kPrepareLabelSortSettings);
        LabelSortSettings settings;
        std::memcpy(&settings, record, sizeof settings);
        if (BuildImpositionOrder(&settings) != noErr)
            return AbandonStart(kPrepareLabelSortSettings);
    }
    CaptureKeywordValues(state.outputDocument);
    return kPrepareReady;
}

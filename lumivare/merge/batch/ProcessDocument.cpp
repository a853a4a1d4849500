/*
 * Fills one open document with data and writes its report. ProcessDocument looks up the
 * definition, sorts the chart tags and opens the data source; the page rules and one or two pull
 * rounds then run inside one command sequence. The pulls answer with record states, which
 * ProcessResultCode turns into the report's result code. What to do is read from gProcessState and
 * gMergePrefs, the page range and pass flags reach the passes through gMergeState, and errors are
 * kept in LastStatus, so two calls must not overlap.
 */
#include "merge/batch/ProcessDocument.h"

#include "ICommandSequence.h"
#include "IDocument.h"
#include "IPageBuildPreparation.h"
#include "ISpreadList.h"
#include "InterfacePtr.h"
#include "UIDRef.h"
#include "data/access/DataAccess.h"
#include "data/access/LVTRCurrentDefinition.h"
#include "data/access/LVTRDocumentDefinition.h"
#include "data/access/LVTRRuleDrivers.h"
#include "data/access/MergeState.h"
#include "data/definitions/DefinitionStore.h"
#include "data/definitions/RecordDefinition.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/clients/LVTRRulesClient.h"
#include "foundation/commands/LVTRCommandHelpers.h"
#include "foundation/commands/LVTRPageInfo.h"
#include "foundation/interfaces/LVTRDialogs.h"
#include "foundation/messages/LVTRDialogOpeners.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "foundation/text/LVTRTextCommands.h"
#include "merge/DocumentPasses.h"
#include "merge/ProcessState.h"
#include "merge/output/ChartTagPass.h"
#include "merge/pages/MergeHostQueries.h"
#include "merge/pull/LVTRPullFrameCallback.h"
#include "merge/pull/LVTRPullStoryCallback.h"
#include "merge/reports/ReportFile.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWStringUtils.h"
#include "walkers/callbacks/collectors/ChartSort.h"
#include "walkers/callbacks/firston/LVTRFirstOnLinkTracker.h"
#include "walkers/document/LVTRDocumentWalker.h"
#include "walkers/document/LVTRPlacedItems.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {
// The one answer of ApplyPageRules that is acted on here: it ends the work on the document.
constexpr int16 kRulesStopped = -2000;
constexpr int16 kDefinitionMissingAlert = 64;
constexpr int32 kReportDialogRsrcID = 262;
constexpr char kSequenceNameKey[] = "0x1B9B00kLVTRPriceDocumentStringKey";
constexpr char kSequenceFailedKey[] = "0x1B9B00kLVTRErrorMergeSequenceFailed";
constexpr char kFramesTitleKey[] = "0x1B9B00kLVTRProcessingDocumentFramesMessageStringKey";
constexpr char kTextTitleKey[] = "0x1B9B00kLVTRProcessingDocumentTextMessageStringKey";
constexpr char kMergedDocumentKey[] = "0x1B9B00kLVTRMergedDocumentNotProcessedKey";

// The item lists the pull callbacks fill, published on the document's database while it is processed.
class ProcessItemLists {
public:
    // The globals are pointed at this object's own members, so only one may exist at a time and it
    // has to outlive the passes that fill the lists.
    explicit ProcessItemLists(IDataBase* database) : placed(database), toDelete(database) {
        placedItems = &placed;
        pageItemsToDelete = &toDelete;
    }
    ~ProcessItemLists() {
        placedItems = nullptr;
        pageItemsToDelete = nullptr;
    }
    // Not copyable: the destructor of a copy would clear the globals while the first object's
    // lists are still in use.
    ProcessItemLists(const ProcessItemLists&) = delete;
    ProcessItemLists& operator=(const ProcessItemLists&) = delete;

private:
    UIDList placed;
    UIDList toDelete;
};

// Outside a batch the current page decides first: on a master page the passes walk master pages
// alone. A batch does not go by the current page and follows the master spreads preference, as
// does a run started from a document page.
int32 PassWalkerMode(IDocument* document) {
    int16 master = 0;
    IsCurrentPageMaster(document, &master);
    if (gProcessState.processBatchList || !master)
        return gMergePrefs.includeMasterSpreads ? kWalkAllPages : kWalkDocumentPages;
    return kWalkMasterPages;
}

// With both callbacks null the walk only fills the counts; with callbacks it does the pull. The
// page range comes from gMergeState, so it has to be set before either kind of walk.
int32 Walk(IDocument* document, IFrameCallback* frames, IStoryCallback* stories, int32 mode,
           int32* frameCount, int32* characterCount, int16* stop) {
    return WalkDocumentPageItems(document, frames, stories, gMergeState.passFirstPage,
                                 gMergeState.passLastPage, mode, gMergePrefs.skipLayers,
                                 gMergePrefs.skipPasteboard, frameCount, characterCount, stop, 0);
}

int32 SpreadCount(IDocument* document) {
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    return spreads ? spreads->GetSpreadCount() : 0;
}

// Cleared as well as deleted, so a second call finds null and does nothing.
void DeleteFirstOnTracker() {
    delete currentFirstOnTracker;
    currentFirstOnTracker = nullptr;
}

// A document whose pages a merge built shows on each page the record the merge gave that page, which
// nothing keeps once the merge is over; its links still hold their place in the merge's record order.
// Processed in place, each would be looked up as a record key and give way to the no-match text.
bool IsMergedDocument(IDocument* document) {
    InterfacePtr<IPageBuildPreparation> preparation(document, UseDefaultIID());
    return preparation && preparation->GetTimesPrepared() > 0;
}

// The pull passes of one round, by the text-and-frames mode.
void RunPullRound(IDocument* document, int16* textState, StringPtr textMessage, int16* frameState,
                  StringPtr frameMessage, int16* stop) {
    // Modes 1 and 2 run the text pass or the frame pass alone. Mode 0 runs both in the preferred
    // order, the second only when the first returned 0 and nothing asked to stop.
    switch (gMergePrefs.textFramesMode) {
    case 1:
        ProcessDocumentText(document, textState, textMessage, stop);
        break;
    case 2:
        ProcessDocumentFrames(document, frameState, frameMessage, stop);
        break;
    case 0:
        if (gMergePrefs.framesFirst) {
            if (ProcessDocumentFrames(document, frameState, frameMessage, stop) == 0 && !*stop)
                ProcessDocumentText(document, textState, textMessage, stop);
        } else if (ProcessDocumentText(document, textState, textMessage, stop) == 0 && !*stop) {
            ProcessDocumentFrames(document, frameState, frameMessage, stop);
        }
        break;
    default:
        break;
    }
}
} // namespace

// The lower of the two states decides and brings its message along: text -1 with frames -3 gives v
// = -3, the frame message and code 120. A text state of 0 leaves the decision to the frame state,
// and with both at 0 the message stays empty. `message` needs room for 256 bytes.
int16 ProcessResultCode(int16 textState, ConstStringPtr textMessage, int16 frameState,
                        ConstStringPtr frameMessage, StringPtr message) {
    int16 v = 0;
    message[0] = 0;
    if (textState != 0) {
        v = std::min(textState, frameState);
        TLWCopyPStringMax(message, textState <= frameState ? textMessage : frameMessage, 256);
    } else if (frameState != 0) {
        v = frameState;
        TLWCopyPStringMax(message, frameMessage, 256);
    }
    const bool batch = gProcessState.processBatchList != 0;
    const int16 openMode = batch ? static_cast<int16>(gMergePrefs.batchOpenMode) : 0;
    switch (v) {
    case 0:
        return 0;
    case -1:
        // The same state can get another code in a batch: -1 gives 122 in a single run, but 123 in
        // a batch with batchUseDocumentDefinition set and an open mode other than 1.
        return batch && gMergePrefs.batchUseDocumentDefinition && openMode != 1 ? 123 : 122;
    case -2:
        // A state of -2 gives 124, except in a batch with open mode 1, where it gives 122.
        return batch && openMode == 1 ? 122 : 124;
    case -3:
        return 120;
    case -4:
    case 1:
        return 125;
    default:
        return 121;
    }
}

// Walks the document twice when progress is shown: first to count the frames, since the callback
// takes the total when it is built, then to pull. Without progress the count stays 0 and the first
// walk is saved.
int32 ProcessDocumentFrames(IDocument* document, int16* recordState, StringPtr message, int16* stop) {
    const int32 mode = PassWalkerMode(document);
    int32 frameCount = 0;
    if (gMergePrefs.showProgress) {
        const int32 walked = Walk(document, nullptr, nullptr, mode, &frameCount, nullptr, nullptr);
        if (walked != 0)
            return walked;
    }
    int16 processed = 0;
    LVTRPullFrameCallback frames(gMergePrefs.showProgress, frameCount, PMString(kFramesTitleKey), 1,
                                 &processed, &gMergeState.askAgainGroupPictures, &gMergeState.askAgainFiles,
                                 nullptr, nullptr, 0, nullptr, 0);
    // Writes the caller's state and message before the pulling walk; a failure here ends the pass
    // with no frame pulled.
    frames.GetRecordKey(recordState, message);
    if (frames.GetStatus() != 0)
        return frames.GetStatus();
    return Walk(document, &frames, nullptr, mode, nullptr, nullptr, stop);
}

// One walk serves both a story callback and a frame callback, so this pass deals with frames as
// well as text. As in the frame pass, the totals are counted beforehand only when progress is
// shown.
int32 ProcessDocumentText(IDocument* document, int16* recordState, StringPtr message, int16* stop) {
    const int32 mode = PassWalkerMode(document);
    int32 frameCount = 0;
    int32 characterCount = 0;
    if (gMergePrefs.showProgress) {
        const int32 walked =
            Walk(document, nullptr, nullptr, kWalkAllPages, &frameCount, &characterCount, nullptr);
        if (walked != 0)
            return walked;
    }
    // Both callbacks hold the address of this local. It is declared before them, so it is
    // destroyed after them on every return.
    int16 processed = 0;
    // The story processor goes before the frame processor: it may still hand items over as it closes.
    std::unique_ptr<LVTRPullFrameCallback> frames;
    std::unique_ptr<LVTRPullStoryCallback> stories(new LVTRPullStoryCallback(
        gMergePrefs.showProgress, characterCount, PMString(kTextTitleKey), &processed,
        &gMergeState.askAgainGroupPictures, &gMergeState.askAgainFiles, nullptr, nullptr, 0, nullptr, 0));
    stories->GetRecordKey(recordState, message);
    if (stories->GetStatus() != 0)
        return stories->GetStatus();
    frames.reset(new LVTRPullFrameCallback(gMergePrefs.showProgress, frameCount, PMString(kFramesTitleKey), 0,
                                           &processed, &gMergeState.askAgainGroupPictures,
                                           &gMergeState.askAgainFiles, nullptr, nullptr, 0, nullptr, 0));
    frames->GetRecordKey(recordState, message);
    if (frames->GetStatus() != 0) {
        // Closed by hand while the frame callback still exists, and before that callback's status
        // is read for the return.
        stories.reset();
        return frames->GetStatus();
    }
    // Cleared before the walk, so a request left by earlier work does not cause a recompose here.
    gMergeState.recomposeWanted = 0;
    const int32 walked = Walk(document, frames.get(), stories.get(), mode, nullptr, nullptr, stop);
    // As after the text pass: the changed stories are laid out again, the others' layouts kept.
    if (gMergeState.recomposeWanted) {
        RecomposeDocument(document, 0);
        gMergeState.recomposeWanted = 0;
    }
    stories.reset();
    return walked;
}

// Ends what was gathered for one document. With a null document the tracker and the chart tag
// names still go; only the font collection is left out.
void FinishProcessDocument(IDocument* document) {
    DeleteFirstOnTracker();
    ClearChartTagNames();
    if (document)
        CollectUsedFonts(document);
}

bool RefuseToProcessMergedDocument(IDocument* document, ConstStringPtr name) {
    // The refusal applies only while processFlag is set. True means the user has already been
    // told, so the caller need not show an error of its own.
    if (!document || !gMergeState.processFlag || !IsMergedDocument(document))
        return false;
    PMString documentName;
    TLWPlatformPStringToPMString(documentName, name, 0);
    ShowErrorByKeyWithArgs(kMergedDocumentKey, &documentName, nullptr, nullptr);
    return true;
}

// After the first test there is a single return, at the end. An early return added in between
// would leave mergeRunning at 1 and the page range set for whatever runs next. An incoming error
// is returned before *processed is written, so callers give it a value first.
int16 ProcessDocument(IDocument* document, ConstStringPtr name, int16 last, int16* cancel, int16* processed,
                      int16 status) {
    if (status != noErr)
        return status;
    *processed = 0;
    gMergeState.mergeRunning = 1;
    // The passes and the page rules walk the pages the run was given (0 and 0: every page).
    gMergeState.passFirstPage = gProcessState.firstPage;
    gMergeState.passLastPage = gProcessState.lastPage;
    const bool batch = gProcessState.processBatchList != 0;
    const bool single = batch && gMergePrefs.batchSingleReport != 0;
    int16 stop = 0;
    int16 resultCode = 0;
    int16 reportFlag = 0;
    Str255 message = {0};
    int16 reportStatus = noErr;
    std::unique_ptr<ProcessItemLists> lists;
    RecordDefinition* definition = nullptr;
    // `report` allows the normal report at the end. When it is false because the data source
    // failed, sourceFailed still lets a batch write a line for the document.
    bool report = true;
    bool sourceFailed = false;

    if (!document) {
        // A missing document has two causes, told apart by the cancel flag. The report flag of -1
        // marks a document on which no pass was run.
        resultCode = cancel && *cancel ? kProcessBatchCancelled : kProcessNoDocument;
        reportFlag = -1;
    } else if (RefuseToProcessMergedDocument(document, name)) {
        // Refused before anything ran: the document, its copy and the report stay without it.
        report = false;
    } else {
        lists.reset(new ProcessItemLists(::GetDataBase(document)));
        Str255 definitionName;
        TLWCopyPStringMax(definitionName, GetEffectiveDefinitionName(), sizeof definitionName);
        const OSErr lookup = FindDefinitionByName(definitionName, &definition, noErr);
        if (lookup != noErr || !definition) {
            if (batch && gMergePrefs.batchOpenErrors)
                ShowNumberedErrorWithArgs(nullptr, kDefinitionMissingAlert, definitionName, nullptr, nullptr);
            // A Pascal string: length byte 1, then an opening quote. With the name Prices the
            // finished message reads "Prices". with its quotes and the full stop.
            TLWCopyPStringMax(message, reinterpret_cast<ConstStringPtr>("\x01\""), sizeof message);
            TLWAppendPString(message, definitionName);
            TLWAppendCStringToPString(message, "\".");
            resultCode = kProcessDefinitionNotFound;
            reportFlag = -1;
        } else {
            // A stop in this pass marks the document as processed, so a batch still saves its
            // copy, but no source is opened, nothing is pulled and no report is written.
            RunChartTagSortPass(document, name, gProcessState.processReport, gProcessState.processBatchList,
                                &stop);
            // An earlier tracker is deleted first, since assigning the new one over it would leak
            // it.
            DeleteFirstOnTracker();
            currentFirstOnTracker = new FirstOnLinkTracker(::GetUIDRef(document));
            if (stop) {
                *processed = 1;
            } else {
                OpenSource* source = nullptr;
                // A run that only reports needs the data as well when the exception list is
                // wanted. In other report-only runs the source stays null, which is not taken as a
                // failure.
                if (gProcessState.processApplyData ||
                    (gProcessState.processReport && gMergePrefs.reportExceptionList)) {
                    // Takes the definition by address, so the pointer is tested again below. When
                    // it is null nothing is opened, and the null source then counts as a failed
                    // open.
                    RelinkDataFileFromFullPath(definitionName, &definition, noErr);
                    int16 answer = 0;
                    int16 dataType = 0;
                    // Open mode 1 gives 0 and mode 2 gives 1. Outside a batch, or without
                    // batchUseDocumentDefinition, the value is 0.
                    const uint8 first = batch && gMergePrefs.batchUseDocumentDefinition
                                            ? static_cast<uint8>(gMergePrefs.batchOpenMode - 1)
                                            : 0;
                    // The range options the pulls pass as well: the same source serves both.
                    LastStatus = definition
                                     ? OpenDataSourceForDefinition(definition, first, 0, 0, &source, &answer,
                                                                   &dataType, nullptr, noErr, nullptr)
                                     : LastStatus;
                    if (source && LastStatus == noErr)
                        LastStatus = SyncDefinitionWithDataSource(definitionName, source, &definition, noErr);
                    if (!source || LastStatus != noErr) {
                        report = false;
                        sourceFailed = true;
                    }
                }
                ICommandSequence* sequence = nullptr;
                if (report) {
                    // Begun only once the source question is settled, so a failed open leaves no
                    // sequence to end.
                    sequence = BeginNamedCommandSequence(kSequenceNameKey);
                    if (!sequence) {
                        ShowErrorByKey(kSequenceFailedKey);
                        report = false;
                    }
                }
                if (report) {
                    int16 textState = 0;
                    int16 frameState = 0;
                    Str255 textMessage = {0};
                    Str255 frameMessage = {0};
                    // The rules run before the pulls. The stop answer also keeps the round loop
                    // below from starting, while other answers let the pulls go on.
                    if (gProcessState.processApplyData && gMergePrefs.rulesEnabled) {
                        const int16 answer =
                            ApplyPageRules(document, 1, SpreadCount(document), gMergeState.passFirstPage,
                                           gMergeState.passLastPage,
                                           static_cast<int16>(gMergeState.rulesKind), definition, source, 1);
                        if (answer == kRulesStopped)
                            stop = 1;
                    }
                    // At most two rounds. The first runs with magicKeyPass 0, and only a link
                    // count above 0 after it leads to a second with magicKeyPass 1: a count of 3
                    // brings the second round, a count of 0 ends the loop. The count is set back
                    // to 0 before each round.
                    for (int32 round = 1; round <= 2 && !stop; ++round) {
                        gMergeState.magicKeyLinkCount = 0;
                        gMergeState.magicKeyPass = round == 2 ? 1 : 0;
                        // A mode outside 0 to 2 pulls nothing, and both states stay 0.
                        if (gMergePrefs.textFramesMode < 0 || gMergePrefs.textFramesMode > 2)
                            break;
                        RunPullRound(document, &textState, textMessage, &frameState, frameMessage, &stop);
                        if (gMergeState.magicKeyLinkCount <= 0)
                            break;
                    }
                    gMergeState.magicKeyPass = 0;
                    // Reached after a stop too, so the sequence begun above is ended either way.
                    EndCommandSequenceIfAny(sequence);
                    // Rules that stopped the run leave both states 0: the document counts as processed
                    // (a batch still saves its copy) and the stop flag keeps it out of the report.
                    resultCode = ProcessResultCode(textState, textMessage, frameState, frameMessage, message);
                    // The same choice of state as in ProcessResultCode, but with another limit:
                    // text 0 and frames 1 give result code 125 and still count as processed, so
                    // the copy is saved. A negative state does not count, and no copy is saved.
                    const int16 v = textState != 0 ? std::min(textState, frameState) : frameState;
                    *processed = v >= 0 ? 1 : 0;
                    // Comes after the last round, because it deletes the tracker set up for this
                    // document's passes.
                    FinishProcessDocument(document);
                    InvalidateDocumentViews(document);
                    reportFlag = 0;
                } else {
                    // The tracker belongs to this document alone: one left over would outlive it.
                    DeleteFirstOnTracker();
                }
            }
        }
    }

    // A document on which no pass was run (flag -1) is reported only in a batch. An error in
    // LastStatus or a stop keeps this report from being written.
    if (report && LastStatus == noErr && (reportFlag >= 0 || batch) && !stop) {
        // In a single report, documents without a problem add nothing until the last one. With
        // three documents of which the second gets code 124, the first writes nothing, the second
        // its own line, and the third its line and the exception report.
        const bool skip = single && !last && resultCode == 0;
        if (!skip) {
            reportStatus = WriteDataExportReport(reportFlag, resultCode != 0 ? resultCode : LastStatus,
                                                 message, GetEffectiveDefinitionName(), name);
            // With one report for the whole batch, the exception report waits for the last
            // document. It takes the status of the line just written and gives back its own.
            if (!(single && !last))
                reportStatus = WriteExceptionReport(reportStatus);
        }
    }
    // A batch report names every listed document: one whose data could not be opened gets its line with
    // the error as its result, where a single run tells the user directly.
    if (sourceFailed && batch && !stop) {
        // LastStatus can still be noErr here, for example when relinking left no definition, so a
        // code of its own stands in and the line does not look like a success.
        const int16 error = LastStatus != noErr ? LastStatus : kProcessSourceNotOpened;
        reportStatus = WriteDataExportReport(-1, error, message, GetEffectiveDefinitionName(), name);
        if (!(single && !last))
            reportStatus = WriteExceptionReport(reportStatus);
    }
    // Back to the idle values; a page range of 0 and 0 means every page.
    gMergeState.mergeRunning = 0;
    gMergeState.passFirstPage = 0;
    gMergeState.passLastPage = 0;
    // Takes the published lists back before returning, so the globals do not point at freed
    // memory.
    lists.reset();
    // An error in LastStatus goes before one from writing the report.
    return LastStatus != noErr ? LastStatus : reportStatus;
}

// Sets up a run on the open document, not on the batch list, and requests it; the processing
// itself is not started here. A cancelled dialog changes none of these settings. The answer 0
// means either cancelled or a report without applying data, and in this function only the second
// case sets processRequested.
int16 RunReportDialog() {
    if (!RunDialogById(kReportDialogRsrcID, kLVTRModalDialogKind, 1, -1, -1, 0) ||
        LVTRDialogs().ReportDialogWasCancelled())
        return 0;
    // Reduced to 0 or 1, since the same value is both stored and returned.
    const uint8 applyData = gMergePrefs.option19702 != 0 ? 1 : 0;
    gProcessState.processApplyData = applyData;
    gProcessState.processReport = 1;
    gMergePrefs.batchReport = 0;
    gProcessState.processBatchList = 0;
    gProcessState.processRequested = 1;
    gMergeState.rulesKind = 1;
    return applyData;
}

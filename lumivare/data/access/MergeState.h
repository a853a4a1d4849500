// The one merge state of the process: the merge type that was chosen, the stage of the merge state
// machine, the record range and its counters, the documents the merge works in, and what the passes
// and the output modules note while it runs. The user interface and the module interface fill it and
// set the stage to 1; the idle task advances it; everyone else reads it through the getters below.
//
// Between merges `queuedType` is -1, `finished` is 1 and `stage` is 0. A second merge cannot start
// while the stage is not 0. Everything runs on the host's user-interface thread.
//
// The flag that sends alerts to the log while another module or the batch drives the merge is the
// plug-in's module mode (gModuleMode, foundation/messages/LVTRMessages.h): the merge sets and clears it.
#pragma once

#include "IDFile.h"
#include "PMString.h"
#include "UIDRef.h"
#include "data/access/RecordRanges.h"
#include "portability/TLWTypes.h"

#include <vector>

class IDataBase;
struct OpenSource;
struct PictureSlotEntry;
struct RecordDefinition;
struct dbLinkRec;

// Merge types: kept in the preference record's merge type and saved with it whenever a module call
// changes it.
using MergeType = int32;
constexpr MergeType kMergePrintStream = 1;
constexpr MergeType kMergeBuildDocument = 0x10001;
constexpr MergeType kMergeCurrentDocument = 0x10002;
constexpr MergeType kMergePrintStreamSingle = 0x10003;
constexpr MergeType kMergePreview = 0x20001;
constexpr MergeType kMergeProofLinks = 0x20002;
constexpr MergeType kMergeLinkReport = 0x20003;
constexpr MergeType kMergeShortestLineTest = 0x20004;
constexpr MergeType kMergeLongestLineTest = 0x20005;
constexpr MergeType kMergePreflight = 0x20006;
constexpr MergeType kMergePrintPreview = 0x20007;
constexpr MergeType kMergeOversetReport = 0x20009;

inline bool IsPrintStreamMerge(MergeType type) {
    return type == kMergePrintStream || type == kMergePrintStreamSingle;
}
inline bool IsLineTestMerge(MergeType type) {
    return type == kMergeShortestLineTest || type == kMergeLongestLineTest;
}

// The passes a merge runs (the preferences' text/frames mode).
constexpr int16 kPassesTextAndFrames = 0;
constexpr int16 kPassesTextOnly = 1;
constexpr int16 kPassesFramesOnly = 2;

using MergeStage = int32;
constexpr MergeStage kMergeIdle = 0;
constexpr MergeStage kMergeSetUp = 1;
constexpr MergeStage kMergeRunning = 2;
constexpr MergeStage kMergeFinishing = 3;

// What a record slot is: an output page of recordsPerPage records (N-up), or a sheet.
using ImpositionMode = int32;
constexpr ImpositionMode kImposeNUp = 1;
constexpr ImpositionMode kImposeCutAndStack = 3;
constexpr ImpositionMode kImposeStackRange = 4;
constexpr ImpositionMode kImposeStackSubset = 5;

// The distinct link key numbers of the document, ascending, 0 after the last one.
constexpr int32 kLinkKeyTableSize = 2002;

// What CollectDocumentParameters learns of the template before a merge (kept in the merge state).
struct DocumentParameters {
    int32 totalLinkCount = 0;
    int32 frameLinkCount = 0;
    int32 textLinkCount = 0;
    // The requested records-per-page value: the highest numeric link key.
    int32 highestKey = 1;
    int16 usesConsecutiveNumber = 0;
    int16 usesBarcode = 0; // other than the POSTNET and Intelligent Mail keywords
    int16 usesGroupPicture = 0;
    int32 articleCount = 0; // links of extraction-record kind 2
    int32 importFilterCount = 0;
    int32 actionFrameCount = 0;
    int32 moveToLayerCount = 0; // frames whose rule holds "Move Frame to Layer:"
    PMString first2DBarcodeReadName;
    int16 hasFrameContent = 0;
    int16 hasAppearanceRule = 0; // a frame rule sets colours or strokes
    int16 hasLostInline = 0;
    int32 copyFitFrameCount = 0;
};

struct MergeState {
    // Control.
    MergeStage stage = kMergeIdle;
    int16 finished = 1; // stage 2 moves on to 3 only when this is 1 (or on error or cancel)
    int16 cancel = 0;
    uint8 chunkRunning = 0; // responders, the document watch and the palette ignore what a chunk causes
    uint8 mergeRunning = 0; // stage 1 to the end of stage 3, and while a document is processed in place
    int32 moduleRequest = 0;
    MergeType queuedType = -1; // restored when this merge ends
    int16 reportShown = 0;
    uint8 smartTagsDone = 0;
    int16 previewRefresh = 0;

    // Range and counters. Records are 1-based; recordCursor is a 0-based merge-list position.
    int32 headerOffset = 0; // 1 when the first data record holds the field names
    int32 firstRecord = 0;
    int32 lastRecord = 0;
    int32 stackStart = 0;
    int32 stackEnd = 0;
    int32 mergeRecordCount = 0;
    int32 recordCursor = 0;
    int32 recordsPerPage = 0;
    ImpositionMode impositionMode = 0;
    uint8 stackSubset = 0; // a module asked for N-up pages taken as a stack subset
    int32 totalSlots = 0;
    int32 slotsDone = 0;
    int32 chunkSize = 0;
    int16 singleSlot = 0;
    int32 pagesProcessed = 0;
    int32 listEntriesUsed = 0;
    int32 ruleTaggedPageCount = 0;
    // The range as the start settled it, kept apart from the one the record order may rewrite.
    int32 startFirstRecord = 0;
    int32 startLastRecord = 0;
    // What the merge dialog's confirmation (or the menu entry standing in for it) asks of StartMerge:
    // open the record definition and go on past the document checks. StartMerge takes it back.
    uint8 openDefinitionRequested = 0;
    // The rules pass's kind: 2 for a merge, 3 for the line tests (whose page rules do not run).
    int32 rulesKind = 2;

    // Flags for the passes.
    int16 missingValueOnUsedPage = 0;
    int16 warnMissingValues = 0;
    int16 noCursorAdvance = 0;
    int16 singlePage = 0;
    int32 placeholderAnswer = 2;
    int32 placeholderDontAsk = 0;
    int32 textPassRound = 0; // 0, or 2 then 1 in the two-round text pass
    // Which record a text link shows: 1 the current record, 2 the record of its page slot, 3 the record
    // the line test chose for its field.
    int32 recordSelection = 1;
    uint8 recordRangeOpen = 0; // a record range is open outside a merge (the pull opens its source)
    uint8 processFlag = 1;     // the passes write values into the document; 0: evaluate and report only
    // The two rounds of document processing for links that take their key from another link: the
    // second-round flag, and the count of such links the first round left for the second.
    uint8 magicKeyPass = 0;
    int32 magicKeyLinkCount = 0;
    uint8 articleLinksOnly = 0; // with page slots and asset tracking: only article links are pulled
    uint8 recomposeWanted = 0;  // a pulled story's frame needs recomposing once the pass is done
    // Copy-fit chosen through the module interface: 0 none, 1 to 10 a fit set, 12 each frame's own tag.
    int32 fitChoice = 0;
    uint8 priceTrailingText = 1;   // text after a price's cents is kept apart from the price
    uint8 deferredLookupError = 0; // Catalog processing: a lookup failed; error 196 is shown once at its end

    // Documents and files.
    UIDRef outputDocument;
    UIDRef workingDocument;
    IDFile templateFile;
    IDFile workingCopyFile; // in the "TempFiles" work folder
    uint8 workingCopySaved = 0;
    int16 workingDocumentOpenedHere = 0;
    int16 openWindow = 1;

    // Data.
    RecordDefinition* definition = nullptr;
    OpenSource* dataSource = nullptr;
    int16 dataSourceStatus = 0;
    int32 textEncoding = 0; // 1: field values arrive as UTF-8
    int32 dataSourceOption = 0;

    // Written by the output module through the pointers it gets with each step call.
    uint8 outputDone = 0;
    int32 outputCounters[5] = {0, 0, 0, 0, 0};
    int16 outputFlag = 0; // the output-module flag; the progress poll ORs the caller's byte into it

    // Statistics, reset at merge start.
    int32 unresolvedLinks = 0;  // lookup state -2
    int32 emptyLinkValues = 0;  // empty value and no substitute
    int32 linkLookupErrors = 0; // lookup failed
    int32 lastMergeError = 0;
    int32 reportRuns = 0;

    // Host settings saved at stage 1 and given back at stage 3.
    int32 savedPDFCropSetting = 0;
    uint8 savedTransparentBackground = 0;

    // Job counters of the keyword links: both 1 for a merge from the user interface, the caller's for
    // batch jobs; the page count of the merge's document is taken at merge start.
    int32 jobCount = 1;
    int32 jobsToProcess = 1;
    int32 jobPageCount = 0;

    // Record duplication and the copies list: a copies count of 0 or below means the named link gives
    // a count per record; 1 no duplication; 2 or more a fixed count.
    int32 copiesCount = 1;
    PMString copiesFieldName;
    // Set for a print stream with at most one record per page that uses record duplication: the copies
    // list then replaces the expansion of the index.
    int16 printStreamDuplication = 0;
    // One copies count per record slot, in slot order; emptied at every merge start.
    RecordNumberList copiesList = {};
    int16 controlFramePresent = 0;
    UIDRef controlFrames[2]; // the file-name box (kind 0) and the copies box (kind 1)

    // The sheet and job-sheet counters start here: 0 at merge start, moved on after each chunk an output
    // module processes.
    int32 sheetCounterBase = 0;
    int32 jobSheetCounterBase = 0;

    // Ids a module or the preflight's clone noted for the output module: filled from the front, 0 when free.
    int32 moduleIds[10] = {};

    int32 linkKeys[kLinkKeyTableSize] = {};
    int32 linkKeyCount = 0;

    // Inputs of the document passes (merge/DocumentPasses.h). The page range is 1-based, 0 and 0 for
    // the whole document: the record loop narrows it to the pages of a chunk.
    int32 passFirstPage = 0;
    int32 passLastPage = 0;
    // Cleared by the pulls once the user answered a missing group picture, or another missing file, so
    // that the question is not asked again; the end of a merge sets both back.
    int16 askAgainGroupPictures = 1;
    int16 askAgainFiles = 1;
    DocumentParameters documentParameters;
};

extern MergeState gMergeState;

// The page items the merge added beside the ones it placed (second clones of the preflight's placed
// objects, among others); the merge driver makes and empties it, null outside a merge.
extern UIDList* extraPageItems;
// The frames whose content type a file placement of the frame pull changed: the pull passes over them
// when it meets them again. Made per merge chunk and per document processing; null otherwise.
extern UIDList* retypedFrames;

// Frees what the state owns and gives every field its load value; run at start-up.
void InitMergeState();

// The merge type code of the running merge (the preference record's merge type).
MergeType GetMergeType();

// Getters: each writes one value through its out pointer (nothing when it is null) and returns 1
// unless it says otherwise.
int32 GetCurrentRecordNumber(int32* out); // headerOffset + firstRecord - 1
int32 GetStackEnd(int32* out);
int32 GetStackStart(int32* out);
void GetRecordsPerPage(int32* out); // recordsPerPage in N-up mode, else 1
int32 GetRangeLastRecord(int32* out);
int32 GetMissingValueFlag(int16* out);
int32 GetTextPassRound();       // returns the value
int32 GetRuleTaggedPageCount(); // returns the value
int32 GetChunkSize(int32* out);
int32 GetFilteredRecordCount(int32* out);   // mergeRecordCount
int32 GetCurrentRecordPosition(int32* out); // recordCursor + 1
int32 GetSlotsDone(int32* out);
int32 GetTotalSlots(int32* out);
int32 GetOutputDocumentRef(UIDRef* out);
MergeStage GetMergeState(); // returns the stage
int32 GetWarnMissingValues(int16* out);
int32 GetRangeRecordOffset(int32* out); // headerOffset
int32 GetRangeFirstRecord(int32* out);
int32 GetNUpCount(int32* out); // recordsPerPage
int32 GetImpositionMode(int32* out);
int32 GetWorkingDocumentRef(UIDRef* out);

// Remembers the code as the merge's last error (read by the module interface); returns 1.
int32 SetLastMergeError(int32 code);

// A fill of the selection from the current record outside a merge (the palette's merge into the
// selection): values are written for the current record under the processing rules, and the lookup
// statistics count this fill alone.
void RequestSingleRecordFill();
// Statistics counters: each adds 1 and returns 1.
int32 CountLinkLookupError();
int32 CountEmptyLinkValue();
int32 CountUnresolvedLink(); // a link whose lookup state was -2

// What the layers below the merge ask of it beyond the state above: the answers of the tables the
// merge builds and of the batch and asset tracking that drive it. The plug-in's top layer fills it
// when the module loads (drivers/MergeRoutines.cpp), so it is filled before any code runs; each
// routine is the merge's own, documented where the merge declares it.
struct MergeRoutines {
    // The record checked against the merge range and noted on the slot of the pair (PageBuilding.h).
    int16 (*checkRecordInRange)(int32 pair, int32 recordNumber, Ptr* value, int32* length, int16* fetchStatus,
                                int16 status);
    // The record and page tables (RecordOrder.h, MergeTables.h).
    int32 (*recordNumberForPageSlot)(int32 n);
    int32 (*firstRecordOfStack)(int32 a);
    int32 (*sheetCounterForSlot)(int32 n);
    int32 (*jobSheetCounterForSlot)(int32 n);
    int32 (*countActivePagesInSlot)(int32 n, int32* count);
    int32 (*pageSetPositionOfSlot)(int32 n, int32* position, int32* pageInSet);
    int32 (*getPagesPerSlot)(int32* out);
    // The owning frame or group of a page item (MergeHostQueries.h).
    UIDRef (*resolveOwningPageItem)(const UIDRef& item);
    // 1 while the asset-use table of a merge or preflight exists (AssetTracking.h).
    int16 (*isAssetTrackingOn)();
    // 1 while a batch run is in progress (BatchProcessing.h).
    uint8 (*isBatchRunInProgress)();
    // The group value of the preflight clone that names the item as its second clone (PreflightClones.h).
    uint16 (*findCloneGroupValue)(const UIDRef& item);
    // The picture cache slots the preflight prepared (preflight/PictureCacheSlots.h).
    int32 (*countPictureCacheSlots)();
    int16 (*getPictureCacheSlot)(int32 slot, UIDRef* frame, std::vector<PictureSlotEntry>* entries);
    void (*getCachedPictureItems)(IDataBase* database, const PictureSlotEntry& entry, UIDRef* first,
                                  UIDRef* second);
    // The issue lists the resource check fills (MergeLists.h).
    int32 (*addLinkResourceIssue)(ConstStringPtr utf8Name, ConstStringPtr text, int32 value, int32 flag);
    int32 (*addPlacedPictureIssue)(ConstStringPtr utf8Name, ConstStringPtr text, int32 value, int32 flag);
    int32 (*addTextFrameResourceIssue)(ConstStringPtr pageName);
    // A row of the variable-link report (reports/VarLinkReport.h).
    int16 (*addVarLinkReportRecord)(const RecordDefinition* definition, const dbLinkRec* link,
                                    const UIDRef& item, int32 textStart, int32 textLength,
                                    ConstStringPtr pageName, int16 status);
};

// The merge's routines as its top layer filled them.
const MergeRoutines& GetMergeRoutines();
// Makes `routines` (which must outlive every call) the ones GetMergeRoutines answers.
void UseMergeRoutines(const MergeRoutines* routines);

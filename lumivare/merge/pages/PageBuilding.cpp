/*
 * Fills the output document with copies of the template pages, one set for each record slot, and
 * manages the files that let later chunks start from a finished copy. OpenOutputDocument picks the
 * document, BuildRecordPages duplicates spreads while adding a pair per page and an entry per
 * slot, and PrepareOutputChunk saves the first result as the working copy. CheckRecordInRange
 * marks the slots that receive records, and DeleteUnusedPages reads those marks afterwards. The
 * steps share gMergeState and gMergeTables, and a pair's position in the pair table is used as the
 * index of its page in the document.
 */
#include "merge/pages/PageBuilding.h"

#include "CmdUtils.h"
#include "IBoolData.h"
#include "ICommand.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IDuplicateSpreadCmdData.h"
#include "IPageList.h"
#include "ISection.h"
#include "ISpread.h"
#include "ISpreadList.h"
#include "InterfacePtr.h"
#include "UIDRef.h"
#include "data/access/DataAccess.h"
#include "data/access/MergeState.h"
#include "foundation/commands/LVTRCommandHelpers.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "foundation/text/LVTRTextCommands.h"
#include "merge/AsyncReplies.h"
#include "merge/DocumentPasses.h"
#include "merge/MergeHelpers.h"
#include "merge/output/MergeScripts.h"
#include "merge/pages/MergeTables.h"
#include "portability/TLWMemory.h"
#include "portability/TLWSystemUtils.h"
#include "walkers/callbacks/LVTRStoryCallback.h"
#include "walkers/document/LVTRLayoutHelper.h"
#include "walkers/layout/LVTRControlBoxes.h"
#include "walkers/layout/LVTRMasterPages.h"
#include "walkers/layout/LVTRThreadOrder.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// The slot of a pair, or null for -1, a pair outside the table or a slot outside the page table.
PageTableEntry* SlotOfPair(int32 pair) {
    const RecordPagePair* entry = GetRecordPagePair(pair);
    return entry ? GetPageTableEntry(entry->slot) : nullptr;
}

// The entry count is derived from the size of the memory block, so the list must be the start of
// its own allocation. A 40-byte block gives 10 entries, and a null list gives 0.
int32 RecordListLength(const int32* list) {
    return list ? static_cast<int32>(TLWGetPtrSize(reinterpret_cast<Ptr>(const_cast<int32*>(list))) /
                                     sizeof(int32))
                : 0;
}

// Holds the record once in the slot's list of records asked for outside the range. A document without
// numeric link keys has no list: there is then nothing to hold and nothing can be full.
OSErr NoteOutsideRecord(PageTableEntry* slot, int32 record) {
    const int32 length = RecordListLength(slot->recordList);
    for (int32 index = 0; index < length; ++index) {
        if (slot->recordList[index] == record)
            return noErr;
        // Entries are filled from the front and -1 marks a free one, so the first -1 also proves
        // that the record is not held yet.
        if (slot->recordList[index] == -1) {
            slot->recordList[index] = record;
            return noErr;
        }
    }
    // The loop ran out without a match or a free entry: a real list is full, while a list of
    // length 0 is no error.
    return length > 0 ? kSlotRecordListFull : noErr;
}

void WidenSlotRange(PageTableEntry* slot, int32 record) {
    if (record < slot->lowestRecord)
        slot->lowestRecord = record;
    if (record > slot->highestRecord)
        slot->highestRecord = record;
}

// Ticks of a sixtieth of a second, the unit the adaptive cut is reckoned in.
int32 Ticks() {
    return static_cast<int32>(TLWTickCount());
}

// The spread holding the page at `pageIndex` of the page list, and whether it is the first spread.
UIDRef FindSpreadOfPage(IDocument* document, IPageList* pages, int32 pageIndex, bool* firstSpread) {
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    if (!spreads)
        return UIDRef();
    const UID page = pages->GetNthPageUID(pageIndex);
    IDataBase* database = ::GetDataBase(document);
    for (int32 index = 0; index < spreads->GetSpreadCount(); ++index) {
        InterfacePtr<ISpread> spread(database, spreads->GetNthSpreadUID(index), UseDefaultIID());
        // A negative page index means that the page is not on this spread.
        if (spread && spread->GetPageIndex(page) >= 0) {
            *firstSpread = index == 0;
            return UIDRef(database, spreads->GetNthSpreadUID(index));
        }
    }
    return UIDRef();
}

// The template spread's sections go onto the copy, which the duplicate command put last. A section
// starting on the first spread starts the document's numbering, so its copy numbers afresh.
void CopySpreadSections(IDocument* document, const UIDRef& templateSpread, bool firstSpread) {
    IDataBase* database = ::GetDataBase(document);
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    InterfacePtr<ISectionList> sections(document, UseDefaultIID());
    InterfacePtr<ISpread> source(templateSpread, UseDefaultIID());
    if (!spreads || !sections || !source || spreads->GetSpreadCount() == 0)
        return;
    // Relies on being called straight after the duplication, while the copy is still the last
    // spread.
    InterfacePtr<ISpread> copy(database, spreads->GetNthSpreadUID(spreads->GetSpreadCount() - 1),
                               UseDefaultIID());
    if (!copy)
        return;
    // Pages are matched by their place on the spread, so the third page of the copy gets the
    // section that starts on the third page of the template spread.
    for (int32 index = 0; index < source->GetNumPages() && index < copy->GetNumPages(); ++index) {
        InterfacePtr<ISection> section(database, sections->GetSectionStartingAt(source->GetNthPageUID(index)),
                                       UseDefaultIID());
        // No section starts on this template page, so its copy simply continues the section before
        // it.
        if (!section)
            continue;
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewSectionCmdBoss));
        InterfacePtr<INewSectionCmdData> data(command.get(), UseDefaultIID());
        if (!command || !data)
            return;
        data->Set(UIDRef(database, copy->GetNthPageUID(index)), section->GetPrefix(), section->GetMarker(),
                  section->GetStartNumber(), section->GetNumberStyle(), section->GetIncludePrefix(),
                  firstSpread ? kFalse : section->GetContinueNumbering());
        if (CmdUtils::ProcessCommand(command.get()) != kSuccess)
            return;
    }
}

// Runs the template preparations that need to see the template before its spreads are copied.
void PrepareTemplate(IDocument* document, const UIDRef& documentRef, uint8 rethread, uint8 groupPicturePass) {
    RunPrePageBuildCommand(documentRef);
    if (gMergeState.chunkSize > 1) {
        CollectControlBoxNames(document);
        if (gMergeState.chunkSize > 1)
            OverrideMasterItemsOnPages(document);
    } else if (rethread) {
        OverrideMasterItemsOnPages(document);
    }
    if (groupPicturePass) {
        PMString removed;
        RunDeleteGroupPicturePass(document, &removed);
    }
    // The smart tags pass normally runs once, guarded by smartTagsDone. A preview with
    // protectDataPreview set runs it again even when that flag is already up.
    const bool previewAgain = GetMergeType() == kMergePreview && gMergePrefs.protectDataPreview;
    if (gMergePrefs.trimTextSelections && (previewAgain || !gMergeState.smartTagsDone)) {
        RunSmartTagsPass(document);
        gMergeState.smartTagsDone = 1;
    }
}

// Each run of pairs of one slot is one duplicated template: its frames are threaded again as the
// template's were.
void RethreadSlots(IDocument* document) {
    // The loop goes one step past the last pair so that the final run is closed too. Runs are
    // one-based and include both ends: pairs with slots 0, 0, 1, 1 give the runs 1 to 2 and 3 to
    // 4. An empty table gives no runs.
    std::vector<PageRun> runs;
    int32 runStart = 0;
    for (int32 index = 1; index <= gMergeTables.pairCount; ++index) {
        if (index < gMergeTables.pairCount &&
            gMergeTables.pairTable[index].slot == gMergeTables.pairTable[runStart].slot)
            continue;
        runs.push_back(PageRun{runStart + 1, index});
        runStart = index;
    }
    ReapplyThreadOrderInRuns(document, runs);
}

// The delete-page command over the pages, their items and the stories only they show.
ErrorCode DeletePages(const UIDList& pages) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kDeletePageCmdBoss));
    InterfacePtr<IBoolData> withItems(command.get(), UseDefaultIID());
    if (!command || !withItems)
        return kFailure;
    withItems->Set(kTrue);
    command->SetItemList(pages);
    return CmdUtils::ProcessCommand(command.get());
}

// The module that started an operation learns that it failed; the operation then gives its own code.
OSErr FailForModule(OSErr code) {
    ReplyToCallerModule(0, -1);
    return code;
}

bool IsOpenDocument(const UIDRef& document) {
    InterfacePtr<IDocument> open(document, UseDefaultIID());
    return open != nullptr;
}

IDFile DocumentFile(const UIDRef& document) {
    IDFile file;
    InterfacePtr<IDocument> open(document, UseDefaultIID());
    if (!open || !open->GetFile(&file))
        return IDFile();
    return file;
}

// Opens a document file the plug-in expects to open itself, without user interface; a window follows
// only when asked. The invalid reference when it cannot be opened.
UIDRef OpenMergeFile(const IDFile& file, bool window) {
    // A missing file is refused before it is announced as expected, so no expectation is left
    // behind for a document that will not open.
    if (file.empty() || !file.Exists())
        return UIDRef();
    SetExpectedOpenDocument(file);
    TLXLayoutHelper helper;
    const UIDRef document = helper.OpenDocument(file, kFalse);
    if (!document.IsValid()) {
        // The announcement made before the attempt must be withdrawn on failure, or it would still
        // stand when some other document is opened.
        ClearExpectedOpenDocument();
        return UIDRef();
    }
    if (window)
        helper.OpenLayoutWindow(document);
    return document;
}

bool ReopenedCopyGetsWindow() {
    return gMergePrefs.option8772 == 0;
}

} // namespace

// An incoming error returns before the outputs are touched. Otherwise they are cleared even when
// no merge runs, so a caller that passed noErr can read them after any result.
int16 CheckRecordInRange(int32 pair, int32 record, Ptr* value, int32* length, int16* fetchStatus,
                         int16 status) {
    if (status != noErr)
        return status;
    if (value)
        *value = nullptr;
    if (length)
        *length = 0;
    if (fetchStatus)
        *fetchStatus = 0;
    if (gMergeState.stage == kMergeIdle)
        return noErr;

    // Record numbers are shifted by headerOffset before both limits are applied. With an offset of
    // 1, 10 merge records and a stackEnd of 8, records up to 8 are in range, 9 and 10 lie within
    // the data but past the stack end, and 11 lies past the data.
    const int32 offset = gMergeState.headerOffset;
    const bool withinData = record < offset + gMergeState.mergeRecordCount;
    PageTableEntry* slot = SlotOfPair(pair);
    if (withinData && record < offset + gMergeState.stackEnd) {
        if (pair == -1)
            return noErr;
        if (slot) {
            // This bit is what keeps the pages of the slot from being removed by
            // DeleteUnusedPages.
            slot->recordUsed |= 1;
            WidenSlotRange(slot, record);
        }
        return status;
    }

    if (fetchStatus)
        *fetchStatus = -2;
    if (value) {
        // An N-up label past the last record is an empty label, not a record outside the range.
        const bool emptyLabel = !withinData && gMergeState.impositionMode == kImposeNUp;
        const uint8* text =
            gMergePrefs.textSubstitutes.entries[emptyLabel ? kSubstituteEndOfFile : kSubstituteStackPadding]
                .text;
        // The first byte is the length of the Pascal string. An empty substitute allocates
        // nothing, so value stays null and length 0, with fetch status -2 still telling the caller
        // that the record was outside the range.
        if (text[0] != 0 && CopyPStringToNewBuffer(text, gMergeState.textEncoding == 1 ? 1 : 0, value, length,
                                                   noErr) != noErr)
            return kSubstituteCopyError;
    }
    if (!slot)
        return status;
    if (gMergePrefs.flagNoMatch)
        slot->valueMissing |= 1;
    // The record is noted before the range is widened, so a full list returns its error with the
    // slot's range unchanged.
    const OSErr listed = NoteOutsideRecord(slot, record);
    if (listed != noErr)
        return listed;
    // A record outside the range widens the slot's range as well but does not set recordUsed: a
    // slot that got nothing but such records still counts as unused.
    WidenSlotRange(slot, record);
    return status;
}

// The reference is the running average of the early slots, the mean that of the slots from the
// sixth entry on. A slot counts as slow when the mean is more than 1.2 times the reference: with
// reference 10 and mean 12, a slot of 15 ticks moves the mean to 13, and 130 > 120 counts. Slow
// slots need not follow each other, and the tenth ends the chunk.
bool AdaptiveChunkTimer::SlotBuilt(int32 ticks, int32 entryCount) {
    // Zero stands for "no reference yet", so a slot built in 0 ticks leaves the next one to set
    // the reference.
    if (reference == 0) {
        reference = ticks;
        return false;
    }
    if (entryCount < 6) {
        reference = (reference + ticks) / 2;
        return false;
    }
    mean = mean == 0 ? ticks : (mean + ticks) / 2;
    if (mean * 10 > reference * 12)
        ++slowSlots;
    return slowSlots > 9;
}

OSErr DuplicateRecordPage(IDocument* document, uint8 copySections, OSErr status) {
    if (status != noErr)
        return status;
    InterfacePtr<IPageList> pages(document, UseDefaultIID());
    // The slot size is also the divisor below, so zero must be turned away here.
    if (!pages || gMergeTables.pagesPerSlot <= 0)
        return kPairTableMemoryError;
    // The cursor counts the pages handed out so far; while it differs from the page count, the
    // next page exists already. Take a template of one two-page spread: cursors 0 and 1 use the
    // template itself, cursor 2 equals the page count and duplicates the spread, which makes 4
    // pages, and cursor 3 then takes the second page of that copy.
    if (pages->GetPageCount() != gMergeTables.pageCursor) {
        ++gMergeTables.pageCursor;
        return noErr;
    }

    bool firstSpread = false;
    // The remainder turns the cursor into the matching template page: cursor 5 with 2 pages per
    // slot looks for the spread that holds page 1.
    const UIDRef templateSpread = FindSpreadOfPage(
        document, pages.get(), gMergeTables.pageCursor % gMergeTables.pagesPerSlot, &firstSpread);
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kDuplicateSpreadCmdBoss));
    InterfacePtr<IDuplicateSpreadCmdData> data(command.get(), UseDefaultIID());
    if (!templateSpread.IsValid() || !command || !data)
        return kPairTableMemoryError;
    command->SetItemList(UIDList(templateSpread));
    data->Set(UIDRef(::GetDataBase(document), ::GetDataBase(document)->GetRootUID()),
              IDuplicateSpreadCmdData::kAfterLastSpread);
    // Without its copy the slot's page does not exist: going on would put the records of this slot on
    // the pages of the next.
    if (CmdUtils::ProcessCommand(command.get()) != kSuccess)
        return kPairTableMemoryError;

    // Sections are copied before the function returns because the next call may append another
    // spread, and the copy would then no longer be the last.
    if (gMergePrefs.restartSectionAfterFlaggedPage && copySections)
        CopySpreadSections(document, templateSpread, firstSpread);
    ++gMergeTables.pageCursor;
    return noErr;
}

// An invalid or closed document is not an error here: nothing is built and noErr comes back. The
// loop continues from the entries already in the table, so a document whose restored tables reach
// chunkSize gets no new pages.
OSErr BuildRecordPages(const UIDRef& documentRef, uint8 adaptive, uint8 showProgress, uint8 copySections,
                       uint8 groupPicturePass, uint8 rethread, OSErr status) {
    if (status != noErr)
        return status;
    if (!documentRef.IsValid())
        return noErr;
    InterfacePtr<IDocument> document(documentRef, UseDefaultIID());
    if (!document)
        return noErr;
    if (!GetMergeRoutines().isAssetTrackingOn())
        PrepareTemplate(document.get(), documentRef, rethread, groupPicturePass);
    // The thread order has to be recorded from the template before any spread is duplicated, since
    // RethreadSlots applies it to the copies at the end.
    if (gMergeState.chunkSize > 1)
        RecordThreadOrder(document.get());

    const bool progress = showProgress && gMergeState.chunkSize != 1;
    const PMString title("0x1B9B00kLVTRBuildingDocumentMessageStringKey");
    if (progress)
        ShowCallbackProgress(title, 0);
    AdaptiveChunkTimer timer;
    int32 shown = 0;
    while (status == noErr && gMergeTables.entryCount < gMergeState.chunkSize) {
        const int32 start = Ticks();
        // The entry count before the slot is added is the index the new slot will get, so the
        // pairs can name it before its table entry exists.
        const int32 slot = gMergeTables.entryCount;
        for (int32 page = 0; page < gMergeTables.pagesPerSlot && status == noErr; ++page) {
            status = DuplicateRecordPage(document.get(), copySections, noErr);
            // The status of the duplication is handed on, so a failed page gets no pair, and the
            // slot in turn gets no entry.
            status = AppendRecordPagePair(slot, page, status);
        }
        status = AddPageTableEntry(status);
        // Lowering chunkSize to the slots built so far ends the loop and also brings the
        // percentage to 100. A chunk of 200 that is cut after slot 40 goes on as a chunk of 40.
        if (status == noErr && adaptive &&
            timer.SlotBuilt(std::abs(Ticks() - start), gMergeTables.entryCount))
            gMergeState.chunkSize = gMergeTables.entryCount;
        const int32 percent =
            gMergeState.chunkSize > 0 ? gMergeTables.entryCount * 100 / gMergeState.chunkSize : 100;
        // Progress is passed on in steps of at least 10 points: with 300 slots, slot 29 gives 9
        // percent and is skipped, while slot 30 gives 10 and is shown.
        if (percent - shown > 9) {
            if (progress)
                ShowCallbackProgress(title, percent);
            shown = percent;
        }
    }

    // Reached after a failed loop as well, so the progress display is closed on errors too.
    RecomposeDocument(document.get(), 0);
    if (progress)
        CloseCallbackProgress();
    if (gMergeState.chunkSize > 1)
        RethreadSlots(document.get());
    return status;
}

// The incoming status does not stop the deletion, so unused pages are also removed after a failed
// merge; it is handed back if the deletion itself works.
OSErr DeleteUnusedPages(const UIDRef& documentRef, OSErr status) {
    InterfacePtr<IPageList> pages(documentRef, UseDefaultIID());
    if (!documentRef.GetDataBase() || !pages)
        return kDeleteUnusedPagesError;
    // The page UIDs are gathered first and deleted by one command, because removing pages during
    // the loop would shift the indexes of the later ones. The pairs stay in the table, so pair and
    // page indexes no longer correspond once pages are gone.
    UIDList unused(documentRef.GetDataBase());
    const int32 pageCount = pages->GetPageCount();
    for (int32 index = 0; index < gMergeTables.pairCount && index < pageCount; ++index) {
        const RecordPagePair& pair = gMergeTables.pairTable[index];
        const PageTableEntry* slot = GetPageTableEntry(pair.slot);
        // A page goes only if no record in range reached its slot, no logged problem flagged the
        // slot and no skip flag is set on its pair. Slot 0 is kept in any case.
        if (slot && pair.slot != 0 && !(slot->recordUsed & 1) && !(slot->pageFlagged & 1) &&
            pair.skipFlags == 0)
            unused.Append(pages->GetNthPageUID(index));
    }
    if (unused.Length() > 0 && DeletePages(unused) != kSuccess)
        return kDeleteUnusedPagesError;
    return status;
}

void DeleteSkippedPages(const UIDRef& documentRef) {
    InterfacePtr<IPageList> pages(documentRef, UseDefaultIID());
    if (!pages || pages->GetPageCount() != gMergeTables.pairCount)
        return;
    UIDList marked(documentRef.GetDataBase());
    // Walking backwards keeps the lower pairs in place while a gap is closed. With marks on 1 and
    // 3 of five pairs, pair 4 moves to 3, then the pairs at 2 and 3 move to 1 and 2, leaving
    // three. The pages are still undeleted here, so the index names the right page throughout.
    for (int32 index = gMergeTables.pairCount - 1; index >= 0; --index) {
        if (!(gMergeTables.pairTable[index].deleteMark & 1))
            continue;
        marked.Append(pages->GetNthPageUID(index));
        std::copy(gMergeTables.pairTable + index + 1, gMergeTables.pairTable + gMergeTables.pairCount,
                  gMergeTables.pairTable + index);
        --gMergeTables.pairCount;
    }
    if (marked.Length() > 0)
        DeletePages(marked);
}

OSErr SaveWorkingCopy(const UIDRef& document, OSErr status) {
    if (status != noErr)
        return status;
    if (!IsOpenDocument(document))
        return kWorkingCopySaveError;
    const IDFile file = DocumentFile(document);
    IDFile copy;
    if (file.empty() || GetWorkFolder(copy, kTempFilesFolderName) != 0)
        return FailForModule(kWorkingCopySaveError);
    copy.Append(file.GetName());
    TLXLayoutHelper helper;
    if (helper.SaveDocumentAs(document, copy) != kSuccess)
        return FailForModule(kWorkingCopySaveError);
    // The state is updated after the save has succeeded, so a failure leaves the previous working
    // copy and working document in place.
    gMergeState.workingCopyFile = copy;
    gMergeState.workingCopySaved = 1;
    gMergeState.workingDocument = document;
    return status;
}

OSErr ReopenWorkingCopy(UIDRef* document, OSErr status) {
    if (status != noErr)
        return status;
    const UIDRef opened = OpenMergeFile(gMergeState.workingCopyFile, ReopenedCopyGetsWindow());
    if (!opened.IsValid())
        return FailForModule(kWorkingCopyOpenError);
    // The caller's pointer is optional; the working document is set either way.
    if (document)
        *document = opened;
    gMergeState.workingDocument = opened;
    return status;
}

OSErr OpenTemplateDocument(UIDRef* document, OSErr status) {
    if (status != noErr)
        return status;
    // Uses the file and the window setting that SetTemplateFile remembered. Unlike
    // ReopenWorkingCopy, it leaves the working document alone.
    const UIDRef opened = OpenMergeFile(gMergeState.templateFile, gMergeState.openWindow != 0);
    if (!opened.IsValid())
        return FailForModule(kTemplateOpenError);
    if (document)
        *document = opened;
    return status;
}

OSErr SetTemplateFile(const UIDRef& document, OSErr status) {
    if (status != noErr)
        return status;
    InterfacePtr<IDocument> open(document, UseDefaultIID());
    if (!open)
        return kTemplateFileError;
    const IDFile file = DocumentFile(document);
    TLXLayoutHelper helper;
    // In module mode the document is saved whether or not it was modified. Otherwise an unmodified
    // document skips the save, and the waiting module gets its answer at once.
    if (gModuleMode) {
        if (file.empty() || helper.SaveDocumentAs(document, file) != kSuccess)
            return FailForModule(kTemplateFileError);
    } else if (!document.GetDataBase()->IsModified()) {
        // Nothing to save: the module waiting for the save is answered now.
        ReplyToCallerModule(0, 0);
    } else if (file.empty() || helper.SaveDocumentAs(document, file) != kSuccess) {
        return FailForModule(kTemplateFileError);
    }
    // An unmodified document without a file gets this far, and without a file there is no template
    // to reopen later.
    if (file.empty())
        return kTemplateFileError;
    gMergeState.templateFile = file;
    gMergeState.openWindow = DocumentHasOpenWindow(open.get()) ? 1 : 0;
    return status;
}

OSErr CloseWorkingDocument(OSErr status) {
    if (status != noErr)
        return status;
    ResetMergeTables(noErr);
    if (gMergeState.workingDocumentOpenedHere) {
        TLXLayoutHelper helper;
        if (!IsOpenDocument(gMergeState.workingDocument) ||
            helper.CloseDocument(gMergeState.workingDocument) != kSuccess)
            return FailForModule(kWorkingDocumentCloseError);
        // With the output document cleared, the next OpenOutputDocument cannot reuse the closed
        // one and opens a file instead.
        gMergeState.outputDocument = UIDRef();
    }
    // A document the merge did not open (the front document, or one a module named) stays open, and so
    // stays the output of the next chunk: no working copy of it was saved to reopen in its place.
    gMergeState.workingDocument = UIDRef();
    return status;
}

// Closes the working document whether or not the merge opened it, and leaves the merge tables as
// they are; CloseWorkingDocument differs in both points.
OSErr CloseWorkingDocumentTo(UIDRef* document, OSErr status) {
    if (status != noErr)
        return status;
    if (!document)
        return kWorkingDocumentCloseError;
    TLXLayoutHelper helper;
    if (!IsOpenDocument(gMergeState.workingDocument) ||
        helper.CloseDocument(gMergeState.workingDocument) != kSuccess)
        return FailForModule(kWorkingDocumentCloseError);
    gMergeState.workingDocument = UIDRef();
    *document = UIDRef();
    return status;
}

OSErr OpenOutputDocument(OSErr status) {
    if (IsOpenDocument(gMergeState.outputDocument)) {
        // Setting this for a document that was already open makes PrepareOutputChunk skip the
        // working copy.
        gMergeTables.outputPrepared = 1;
        gMergeState.workingDocumentOpenedHere = 0;
        return ResetMergeTablesForDocument(gMergeState.outputDocument, status);
    }
    if (gMergeTables.outputPrepared == 1) {
        if (status == noErr) {
            const UIDRef copy = OpenMergeFile(gMergeState.workingCopyFile, ReopenedCopyGetsWindow());
            if (copy.IsValid()) {
                gMergeState.outputDocument = copy;
                gMergeState.workingDocument = copy;
            } else {
                status = FailForModule(kWorkingCopyOpenError);
            }
        }
        // The restored tables describe the slots already present in the reopened copy, so they
        // must be back before BuildRecordPages runs.
        status = RestoreMergeTables(status);
    } else {
        const UIDRef opened = OpenMergeFile(gMergeState.templateFile, gMergeState.openWindow != 0);
        if (opened.IsValid())
            gMergeState.outputDocument = opened;
        else
            status = FailForModule(kTemplateOpenError);
        status = ResetMergeTablesForDocument(gMergeState.outputDocument, status);
    }
    // Tells CloseWorkingDocument that this document is the merge's own to close.
    gMergeState.workingDocumentOpenedHere = 1;
    return status;
}

OSErr PrepareOutputChunk(uint8 groupPicturePass, OSErr status) {
    if (status != noErr)
        return status;
    status = OpenOutputDocument(noErr);
    status = BuildRecordPages(gMergeState.outputDocument, 0, 1, 1, groupPicturePass, 0, status);
    if (status != noErr)
        return status;
    // Either the working copy was reopened or an open document was used: in both cases there is no
    // first build to save.
    if (gMergeTables.outputPrepared == 1)
        return noErr;
    status = SaveWorkingCopy(gMergeState.outputDocument, noErr);
    // The backup is taken together with the saved file, so that tables and working copy describe
    // the same pages when a later chunk restores them.
    if (status == noErr)
        BackupMergeTables(noErr);
    gMergeTables.outputPrepared = 1;
    return status;
}

OSErr BuildOutputChunk(const UIDRef& documentRef, const uint8 flags[5], int32 largestChunk, OSErr status) {
    if (status != noErr)
        return status;
    InterfacePtr<IDocument> document(documentRef, UseDefaultIID());
    RunWorkflowPreprocessingScript();
    if (document && gMergePrefs.trimTextSelections) {
        RunSmartTagsPass(document.get());
        // Marks the pass as done so that PrepareTemplate does not repeat it, except for a
        // protected preview.
        gMergeState.smartTagsDone = 1;
    }
    if (document && flags[0])
        RunOptimizePass(document.get());
    // Must come before the chunk size is worked out, which reads pagesPerSlot from the tables.
    status = ResetMergeTablesForDocument(documentRef, status);
    int32 chunk = 1;
    const int32 pagesPerSlot = gMergeTables.pagesPerSlot > 0 ? gMergeTables.pagesPerSlot : 1;
    if (flags[2] && gMergeState.ruleTaggedPageCount <= 0) {
        const int32 pagesPerChunk =
            gMergePrefs.oneFileForAllRecords ? 250 : int32(gMergePrefs.recordsPerOutputFile);
        // The division rounds up to whole slots: 250 pages with 4 pages per slot give 253 / 4 = 63
        // slots, or 252 pages, unless largestChunk is smaller.
        chunk = std::min(largestChunk, (pagesPerChunk - 1 + pagesPerSlot) / pagesPerSlot);
    }
    gMergeState.chunkSize = chunk;
    return BuildRecordPages(documentRef, gMergePrefs.oneFileForAllRecords == 1, flags[1], flags[3], 1,
                            flags[4], status);
}

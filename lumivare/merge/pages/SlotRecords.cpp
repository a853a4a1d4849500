/*
 * Records what happens to the pages during a merge: problems with pictures and overset text,
 * control boxes, skip flags and delete marks. Callers pass a pair index, which SlotOfPair resolves
 * to the slot entry whose counters and flags are raised. Picture and overset problems are also
 * appended to a global list, and the position of each new entry is journaled.
 * StartSectionAfterSlot is the one routine here that changes the document, by running a
 * new-section command.
 */
#include "merge/pages/SlotRecords.h"

#include "CmdUtils.h"
#include "ICommand.h"
#include "IPageList.h"
#include "ISection.h"
#include "InterfacePtr.h"
#include "data/access/MergeState.h"
#include "foundation/clients/LVTRCompanionClients.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "merge/pages/MergeTables.h"
#include "walkers/document/LVTRTextFrameThreads.h"

#include <new>
#include <string>

namespace {
constexpr int32 kNothingDone = 1;

// The slot of the pair, while a merge runs; null outside a merge or the tables.
PageTableEntry* SlotOfPair(int32 pair) {
    // Outside a merge the lookup gives null, which the logging routines treat as nothing to count.
    if (gMergeState.stage == kMergeIdle)
        return nullptr;
    const RecordPagePair* entry = GetRecordPagePair(pair);
    return entry ? GetPageTableEntry(entry->slot) : nullptr;
}

PMString ItemLabel(const UIDRef& item) {
    // A Pascal string: the first byte holds the length, so 256 bytes take the longest possible
    // label of 255 characters.
    uint8 label[256] = {};
    UIDRef target = item;
    if (ScriptingGetItemLabel(&target, label, nullptr, nullptr, nullptr, nullptr, nullptr) != 0)
        return PMString("", PMString::kNoTranslate);
    return PMString(std::string(reinterpret_cast<const char*>(label + 1), label[0]).c_str(),
                    PMString::kNoTranslate);
}

// Must follow directly after the append, because it journals the index of the last entry: a list
// that has just grown to 3 journals index 2.
int32 JournalNewEntry(const FrameProblemList& list, int32 kind) {
    JournalMergeProblem(kind, static_cast<int32>(list.size()) - 1);
    return 1;
}

// The picture records share all but the counter they raise.
OSErr LogSlotPicture(OSErr status, int32 pair, int32 PageTableEntry::*counter, const UIDRef& frame,
                     int32 kind, const uint8* path, int32 pathLength) {
    if (status != noErr)
        return status;
    // Without a slot nothing is counted or listed, and the caller's status passes through
    // unchanged.
    PageTableEntry* slot = SlotOfPair(pair);
    if (!slot)
        return status;
    ++(slot->*counter);
    // A flagged slot is spared by DeleteUnusedPages, so the pages with the problem stay in the
    // document even if no record was used on them.
    if (gMergePrefs.option8782 == 1)
        slot->pageFlagged |= 1;
    LogPictureProblemFrame(frame, kind, path, pathLength);
    return status;
}
} // namespace

int32 AddFrameProblem(FrameProblemList& list, const UIDRef& item, int32 value, const uint8* text,
                      int32 length) {
    FrameProblem problem;
    problem.item = item;
    UIDRef frame;
    // An item that is a text column is replaced by the frame around it, so that the label is read
    // from the frame and the list names the frame.
    if (GetFrameOfTextColumn(item, &frame) == 0)
        problem.item = frame;
    problem.label = ItemLabel(problem.item);
    problem.value = value;
    // The text is taken by its length and needs no terminating zero; a null pointer or a length of
    // 0 gives an empty string.
    problem.text = text && length > 0
                       ? PMString::FromUTF8(std::string(reinterpret_cast<const char*>(text), length),
                                            PMString::kNoTranslate)
                       : PMString("", PMString::kNoTranslate);
    try {
        list.push_back(problem);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return 1;
}

int32 LogPictureProblemFrame(const UIDRef& frame, int32 kind, const uint8* path, int32 pathLength) {
    if (AddFrameProblem(gPictureProblemList, frame, kind, path, pathLength) != 1)
        return 0;
    return JournalNewEntry(gPictureProblemList, kJournalPictureProblem);
}

int32 LogOversetStoryItem(const UIDRef& story, int32 kind) {
    if (!story.IsValid() || AddFrameProblem(gOversetItemList, story, kind, nullptr, 0) != 1)
        return 0;
    return JournalNewEntry(gOversetItemList, kJournalOversetItem);
}

// The result tells whether a slot was found. The count and the flag stand even when the story
// cannot be added to the list.
int32 LogOversetStory(int32 pair, const UIDRef& story, int32 kind) {
    PageTableEntry* slot = SlotOfPair(pair);
    if (!slot)
        return 0;
    ++slot->oversetCount;
    if (gMergePrefs.option8780 == 1)
        slot->pageFlagged |= 1;
    LogOversetStoryItem(story, kind);
    return 1;
}

OSErr LogDamagedPicture(OSErr status, int32 pair, const UIDRef& frame, int32 kind, const uint8* path,
                        int32 pathLength) {
    return LogSlotPicture(status, pair, &PageTableEntry::damagedPictureCount, frame, kind, path, pathLength);
}

OSErr LogMissingPicture(OSErr status, int32 pair, const UIDRef& frame, int32 kind, const uint8* path,
                        int32 pathLength) {
    return LogSlotPicture(status, pair, &PageTableEntry::missingPictureCount, frame, kind, path, pathLength);
}

OSErr RecordPageControlBox(OSErr status, int32 pair, const UIDRef& frame, int32 kind) {
    if (status != noErr)
        return status;
    PageTableEntry* slot = SlotOfPair(pair);
    // The kind is the array index, so other values are ignored. A later frame of the same kind
    // replaces the earlier one.
    if (slot && (kind == 0 || kind == 1))
        slot->controlBoxes[kind] = frame;
    return status;
}

int32 SetPageSlotFlags(const UIDRef& document, int32 pair, int16 flags, uint8 apply) {
    if (gMergeState.stage == kMergeIdle)
        return 0;
    RecordPagePair* entry = GetRecordPagePair(pair);
    if (!entry)
        return 1;
    // Flags accumulate over several calls and are not cleared here. A nonzero value also keeps the
    // page from being deleted as unused.
    entry->skipFlags |= flags;
    if (flags != 0 && apply)
        StartSectionAfterSlot(document, pair);
    return 0;
}

int32 MarkPairForDeletion(int32 pair) {
    if (gMergeState.stage == kMergeIdle)
        return 0;
    RecordPagePair* entry = GetRecordPagePair(pair);
    if (!entry)
        return 1;
    // The page itself stays until DeleteSkippedPages collects the marked pairs, so pair indexes
    // remain valid while the merge runs.
    entry->deleteMark |= 1;
    return 0;
}

// Lets the page after n repeat the number of page n, so that page n drops out of the count: if
// page n shows 5, the following page starts a section at 5.
int32 StartSectionAfterSlot(const UIDRef& document, int32 n) {
    const RecordPagePair* page = GetRecordPagePair(n);
    const RecordPagePair* next = GetRecordPagePair(n + 1);
    if (!page || !next)
        return kNothingDone;
    // The next pair belongs to another slot, and with this preference set its numbering is left to
    // the sections copied along with the spreads.
    if (next->slot != page->slot && gMergePrefs.restartSectionAfterFlaggedPage)
        return kNothingDone;
    InterfacePtr<IPageList> pages(document, UseDefaultIID());
    InterfacePtr<ISectionList> sections(document, UseDefaultIID());
    if (!pages || !sections || n + 1 >= pages->GetPageCount())
        return kNothingDone;
    const UID flaggedPage = pages->GetNthPageUID(n);
    const UID nextPage = pages->GetNthPageUID(n + 1);

    PMString prefix("", PMString::kNoTranslate), marker("", PMString::kNoTranslate);
    int32 style = kArabicNumbers;
    bool16 includePrefix = kFalse;
    InterfacePtr<ISection> section(document.GetDataBase(), sections->GetSectionOfPage(flaggedPage),
                                   UseDefaultIID());
    if (section) {
        prefix = section->GetPrefix();
        marker = section->GetMarker();
        style = section->GetNumberStyle();
        includePrefix = section->GetIncludePrefix();
    }
    // The number page n shows: its section's start number plus its place there, or what numbering that
    // goes on from the section before gives it.
    const int32 startNumber = sections->GetPageNumber(flaggedPage);

    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewSectionCmdBoss));
    InterfacePtr<INewSectionCmdData> data(command.get(), UseDefaultIID());
    if (!command || !data)
        return kNothingDone;
    // Continued numbering is switched off, since the new section must begin at the given start
    // number.
    data->Set(UIDRef(document.GetDataBase(), nextPage), prefix, marker, startNumber, style, includePrefix,
              kFalse);
    return CmdUtils::ProcessCommand(command.get());
}

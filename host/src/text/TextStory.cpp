// A story: its text model, strands, threads and frame list, and the document's story list.
#include "TextStory.h"

#include "CopyHooks.h"
#include "CreateObject.h"
#include "HostRegistration.h"
#include "IAttributeStrand.h"
#include "IDataBase.h"
#include "IFrameList.h"
#include "IMultiColumnTextFrame.h"
#include "IMultiIndexRunStrand.h"
#include "IPMStream.h"
#include "IStoryList.h"
#include "ITextStoryThread.h"
#include "InterfacePtr.h"
#include "ObjectModel.h"
#include "TextAttributes.h"
#include "TextFrameModel.h"
#include "TextRegistration.h"
#include "WideString.h"

#include <algorithm>
#include <typeinfo>

namespace host {
namespace {
// A character beyond U+FFFF takes two units: a high surrogate, then a low one. U+1F600 is stored
// as D83D DE00, so D83D passes this test and DE00 passes the next.
bool IsHighSurrogate(UTF16TextChar c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(UTF16TextChar c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// The size reported with an undo delta. It counts the units, run records and item records, but not
// the override lists the runs point to, since those are shared with other runs.
size_t SliceBytes(const TextSlice& slice) {
    return slice.text.size() * sizeof(UTF16TextChar) +
           (slice.characterRuns.size() + slice.paragraphRuns.size()) * sizeof(TextRun) +
           slice.ownedItems.size() * sizeof(OwnedItemData);
}

// A view of a story that a strand or thread boss answers for: it keeps the story's boss alive.
class StoryView {
public:
    // Gives back the boss if it was counted. For a view the story keeps, fStoryBoss is null and
    // nothing is released.
    virtual ~StoryView() { Attach(nullptr); }
    // The story's boss is held; it keeps its text model, which a boss never drops while it lives, so
    // the view answers every question of a scan from `story` without asking the boss again.
    void Attach(const TextStory* story) {
        // A null story detaches the view: both members end up null and later questions find no
        // story.
        IPMUnknown* storyBoss = story ? story->GetBoss() : nullptr;
        // The new boss is counted before the old one is released. When both are the same boss,
        // releasing first could drop its last reference while the view is still to use it.
        if (storyBoss)
            storyBoss->AddRef();
        if (fStoryBoss)
            fStoryBoss->Release();
        fStoryBoss = storyBoss;
        fStory = story;
    }
    // Attached by the story that keeps the view: the story's boss is not held.
    void AttachKept(const TextStory* story) {
        // Drops any counted boss first, then sets the bare pointer. The story owns this view, so a
        // count on the story's boss would make a cycle in which neither could go away. The story
        // must therefore detach the view or turn it into a holding one before it lets go of it.
        Attach(nullptr);
        fStory = story;
    }

protected:
    // Null for a view that was not attached, or whose story has gone; the strands then answer with
    // nothing found or a count of zero.
    const TextStory* Story() const { return fStory; }

private:
    IPMUnknown* fStoryBoss = nullptr; // counted
    // Can be set while fStoryBoss is null: that is the state AttachKept leaves.
    const TextStory* fStory = nullptr;
};

// Declared ahead because MakeView and the story's own methods need it, while its body tests for
// view classes that are defined further down.
StoryView* AsStoryView(IPMUnknown* view);

// A new boss of class `cls` viewing the story, answered as `iid` (counted).
IPMUnknown* MakeView(const TextStory& story, ClassID cls, PMIID iid) {
    // When no boss can be made, the null passes through AsStoryView, which answers null for it,
    // and is returned to the caller.
    IPMUnknown* face = CreateObject(cls, iid);
    if (StoryView* storyView = AsStoryView(face))
        storyView->Attach(&story);
    return face;
}

// Whether an entry of the frames the story was laid into still exists and still shows it.
bool IsShowingFrame(const TextStory& story, UID frame) {
    // An entry can stay in the story's frame list after its frame has gone or moved to another
    // story, so readers of the list filter it through this test instead of trusting the entry.
    IDataBase* database = story.GetStoryDataBase();
    return database && StoryOfFrameEntry(database, frame) == story.GetStoryUID();
}
} // namespace

// Goes through the boss's text model, so any interface of the boss will do as `face`. The result
// carries no reference: the caller must keep the boss alive while using it.
TextStory* GetTextStory(const IPMUnknown* face) {
    if (!face)
        return nullptr;
    InterfacePtr<ITextModel> model(face, UseDefaultIID());
    return AsTextStory(model.get());
}

// A new story is valid from the start: Reset leaves one thread that holds just the closing
// carriage return.
TextStory::TextStory(IPMUnknown* boss) : CPMUnknown(boss) {
    Reset(std::u16string());
}

// ---- reading ----

bool16 TextStory::GetNthStoryThread(int32 n, TextIndex* start, int32* span) const {
    // Out of range, the outputs are left untouched. TextStoryThreadImpl relies on a negative
    // number, its sign for a vanished cell, being refused here.
    if (n < 0 || n >= GetStoryThreadCount())
        return kFalse;
    if (start)
        *start = ThreadStart(n);
    if (span)
        *span = fThreads[static_cast<size_t>(n)].span;
    return kTrue;
}

// Starts are not stored but summed from the spans, so an edit has one span to correct rather than
// every later start. With spans 10, 3 and 4, thread 2 starts at 13, and n = 3 gives 17, the end of
// the text; RemoveThreads uses that to measure up to the last thread.
TextIndex TextStory::ThreadStart(int32 n) const {
    TextIndex start = 0;
    for (int32 i = 0; i < n && i < GetStoryThreadCount(); ++i)
        start += fThreads[static_cast<size_t>(i)].span;
    return start;
}

// Walks the threads, each holding the half-open range from its start. With spans 10 and 3, index 9
// is the closing character of thread 0 and index 10 is the first of thread 1. An index outside the
// text, its end included, belongs to no thread.
int32 TextStory::FindStoryThread(TextIndex at, TextIndex* start, int32* span) const {
    TextIndex position = 0;
    for (size_t i = 0; i < fThreads.size(); ++i) {
        if (at >= position && at < position + fThreads[i].span) {
            if (start)
                *start = position;
            if (span)
                *span = fThreads[i].span;
            return static_cast<int32>(i);
        }
        position += fThreads[i].span;
    }
    // A miss still writes the outputs, so a caller that ignores the result sees a start of -1 and
    // a span of 0. InsertionAttributes does so at the end of the text.
    if (start)
        *start = -1;
    if (span)
        *span = 0;
    return -1;
}

// Thread 0 is the story's own and has no cell, so the search starts at 1. The answer is a thread's
// number now; it changes as threads are inserted or removed before it.
int32 TextStory::FindCellThread(UID table, int32 row, int32 column) const {
    for (size_t i = 1; i < fThreads.size(); ++i)
        if (fThreads[i].table == table && fThreads[i].row == row && fThreads[i].column == column)
            return static_cast<int32>(i);
    return -1;
}

// The story's own thread is refused like a number out of range, with the outputs left as they
// were.
bool16 TextStory::GetStoryThreadCell(int32 n, UID* table, int32* row, int32* column) const {
    if (n < 1 || n >= GetStoryThreadCount())
        return kFalse;
    const ThreadRecord& thread = fThreads[static_cast<size_t>(n)];
    if (table)
        *table = thread.table;
    if (row)
        *row = thread.row;
    if (column)
        *column = thread.column;
    return kTrue;
}

// Answers 0 outside the text, so a caller may look one place past either end.
UTF16TextChar TextStory::GetChar(TextIndex at) const {
    return at >= 0 && at < TotalLength() ? fText[static_cast<size_t>(at)] : 0;
}

int32 TextStory::CopyText(TextIndex start, int32 length, WideString* text) const {
    // A start at or past the end, or a length of zero or less, copies nothing and leaves `text` as
    // it was.
    if (!text || start < 0 || length <= 0 || start >= TotalLength())
        return 0;
    // The length is cut to what is left of the story. Comparing with the remainder avoids adding
    // start and length, which could overflow for a huge length. Thread ends do not stop the copy.
    const int32 count = std::min(length, TotalLength() - start);
    // The units are appended to what `text` already holds, so several ranges can be gathered by
    // repeated calls.
    std::u16string copy = text->GetUTF16();
    copy.append(fText, static_cast<size_t>(start), static_cast<size_t>(count));
    *text = WideString(std::move(copy));
    return count;
}

// True on the closing carriage return of a thread, which every thread has as its last unit. An
// index outside the text finds no thread and answers false.
bool16 TextStory::IsThreadEnd(TextIndex at) const {
    TextIndex start = 0;
    int32 span = 0;
    return FindStoryThread(at, &start, &span) >= 0 && at == start + span - 1 ? kTrue : kFalse;
}

// Walks back until the unit before is a carriage return, so a return belongs to the paragraph it
// ends. In "ab\rcd\r", index 2 gives 0 and index 3 gives 3. An index outside the text gives -1.
TextIndex TextStory::GetParagraphStart(TextIndex at) const {
    TextIndex threadStart = 0;
    if (FindStoryThread(at, &threadStart, nullptr) < 0)
        return -1;
    TextIndex start = at;
    // The bound at the thread's start keeps the walk inside the cell or story text, and for the
    // first thread keeps start - 1 from falling below zero.
    while (start > threadStart && fText[static_cast<size_t>(start - 1)] != kTextChar_CR)
        --start;
    return start;
}

// Answers the index just past the paragraph's carriage return: in "ab\rcd\r", index 0 gives 3 and
// index 3 gives 6. Outside the text it is -1.
TextIndex TextStory::GetParagraphEnd(TextIndex at) const {
    TextIndex threadStart = 0;
    int32 span = 0;
    if (FindStoryThread(at, &threadStart, &span) < 0)
        return -1;
    TextIndex end = at;
    // The scan stops on the thread's last unit at the latest, so the result never passes the end
    // of the thread.
    while (end < threadStart + span - 1 && fText[static_cast<size_t>(end)] != kTextChar_CR)
        ++end;
    return end + 1;
}

// The two scans run separately from `at`, so the cost is the length of the paragraph. When the
// index is outside the text the outputs stay as they were.
bool16 TextStory::FindParagraph(TextIndex at, TextIndex* start, int32* length) const {
    const TextIndex first = GetParagraphStart(at);
    if (first < 0)
        return kFalse;
    if (start)
        *start = first;
    if (length)
        *length = GetParagraphEnd(at) - first;
    return kTrue;
}

// Counts the paragraphs the range touches, whole or in part. In "ab\rcd\r", start 1 and length 3
// stop before index 4: the walk goes from 1 to 3, then to 6, and answers 2.
int32 TextStory::CountParagraphs(TextIndex start, int32 length) const {
    if (start < 0 || start >= TotalLength())
        return 0;
    int32 count = 0;
    // An empty range counts as one unit, so a caret still reports the paragraph it stands in.
    const TextIndex end = std::min(start + std::max(length, 1), TotalLength());
    // GetParagraphEnd answers more than the index it is given, so each turn moves on; after the
    // first, every turn starts on a paragraph's first unit.
    for (TextIndex at = start; at < end; at = GetParagraphEnd(at))
        ++count;
    return count;
}

IDataBase* TextStory::GetStoryDataBase() const {
    return GetDataBase(this);
}

UID TextStory::GetStoryUID() const {
    return GetUID(this);
}

// Tables are counted among the owned items, so a table without any cell threads still counts.
int32 TextStory::CountTables() const {
    return static_cast<int32>(
        std::count_if(fOwnedItems.begin(), fOwnedItems.end(),
                      [](const OwnedItemData& item) { return item.cls == kTableModelBoss; }));
}

// The class is tested first, so n goes down just for tables and other owned items do not use up a
// number. A negative n, or one past the last table, gives kInvalidUID.
UID TextStory::GetNthTableUID(int32 n) const {
    for (const OwnedItemData& item : fOwnedItems)
        if (item.cls == kTableModelBoss && n-- == 0)
            return item.uid;
    return kInvalidUID;
}

// The frame list interface sits on the story's own boss and could be asked for at any time; null
// here means that no frame shows the story. Otherwise the result is counted and the caller
// releases it.
IFrameList* TextStory::QueryFrameList() const {
    // Whether it has a list at all: the first frame that still shows it says so.
    bool showing = false;
    // Stops at the first frame that shows the story, so a long list is not walked to the end.
    for (int32 i = 0; !showing && i < fFrames.Count(); ++i)
        showing = IsShowingFrame(*this, fFrames.At(i));
    return showing ? static_cast<IFrameList*>(QueryInterface(IFrameList::kDefaultIID)) : nullptr;
}

// The list as it should be stored or copied: ReadWrite and CopyFrom use it so that entries of
// frames that are gone, or show another story, are left behind.
UIDSequence TextStory::ShowingFrames() const {
    UIDSequence frames;
    for (int32 i = 0; i < fFrames.Count(); ++i) {
        const UID frame = fFrames.At(i);
        if (IsShowingFrame(*this, frame))
            frames.Insert(frame, -1);
    }
    return frames;
}

TextStory::~TextStory() {
    // Someone else may still hold a kept view. It is detached before the story's reference is
    // released, so it answers as a view without a story instead of reading freed memory.
    for (IPMUnknown*& view : fStrandViews) {
        if (!view)
            continue;
        if (StoryView* storyView = AsStoryView(view))
            storyView->Attach(nullptr);
        view->Release();
        view = nullptr;
    }
}

// Gives up the views in the slots without breaking them for other holders. DoSplice calls it last;
// the next QueryStrand makes new views.
void TextStory::LetGoOfKeptViews() {
    for (IPMUnknown*& view : fStrandViews) {
        if (!view)
            continue;
        // The slot is emptied before the release, so the story does not keep a pointer to a view
        // that may be destroyed by it.
        IPMUnknown* kept = view;
        view = nullptr;
        // Held elsewhere, the view holds the story from now on, as a view made for one question does.
        if (StoryView* storyView = AsStoryView(kept))
            storyView->Attach(this);
        // When the story held the last reference, the view goes here and its destructor gives back
        // the count on the story's boss that Attach took just before.
        kept->Release();
    }
}

// Makes the view of a strand the first time it is asked for and keeps it in a fixed slot, so
// repeated questions cost no new boss. An unknown strand class gives null.
IPMUnknown* TextStory::QueryStrand(ClassID strandClass, PMIID iid) const {
    PMIID viewIID;
    // Slot 0 is the character strand, 1 the paragraph strand, 2 the owned items and 3 the
    // multi-index runs. FetchStoryStep reads slots 0 and 2 by number, so the numbering must stay
    // the same in both.
    size_t slot = 0;
    if (strandClass == kCharAttrStrandBoss || strandClass == kParaAttrStrandBoss) {
        viewIID = IID_IATTRIBUTESTRAND;
        slot = strandClass == kCharAttrStrandBoss ? 0 : 1;
    } else if (strandClass == kOwnedItemStrandBoss) {
        viewIID = IID_IOWNEDITEMSTRAND;
        slot = 2;
    } else if (strandClass == kMultiIndexRunStrandBoss) {
        viewIID = IID_IMULTIINDEXRUNSTRAND;
        slot = 3;
    } else {
        return nullptr;
    }
    // A reference to the slot, so that assigning the new view below also stores it.
    IPMUnknown*& view = fStrandViews[slot];
    if (!view) {
        // When creation fails the slot stays null and the next call tries again.
        view = CreateObject(strandClass, viewIID);
        if (!view)
            return nullptr;
        if (StoryView* storyView = AsStoryView(view))
            storyView->AttachKept(this);
    }
    // The caller gets a reference of its own through the query; the one from CreateObject stays
    // with the slot.
    return view->QueryInterface(iid);
}

// Finds what newly inserted text should look like. Within a thread, characters typed at index 5
// take the attributes of the character at 4; at a thread's first index there is no earlier
// neighbour in that thread, so they take those of the character already there.
RunAttributes TextStory::InsertionAttributes(ClassID strand, TextIndex at) const {
    TextIndex threadStart = 0;
    // At the end of the text no thread is found and threadStart becomes -1, so the character
    // strand still takes the last character's attributes.
    FindStoryThread(at, &threadStart, nullptr);
    // Characters take their neighbour's; a paragraph's attributes are the paragraph's the text goes into.
    const bool character = strand != kParaAttrStrandBoss;
    const TextIndex from = at > threadStart && character ? at - 1 : at;
    // No run at the place means the root style without overrides.
    const TextRun* run = Runs(strand).FindRun(from, nullptr);
    if (!run)
        return RunAttributes();
    const AttributeBossList& overrides = run->attributes.Overrides();
    // The run's attributes are returned as they stand, sharing the list, unless the text goes
    // before a thread's first character and that character carries a data tag of either kind.
    if (from != at || !character ||
        (!overrides.ContainsClass(kDataTagAttrBoss) && !overrides.ContainsClass(kCatalogDataTagAttrBoss)))
        return run->attributes;
    // Text put before a thread's first character takes its formatting but not its data tag: a tag marks
    // the characters it was put on, and text typed at the start of a tagged run anywhere else is outside
    // the tag too.
    AttributeBossList untagged = overrides;
    // Works on the copy made above: the run's own list is shared with other runs and must not
    // change.
    untagged.ClearOverride(kDataTagAttrBoss);
    untagged.ClearOverride(kCatalogDataTagAttrBoss);
    // When the tags were the only overrides, the result holds a null list and not an empty one,
    // the same form a read or copied story uses for no overrides.
    return RunAttributes{run->attributes.style,
                         untagged.CountBosses() > 0
                             ? std::make_shared<const AttributeBossList>(std::move(untagged))
                             : nullptr};
}

// Checks a range before an edit. `mayReachEnd` says whether the range may take in the thread's
// closing carriage return. In a thread at 0 with span 10, start 4 and length 6 end at 10: allowed
// with it, a crossing error without it, where the limit is 9.
ErrorCode TextStory::CheckRange(TextIndex start, int32 length, bool mayReachEnd) const {
    // The last test subtracts from the total instead of adding start and length, so a huge length
    // cannot overflow. A start at the very end of the text is refused even with length 0.
    if (start < 0 || length < 0 || start >= TotalLength() || length > TotalLength() - start)
        return kTextRangeOutsideStoryError;
    TextIndex threadStart = 0;
    int32 span = 0;
    FindStoryThread(start, &threadStart, &span);
    // Without `mayReachEnd`, an empty range on the closing character still passes, so text can be
    // inserted at the end of a thread: with a limit of 9, start 9 and length 0 are fine.
    const TextIndex limit = threadStart + span - (mayReachEnd ? 0 : 1);
    return start + length <= limit ? kSuccess : kTextRangeCrossesThreadError;
}

// Grows the range to whole paragraphs, in place. In "ab\rcd\r", start 1 and length 3 become start
// 0 and length 6. A start outside the text leaves both values alone.
void TextStory::WidenToParagraphs(TextIndex* start, int32* length) const {
    const TextIndex first = GetParagraphStart(*start);
    if (first < 0)
        return;
    // The last unit inside the range, not the index after it: otherwise a range that ends with a
    // carriage return would pull in the next paragraph. An empty range stands for the unit at its
    // start.
    const TextIndex last = *start + std::max(*length, 1) - 1;
    const TextIndex end = GetParagraphEnd(std::max(last, *start));
    *start = first;
    *length = end - first;
}

// Copies a range with all that belongs to it, cut to the end of the story. Splice and
// RemoveThreads keep such copies for undo.
TextSlice TextStory::Slice(TextIndex start, int32 length) const {
    TextSlice slice;
    if (start < 0 || length <= 0 || start >= TotalLength())
        return slice;
    length = std::min(length, TotalLength() - start);
    slice.text = fText.substr(static_cast<size_t>(start), static_cast<size_t>(length));
    slice.characterRuns = fCharacterRuns.Extract(start, length);
    slice.paragraphRuns = fParagraphRuns.Extract(start, length);
    // Positions in a slice count from the slice's start: an item at 12 in a slice from 10 is kept
    // at 2. DoSplice adds the new start back when it puts the slice in.
    for (const OwnedItemData& item : fOwnedItems)
        if (item.at >= start && item.at < start + length)
            slice.ownedItems.push_back(OwnedItemData{item.at - start, item.uid, item.cls});
    return slice;
}

// ---- editing ----

void TextStory::DoSplice(TextIndex start, int32 length, const TextSlice& inserted) {
    // One thread takes the whole change in length, so the range must not cross a thread's end.
    // Text inserted on the first index of a thread goes into that thread and not onto the end of
    // the one before.
    const int32 thread = FindStoryThread(start, nullptr, nullptr);
    const int32 added = static_cast<int32>(inserted.text.size());
    // How far everything behind the edit moves: replacing 3 units with 5 gives 2, and a plain
    // deletion gives a negative number.
    const int32 delta = added - length;
    fText.replace(static_cast<size_t>(start), static_cast<size_t>(length), inserted.text);
    // The inserted runs must add up to the inserted text in both strands, or the runs would no
    // longer tile the story.
    fCharacterRuns.Replace(start, length, inserted.characterRuns);
    fParagraphRuns.Replace(start, length, inserted.paragraphRuns);
    if (!fOwnedItems.empty() || !inserted.ownedItems.empty()) {
        // The items before the edit, the inserted ones and those after it are joined in that
        // order, which keeps the list sorted by position without a sort. Items inside the replaced
        // range are in none of the three groups and so drop out.
        std::vector<OwnedItemData> items;
        for (const OwnedItemData& item : fOwnedItems) {
            if (item.at < start)
                items.push_back(item);
        }
        for (const OwnedItemData& item : inserted.ownedItems)
            items.push_back(OwnedItemData{item.at + start, item.uid, item.cls});
        // With length 0, an item exactly at the insertion point counts as after it and moves along
        // with its character.
        for (const OwnedItemData& item : fOwnedItems)
            if (item.at >= start + length)
                items.push_back(OwnedItemData{item.at + delta, item.uid, item.cls});
        fOwnedItems = std::move(items);
    }
    if (thread >= 0)
        fThreads[static_cast<size_t>(thread)].span += delta;
    // Done after the text, runs, items and spans agree again, since a view that lives on reads the
    // changed story.
    LetGoOfKeptViews();
}

// The undoable form of DoSplice: it records how to go both ways, then makes the edit. The caller
// sees to the range, for which CheckRange gives the rules.
void TextStory::Splice(TextIndex start, int32 length, const TextSlice& inserted) {
    // Both slices in one block: a merge makes an edit like this for every link.
    struct Edit {
        TextSlice removed, added;
    };
    // Shared by both closures, so the removed and the added text are each stored once for the
    // pair.
    auto edit = std::make_shared<Edit>();
    // Taken before the edit, while the story still holds the units that are about to go.
    edit->removed = Slice(start, length);
    edit->added = inserted;
    const int32 addedLength = static_cast<int32>(inserted.text.size());
    // The delta made here, not through PreDirtyDelta, which wraps each step in one function more.
    UndoDelta delta;
    // Undo replaces as many units as were put in, not as many as were taken out: after 3 units
    // gave way to 5, it takes 5 away and puts the 3 back.
    delta.undo = [start, addedLength, edit](IPMUnknown* story) {
        static_cast<TextStory*>(story)->DoSplice(start, addedLength, edit->removed);
    };
    delta.redo = [start, length, edit](IPMUnknown* story) {
        static_cast<TextStory*>(story)->DoSplice(start, length, edit->added);
    };
    delta.bytes = SliceBytes(edit->removed) + SliceBytes(edit->added);
    // Recorded before the story changes; DoSplice itself records nothing, so undo and redo can
    // call it without making new deltas.
    PreDirtyImplementationDelta(GetBoss(), this, std::move(delta));
    DoSplice(start, length, inserted);
}

// Puts whole threads in front of thread n. It makes the change alone; InsertThreads and the undo
// of RemoveThreads do the recording.
void TextStory::DoInsertThreads(int32 n, const std::vector<ThreadRecord>& threads, const TextSlice& text) {
    // Found from the spans before the new records go in. When n is the number of threads this is
    // the end of the text, so the threads are appended.
    const TextIndex at = ThreadStart(n);
    const int32 added = static_cast<int32>(text.text.size());
    fText.insert(static_cast<size_t>(at), text.text);
    fCharacterRuns.Replace(at, 0, text.characterRuns);
    fParagraphRuns.Replace(at, 0, text.paragraphRuns);
    for (OwnedItemData& item : fOwnedItems)
        if (item.at >= at)
            item.at += added;
    fThreads.insert(fThreads.begin() + n, threads.begin(), threads.end());
}

// Takes out `count` whole threads from n on, closing characters included. The caller has checked
// the numbers; redo and the undo of an insertion come here directly.
void TextStory::DoRemoveThreads(int32 n, int32 count) {
    const TextIndex at = ThreadStart(n);
    // Start and length both come from the spans, so they are worked out before the records are
    // erased.
    const int32 length = ThreadStart(n + count) - at;
    fText.erase(static_cast<size_t>(at), static_cast<size_t>(length));
    fCharacterRuns.Replace(at, length, {});
    fParagraphRuns.Replace(at, length, {});
    for (OwnedItemData& item : fOwnedItems)
        if (item.at >= at + length)
            item.at -= length;
    fThreads.erase(fThreads.begin() + n, fThreads.begin() + n + count);
}

// The spans in `threads` must add up to the length of `text`, with a carriage return at the end of
// each: later starts are summed from these spans, and nothing here checks them.
void TextStory::InsertThreads(int32 n, const std::vector<ThreadRecord>& threads, const TextSlice& text) {
    const int32 count = static_cast<int32>(threads.size());
    // Redo may run long after the caller's arguments are gone, so it gets a copy, held by the
    // closure. Undo needs no more than the number and the count.
    auto kept = std::make_shared<const std::pair<std::vector<ThreadRecord>, TextSlice>>(threads, text);
    PreDirtyDelta<TextStory>(
        [n, count](TextStory& story) { story.DoRemoveThreads(n, count); },
        [n, kept](TextStory& story) { story.DoInsertThreads(n, kept->first, kept->second); },
        SliceBytes(text) + threads.size() * sizeof(ThreadRecord));
    DoInsertThreads(n, threads, text);
}

// Thread 0 is the story's own text and cannot be removed. A range of threads that does not fit is
// ignored and leaves no undo step.
void TextStory::RemoveThreads(int32 n, int32 count) {
    if (n < 1 || count <= 0 || n + count > GetStoryThreadCount())
        return;
    const TextIndex at = ThreadStart(n);
    // The records and the text are copied before the removal, since undo rebuilds the threads from
    // them.
    auto kept = std::make_shared<const std::pair<std::vector<ThreadRecord>, TextSlice>>(
        std::vector<ThreadRecord>(fThreads.begin() + n, fThreads.begin() + n + count),
        Slice(at, ThreadStart(n + count) - at));
    PreDirtyDelta<TextStory>(
        [n, kept](TextStory& story) { story.DoInsertThreads(n, kept->first, kept->second); },
        [n, count](TextStory& story) { story.DoRemoveThreads(n, count); }, SliceBytes(kept->second));
    DoRemoveThreads(n, count);
}

// Changes just the row numbers the cell threads are known by. Text and thread order stay, so cells
// keep their content while rows are put in or taken out above them.
void TextStory::DoShiftTableRows(UID table, int32 from, int32 delta) {
    for (ThreadRecord& thread : fThreads)
        if (thread.table == table && thread.row >= from)
            thread.row += delta;
}

// Undo starts from the moved row. Making room for 2 rows at row 3 turns rows 3 and 4 into 5 and 6;
// undo shifts everything from 5 by -2. For a negative delta, the threads of the rows being closed
// must be gone first, or two cells would share a row and undo would move both.
void TextStory::ShiftTableRows(UID table, int32 from, int32 delta) {
    PreDirtyDelta<TextStory>(
        [table, from, delta](TextStory& story) { story.DoShiftTableRows(table, from + delta, -delta); },
        [table, from, delta](TextStory& story) { story.DoShiftTableRows(table, from, delta); },
        sizeof(table) + 2 * sizeof(int32));
    DoShiftTableRows(table, from, delta);
}

// Inserts by binary search, which works because the items are kept sorted by position.
void TextStory::DoInsertOwned(const OwnedItemData& item) {
    const auto at = std::lower_bound(fOwnedItems.begin(), fOwnedItems.end(), item.at,
                                     [](const OwnedItemData& o, TextIndex i) { return o.at < i; });
    fOwnedItems.insert(at, item);
}

// Removes whatever is anchored at the index. Being the undo of an added item, it counts on there
// being one item to a character.
void TextStory::DoRemoveOwned(TextIndex at) {
    fOwnedItems.erase(std::remove_if(fOwnedItems.begin(), fOwnedItems.end(),
                                     [at](const OwnedItemData& o) { return o.at == at; }),
                      fOwnedItems.end());
}

// Adds the item's record alone; no text is inserted and nothing moves. The anchor character at
// item.at has to be put in by a text edit, as the check of a read story looks for it there.
void TextStory::AddOwnedItem(const OwnedItemData& item) {
    PreDirtyDelta<TextStory>([item](TextStory& story) { story.DoRemoveOwned(item.at); },
                             [item](TextStory& story) { story.DoInsertOwned(item); }, sizeof(item));
    DoInsertOwned(item);
}

// A frame already listed keeps its place, and no undo step is made for it.
void TextStory::AddFrame(UID frame) {
    if (fFrames.IndexOf(frame) < 0)
        InsertUndoable(this, &TextStory::fFrames, frame, -1);
}

// As with AddFrame, a listed frame is not moved to the new position; to move it, remove it first.
void TextStory::InsertFrame(UID frame, int32 position) {
    if (fFrames.IndexOf(frame) < 0)
        InsertUndoable(this, &TextStory::fFrames, frame, position);
}

void TextStory::RemoveFrame(UID frame) {
    RemoveUndoable(this, &TextStory::fFrames, frame);
}

// Replaces the content as a whole, so it announces the change with PreDirty rather than with a
// delta for each part. The text is passed without its closing carriage return, which Reset adds.
void TextStory::Initialize(const std::u16string& text) {
    PreDirty();
    Reset(text);
}

// Leaves a story that passes its own check: "ab" becomes "ab\r", one thread of span 3 and one run
// of length 3 in each strand with the root style. The frame list is not touched.
void TextStory::Reset(const std::u16string& text) {
    fText = text;
    fText.push_back(kTextChar_CR);
    const int32 length = static_cast<int32>(fText.size());
    // An invalid table marks the story's own thread; later threads carry the table their cell
    // belongs to.
    fThreads.assign(1, ThreadRecord{length, kInvalidUID, 0, 0});
    fCharacterRuns.Assign({TextRun{length, RunAttributes()}});
    fParagraphRuns.Assign({TextRun{length, RunAttributes()}});
    fOwnedItems.clear();
    // Since this clears the damage too, a reader that wants to report damage must set it after the
    // reset.
    fDamage.clear();
}

// ---- the check and the stream ----

bool TextStory::CheckStructure(std::string* problem) const {
    // Damage is found when the story is read; this reports what was stored then and does not look
    // at the story again. `problem` is written just when there is some.
    if (!fDamage.empty()) {
        *problem = fDamage;
        return false;
    }
    return true;
}

namespace {
// What a read story must be: threads that tile the text, each closed by a carriage return; runs of
// both strands that tile it; owned items in text order on their anchor characters.
std::string FindDamage(const std::u16string& text, const std::vector<ThreadRecord>& threads,
                       const std::vector<TextRun>& characterRuns, const std::vector<TextRun>& paragraphRuns,
                       const std::vector<OwnedItemData>& items) {
    // Sums are kept in 64 bits: the spans and lengths come from a stream, and adding large 32-bit
    // values could wrap round to a total that seems to fit.
    const int64 length = static_cast<int64>(text.size());
    if (threads.empty())
        return "\"textModel\".threads: a story has at least its own thread";
    // The end of the threads looked at so far. It is compared with the text after each thread,
    // before it is used as an index.
    int64 position = 0;
    for (size_t i = 0; i < threads.size(); ++i) {
        const std::string place = "\"textModel\".threads[" + std::to_string(i) + "]";
        if (threads[i].span < 1)
            return place + ": a thread spans at least its closing character";
        position += threads[i].span;
        if (position > length)
            return place + ": the threads cover more than the " + std::to_string(length) +
                   " units of the text";
        // The span is at least 1 and the sum is within the text by now, so position - 1 is a valid
        // index.
        if (text[static_cast<size_t>(position - 1)] != kTextChar_CR)
            return place + ": the thread does not end in a carriage return";
        // Compares two truths: being the first thread and having no table must go together. Thread
        // 0 with a table fails, and so does any later thread without one.
        if ((i == 0) != !threads[i].table.IsValid())
            return place + (i == 0 ? ": the story's own thread is no table cell's"
                                   : ": a later thread is a table cell's");
    }
    // Threads that run past the text were caught in the loop, so a difference here means units at
    // the end that no thread owns.
    if (position != length)
        return "\"textModel\".threads: the threads cover " + std::to_string(position) +
               " units of a text of " + std::to_string(length);
    for (const auto* runs : {&characterRuns, &paragraphRuns}) {
        const char* name = runs == &characterRuns ? "characterRuns" : "paragraphRuns";
        int64 covered = 0;
        for (size_t i = 0; i < runs->size(); ++i) {
            // Tested for each run, because a negative length could be balanced by a longer run and
            // leave the total right.
            if ((*runs)[i].length < 1)
                return std::string("\"textModel\".") + name + "[" + std::to_string(i) +
                       "]: a run is at least one unit long";
            covered += (*runs)[i].length;
        }
        if (covered != length)
            return std::string("\"textModel\".") + name + ": the runs cover " + std::to_string(covered) +
                   " units of a text of " + std::to_string(length);
    }
    // Starting at -1 lets one comparison catch a negative first position as well as two items on
    // one character or out of order.
    TextIndex previous = -1;
    for (size_t i = 0; i < items.size(); ++i) {
        const std::string place = "\"textModel\".ownedItems[" + std::to_string(i) + "]";
        if (items[i].at <= previous || items[i].at >= length)
            return place + ": owned items lie inside the text, in text order, one a character";
        // A table stands on its own kind of anchor; every other owned item stands on the object
        // replacement character.
        const UTF16TextChar anchor =
            items[i].cls == kTableModelBoss ? kTextChar_Table : kTextChar_ObjectReplacement;
        if (text[static_cast<size_t>(items[i].at)] != anchor)
            return place + ": the character at " + std::to_string(items[i].at) + " is no anchor of its item";
        previous = items[i].at;
    }
    return std::string();
}

// One path for both directions: each Xfer call writes the variable or fills it, so the order of
// the fields cannot differ between writing and reading.
void XferRuns(IPMStream* stream, std::vector<TextRun>& runs) {
    int32 count = static_cast<int32>(runs.size());
    stream->XferInt32(count);
    if (stream->IsReading()) {
        runs.clear();
        // A negative count cannot come from writing a list, so the stream is stopped and the
        // caller's IsGood test refuses the data.
        if (count < 0)
            stream->SetStreamState(IPMStream::kStreamEnd);
    }
    // The stream's state is tested on every turn, so a count larger than the data ends the loop
    // soon after the data does. No space is reserved from the count either.
    for (int32 i = 0; i < count && stream->IsGood(); ++i) {
        TextRun run = stream->IsWriting() ? runs[static_cast<size_t>(i)] : TextRun();
        // A copy, since the run's own list is shared and const while the transfer needs one it can
        // fill.
        AttributeBossList overrides = run.attributes.Overrides();
        stream->XferInt32(run.length);
        XferUID(stream, run.attributes.style);
        AttributeListStreams::Xfer(stream, overrides);
        // A run during which the stream failed is dropped, not kept half filled.
        if (stream->IsReading() && stream->IsGood()) {
            // An empty list is stored as none, so a run without overrides holds a null pointer
            // after reading.
            if (overrides.CountBosses() > 0)
                run.attributes.overrides = std::make_shared<const AttributeBossList>(std::move(overrides));
            runs.push_back(std::move(run));
        }
    }
}
} // namespace

// Writes or reads the story in a fixed order: text, threads, character runs, paragraph runs, owned
// items, frames. Reading fills local copies, and the members are replaced after everything has
// arrived and passed FindDamage, so a stream that fails partway leaves the story as it was.
void TextStory::ReadWrite(IPMStream* stream, ImplementationID) {
    WideString text(fText);
    std::vector<ThreadRecord> threads = fThreads;
    // The runs are gathered just for writing; when reading, the lists start empty.
    std::vector<TextRun> characterRuns = stream->IsWriting() ? fCharacterRuns.All() : std::vector<TextRun>();
    std::vector<TextRun> paragraphRuns = stream->IsWriting() ? fParagraphRuns.All() : std::vector<TextRun>();
    std::vector<OwnedItemData> items = fOwnedItems;
    // Entries of frames that no longer show the story are left out of what is written.
    UIDSequence frames = stream->IsWriting() ? ShowingFrames() : fFrames;

    stream->XferString(text);
    int32 count = static_cast<int32>(threads.size());
    stream->XferInt32(count);
    if (stream->IsReading()) {
        threads.clear();
        if (count < 0)
            stream->SetStreamState(IPMStream::kStreamEnd);
    }
    for (int32 i = 0; i < count && stream->IsGood(); ++i) {
        ThreadRecord thread = stream->IsWriting() ? threads[static_cast<size_t>(i)] : ThreadRecord();
        stream->XferInt32(thread.span);
        XferUID(stream, thread.table);
        stream->XferInt32(thread.row);
        stream->XferInt32(thread.column);
        if (stream->IsReading())
            threads.push_back(thread);
    }
    XferRuns(stream, characterRuns);
    XferRuns(stream, paragraphRuns);
    count = static_cast<int32>(items.size());
    stream->XferInt32(count);
    if (stream->IsReading()) {
        items.clear();
        if (count < 0)
            stream->SetStreamState(IPMStream::kStreamEnd);
    }
    for (int32 i = 0; i < count && stream->IsGood(); ++i) {
        OwnedItemData item = stream->IsWriting() ? items[static_cast<size_t>(i)]
                                                 : OwnedItemData{0, kInvalidUID, kInvalidClass};
        // The class travels as a plain number and is turned back into a ClassID after the
        // transfer.
        uint32 cls = item.cls.Get();
        stream->XferInt32(item.at);
        XferUID(stream, item.uid);
        stream->XferInt32(cls);
        item.cls = ClassID(cls);
        if (stream->IsReading())
            items.push_back(item);
    }
    frames.Xfer(stream);
    // Writing ends here. So does a failed read, before any member has been changed.
    if (!stream->IsReading() || !stream->IsGood())
        return;
    const std::string damage = FindDamage(text.GetUTF16(), threads, characterRuns, paragraphRuns, items);
    if (!damage.empty()) {
        // Nothing walks a damaged story: the document check refuses it with what was found.
        Reset(std::u16string());
        // Set after Reset, which clears it. CheckStructure reports it, and CopyFrom refuses a
        // story that has it.
        fDamage = damage;
        return;
    }
    fText = text.GetUTF16();
    fThreads = std::move(threads);
    fCharacterRuns.Assign(characterRuns);
    fParagraphRuns.Assign(paragraphRuns);
    fOwnedItems = std::move(items);
    fFrames = std::move(frames);
    fDamage.clear();
}

// Makes this story a copy of another, with the UIDs inside it translated through `map`. All of it
// is prepared in locals, so every false return leaves this story's members unchanged.
bool TextStory::CopyFrom(const TextStory& from, UIDMap* map) {
    if (!from.fDamage.empty())
        return false;
    // Runs share their lists: each is looked at once in a row of runs that share it.
    const AttributeBossList* checked = nullptr;
    // Shared by both strands; `checked` lives outside it, so the memory of the last list carries
    // over from the characters to the paragraphs.
    const auto copyRuns = [map, &checked](const RunList& list, std::vector<TextRun>* runs) {
        *runs = list.All();
        for (TextRun& run : *runs) {
            run.attributes.style = CopyUID(run.attributes.style, map);
            // The stream keeps no empty list: it reads back as none.
            if (run.attributes.overrides && run.attributes.overrides->CountBosses() == 0)
                run.attributes.overrides.reset();
            const AttributeBossList* overrides = run.attributes.overrides.get();
            // Just the last list is remembered: for runs with lists A, A, B, A the check is made
            // three times. Runs without overrides do not disturb the memory. One list that fails
            // refuses the whole copy.
            if (overrides && overrides != checked && !AttributeListStreams::KeepsReferences(*overrides, map))
                return false;
            checked = overrides ? overrides : checked;
        }
        return true;
    };
    std::vector<TextRun> characterRuns;
    std::vector<TextRun> paragraphRuns;
    if (!copyRuns(from.fCharacterRuns, &characterRuns) || !copyRuns(from.fParagraphRuns, &paragraphRuns))
        return false;
    std::vector<ThreadRecord> threads = from.fThreads;
    // Cells are found by their table's UID, so the threads must name the copied table. A cell
    // whose table ends up with no valid UID is caught by the check below.
    for (ThreadRecord& thread : threads)
        thread.table = CopyUID(thread.table, map);
    std::vector<OwnedItemData> items = from.fOwnedItems;
    for (OwnedItemData& item : items)
        item.uid = CopyUID(item.uid, map);
    // The translated parts are held to the same rules as a story read from a stream, before any
    // member is replaced.
    const std::string damage = FindDamage(from.fText, threads, characterRuns, paragraphRuns, items);
    if (!damage.empty())
        return false;
    fText = from.fText;
    fThreads = std::move(threads);
    fCharacterRuns.Assign(characterRuns);
    fParagraphRuns.Assign(paragraphRuns);
    fOwnedItems = std::move(items);
    // Stale entries of the source are left out here, as they are when writing.
    fFrames.CopyFrom(from.ShowingFrames(), map);
    fDamage.clear();
    return true;
}

// ---- the strands, threads and frames a story answers ----

namespace {
// Serves both attribute strands; which of the two it answers for depends on the class of the boss
// it sits on.
class AttributeStrandImpl : public CPMUnknown<IAttributeStrand>, public StoryView {
public:
    using CPMUnknown::CPMUnknown;

    // Null means there is no run at the index; a run without overrides still answers a list. The
    // list belongs to the run and is not counted, so it should not be kept across an edit.
    const AttributeBossList* GetLocalOverrides(TextIndex at, int32* count) const override {
        const TextRun* run = Find(at, count);
        return run ? &run->attributes.Overrides() : nullptr;
    }
    UID GetStyleUID(TextIndex at, int32* count) const override {
        const TextRun* run = Find(at, count);
        return run ? run->attributes.style : kInvalidUID;
    }
    bool16 FindRun(TextIndex at, TextIndex* start, int32* length) const override {
        const TextStory* story = Story();
        const TextRun* run = story ? story->Runs(GetStrandClass()).FindRun(at, start) : nullptr;
        if (run && length)
            *length = run->length;
        return run ? kTrue : kFalse;
    }
    int32 CountRuns() const override {
        const TextStory* story = Story();
        return story ? story->Runs(GetStrandClass()).CountRuns() : 0;
    }
    bool16 GetNthRun(int32 n, TextIndex* start, int32* length) const override {
        const TextStory* story = Story();
        const TextRun* run = story ? story->Runs(GetStrandClass()).GetNthRun(n, start) : nullptr;
        if (run && length)
            *length = run->length;
        return run ? kTrue : kFalse;
    }
    // `count` is set from the run even when the run has no override of the class asked for.
    IPMUnknown* QueryOverride(TextIndex at, ClassID cls, PMIID iid, int32* count) const override {
        const AttributeBossList* overrides = GetLocalOverrides(at, count);
        return overrides ? overrides->QueryByClassID(cls, iid) : nullptr;
    }
    ClassID GetStrandClass() const override {
        // Every question about a run asks it: the boss's class is learnt once, it never changes.
        if (!fStrandClass.IsValid())
            fStrandClass =
                ::GetClass(this) == kParaAttrStrandBoss ? kParaAttrStrandBoss : kCharAttrStrandBoss;
        return fStrandClass;
    }

private:
    mutable ClassID fStrandClass;
    // `count` is how many units from `at` on share the answer, not the run's length: in a run from
    // 10 of length 5, index 12 gives 3. A scan adds it to reach the next run. Without a run it is
    // 0.
    const TextRun* Find(TextIndex at, int32* count) const {
        const TextStory* story = Story();
        TextIndex start = 0;
        const TextRun* run = story ? story->Runs(GetStrandClass()).FindRun(at, &start) : nullptr;
        if (count)
            *count = run ? start + run->length - at : 0;
        return run;
    }
};

class OwnedItemStrandImpl : public CPMUnknown<IOwnedItemStrand>, public StoryView {
public:
    using CPMUnknown::CPMUnknown;

    // Appends to `items` without clearing it; the positions stay those of the story, unlike in a
    // slice.
    void CollectOwnedItems(TextIndex start, int32 length, std::vector<OwnedItemData>* items) const override {
        const TextStory* story = Story();
        if (!story || !items)
            return;
        for (const OwnedItemData& item : story->OwnedItems())
            if (item.at >= start && item.at - start < length)
                items->push_back(item);
    }
    // Answers kInvalidUID for an index that anchors nothing, found by walking the items.
    UID GetOwnedUID(TextIndex at) const override {
        const TextStory* story = Story();
        if (story)
            for (const OwnedItemData& item : story->OwnedItems())
                if (item.at == at)
                    return item.uid;
        return kInvalidUID;
    }
    int32 CountOwnedItems() const override {
        const TextStory* story = Story();
        return story ? static_cast<int32>(story->OwnedItems().size()) : 0;
    }
};

// A character of this host is one UTF-16 unit, or a surrogate pair: the only runs of more than one
// index.
class MultiIndexRunStrandImpl : public CPMUnknown<IMultiIndexRunStrand>, public StoryView {
public:
    using CPMUnknown::CPMUnknown;

    int32 GetStrandLength() const override { return Length(); }
    // Steps from character to character. For the units a, D83D, DE00, b the steps are 0, 1, 3 and
    // the answer is 1.
    int32 CountMultiIndexRuns() const override {
        int32 count = 0;
        for (TextIndex at = 0; at < Length(); at = GetCharacterEnd(at))
            count += GetCharacterEnd(at) - at > 1 ? 1 : 0;
        return count;
    }
    bool16 GetNthMultiIndexRun(int32 n, TextIndex* start, int32* span) const override {
        for (TextIndex at = 0; at < Length() && n >= 0; at = GetCharacterEnd(at)) {
            // The width is tested first, so n goes down for pairs alone and reaches 0 at the pair
            // asked for.
            if (GetCharacterEnd(at) - at > 1 && n-- == 0) {
                if (start)
                    *start = at;
                if (span)
                    *span = GetCharacterEnd(at) - at;
                return kTrue;
            }
        }
        return kFalse;
    }
    // Answers the number of the first pair that starts at or after `at`, as GetNthMultiIndexRun
    // counts them, or -1. A pair that `at` falls into the middle of starts earlier, so the next
    // one is taken.
    int32 FindFirstMultiIndexRunFrom(TextIndex at) const override {
        int32 n = 0;
        for (TextIndex i = 0; i < Length(); i = GetCharacterEnd(i)) {
            const bool pair = GetCharacterEnd(i) - i > 1;
            if (pair && i >= at)
                return n;
            n += pair ? 1 : 0;
        }
        return -1;
    }
    // The end of the text counts as a start too, so a range that runs up to it has two good ends.
    bool16 IsCharacterStart(TextIndex at) const override {
        return at >= 0 && at <= Length() && GetCharacterStart(at) == at ? kTrue : kFalse;
    }
    // Steps back one unit when `at` is on the low half of a pair. A surrogate without its partner
    // is a character by itself, and an index outside the text is returned as it is.
    TextIndex GetCharacterStart(TextIndex at) const override {
        return at > 0 && at < Length() && IsLowSurrogate(Char(at)) && IsHighSurrogate(Char(at - 1)) ? at - 1
                                                                                                    : at;
    }
    // Measured from the start of the character that holds `at`, so both halves of a pair give the
    // same end. At or past the end of the text it still gives at + 1; callers compare with the
    // length first.
    TextIndex GetCharacterEnd(TextIndex at) const override {
        const TextIndex start = GetCharacterStart(at);
        return start + 1 < Length() && IsHighSurrogate(Char(start)) && IsLowSurrogate(Char(start + 1))
                   ? start + 2
                   : start + 1;
    }
    // A character the range touches with one half is counted. For a, D83D, DE00, b, start 2 and
    // length 2 give 2: the cut pair and b.
    int32 CountCharacters(TextIndex start, int32 length) const override {
        int32 count = 0;
        for (TextIndex at = std::max(start, 0); at < std::min(start + length, Length());
             at = GetCharacterEnd(at))
            ++count;
        return count;
    }
    // From the middle of a pair, the first step goes to the end of that pair. The result is held
    // within the text, and a count of zero or less does not move.
    TextIndex AdvanceCharacters(TextIndex from, int32 characters) const override {
        TextIndex at = std::max(from, 0);
        for (; characters > 0 && at < Length(); --characters)
            at = GetCharacterEnd(at);
        return std::min(at, Length());
    }
    // Goes to the unit before and then to the start of its character, so one step back from just
    // behind a pair at 1 goes from 3 to 1. From the middle of that pair it also gives 1.
    TextIndex RetreatCharacters(TextIndex from, int32 characters) const override {
        TextIndex at = std::min(from, Length());
        for (; characters > 0 && at > 0; --characters)
            at = GetCharacterStart(at - 1);
        return at;
    }
    UTF32TextChar GetCharacter(TextIndex at) const override {
        if (at < 0 || at >= Length())
            return 0;
        const TextIndex start = GetCharacterStart(at);
        // Each half carries ten bits above an offset of 0x10000. D83D DE00 gives 0x10000 + (0x3D
        // << 10) + 0x200, which is 0x1F600. The first unit is widened before the shift. A lone
        // surrogate is returned as its own value.
        if (GetCharacterEnd(start) - start == 2)
            return 0x10000 + ((UTF32TextChar(Char(start)) - 0xD800) << 10) + (Char(start + 1) - 0xDC00);
        return Char(start);
    }
    // An end that lies outside the text is no character start either, so such a range also answers
    // true.
    bool16 CutsRun(TextIndex start, int32 length) const override {
        return IsCharacterStart(start) && IsCharacterStart(start + length) ? kFalse : kTrue;
    }
    void SnapToCharacters(TextIndex* start, int32* length) const override {
        if (!start || !length)
            return;
        // The end is taken before the start moves, or moving the start would shift the end as
        // well. The start then goes back and the end goes forward to whole characters: for a,
        // D83D, DE00, b, start 2 and length 1 become start 1 and length 2.
        const TextIndex end = *start + *length;
        *start = GetCharacterStart(*start);
        *length = (end > *start && end < Length() ? GetCharacterStart(end) == end ? end : GetCharacterEnd(end)
                                                  : end) -
                  *start;
    }
    // `back` is how far `at` lies behind the start of its pair: 0 on the high half, 1 on the low
    // one, each with a span of 2. A single unit, or an index outside the text, gives 0 for both
    // and false.
    bool16 GetMultiIndexRun(TextIndex at, int32* back, int32* span) const override {
        const TextIndex start = GetCharacterStart(at);
        const int32 width = at >= 0 && at < Length() ? GetCharacterEnd(at) - start : 0;
        const bool inRun = width >= 2;
        if (back)
            *back = inRun ? at - start : 0;
        if (span)
            *span = inRun ? width : 0;
        return inRun ? kTrue : kFalse;
    }

private:
    // Zero without a story, which ends the loops above before they read a character.
    int32 Length() const {
        const TextStory* story = Story();
        return story ? story->TotalLength() : 0;
    }
    // Does not test for a story: each caller first compares its index with Length(), which is 0
    // when there is none.
    UTF16TextChar Char(TextIndex at) const { return Story()->GetChar(at); }
};

// A thread named by what it is (the story's own, or a cell's), so that it stays the same thread while
// threads before it come and go.
class TextStoryThreadImpl : public CPMUnknown<ITextStoryThread>, public StoryView {
public:
    using CPMUnknown::CPMUnknown;

    // An invalid table names the story's own thread; the row and column are then not looked at.
    void SetCell(UID table, int32 row, int32 column) {
        fTable = table;
        fRow = row;
        fColumn = column;
    }
    // Null once the cell's thread has been removed, though the view itself still lives. Otherwise
    // the model is counted for the caller.
    ITextModel* QueryTextModel() const override {
        const TextStory* story = Story();
        return story && Number(*story) >= 0 ? static_cast<ITextModel*>(story->QueryInterface(IID_ITEXTMODEL))
                                            : nullptr;
    }
    // Looked up anew for each question, so the answer follows edits to the text before it. A
    // vanished thread gives -1 and a span of 0.
    TextIndex GetTextStart(int32* span) const override {
        const TextStory* story = Story();
        TextIndex start = -1;
        int32 threadSpan = 0;
        if (!story || !story->GetNthStoryThread(Number(*story), &start, &threadSpan))
            start = -1;
        if (span)
            *span = threadSpan;
        return start;
    }
    int32 GetTextSpan() const override {
        int32 span = 0;
        GetTextStart(&span);
        return span;
    }

private:
    // FindCellThread answers -1 when the cell is gone, and the callers take that as no thread.
    int32 Number(const TextStory& story) const {
        return fTable.IsValid() ? story.FindCellThread(fTable, fRow, fColumn) : 0;
    }

    UID fTable;
    int32 fRow = 0;
    int32 fColumn = 0;
};

// The view classes of this file are told by their type, which costs a comparison; another class bound
// to a view interface is asked.
template <class Impl> bool IsA(IPMUnknown* view) {
    // An exact match: a class derived from Impl does not pass, and the dynamic_cast in AsStoryView
    // takes care of it. `view` must not be null.
    return typeid(*view) == typeid(Impl);
}

// Finds the StoryView part of a boss's face. Each view class has two bases, so the pointer is
// first cast to the full class and then converted, which moves it to the second base. A face that
// is no view gives null.
StoryView* AsStoryView(IPMUnknown* view) {
    if (!view)
        return nullptr;
    if (IsA<AttributeStrandImpl>(view))
        return static_cast<AttributeStrandImpl*>(view);
    if (IsA<OwnedItemStrandImpl>(view))
        return static_cast<OwnedItemStrandImpl*>(view);
    if (IsA<MultiIndexRunStrandImpl>(view))
        return static_cast<MultiIndexRunStrandImpl*>(view);
    if (IsA<TextStoryThreadImpl>(view))
        return static_cast<TextStoryThreadImpl*>(view);
    return dynamic_cast<StoryView*>(view);
}

// The frames that show the story: those it was laid into that still exist and still show it. Each
// question looks at the entries up to the one it is about, never builds the whole list.
class FrameListImpl : public CPMUnknown<IFrameList> {
public:
    using CPMUnknown::CPMUnknown;

    int32 GetFrameCount() const override {
        int32 count = 0;
        // The visitor answers false each time, so the walk goes through every frame.
        ForEachShowing([&count](int32, UID) {
            ++count;
            return false;
        });
        return count;
    }
    UID GetNthFrameUID(int32 index) const override {
        UID found = kInvalidUID;
        if (index >= 0)
            ForEachShowing([&](int32 n, UID frame) {
                if (n != index)
                    return false;
                found = frame;
                return true;
            });
        return found;
    }
    // Answers the position among the showing frames whose range holds `at`, the end of the range
    // excluded, or -1 when none does, as for text that fits in no frame.
    int32 GetFrameIndexContaining(TextIndex at) const override {
        int32 found = -1;
        IDataBase* database = GetDataBase(this);
        ForEachShowing([&](int32 n, UID frame) {
            const ComposedRange range = ShownRange(database, frame);
            if (at < range.start || at >= range.start + range.span)
                return false;
            found = n;
            return true;
        });
        return found;
    }
    // The position among the showing frames, not the place in the stored list. With entries A, B,
    // C of which A no longer shows the story, C is at 1. An unlisted or stale frame gives -1.
    int32 GetFrameIndex(UID frame) const override {
        const TextStory* story = GetTextStory(this);
        const int32 entry = story && frame.IsValid() ? story->Frames().IndexOf(frame) : -1;
        if (entry < 0 || !IsShowingFrame(*story, frame))
            return -1;
        int32 index = 0;
        for (int32 i = 0; i < entry; ++i)
            index += IsShowingFrame(*story, story->Frames().At(i)) ? 1 : 0;
        return index;
    }

private:
    // Calls visit(n, frame) for the showing frames in order until it returns true.
    template <class Visit> void ForEachShowing(Visit visit) const {
        const TextStory* story = GetTextStory(this);
        if (!story)
            return;
        const UIDSequence& frames = story->Frames();
        int32 n = 0;
        for (int32 i = 0; i < frames.Count(); ++i) {
            const UID frame = frames.At(i);
            // n goes up just for showing frames, since the visit is reached after the test has
            // passed. Entries after the one that ends the walk are not looked at.
            if (IsShowingFrame(*story, frame) && visit(n++, frame))
                return;
        }
    }
};

class StoryListImpl : public CPMUnknown<IStoryList> {
public:
    using CPMUnknown::CPMUnknown;

    int32 GetUserAccessibleStoryCount() const override { return fStories.Count(); }
    UID GetNthUserAccessibleStoryUID(int32 index) const override { return fStories.At(index); }
    // Null without a database or when the list has no valid UID at the index; otherwise the story
    // is instantiated through the database.
    ITextModel* QueryNthUserAccessibleStory(int32 index) const override {
        IDataBase* database = GetDataBase(this);
        const UID story = fStories.At(index);
        return database && story.IsValid()
                   ? static_cast<ITextModel*>(database->Instantiate(story, IID_ITEXTMODEL))
                   : nullptr;
    }
    int32 GetStoryIndex(UID story) const override { return fStories.IndexOf(story); }
    // A story is listed once; adding it again changes nothing and makes no undo step.
    void AddStory(UID story) override {
        if (fStories.IndexOf(story) < 0)
            InsertUndoable(this, &StoryListImpl::fStories, story, -1);
    }
    void RemoveStory(UID story) override { RemoveUndoable(this, &StoryListImpl::fStories, story); }

    // The list holds just the UIDs; each story's content goes through its own ReadWrite.
    void ReadWrite(IPMStream* stream, ImplementationID) { fStories.Xfer(stream); }

private:
    UIDSequence fStories;
};
} // namespace

// Makes a view that names thread n by its cell, so it keeps meaning the same thread when n changes
// later. A number out of range gives null.
ITextStoryThread* QueryThreadView(const TextStory& story, int32 n) {
    UID table;
    int32 row = 0;
    int32 column = 0;
    // For thread 0 the table stays invalid, which is how the view tells the story's own thread.
    if (n != 0 && !story.GetStoryThreadCell(n, &table, &row, &column))
        return nullptr;
    IPMUnknown* face = MakeView(story, kTextStoryThreadBoss, IID_ITEXTSTORYTHREAD);
    if (auto* thread = dynamic_cast<TextStoryThreadImpl*>(static_cast<ITextStoryThread*>(face)))
        thread->SetCell(table, row, column);
    return static_cast<ITextStoryThread*>(face);
}

// Unlike the strands, a thread's view is made for each call and not kept in a slot; it holds the
// story's boss until it is released.
ITextStoryThread* TextStory::QueryStoryThread(TextIndex at) const {
    const int32 n = FindStoryThread(at, nullptr, nullptr);
    return n >= 0 ? QueryThreadView(*this, n) : nullptr;
}

// Brings a story's memory into the processor's cache ahead of a walk. Call it with rising steps,
// best over several stories in turn, so that what one step asked for has arrived when the next one
// reads pointers from it.
void FetchStoryStep(const IPMUnknown* boss, int step) {
    const IPMUnknown* made = FindMadeImplementation(boss, IID_ITEXTMODEL);
    // The exact type is tested because the cast below is unchecked. A boss whose text model is not
    // there yet, or a step out of range, is passed over.
    if (!made || typeid(*made) != typeid(TextStory) || step < 0 || step >= kStoryFetchSteps)
        return;
    const auto& story = static_cast<const TextStory&>(*made);
    if (step == 0) {
        const char* first = reinterpret_cast<const char*>(&story);
        for (size_t offset = 0; offset < sizeof(TextStory); offset += 64)
            __builtin_prefetch(first + offset);
        __builtin_prefetch(first + sizeof(TextStory) - 1);
        return;
    }
    // The views a walk asks every story for: the character strand's, which a scan reads, and the owned
    // items', whose count the walk reads.
    const IPMUnknown* const views[] = {story.fStrandViews[0], story.fStrandViews[2]};
    if (step == 1) {
        // A prefetch of a null pointer does no harm, so empty slots and an empty vector need no
        // test.
        __builtin_prefetch(story.fThreads.data());
        for (const IPMUnknown* view : views)
            __builtin_prefetch(view);
    } else if (step == 2) {
        // Asked for, a view answers through its boss.
        for (const IPMUnknown* view : views) {
            // Looking up the type reads the view itself, which the step before asked for. The cast
            // is made after the exact type is known.
            if (view && typeid(*view) == typeid(AttributeStrandImpl))
                PrefetchBoss(static_cast<const AttributeStrandImpl*>(view)->GetBoss(), false);
            else if (view && typeid(*view) == typeid(OwnedItemStrandImpl))
                PrefetchBoss(static_cast<const OwnedItemStrandImpl*>(view)->GetBoss(), false);
        }
    }
    // The run list starts one step behind, as its own members lie in the story and came in with
    // step 0: step 1 fetches its blocks, step 2 the first runs and step 3 their overrides.
    story.fCharacterRuns.Fetch(step - 1);
}

// Ties each implementation ID to its class. The story is registered as copyable, for CopyFrom, and
// the story list as persistent, for ReadWrite; the views and the frame list keep nothing of their
// own to store, since they answer from the story.
void RegisterTextModelImplementations() {
    RegisterCopyableHostImplementation<TextStory>(kTextModelImpl);
    RegisterPersistentHostImplementation<StoryListImpl>(kStoryListImpl);
    RegisterHostImplementation<AttributeStrandImpl>(kAttributeStrandImpl);
    RegisterHostImplementation<OwnedItemStrandImpl>(kOwnedItemStrandImpl);
    RegisterHostImplementation<MultiIndexRunStrandImpl>(kMultiIndexRunStrandImpl);
    RegisterHostImplementation<TextStoryThreadImpl>(kTextStoryThreadImpl);
    RegisterHostImplementation<FrameListImpl>(kFrameListImpl);
}
} // namespace host

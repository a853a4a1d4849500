// Host-internal side of stories: the state of a story's text model and the undoable edits the text
// commands, tables and frames make of it. Every edit records what takes it back and does it again
// (PreDirtyDelta), so an undo step costs what the edit touched, not the story.
#pragma once

#include "CPMUnknown.h"
#include "IOwnedItemStrand.h"
#include "ITextModel.h"
#include "LayoutStreams.h"
#include "TextRuns.h"

#include <string>
#include <typeinfo>
#include <vector>

class IPMStream;
class PersistentDataBase;

namespace host {
// One thread: its span (its closing character included) and, for a table cell's, the cell.
struct ThreadRecord {
    int32 span = 0;
    UID table;
    int32 row = 0;
    int32 column = 0;
    bool operator==(const ThreadRecord& other) const {
        return span == other.span && table == other.table && row == other.row && column == other.column;
    }
};

// A stretch of a story: its text, the runs of both strands over it and the items its characters own
// (their indexes counted from the stretch's start).
struct TextSlice {
    std::u16string text;
    std::vector<TextRun> characterRuns;
    std::vector<TextRun> paragraphRuns;
    std::vector<OwnedItemData> ownedItems;
};

class TextStory : public CPMUnknown<ITextModel> {
public:
    explicit TextStory(IPMUnknown* boss);
    ~TextStory() override;

    // ITextModel
    int32 TotalLength() const override { return static_cast<int32>(fText.size()); }
    IFrameList* QueryFrameList() const override;
    int32 GetPrimaryStoryThreadSpan() const override { return fThreads.empty() ? 0 : fThreads.front().span; }
    int32 GetStoryThreadCount() const override { return static_cast<int32>(fThreads.size()); }
    bool16 GetNthStoryThread(int32 n, TextIndex* start, int32* span) const override;
    int32 FindStoryThread(TextIndex at, TextIndex* start, int32* span) const override;
    ITextStoryThread* QueryStoryThread(TextIndex at) const override;
    bool16 GetStoryThreadCell(int32 n, UID* table, int32* row, int32* column) const override;
    UTF16TextChar GetChar(TextIndex at) const override;
    int32 CopyText(TextIndex start, int32 length, WideString* text) const override;
    IPMUnknown* QueryStrand(ClassID strandClass, PMIID iid) const override;
    bool16 IsThreadEnd(TextIndex at) const override;
    int32 CountParagraphs(TextIndex start, int32 length) const override;
    TextIndex GetParagraphStart(TextIndex at) const override;
    TextIndex GetParagraphEnd(TextIndex at) const override;
    IDataBase* GetStoryDataBase() const override;
    UID GetStoryUID() const override;
    int32 CountTables() const override;
    UID GetNthTableUID(int32 n) const override;
    bool16 FindParagraph(TextIndex at, TextIndex* start, int32* length) const override;

    // The state, read only.
    const std::u16string& Text() const { return fText; }
    const std::vector<ThreadRecord>& Threads() const { return fThreads; }
    const RunList& Runs(ClassID strand) const {
        return strand == kParaAttrStrandBoss ? fParagraphRuns : fCharacterRuns;
    }
    const std::vector<OwnedItemData>& OwnedItems() const { return fOwnedItems; }
    const UIDSequence& Frames() const { return fFrames; }
    // The frames it was laid into that still exist and still show it: what its frame list answers and
    // its file keeps.
    UIDSequence ShowingFrames() const;
    // The thread number of the thread that has a table cell's text; -1 for none.
    int32 FindCellThread(UID table, int32 row, int32 column) const;
    // The start index of thread n (the story's length for n past the last).
    TextIndex ThreadStart(int32 n) const;
    // The attributes text inserted at `at` takes: in the character strand the character's before it in
    // its thread (at a thread's start the one after it, less its data tag); in the paragraph strand those
    // of the paragraph it goes into, the character's at `at`.
    RunAttributes InsertionAttributes(ClassID strand, TextIndex at) const;
    // Whether a change of [start, start + length) lies in one thread: kSuccess, or the error that says
    // why not. `mayReachEnd`: the range may include its thread's closing character.
    ErrorCode CheckRange(TextIndex start, int32 length, bool mayReachEnd) const;
    // [start, start + length) of the paragraphs the range touches, in its thread.
    void WidenToParagraphs(TextIndex* start, int32* length) const;

    // The stretch [start, start + length) (clipped to the story).
    TextSlice Slice(TextIndex start, int32 length) const;

    // The edits, each undoable. Splice replaces [start, start + length) with `inserted` inside the
    // thread that holds `start`; the range must lie in one thread (CheckRange).
    void Splice(TextIndex start, int32 length, const TextSlice& inserted);
    // Adds threads before thread `n` (n from 1), with their text and runs.
    void InsertThreads(int32 n, const std::vector<ThreadRecord>& threads, const TextSlice& text);
    void RemoveThreads(int32 n, int32 count);
    // Moves the rows of the table's cell threads from row `from` on by `delta`.
    void ShiftTableRows(UID table, int32 from, int32 delta);
    // The owned item at `item.at`, whose character is already in place.
    void AddOwnedItem(const OwnedItemData& item);
    void AddFrame(UID frame);
    // A frame-list entry at `position` of the frames it was laid into (-1: at the end).
    void InsertFrame(UID frame, int32 position);
    void RemoveFrame(UID frame);
    // A new story's state: `text` and its closing character, runs without overrides.
    void Initialize(const std::u16string& text);

    // Refuses, with `problem` naming the field, a story whose threads, runs and owned items do not
    // tile its text.
    bool CheckStructure(std::string* problem) const;

    void ReadWrite(IPMStream* stream, ImplementationID);
    // The state ReadWrite would write of `from` and read back, references through `map`; the runs' local
    // overrides are shared, as runs share them (they never change). False, changing nothing, for a
    // damaged story or overrides that hold a reference `map` turns: those go through the stream.
    bool CopyFrom(const TextStory& from, UIDMap* map);

private:
    // Reads the strand views kept.
    friend void FetchStoryStep(const IPMUnknown* boss, int step);

    // The raw edits the undoable ones and their deltas make.
    void DoSplice(TextIndex start, int32 length, const TextSlice& inserted);
    void DoInsertThreads(int32 n, const std::vector<ThreadRecord>& threads, const TextSlice& text);
    void DoRemoveThreads(int32 n, int32 count);
    void DoShiftTableRows(UID table, int32 from, int32 delta);
    void DoInsertOwned(const OwnedItemData& item);
    void DoRemoveOwned(TextIndex at);
    void Reset(const std::u16string& text);
    // Lets go of the strand views kept. A scan reads many stories without changing them and asks each
    // for its strands again at the next scan; a story whose text is edited, as a merge fills its links,
    // keeps none, so that the stories of a large merge do not each hold views nobody asks for again.
    void LetGoOfKeptViews();

    std::u16string fText;
    std::vector<ThreadRecord> fThreads;
    RunList fCharacterRuns;
    RunList fParagraphRuns;
    std::vector<OwnedItemData> fOwnedItems; // in text order
    UIDSequence fFrames;
    // What a read found wrong; the document check refuses the file with it.
    std::string fDamage;
    // The strand views handed out, one for each strand class, made on the first question and kept
    // until the text is edited (LetGoOfKeptViews): a scan asks every story for its strands. A kept view
    // does not hold the story, or neither would ever go; the story detaches its views when it goes, and
    // a view still held elsewhere then answers as a view of no story.
    mutable IPMUnknown* fStrandViews[4] = {};
};

// A view of the story's n-th thread (counted); null outside its threads.
ITextStoryThread* QueryThreadView(const TextStory& story, int32 n);
// The story behind a text model of this host; null for anything else.
TextStory* GetTextStory(const IPMUnknown* face);
// The same for a text model already in hand. Every story of this host is a TextStory itself, told
// by its type at the cost of a comparison; anything else is asked.
inline TextStory* AsTextStory(ITextModel* model) {
    if (!model)
        return nullptr;
    return typeid(*model) == typeid(TextStory) ? static_cast<TextStory*>(model)
                                               : dynamic_cast<TextStory*>(model);
}
// Has the processor fetch one step of what a walk that scans the story at `boss` (a boss as a
// database's table holds it, its implementations fetched already) reads: 0 the story; 1 its threads,
// strand views and run blocks; 2 the views' bosses and the first runs; 3 those runs' overrides. Each
// step reads only what the steps before fetched, so a caller that takes several stories a step further
// at a time has their fetches overlap. Makes nothing; does nothing for a boss that is no story or whose
// story was not read yet.
void FetchStoryStep(const IPMUnknown* boss, int step);
constexpr int kStoryFetchSteps = 1 + RunList::kFetchSteps;
// Refuses a story, table or text frame whose parts disagree: threads, runs and owned items that do not
// tile the text, an owned table that does not name the story, a cell without a thread.
bool CheckTextStructure(const PersistentDataBase& database, UID uid, std::string* problem);
} // namespace host

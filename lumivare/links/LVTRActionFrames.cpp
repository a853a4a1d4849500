/*
 * Gathers the criteria-and-actions records of a story's text frames for the merge, and deletes
 * table rows that meet a variable table's own criteria. CollectActionFrames refills the pending
 * list for one story and AppendPendingActionFrames adds it to the merge list, so the append has to
 * come before the next collect. Both lists and the alert flag are file-wide state that outlives a
 * call. The table side decodes each table's record and hands it to a VarTableWalk, which joins
 * neighbouring matching rows into runs and applies the record's first action to each run.
 */
#include "links/LVTRActionFrames.h"

#include "IDataBase.h"
#include "IFrameList.h"
#include "ITableCommands.h"
#include "ITableModel.h"
#include "ITextColumnFrame.h"
#include "ITextModel.h"
#include "ITextStoryThread.h"
#include "InterfacePtr.h"
#include "UnicodeClass.h"
#include "WideString.h"
#include "links/LVTRTableChanged.h"
#include "links/LVTRTextRangeHelpers.h"

namespace {
std::vector<ActionFrameEntry> gPendingActionFrames;
std::vector<ActionFrameEntry> gMergeActionFrames;
// An undecodable record is read in every round of every chunk: one alert per merge is enough.
bool gBadRecordAlerted = false;

// The page items of the story's frames, in frame-list order; the columns of one item give one entry.
int32 StoryFrameItems(ITextModel* story, std::vector<UIDRef>* items) {
    // Without a frame list or a database the answer is 0 with no items, which the caller takes as
    // a story without action frames.
    InterfacePtr<IFrameList> frames(story->QueryFrameList());
    IDataBase* database = story->GetStoryDataBase();
    if (!frames || !database)
        return 0;
    UID previous = kInvalidUID;
    for (int32 i = 0; i < frames->GetFrameCount(); ++i) {
        InterfacePtr<ITextColumnFrame> column(static_cast<ITextColumnFrame*>(
            database->Instantiate(frames->GetNthFrameUID(i), IID_ITEXTCOLUMNFRAME)));
        if (!column)
            return 1;
        const UID item = column->GetGraphicFrameUID();
        // Compares with the preceding column alone, so it relies on the columns of one item
        // following each other.
        if (item == previous)
            continue;
        previous = item;
        if (item != kInvalidUID)
            items->push_back(UIDRef(database, item));
    }
    return 0;
}
} // namespace

int32 CollectActionFrames(ITextModel* story, int16 append, int32* count) {
    // Cleared before the null test, so that a null story leaves no entries of an earlier one
    // behind.
    gPendingActionFrames.clear();
    if (!story)
        return 0;
    std::vector<UIDRef> items;
    const int32 walked = StoryFrameItems(story, &items);
    if (walked != 0)
        return walked;
    for (const UIDRef& item : items) {
        ActionFrameEntry entry;
        entry.frame = item;
        // The count tells a decoding failure from a manager error, as both can come back as 1; it
        // also catches a missing member, which comes back as 0.
        const uint32 failures = CountAttrRecordDecodeFailures();
        const int32 read = GetActionFrameAttrRec(item, &entry.record, gBadRecordAlerted ? 0 : 1);
        if (CountAttrRecordDecodeFailures() != failures) {
            // Counts as no record: the story's other frames still count.
            gBadRecordAlerted = true;
            continue;
        }
        if (read != 0)
            return read;
        // An answer of 0 with a status other than 0 means the frame holds no record.
        if (entry.record.status != 0)
            continue;
        if (count)
            ++*count;
        if (append)
            gPendingActionFrames.push_back(std::move(entry));
    }
    return 0;
}

int16 AppendPendingActionFrames() {
    // Copies the entries: they stay pending until the next collect or clear, and a second append
    // before then repeats them in the merge list.
    gMergeActionFrames.insert(gMergeActionFrames.end(), gPendingActionFrames.begin(),
                              gPendingActionFrames.end());
    return 0;
}

std::vector<ActionFrameEntry>& MergeActionFrames() {
    return gMergeActionFrames;
}

void ClearActionFrameLists() {
    gPendingActionFrames.clear();
    gMergeActionFrames.clear();
}

void ResetActionFrameAlerts() {
    gBadRecordAlerted = false;
}

bool IsBlankText(const WideString& text) {
    // Empty text counts as blank, since the loop finds nothing against it.
    const std::u16string& units = text.GetUTF16();
    for (size_t i = 0; i < units.size(); ++i) {
        UTF32TextChar c = units[i];
        // A surrogate pair is joined before the test: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
        // 0x1F600. A surrogate without its partner is tested as it stands.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        if (!UnicodeClass::IsWhiteSpace(c))
            return false;
    }
    return true;
}

namespace {
bool Contains(const WideString& text, const PMString& arg) {
    return PMString(text, PMString::kNoTranslate).IndexOfString(arg) >= 0;
}
} // namespace

// These codes are not those of TestCell: 3 tests for blank text here but looks for the argument
// there. An unknown code never hits.
bool ActionFrameCriterionHits(const CritActionItem& criterion, const WideString& text) {
    switch (criterion.item) {
    case 1:
    case 3:
        return IsBlankText(text);
    case 2:
        return Contains(text, criterion.arg);
    default:
        return false;
    }
}

namespace {
// With kAny one hit in one cell makes the row match; with kAll no test in the row may count as a
// miss.
enum class RowMode { kAny, kAll };

// One criterion on one cell: whether it hits, whether it counts as a miss for the all mode, and the
// mode it sets.
struct CellTest {
    bool hit;
    bool allMiss;
    RowMode mode;
};

// Codes 1 and 2 test for blank text, 3 and 4 for the argument, the odd ones setting the all mode
// and the even ones the any mode. Codes 5 and 6 hit on blank text yet always count as a miss, so a
// row cannot match if a later criterion sets the all mode.
CellTest TestCell(const CritActionItem& criterion, const WideString& text) {
    switch (criterion.item) {
    case 1:
        return {IsBlankText(text), !IsBlankText(text), RowMode::kAll};
    case 2:
        return {IsBlankText(text), !IsBlankText(text), RowMode::kAny};
    case 3:
    case 4: {
        const bool hit = Contains(text, criterion.arg);
        return {hit, !hit, criterion.item == 3 ? RowMode::kAll : RowMode::kAny};
    }
    case 5:
    case 6:
        return {IsBlankText(text), true, RowMode::kAny};
    default:
        return {false, true, RowMode::kAny};
    }
}

// Walks one variable table's body rows upward and deletes the runs of matching rows its first action
// names.
class VarTableWalk {
public:
    VarTableWalk(ITableModel* table, const VarTableAttrRec& record) : fTable(table), fRecord(record) {
        ReadBodyRows();
    }

    // Goes upward so that deleting a run below leaves the numbers of the rows still to visit
    // unchanged. A row is judged when an anchor cell of another row is reached, the last one after
    // the loop.
    int16 Run(ITextModel* model) {
        bool complete = true;
        for (int32 row = fFirstBody + fBodyCount - 1; row >= fFirstBody && complete; --row) {
            for (int32 column = fTable->GetTotalCols() - 1; column >= 0; --column) {
                const GridAddress cell(row, column);
                // Merged-over cells are skipped. A row without an anchor is not judged, but lies
                // inside the run when the rows around it match.
                if (!fTable->IsAnchor(cell))
                    continue;
                if (row != fRow && !CompleteRow())
                    return 1;
                fRow = row;
                WideString text;
                if (!CellText(model, cell, &text)) {
                    complete = false;
                    break;
                }
                for (const CritActionItem& criterion : fRecord.critList) {
                    const CellTest test = TestCell(criterion, text);
                    fAnyHit = fAnyHit || test.hit;
                    fAllHit = fAllHit && !test.allMiss;
                    // The last criterion decides the mode. Code 1 followed by 4 with "n/a" matches
                    // a row with one cell blank or holding "n/a"; in the opposite order each cell
                    // would have to be both, so no row matches.
                    fMode = test.mode;
                }
            }
        }
        // CompleteRow leaves a run that includes the last judged row open, so it is acted on here.
        if (!CompleteRow() || ActOnRun() != 0)
            return 1;
        return complete ? 0 : 1;
    }

private:
    // Read again before each deletion: a run deleted below changes the count.
    void ReadBodyRows() {
        // With 8 rows, 1 of them header and 1 footer, the first body row is 1 and the count 6.
        InterfacePtr<ITableCommands> rows(fTable, UseDefaultIID());
        fFirstBody = rows ? rows->GetHeaderRowCount() : 0;
        fBodyCount = fTable->GetTotalRows() - fFirstBody - (rows ? rows->GetFooterRowCount() : 0);
    }

    bool CellText(ITextModel* model, const GridAddress& cell, WideString* text) const {
        InterfacePtr<ITextStoryThread> thread(fTable->QueryTextStoryThread(fTable->GetGridID(cell)));
        if (!thread)
            return false;
        int32 span = 0;
        // An empty cell has a span of 1, its return; the text then stays empty and counts as
        // blank.
        const TextIndex start = thread->GetTextStart(&span);
        // The thread's closing return is none of the cell's text.
        if (span > 1)
            CopyTextRange(nullptr, model, start, start + span - 1, text);
        return true;
    }

    // Judges the current row (none yet: nothing); a row that does not match acts on the run above it.
    bool CompleteRow() {
        if (fRow < 0)
            return true;
        const bool matches = fMode == RowMode::kAll ? fAllHit : fAnyHit;
        if (matches) {
            // The run grows upward: row 5 sets both ends to 5, then row 4 moves the start to 4.
            fRunEnd = fRunStart >= 0 ? fRunEnd : fRow;
            fRunStart = fRow;
        } else if (ActOnRun() != 0) {
            return false;
        }
        fAllHit = true;
        fAnyHit = false;
        fRow = -1;
        return true;
    }

    int32 ActOnRun() {
        if (fRunStart < 0)
            return 0;
        const int32 start = fRunStart;
        const int32 end = fRunEnd;
        // Closed before the action is judged, so that a run left in place is not considered again.
        fRunStart = fRunEnd = -1;
        ReadBodyRows();
        const int32 action = fRecord.actionList.empty() ? 0 : fRecord.actionList[0].item;
        const bool atTop = start == fFirstBody;
        const bool atBottom = end == fFirstBody + fBodyCount - 1;
        // Action 1 needs the run at the top of the body, 2 at the bottom, 3 at either end, 4
        // anywhere; other codes delete nothing. With body rows 1 to 6 and action 2, rows 5 to 6 go
        // and rows 3 to 4 stay.
        const bool deleted = (action == 1 && atTop) || (action == 2 && atBottom) ||
                             (action == 3 && (atTop || atBottom)) || action == 4;
        if (!deleted)
            return 0;
        InterfacePtr<ITableCommands> commands(fTable, UseDefaultIID());
        if (!commands)
            return 1;
        // A run covering the whole body takes the table with it, header and footer rows included.
        const int32 result = atTop && end - start + 1 == fBodyCount
                                 ? commands->DeleteTable()
                                 : commands->DeleteRows(start, end - start + 1);
        if (result != 0)
            return 1;
        SetTableChanged(1);
        return 0;
    }

    // Table and record are borrowed and must outlive the walk.
    ITableModel* fTable;
    const VarTableAttrRec& fRecord;
    int32 fFirstBody = 0;
    int32 fBodyCount = 0;
    int32 fRow = -1;
    int32 fRunStart = -1;
    int32 fRunEnd = -1;
    RowMode fMode = RowMode::kAny;
    bool fAllHit = true;
    bool fAnyHit = false;
};

int16 ApplyVarTable(ITableModel* table) {
    VarTableAttrRec record;
    const int32 read = GetVarTableAttrRec(table, &record);
    if (read != 0)
        return static_cast<int16>(read);
    if (record.status != 0)
        return 0;
    InterfacePtr<ITableTextContainer> container(table, UseDefaultIID());
    InterfacePtr<ITextModel> model(container ? container->QueryTextModel() : nullptr);
    if (!model)
        return 1;
    return VarTableWalk(table, record).Run(model.get());
}
} // namespace

int16 ApplyVarTables(ITextModel* model) {
    IDataBase* database = model ? model->GetStoryDataBase() : nullptr;
    if (!database)
        return 0;
    // Gathered before the first walk, because a walk may delete its table and so change the
    // story's table count.
    std::vector<UID> tables;
    for (int32 n = 0; n < model->CountTables(); ++n)
        tables.push_back(model->GetNthTableUID(n));
    for (auto uid = tables.rbegin(); uid != tables.rend(); ++uid) {
        InterfacePtr<ITableModel> table(
            static_cast<ITableModel*>(database->Instantiate(*uid, IID_ITABLEMODEL)));
        if (!table)
            return 1;
        const int16 applied = ApplyVarTable(table.get());
        if (applied != 0)
            return applied;
    }
    return 0;
}

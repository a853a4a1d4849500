// Variable tables applied to a story: runs of matching body rows deleted by the first action, the whole
// table when the run is all its body rows, header and footer rows left alone, the "all" and "any" modes,
// and the story's tables taken from the last to the first.
#include "HostDocumentFiles.h"
#include "ITableCommands.h"
#include "ITableModel.h"
#include "ITextStoryThread.h"
#include "InProgramLumivare.h"
#include "TextBuilding.h"
#include "links/LVTRActionFrames.h"
#include "links/LVTRAttributeRecords.h"
#include "links/LVTRTableChanged.h"

#include <string>
#include <vector>

namespace {
using namespace text_building;

using Rows = std::vector<std::vector<std::string>>;

// Each test starts with a story holding "ab", puts tables with a criterion and an action into it,
// runs ApplyVarTables and reads the cells back. AddVarTable writes the cells and the attribute
// record; TableRows returns what is left in the same Rows shape, so expected and actual tables
// compare directly. The table-changed flag lives outside the fixture, so SetUp clears it before a
// test reads it. A result of 0 from ApplyVarTables means that nothing failed, even when no row was
// deleted.
class VarTables : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        fDocument = host::DocumentFile::New(host::NewDocumentSettings());
        ASSERT_NE(fDocument, nullptr);
        fDataBase = GetDataBase(fDocument);
        const UID frame =
            host::AddTextFrame(UIDRef(fDataBase, FirstSpread(fDocument)), PMRect{0, 0, 400, 400});
        fStory = Story(fDocument, host::GetTextFrameStory(fDataBase, frame));
        // The letters stand on both sides of position 1, where tables go in, so finding "ab" again
        // later shows that the anchor went and the text around it stayed.
        ASSERT_EQ(Insert(fStory.get(), 0, "ab"), kSuccess);
        SetTableChanged(0);
    }
    void TearDown() override {
        // The member would otherwise hold the story until the fixture is destroyed, which is after
        // the base class has torn down.
        fStory.reset();
        InProgramLumivare::TearDown();
    }
    // A table at `at` of the story's own thread holding the rows' texts, a variable table of the
    // criterion and the action.
    UID AddVarTable(TextIndex at, const Rows& rows, int32 criterion, const std::string& arg, int32 action) {
        // The first row sets the column count, so `rows` may not be empty and no later row may be
        // shorter than the first.
        const UID uid = host::AddTable(fStory.get(), at, static_cast<int32>(rows.size()),
                                       static_cast<int32>(rows[0].size()));
        InterfacePtr<ITableModel> table(fDataBase, uid, UseDefaultIID());
        for (int32 row = static_cast<int32>(rows.size()) - 1; row >= 0; --row)
            for (int32 column = static_cast<int32>(rows[0].size()) - 1; column >= 0; --column) {
                const std::string& text = rows[static_cast<size_t>(row)][static_cast<size_t>(column)];
                // The thread's start is asked for right before the insertion, because text put
                // into one cell moves whatever follows it in the story.
                InterfacePtr<ITextStoryThread> thread(
                    table->QueryTextStoryThread(table->GetGridID(GridAddress(row, column))));
                if (!text.empty()) {
                    EXPECT_EQ(Insert(fStory.get(), thread->GetTextStart(nullptr), text), kSuccess);
                }
            }
        VarTableAttrRec record;
        CritActionItem criterionItem;
        criterionItem.item = criterion;
        criterionItem.arg = PMString::FromUTF8(arg, PMString::kNoTranslate);
        record.critList.push_back(criterionItem);
        CritActionItem actionItem;
        actionItem.item = action;
        record.actionList.push_back(actionItem);
        EXPECT_EQ(SetVarTableAttrRec(table.get(), &record), 0);
        return uid;
    }
    // The table's cells, row by row, or "gone".
    Rows TableRows(UID uid) const {
        // A deleted table has no model to query, so the UID is tested first.
        if (!fDataBase->IsValidUID(uid))
            return {{"gone"}};
        InterfacePtr<ITableModel> table(fDataBase, uid, UseDefaultIID());
        Rows rows;
        for (int32 row = 0; row < table->GetTotalRows(); ++row) {
            rows.emplace_back();
            for (int32 column = 0; column < table->GetTotalCols(); ++column) {
                InterfacePtr<ITextStoryThread> thread(
                    table->QueryTextStoryThread(table->GetGridID(GridAddress(row, column))));
                int32 span = 0;
                const TextIndex start = thread->GetTextStart(&span);
                WideString text;
                // The span counts one character more than the cell's text, the thread's end, so a
                // blank cell has a span of 1 and copies nothing.
                fStory->CopyText(start, span - 1, &text);
                rows.back().push_back(text.GetUTF8String());
            }
        }
        return rows;
    }

    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
    InterfacePtr<ITextModel> fStory;
};

// Counted from 0, rows 3 and 4 form the blank run, a lone space being as blank as no text. Row 5
// has text in one cell, which ends the run when the criterion wants the whole row blank.
const Rows kSeven = {{"0", "a"}, {"1", "b"}, {"2", "c"}, {"", ""}, {" ", ""}, {"5", ""}, {"6", "g"}};
} // namespace

TEST_F(VarTables, RunsOfMatchingRowsGoByTheFirstAction) {
    struct Case {
        const char* name;
        int32 criterion;
        const char* arg;
        int32 action;
        Rows rows;
        Rows left;
    };
    // Rows 0, 2 and 4 are blank, three runs of one row. Action 1 takes row 0, action 2 takes row
    // 4, action 3 takes both, and row 2 stays because it touches neither end. Under criterion 2
    // rows 0, 1, 2 and 4 have a blank cell, so action 4 leaves {"y", "z"}.
    const Rows blankEnds = {{"", ""}, {"x", ""}, {"", " "}, {"y", "z"}, {"", ""}};
    const Case cases[] = {
        {"blank rows 3 and 4 in the middle, always",
         1,
         "",
         4,
         kSeven,
         {{"0", "a"}, {"1", "b"}, {"2", "c"}, {"5", ""}, {"6", "g"}}},
        {"the same run from the top only", 1, "", 1, kSeven, kSeven},
        {"from the top", 1, "", 1, blankEnds, {{"x", ""}, {"", " "}, {"y", "z"}, {"", ""}}},
        {"at the bottom", 1, "", 2, blankEnds, {{"", ""}, {"x", ""}, {"", " "}, {"y", "z"}}},
        {"top or bottom", 1, "", 3, blankEnds, {{"x", ""}, {"", " "}, {"y", "z"}}},
        {"any blank cell", 2, "", 4, blankEnds, {{"y", "z"}}},
        {"every cell contains",
         3,
         "no",
         4,
         {{"no a", "no b"}, {"no c", "d"}, {"e", "f"}},
         {{"no c", "d"}, {"e", "f"}}},
        {"a cell contains", 4, "no", 4, {{"no a", "b"}, {"c", "d"}, {"e", "no"}}, {{"c", "d"}}},
        {"blank, never all", 5, "", 4, {{"", ""}, {"x", "y"}}, {{"x", "y"}}},
        {"code 0 never hits", 0, "", 4, {{"", ""}, {"x", "y"}}, {{"", ""}, {"x", "y"}}},
        {"another action deletes nothing", 1, "", 7, blankEnds, blankEnds},
        {"every body row blank: the table goes", 1, "", 4, {{"", ""}, {" ", ""}}, {{"gone"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UID table = AddVarTable(1, c.rows, c.criterion, c.arg, c.action);
        // Cleared after the table is built, so the flag read below can come from the application
        // alone.
        SetTableChanged(0);
        EXPECT_EQ(ApplyVarTables(fStory.get()), 0);
        EXPECT_EQ(TableRows(table), c.left);
        EXPECT_EQ(GetTableChanged(), c.left == c.rows ? 0 : 1);
        if (fDataBase->IsValidUID(table)) {
            // A table that survived is removed here, so the next case again finds "ab" with no
            // other table in it.
            InterfacePtr<ITableCommands> commands(fDataBase, table, UseDefaultIID());
            ASSERT_EQ(commands->DeleteTable(), kSuccess);
        }
        EXPECT_EQ(StoryText(fStory.get()), "ab") << "the anchor went with the table";
    }
}

TEST_F(VarTables, HeaderAndFooterRowsNeverJoinARun) {
    // The header and footer are blank too and would match if they were looked at. Of the body rows
    // 1 to 3, the blank ones at both ends go, so five rows become three.
    const UID uid = AddVarTable(1, {{"", ""}, {"", ""}, {"x", ""}, {"", ""}, {"", ""}}, 1, "", 3);
    InterfacePtr<ITableCommands> rows(fDataBase, uid, UseDefaultIID());
    ASSERT_TRUE(rows->SetHeaderFooterRows(1, 1));
    EXPECT_EQ(ApplyVarTables(fStory.get()), 0);
    EXPECT_EQ(TableRows(uid), (Rows{{"", ""}, {"x", ""}, {"", ""}}));

    // Body rows all blank between a header and a footer: the whole table goes.
    const UID second = AddVarTable(1, {{"h", ""}, {"", ""}, {"f", ""}}, 1, "", 4);
    InterfacePtr<ITableCommands> secondRows(fDataBase, second, UseDefaultIID());
    ASSERT_TRUE(secondRows->SetHeaderFooterRows(1, 1));
    // Released beforehand because the application deletes this table.
    secondRows.reset();
    EXPECT_EQ(ApplyVarTables(fStory.get()), 0);
    EXPECT_EQ(TableRows(second), (Rows{{"gone"}}));
}

TEST_F(VarTables, TheLastTableOfAStoryIsAppliedFirstAndAFailedDeletionEndsTheStory) {
    // The later table's run cannot go: a merged cell reaches across its edge. The earlier table, all
    // blank, would go if it came first.
    const UID first = AddVarTable(1, {{"", ""}}, 1, "", 4);
    const UID second = AddVarTable(3, {{"", ""}, {"", ""}, {"x", ""}}, 1, "", 4);
    // The area covers rows 1 and 2 of column 1. The blank run is rows 0 and 1, so the merged cell
    // lies half inside it.
    ASSERT_TRUE(host::MergeTableCells(fDataBase, second, GridArea(1, 1, 3, 2)));
    InterfacePtr<ITableModel> firstModel(fDataBase, first, UseDefaultIID());
    InterfacePtr<ITableModel> secondModel(fDataBase, second, UseDefaultIID());
    ASSERT_LT(firstModel->GetAnchorIndex(), secondModel->GetAnchorIndex());
    firstModel.reset();
    secondModel.reset();
    EXPECT_EQ(ApplyVarTables(fStory.get()), 1);
    // The blank row is still there, so the story's work stopped at the later table.
    EXPECT_EQ(TableRows(first), (Rows{{"", ""}}));
    EXPECT_EQ(GetTableChanged(), 0);

    // Without the merged cell the later table loses its run, then the earlier one goes.
    InterfacePtr<ITableCommands> commands(fDataBase, second, UseDefaultIID());
    ASSERT_EQ(commands->DeleteTable(), kSuccess);
    commands.reset();
    // Here the blank row 0 can go by itself. The first table is untouched since the failed run, so
    // both are handled in one application.
    const UID third = AddVarTable(3, {{"", ""}, {"x", ""}}, 1, "", 4);
    EXPECT_EQ(ApplyVarTables(fStory.get()), 0);
    EXPECT_EQ(TableRows(first), (Rows{{"gone"}}));
    EXPECT_EQ(TableRows(third), (Rows{{"x", ""}}));
    EXPECT_EQ(GetTableChanged(), 1);
}

// The decisions of a row drag in the rule dialogs' lists: which drags start, which drops move what
// where, and the two alerts that keep the builder's default condition last.
#include "ui/conditions/ConditionDragDrop.h"
#include "InProgramGavelin.h"
#include "UIScript.h"

#include <gtest/gtest.h>

#include <string>

namespace {
class RowDrag : public InProgramGavelin {
protected:
    void SetUp() override { StartWithGavelin(); }
};

TEST_F(RowDrag, DragsStartFromASelectedRowThatIsNotAKeptLastRow) {
    EXPECT_TRUE(StartRowDrag(true, 0, 3));
    EXPECT_TRUE(StartRowDrag(false, 2, 3)) << "the editor's lists keep no row last";
    EXPECT_FALSE(StartRowDrag(true, -1, 3)) << "no selection, no drag, no alert";
    host::UIScript::ExpectAlert("The Default Condition cannot be moved.", "OK");
    EXPECT_FALSE(StartRowDrag(true, 2, 3));
    EXPECT_EQ(RowDragCursor(1), 373);
    EXPECT_EQ(RowDragCursor(2), 371);
    EXPECT_EQ(RowDragCursor(0), 0);
}

TEST_F(RowDrag, DropsMoveTheRowToItsNewIndexAndNeverBelowAKeptLastRow) {
    struct Case {
        bool keepLast;
        int32 from, before;
        bool moves;
        int32 to;
    } cases[] = {
        {true, 0, 2, true, 1},   // just above the default row: the last ordinary place
        {true, 1, 0, true, 0},   // upwards
        {true, 1, 1, true, 1},   // onto itself: a move that changes nothing
        {true, 0, -1, false, 0}, // outside the list
        {true, 0, 7, false, 0},  // beyond the rows
        {false, 0, 3, true, 2},  // below the last row of a list that keeps none
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " before " + std::to_string(c.before));
        RulesRowMove move{-9, -9};
        EXPECT_EQ(DropRow(c.keepLast, c.from, c.before, 3, &move), c.moves);
        if (c.moves) {
            EXPECT_EQ(move.from, c.from);
            EXPECT_EQ(move.to, c.to);
        }
    }
    host::UIScript::ExpectAlert("A condition cannot be moved below the Default Condition.", "OK");
    EXPECT_FALSE(DropRow(true, 0, 3, 3, nullptr));
}
} // namespace

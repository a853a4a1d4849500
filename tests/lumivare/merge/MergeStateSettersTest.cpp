// The setters and steppers the module interface and the data preview move the merge state with, and
// the link key table.
#include "merge/MergeStateSetters.h"
#include "data/access/MergeState.h"
#include "walkers/callbacks/counting/LinkKeyTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {
// The extremes go in as arguments because index arithmetic overflows on them: a cursor of 4 plus
// kMaxInt, or kMinInt less 1, does not fit an int32.
constexpr int32 kMinInt = std::numeric_limits<int32>::min();
constexpr int32 kMaxInt = std::numeric_limits<int32>::max();

// The setters and the link key functions work on the one global gMergeState, so it is put back to
// its load values before and after each test, and no test depends on what another left. Both
// groups of tests use this fixture under alias names, which gives each its own suite name in the
// test output.
class MergeStateTest : public ::testing::Test {
protected:
    void SetUp() override { InitMergeState(); }
    void TearDown() override { InitMergeState(); }
};

using MergeStateSetters = MergeStateTest;

// A call that is refused answers 0 and leaves the cursor where it was.
struct CursorCase {
    std::string call;
    // Held as a function so that the call runs only after the loop has set the state up for its
    // case.
    std::function<int32()> run;
    int32 result;
    // A zero-based position, while the setters take one-based record numbers: record 9 is position
    // 8.
    int32 cursor;
};

// SetRecordCursor is bounded by the merge list, the other calls by the preview range. From
// position 4, two steps forward reach 6, the last position of the range, and a third would reach 7
// and is refused whole, not cut short. The CanStep calls answer as the steps do but leave the
// cursor at 4.
TEST_F(MergeStateSetters, CursorMovesOnlyInsideItsRange) {
    // Merge list of 9 records; preview range 3..7, i.e. positions 2 ..< 7; cursor at 4.
    const std::vector<CursorCase> cases = {
        {"SetRecordCursor(1)", [] { return SetRecordCursor(1); }, 1, 0},
        {"SetRecordCursor(9)", [] { return SetRecordCursor(9); }, 1, 8},
        {"SetRecordCursor(0)", [] { return SetRecordCursor(0); }, 0, 4},
        {"SetRecordCursor(10)", [] { return SetRecordCursor(10); }, 0, 4},
        {"SetRecordCursor(min)", [] { return SetRecordCursor(kMinInt); }, 0, 4},
        {"GoToPreviewRecord(3)", [] { return GoToPreviewRecord(3); }, 1, 2},
        {"GoToPreviewRecord(7)", [] { return GoToPreviewRecord(7); }, 1, 6},
        {"GoToPreviewRecord(2)", [] { return GoToPreviewRecord(2); }, 0, 4},
        {"GoToPreviewRecord(8)", [] { return GoToPreviewRecord(8); }, 0, 4},
        {"GoToPreviewRecord(min)", [] { return GoToPreviewRecord(kMinInt); }, 0, 4},
        {"StepPreviewRecordForward(2)", [] { return StepPreviewRecordForward(2); }, 1, 6},
        {"StepPreviewRecordForward(3)", [] { return StepPreviewRecordForward(3); }, 0, 4},
        {"StepPreviewRecordForward(max)", [] { return StepPreviewRecordForward(kMaxInt); }, 0, 4},
        {"StepPreviewRecordBack(2)", [] { return StepPreviewRecordBack(2); }, 1, 2},
        {"StepPreviewRecordBack(3)", [] { return StepPreviewRecordBack(3); }, 0, 4},
        {"StepPreviewRecordBack(min)", [] { return StepPreviewRecordBack(kMinInt); }, 0, 4},
        {"CanStepPreviewRecordForward(2)", [] { return CanStepPreviewRecordForward(2); }, 1, 4},
        {"CanStepPreviewRecordForward(3)", [] { return CanStepPreviewRecordForward(3); }, 0, 4},
        {"CanStepPreviewRecordBack(2)", [] { return CanStepPreviewRecordBack(2); }, 1, 4},
        {"CanStepPreviewRecordBack(3)", [] { return CanStepPreviewRecordBack(3); }, 0, 4},
    };
    for (const CursorCase& c : cases) {
        SCOPED_TRACE(c.call);
        // Set again for each case, since an accepted call moves the cursor and the next case
        // counts from 4.
        gMergeState.mergeRecordCount = 9;
        gMergeState.firstRecord = 3;
        gMergeState.lastRecord = 7;
        gMergeState.recordCursor = 4;
        EXPECT_EQ(c.run(), c.result);
        EXPECT_EQ(gMergeState.recordCursor, c.cursor);
    }
}

// N-up fills recordsPerPage times chunkSize slots, here 3 * 4 = 12, and the three stack modes
// count a single slot. Any other mode tried here, 2 or 0, keeps the total it had, while slotsDone
// goes back to 0 in each case.
TEST_F(MergeStateSetters, ResetPreviewProgressSetsTheSlotsOfEachMode) {
    const struct {
        ImpositionMode mode;
        int32 totalSlots;
    } cases[] = {
        {kImposeNUp, 12}, {kImposeCutAndStack, 1}, {kImposeStackRange, 1}, {kImposeStackSubset, 1}, {2, 77},
        {0, 77},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        gMergeState.impositionMode = c.mode;
        gMergeState.recordsPerPage = 3;
        gMergeState.chunkSize = 4;
        // 77 and 5 match no computed result, so a field that was not written can be told from one
        // that was.
        gMergeState.totalSlots = 77;
        gMergeState.slotsDone = 5;
        EXPECT_EQ(ResetPreviewProgress(), 1);
        EXPECT_EQ(gMergeState.totalSlots, c.totalSlots);
        EXPECT_EQ(gMergeState.slotsDone, 0);
    }
}

// The two setters treat a bad value differently. SetTotalSlots accepts 25 and stores the record
// count of 10, still answering 1; SetRecordsPerPage refuses anything below 1, answers 0 and keeps
// the old value.
TEST_F(MergeStateSetters, TotalSlotsAreCappedAtTheRecordCountAndAPageHoldsARecord) {
    gMergeState.mergeRecordCount = 10;
    EXPECT_EQ(SetTotalSlots(4), 1);
    EXPECT_EQ(gMergeState.totalSlots, 4);
    EXPECT_EQ(SetTotalSlots(25), 1);
    EXPECT_EQ(gMergeState.totalSlots, 10);

    EXPECT_EQ(SetRecordsPerPage(2), 1);
    // Zero is the nearest refused value; the 2 stored before must survive each refusal.
    for (int32 refused : {0, -3, kMinInt}) {
        EXPECT_EQ(SetRecordsPerPage(refused), 0) << refused;
        EXPECT_EQ(gMergeState.recordsPerPage, 2);
    }
}

// Each plain setter writes its own field and no other.
TEST_F(MergeStateSetters, EachSetterWritesItsOwnField) {
    // Each row pairs a setter with a pointer to the member it must write. The inner loop reads the
    // fields of all rows after each call, so a new row also widens the check on the others.
    const struct {
        const char* name;
        std::function<int32()> set;
        int32 MergeState::*field;
    } cases[] = {
        {"SetSlotsDone", [] { return SetSlotsDone(41); }, &MergeState::slotsDone},
        {"SetStackStart", [] { return SetStackStart(41); }, &MergeState::stackStart},
        {"SetStackEnd", [] { return SetStackEnd(41); }, &MergeState::stackEnd},
        {"SetChunkSize", [] { return SetChunkSize(41); }, &MergeState::chunkSize},
        {"SetRecordsPerPage", [] { return SetRecordsPerPage(41); }, &MergeState::recordsPerPage},
        {"SetRangeMode", [] { return SetRangeMode(41); }, &MergeState::impositionMode},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the 41 of the previous row would still stand in its field and fail the
        // check for 0. The check relies on InitMergeState loading 0 into the fields listed.
        InitMergeState();
        EXPECT_EQ(c.set(), 1);
        for (const auto& other : cases)
            EXPECT_EQ(gMergeState.*other.field, other.field == c.field ? 41 : 0) << other.name;
    }
    // Kept out of the table because it is tried with 1 and not 41. The value lands in
    // warnMissingValues, which its name does not tell.
    EXPECT_EQ(SetRangeWarningFlag(1), 1);
    EXPECT_EQ(gMergeState.warnMissingValues, 1);
}

using LinkKeyTable = MergeStateTest;

// Reads up to the first 0. That works because 0 is refused as a key and because an index past the
// end also answers 0, so the loop ends on a full table too. Negative keys do not stop it.
std::vector<int32> Keys() {
    std::vector<int32> keys;
    for (int32 i = 0; GetLinkKeyNumberAt(i) != 0; ++i)
        keys.push_back(GetLinkKeyNumberAt(i));
    return keys;
}

// Adding sorts as it goes: 3, 1, 2 are stored as 1, 2, 3. A key already there is refused, and the
// count stays in step with the keys stored.
TEST_F(LinkKeyTable, KeysAreKeptDistinctAndInOrder) {
    EXPECT_TRUE(AddLinkKeyNumber(3));
    EXPECT_TRUE(AddLinkKeyNumber(1));
    EXPECT_TRUE(AddLinkKeyNumber(2));
    EXPECT_FALSE(AddLinkKeyNumber(2));
    EXPECT_EQ(Keys(), (std::vector<int32>{1, 2, 3}));
    EXPECT_EQ(gMergeState.linkKeyCount, 3);

    // 0 marks an empty slot, so as a key it would end the list early for any reader.
    EXPECT_FALSE(AddLinkKeyNumber(0));
    EXPECT_EQ(Keys(), (std::vector<int32>{1, 2, 3}));
    EXPECT_EQ(gMergeState.linkKeyCount, 3);

    // Negative keys take their place in the order as any other.
    ClearLinkKeyTable();
    EXPECT_TRUE(AddLinkKeyNumber(2));
    EXPECT_TRUE(AddLinkKeyNumber(-3));
    EXPECT_TRUE(AddLinkKeyNumber(1));
    EXPECT_FALSE(AddLinkKeyNumber(-3));
    EXPECT_TRUE(AddLinkKeyNumber(kMinInt));
    EXPECT_EQ(Keys(), (std::vector<int32>{kMinInt, -3, 1, 2}));
    EXPECT_EQ(gMergeState.linkKeyCount, 4);

    // One index before the table and one just past it: both answer 0, the same as an empty slot.
    EXPECT_EQ(GetLinkKeyNumberAt(-1), 0);
    EXPECT_EQ(GetLinkKeyNumberAt(kLinkKeyTableSize), 0);

    ClearLinkKeyTable();
    EXPECT_EQ(Keys(), std::vector<int32>{});
    EXPECT_EQ(gMergeState.linkKeyCount, 0);
}

// A gap is a key that is not its predecessor plus one, so 1, 2, 4 has one at 4. An empty table or
// a single key has no pair to compare and reports none.
TEST_F(LinkKeyTable, GapsAreKeysThatDoNotFollowTheirNeighbour) {
    const struct {
        std::vector<int32> keys;
        bool gaps;
    } cases[] = {
        {{1, 2, 3}, false}, {{1, 2, 4}, true},  {{}, false},
        {{5}, false},       {{5, 6, 7}, false}, {{1, kMaxInt}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.keys));
        ClearLinkKeyTable();
        for (int32 key : c.keys)
            ASSERT_TRUE(AddLinkKeyNumber(key));
        // No table has a count of -1, so the check shows that the count is written even when there
        // are no keys.
        int32 count = -1;
        EXPECT_EQ(LinkKeysHaveGaps(&count), c.gaps);
        EXPECT_EQ(count, static_cast<int32>(c.keys.size()));
        // The count is optional; the answer must be the same without it.
        EXPECT_EQ(LinkKeysHaveGaps(nullptr), c.gaps);
    }
}

// Fills the table with the keys 2 to kLinkKeyTableSize + 1, which leaves 1 free below them and
// kLinkKeyTableSize + 2 above. A new key is thus refused both where it would go first and where it
// would go last.
TEST_F(LinkKeyTable, FullTableRefusesNewKeysAndIsCheckedOnlyInside) {
    // Added from the top down, so that every key but the first moves the others up.
    for (int32 key = kLinkKeyTableSize + 1; key >= 2; --key)
        ASSERT_TRUE(AddLinkKeyNumber(key)) << key;
    ASSERT_EQ(gMergeState.linkKeyCount, kLinkKeyTableSize);
    EXPECT_EQ(GetLinkKeyNumberAt(0), 2);
    EXPECT_EQ(GetLinkKeyNumberAt(kLinkKeyTableSize - 1), kLinkKeyTableSize + 1);

    EXPECT_FALSE(AddLinkKeyNumber(1)) << "would push the last key out";
    EXPECT_FALSE(AddLinkKeyNumber(kLinkKeyTableSize + 2)) << "no slot left";
    EXPECT_FALSE(AddLinkKeyNumber(100)) << "already there";
    // The first key, the last key and the count together show that a refused key moved nothing
    // before it was turned away.
    EXPECT_EQ(GetLinkKeyNumberAt(0), 2);
    EXPECT_EQ(GetLinkKeyNumberAt(kLinkKeyTableSize - 1), kLinkKeyTableSize + 1);
    EXPECT_EQ(gMergeState.linkKeyCount, kLinkKeyTableSize);

    // The count that follows the table in the merge state is not one greater than the last key: a
    // comparison past the last slot would report a gap.
    int32 count = 0;
    EXPECT_FALSE(LinkKeysHaveGaps(&count));
    EXPECT_EQ(count, kLinkKeyTableSize);
}
} // namespace

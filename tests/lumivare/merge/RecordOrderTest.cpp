// Record order: the label-sort settings as stored, cut-and-stack order of the record index, the record
// of a page and the first record of a stack, the preview's step over excluded entries, and the sheet
// counters and page-set positions the keyword links read from the merge tables.
#include "merge/records/RecordOrder.h"
#include "data/access/RecordRanges.h"

#include "InProgramLumivare.h"
#include "MemoryServiceControl.h"
#include "data/access/MergeState.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "merge/pages/MergeTables.h"

#include <climits>
#include <cstring>
#include <vector>

namespace {

std::vector<int32> Entries(const RecordNumberList& list) {
    const int32* entries = RecordNumberListEntries(&list);
    return std::vector<int32>(entries, entries + list.count);
}

void SetList(RecordNumberList* list, const std::vector<int32>& entries) {
    FreeRecordNumberList(list);
    for (int32 entry : entries)
        ASSERT_TRUE(AppendRecordNumber(list, entry));
}

// Zero-based positions in plain data order, 0 to count - 1, as the record index holds them.
std::vector<int32> Positions(int32 count) {
    std::vector<int32> positions;
    for (int32 i = 0; i < count; ++i)
        positions.push_back(i);
    return positions;
}

LabelSortSettings Settings(int32 across, int32 down, int32 byRows, int16 blanksOnLastSheet, int16 reverse) {
    LabelSortSettings settings;
    settings.across = across;
    settings.down = down;
    settings.byRows = byRows;
    settings.blanksOnLastSheet = blanksOnLastSheet;
    settings.reverse = reverse;
    return settings;
}

constexpr int32 B = kBlankRecordSlot;

// The merge tables are allocated for each test. Some tests free them early, so the teardown calls
// `FreeMergeTables` a second time and relies on it accepting that.
class RecordOrder : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        SetPrefsDefaults(0);
        InitMergeState();
        ASSERT_EQ(AllocMergeTables(noErr), noErr);
    }
    void TearDown() override {
        host::MemoryServiceControl::FailAllAllocations(false);
        FreeMergeTables(noErr);
        InitMergeState();
        FreeRecordNumberList(&gActiveRecordList);
        InProgramLumivare::TearDown();
    }

    // `slots` record slots of `pagesPerSlot` pages each, in page order.
    void BuildTables(int32 slots, int32 pagesPerSlot) {
        // Pairs are appended slot by slot, so page p of slot s sits at index s * pagesPerSlot + p.
        // With 3 slots of 2 pages, index 5 is the second page of slot 2. Rebuilding also drops
        // flags that a test set on the old entries.
        ResetMergeTables(noErr);
        gMergeTables.pagesPerSlot = pagesPerSlot;
        for (int32 slot = 0; slot < slots; ++slot) {
            ASSERT_EQ(AddPageTableEntry(noErr), noErr);
            for (int32 page = 0; page < pagesPerSlot; ++page)
                ASSERT_EQ(AppendRecordPagePair(slot, page, noErr), noErr);
        }
    }
};

// The bytes are compared raw, so field order, widths and the absence of padding all matter. Each
// value is little-endian: 0x01020304 is stored as 04 03 02 01, and the 16-bit 0x0506 as 06 05.
TEST_F(RecordOrder, TheSettingsLieInTheirSixteenBytesAsThePreferencesHoldThem) {
    const LabelSortSettings settings = Settings(0x01020304, -2, 1, 0x0506, -1);
    const uint8 expected[16] = {0x04, 0x03, 0x02, 0x01, 0xFE, 0xFF, 0xFF, 0xFF,
                                0x01, 0x00, 0x00, 0x00, 0x06, 0x05, 0xFF, 0xFF};
    EXPECT_EQ(std::memcmp(&settings, expected, sizeof expected), 0);

    gMergePrefs.labelSortAcross = 0x01020304;
    gMergePrefs.labelSortDown = -2;
    gMergePrefs.labelSortByRows = 1;
    gMergePrefs.labelSortBlanksOnLastSheet = 0x0506;
    gMergePrefs.labelSortReverse = -1;
    const LabelSortSettings read = GetPreferenceLabelSortSettings();
    EXPECT_EQ(std::memcmp(&read, expected, sizeof expected), 0);
    // The block has to stay at this offset in the preferences record. Adding or resizing a field
    // in front of it breaks this check.
    EXPECT_EQ(std::memcmp(reinterpret_cast<const uint8*>(&gMergePrefs) + 26188, expected, sizeof expected),
              0);
}

// In the first case 2 across and 2 down make sheets of 4, so 10 records are padded to 12 slots on
// 3 sheets. Each row position is a strip through the sheets: the first takes 0 to 5, the second 6
// to 9 and two blanks. Sheet 1 thus reads 0, 1, 6, 7. Reversing turns each strip round, so sheet 1
// starts with 5, 4.
TEST_F(RecordOrder, LabelSortingPutsTheIndexInSheetOrder) {
    struct Case {
        const char* name;
        int32 records;
        LabelSortSettings settings;
        std::vector<int32> sheets;
    } cases[] = {
        {"rows, blanks at the end of the last strip",
         10,
         Settings(2, 2, 1, 0, 0),
         {0, 1, 6, 7, 2, 3, 8, 9, 4, 5, B, B}},
        {"rows, blanks on the last sheet", 10, Settings(2, 2, 1, 1, 0), {0, 1, 5, 6, 2, 3, 7, 8, 4, B, 9, B}},
        {"rows, reversed", 10, Settings(2, 2, 1, 0, 1), {5, 4, B, B, 3, 2, 9, 8, 1, 0, 7, 6}},
        {"a multiple of the sheet only reorders", 8, Settings(2, 2, 1, 0, 0), {0, 1, 4, 5, 2, 3, 6, 7}},
        {"columns, blanks on the last sheet", 5, Settings(2, 2, 0, 1, 0), {0, 1, 3, 4, 2, B, B, B}},
        {"columns, reversed", 8, Settings(2, 2, 0, 0, 1), {3, 2, 7, 6, 1, 0, 5, 4}},
        // Fewer strip ends than blanks: the rest of the padding ends the list.
        {"more blanks than strip ends", 7, Settings(3, 2, 0, 0, 0), {0, 1, 4, 5, B, B, 2, 3, 6, B, B, B}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The number of records is taken from this list; `lastRecord` still holds the value of the
        // previous case and must not matter.
        SetList(&gActiveRecordList, Positions(c.records));
        gMergeState.firstRecord = 1;
        ASSERT_EQ(BuildImpositionOrder(&c.settings), noErr);
        EXPECT_EQ(Entries(gActiveRecordList), c.sheets);
        EXPECT_EQ(gMergeState.firstRecord, 1);
        // Blank slots count as entries of the range: 10 records on sheets of 4 leave a range of 1
        // to 12.
        EXPECT_EQ(gMergeState.lastRecord, static_cast<int32>(c.sheets.size()));
        EXPECT_EQ(gMergeState.mergeRecordCount, static_cast<int32>(c.sheets.size()));
    }
}

// Range 3 to 6 becomes the positions 2 to 5. One across and two down makes two sheets: the upper
// strip takes 2 and 3, the lower 4 and 5, which gives {2, 4, 3, 5}. Null settings select those of
// the preferences.
TEST_F(RecordOrder, AnEmptyIndexIsFilledFromTheRangeWithThePreferenceSettings) {
    gMergeState.firstRecord = 3;
    gMergeState.lastRecord = 6;
    gMergePrefs.labelSortAcross = 1;
    gMergePrefs.labelSortDown = 2;
    gMergePrefs.labelSortByRows = 1;
    gMergePrefs.labelSortBlanksOnLastSheet = 0;
    gMergePrefs.labelSortReverse = 0;
    ASSERT_EQ(BuildImpositionOrder(nullptr), noErr);
    EXPECT_EQ(Entries(gActiveRecordList), (std::vector<int32>{2, 4, 3, 5}));
    EXPECT_EQ(gMergeState.firstRecord, 1);
    EXPECT_EQ(gMergeState.lastRecord, 4);
    EXPECT_EQ(gMergeState.mergeRecordCount, 4);
}

// The sheet size is a product that must be checked before use: 70000 by 70000 is 4,900,000,000,
// beyond a 32-bit integer. Bad settings and lack of memory return different errors.
TEST_F(RecordOrder, SettingsThatGiveNoSheetAndListsThatCannotGrowChangeNothing) {
    struct Case {
        const char* name;
        LabelSortSettings settings;
        OSErr result;
        bool failAllocations;
    } cases[] = {
        {"across 0", Settings(0, 2, 1, 0, 0), kImpositionSettingsErr, false},
        {"down below 0", Settings(2, -3, 0, 1, 0), kImpositionSettingsErr, false},
        {"a sheet beyond int32", Settings(70000, 70000, 1, 0, 0), kImpositionSettingsErr, false},
        {"the largest across on two rows", Settings(INT32_MAX, 2, 1, 1, 0), kImpositionSettingsErr, false},
        {"no memory", Settings(2, 2, 1, 0, 0), kImpositionMemoryErr, true},
    };
    // The empty index matters on its own: it would first be filled from the range, and that
    // filling must not remain after a failure either.
    for (const bool emptyIndex : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (emptyIndex ? ", empty index" : ""));
            const std::vector<int32> before = emptyIndex ? std::vector<int32>{} : Positions(10);
            SetList(&gActiveRecordList, before);
            gMergeState.firstRecord = 5;
            gMergeState.lastRecord = 14;
            gMergeState.mergeRecordCount = 10;
            // Failure is switched on after `SetList`, which has to allocate, and off again before
            // the next round needs memory.
            host::MemoryServiceControl::FailAllAllocations(c.failAllocations);
            EXPECT_EQ(BuildImpositionOrder(&c.settings), c.result);
            host::MemoryServiceControl::FailAllAllocations(false);
            EXPECT_EQ(Entries(gActiveRecordList), before);
            EXPECT_EQ(gMergeState.firstRecord, 5);
            EXPECT_EQ(gMergeState.lastRecord, 14);
            EXPECT_EQ(gMergeState.mergeRecordCount, 10);
        }
    }
}

TEST_F(RecordOrder, APageGivesTheRecordOfItsSlot) {
    BuildTables(3, 2);
    gMergeState.impositionMode = kImposeNUp;
    gMergeState.recordsPerPage = 4;
    gMergeState.headerOffset = 1;
    gMergeState.recordCursor = 0;
    // Page 5 belongs to slot 2, and each n-up slot covers 4 records: cursor 0 + 2 * 4 + header
    // offset 1 = 9.
    EXPECT_EQ(RecordNumberForPageSlot(5), 9) << "the second page of slot 2";
    EXPECT_EQ(RecordNumberForPageSlot(0), 1);
    gMergeState.recordCursor = 12;
    // Page 2 is the first page of slot 1, so 12 + 1 * 4 + 1 = 17.
    EXPECT_EQ(RecordNumberForPageSlot(2), 17);

    // A sheet of a stack mode holds one record slot per record.
    gMergeState.impositionMode = kImposeCutAndStack;
    // The records per page no longer multiply the slot: 12 + 2 + 1 = 15.
    EXPECT_EQ(RecordNumberForPageSlot(5), 15);

    // Three slots of two pages end at index 5, so 6 is the first index without a pair.
    for (int32 outside : {-1, 6, INT32_MAX})
        EXPECT_EQ(RecordNumberForPageSlot(outside), -1) << outside;
    FreeMergeTables(noErr);
    EXPECT_EQ(RecordNumberForPageSlot(0), -1) << "no tables";
}

// For cut and stack, the 10 records at 4 per sheet need 3 sheets, so the second stack starts at
// record 4. The stack range with 1 per sheet has 10 sheets, so position 3 starts at 21. Modes
// outside the known ones and counts per sheet of 0 or less give -1.
TEST_F(RecordOrder, TheFirstRecordOfAStackFollowsTheMode) {
    struct Case {
        ImpositionMode mode;
        int32 recordsPerPage, stackStart, stackEnd, position, first;
    } cases[] = {
        {kImposeNUp, 4, 0, 10, 3, 3},
        {kImposeCutAndStack, 4, 0, 10, 1, 1},
        {kImposeCutAndStack, 4, 0, 10, 2, 4},
        {kImposeStackRange, 1, 0, 10, 3, 21},
        {kImposeStackSubset, 4, 4, 12, 3, 5},
        {2, 4, 0, 10, 1, -1},
        {0, 4, 0, 10, 1, -1},
        {kImposeCutAndStack, 0, 0, 10, 2, -1},
        {kImposeCutAndStack, -4, 0, 10, 2, -1},
    };
    for (const Case& c : cases) {
        gMergeState.impositionMode = c.mode;
        gMergeState.recordsPerPage = c.recordsPerPage;
        gMergeState.stackStart = c.stackStart;
        gMergeState.stackEnd = c.stackEnd;
        EXPECT_EQ(FirstRecordOfStack(c.position), c.first)
            << "mode " << c.mode << ", " << c.recordsPerPage << " per sheet, position " << c.position;
    }
}

// The position goes in 1-based and is overwritten with a 1-based record number. From 2 by 1 the
// blank is passed over, entry 7 is reached and 8 comes back. Running off either end, starting
// outside the list or a step of 0 gives -1. A null flag acts like 0; a nonzero flag returns the
// blank marker itself.
TEST_F(RecordOrder, ThePreviewStepsOverExcludedEntries) {
    SetList(&gActiveRecordList, {4, B, 7, B});
    const int16 keep = 1;
    const int16 skip = 0;
    struct Case {
        int32 position, step;
        const int16* flag;
        int32 result;
    } cases[] = {
        {1, 1, nullptr, 5},  {2, 1, nullptr, 8},   {2, -1, nullptr, 5}, {4, 1, nullptr, -1},
        {4, -1, &skip, 8},   {2, 0, nullptr, -1},  {2, 1, &keep, B},    {3, 1, &keep, 8},
        {0, 1, nullptr, -1}, {5, -1, nullptr, -1},
    };
    for (const Case& c : cases) {
        int32 position = c.position;
        EXPECT_EQ(MapPositionSkippingExcluded(&position, c.step, c.flag), 0);
        // The return value is 0 even when no record was found, so a caller has to look at the
        // position.
        EXPECT_EQ(position, c.result) << "from " << c.position << " by " << c.step;
    }
    EXPECT_EQ(MapPositionSkippingExcluded(nullptr, 1, nullptr), 0);

    FreeRecordNumberList(&gActiveRecordList);
    int32 position = 3;
    MapPositionSkippingExcluded(&position, 1, nullptr);
    EXPECT_EQ(position, 3) << "without an index a position is its own record";
}

// A page adds its slot's number of copies unless the page is skipped or its slot is flagged. With
// copies {3, 5}, page 0 adds 3, pages 1 to 3 add nothing, and pages 4 and 5 add 5 each, the last
// count in the list standing for slot 2: 3, 3, 3, 3, 8, 13.
TEST_F(RecordOrder, SheetCountersCountCopiesOfThePagesThatAreNotSkipped) {
    // Three slots of two pages; the second page is skipped and slot 1 is flagged.
    BuildTables(3, 2);
    GetRecordPagePair(1)->skipFlags = 4;
    GetPageTableEntry(1)->pageFlagged = 1;
    gMergeState.sheetCounterBase = 10;
    gMergeState.jobSheetCounterBase = 100;
    struct Case {
        const char* name;
        std::vector<int32> copies;
        std::vector<int32> counted; // after pages 0 .. 5
    } cases[] = {
        {"no copies list", {}, {1, 1, 1, 1, 2, 3}},
        // Slot 2 lies past the list and prints what slot 1 does, though slot 1 itself is flagged.
        {"a short copies list", {3, 5}, {3, 3, 3, 3, 8, 13}},
        {"a count per slot", {3, 5, 2}, {3, 3, 3, 3, 5, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetList(&gMergeState.copiesList, c.copies);
        for (int32 n = 0; n < 6; ++n) {
            // Both counters take the same sum and differ in their base only.
            EXPECT_EQ(SheetCounterForSlot(n), 10 + c.counted[n]) << n;
            EXPECT_EQ(JobSheetCounterForSlot(n), 100 + c.counted[n]) << n;
        }
        EXPECT_EQ(SheetCounterForSlot(6), 10) << "past the pairs: the base";
        EXPECT_EQ(JobSheetCounterForSlot(-1), 100);
    }

    // The next chunk goes on where this one ended.
    AdvanceOutputPageTotals();
    // The last case counted 7 over its six pages, and that total moves both bases: 10 to 17 and
    // 100 to 107.
    EXPECT_EQ(gMergeState.sheetCounterBase, 17);
    EXPECT_EQ(gMergeState.jobSheetCounterBase, 107);
    BuildTables(1, 2);
    // The copies list {3, 5, 2} is still set, so each page of the new slot 0 adds 3. The old skip
    // flag is gone with the rebuilt table, and page 1 counts again.
    EXPECT_EQ(SheetCounterForSlot(0), 20);
    EXPECT_EQ(SheetCounterForSlot(1), 23);
    EXPECT_EQ(JobSheetCounterForSlot(1), 113);

    FreeMergeTables(noErr);
    AdvanceOutputPageTotals();
    EXPECT_EQ(gMergeState.sheetCounterBase, 17) << "nothing without a pair table";
    EXPECT_EQ(SheetCounterForSlot(0), 17);
}

TEST_F(RecordOrder, WithoutThePageTableTheCountersAreTheirBases) {
    BuildTables(3, 1);
    SetList(&gMergeState.copiesList, {2, 3});
    gMergeState.sheetCounterBase = 10;
    gMergeState.jobSheetCounterBase = 100;
    // Slot 2 lies past the list and repeats its last count: 10 + 2 + 3 + 3 = 18.
    ASSERT_EQ(SheetCounterForSlot(2), 18) << "with the page table the pages count";
    PageTableEntry* const pageTable = gMergeTables.pageTable;
    // The pair table stays in place, so this shows that one missing table is enough to fall back
    // to the base.
    gMergeTables.pageTable = nullptr;
    EXPECT_EQ(SheetCounterForSlot(2), 10);
    EXPECT_EQ(JobSheetCounterForSlot(0), 100);
    // The pointer is put back so that the teardown can release the table.
    gMergeTables.pageTable = pageTable;
}

// Two slots of the largest count would overflow a 32-bit sum. Both the counter and the carried
// base have to stop at the limit instead of wrapping to a negative number.
TEST_F(RecordOrder, AHugeCopiesCountStopsTheCounterAtTheLargestInt32) {
    BuildTables(2, 1);
    SetList(&gMergeState.copiesList, {INT32_MAX, INT32_MAX});
    EXPECT_EQ(SheetCounterForSlot(1), INT32_MAX);
    AdvanceOutputPageTotals();
    EXPECT_EQ(gMergeState.sheetCounterBase, INT32_MAX);
}

// `position` counts the unskipped pages in front within the set, while `pageInSet` counts them
// all: page 2 follows one skipped page and gets 1 and 2. A skipped page itself gets -2, and an
// index without a pair gets -1 with `pageInSet` left alone.
TEST_F(RecordOrder, PageSetsCountOnlyThePagesThatAreNotSkipped) {
    // Two slots of three pages; the middle page of the first set is skipped.
    BuildTables(2, 3);
    GetRecordPagePair(1)->skipFlags = 1;
    struct Case {
        int32 n;
        int32 active; // -1: no answer
        int32 position, pageInSet;
    } cases[] = {
        {0, 2, 0, 0}, {1, 2, -2, 1},   {2, 2, 1, 2},     {3, 3, 0, 0},
        {5, 3, 2, 2}, {6, -1, -1, 77}, {-1, -1, -1, 77},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        int32 count = 77;
        EXPECT_EQ(CountActivePagesInSlot(c.n, &count), c.active < 0 ? 0 : 1);
        EXPECT_EQ(count, c.active < 0 ? 77 : c.active);
        int32 position = 77, pageInSet = 77;
        // The result is 1 even for an index outside the table; the negative position is what tells
        // the caller.
        EXPECT_EQ(PageSetPositionOfSlot(c.n, &position, &pageInSet), 1);
        EXPECT_EQ(position, c.position);
        EXPECT_EQ(pageInSet, c.pageInSet);
    }

    // A set whose last pages are not built yet counts the pages there are.
    gMergeTables.pagesPerSlot = 4;
    int32 count = 0;
    // Pair 4 is page 1 of slot 1, so its set starts at pair 3 and ends with the table at pair 5,
    // three pages instead of four. Dividing the index by the new set size would start at pair 4
    // and miss one.
    EXPECT_EQ(CountActivePagesInSlot(4, &count), 1);
    EXPECT_EQ(count, 3);

    FreeMergeTables(noErr);
    int32 position = 0, pageInSet = 0;
    // Without tables the index itself serves as both values, whereas the page count below has no
    // such fallback and returns 0.
    EXPECT_EQ(PageSetPositionOfSlot(4, &position, &pageInSet), 1);
    EXPECT_EQ(position, 4);
    EXPECT_EQ(pageInSet, 4);
    EXPECT_EQ(CountActivePagesInSlot(0, &count), 0);
}

} // namespace

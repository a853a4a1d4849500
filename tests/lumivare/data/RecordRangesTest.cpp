// Record ranges: range strings parsed into and formatted from record number lists, whether a range
// covers a merge, and the recent ranges of the preferences.
#include "data/access/RecordRanges.h"
#include "data/access/MergeState.h"
#include "foundation/LVTRGlobals.h"

#include "InProgramLumivare.h"
#include "MemoryServiceControl.h"
#include "PascalString.h"
#include "UIScript.h"
#include "data/DefinitionFixture.h"
#include "data/access/DataAccess.h"
#include "data/definitions/DefinitionStore.h"
#include "foundation/prefs/MergePrefsRecord.h"

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Checks how range strings become lists of record numbers and back, how a range is compared with a
// merge, the recent ranges in the preferences, and ranges found by filtering a data file. A plain
// range yields only its first and last record, while list mode stores zero-based records and
// counts positions from 1. The active list, the merge preferences and the merge state are global,
// so tests that change them put them back or leave that to TearDown. Expected alerts are announced
// before the call that raises them, and a pending count of 0 afterwards proves that they appeared.
std::vector<int32> Entries(const RecordNumberList& list) {
    const int32* entries = RecordNumberListEntries(&list);
    return std::vector<int32>(entries, entries + list.count);
}

class RecordRanges : public InProgramLumivare {
protected:
    void SetUp() override { StartWithLumivare(); }
    void TearDown() override {
        FreeRecordNumberList(&list);
        // The active list is shared by the whole program; left filled, it would change what the
        // next test's ranges mean.
        FreeRecordNumberList(&gActiveRecordList);
        InProgramLumivare::TearDown();
    }
    RecordNumberList list{};
};

struct ParseCase {
    const char* text;
    // Nonzero asks for a list even where a plain range would do.
    uint8 force;
    int16 result;
    // For a plain range these are the record numbers typed; in list mode they are positions, from
    // 1 to the number of entries.
    int32 first, last;
    std::vector<int32> entries;
    const char* alert; // the alert's text for a failure
};

TEST_F(RecordRanges, ParseGivesFirstLastAndTheListOnlyInListMode) {
    // A range has no open end ("190-"): the alert says how to write one to the last record.
    const char* const kIncomplete =
        "A from-to part of the record range is incomplete: each part is one record number, or two joined by "
        "one \"-\", as in 190-250. A range has no open end: to merge from record 190 to the last record, "
        "write the last record's number, as in 190-10000.";
    // A comma switches to list mode, even a trailing one: "5" gives 5 to 5 and no list, "5," gives
    // position 1 to 1 and the entry 4. "1-3,5" names four records, hence 1 to 4 over the entries
    // 0, 1, 2 and 4. Empty parts are skipped, as in "1,,3". A part starting below the last record
    // named is out of order (4), one starting right on it is a repeat (6): "5,3" against "2,2".
    const ParseCase cases[] = {
        {"5", 0, 0, 5, 5, {}, nullptr},
        {"5,", 0, 0, 1, 1, {4}, nullptr},
        {"5", 1, 0, 1, 1, {4}, nullptr},
        {"1-3,5", 0, 0, 1, 4, {0, 1, 2, 4}, nullptr},
        {" 2 - 4 ", 0, 0, 2, 4, {}, nullptr},
        {"1,,3", 0, 0, 1, 2, {0, 2}, nullptr},
        {"", 0, 1, -1, -1, {}, "The record range is empty."},
        {"1;2", 0, 2, -1, -1, {}, "The record range may hold only digits, \"-\", \",\" and spaces."},
        {"1,\xC3\xA9", 0, 2, -1, -1, {}, "The record range may hold only digits, \"-\", \",\" and spaces."},
        {"-3", 0, 3, -1, -1, {}, kIncomplete},
        {"3-", 0, 3, -1, -1, {}, kIncomplete},
        {"1-2-3", 0, 3, -1, -1, {}, kIncomplete},
        {"3-1", 0, 4, -1, -1, {}, "The parts of the record range must ascend."},
        {"5,3", 0, 4, -1, -1, {}, "The parts of the record range must ascend."},
        {"1-5,3-8", 0, 4, -1, -1, {}, "The parts of the record range must ascend."},
        {"1 2", 0, 5, -1, -1, {}, "The record range holds an invalid number."},
        {"99999999999", 0, 5, -1, -1, {}, "The record range holds an invalid number."},
        {"2,2", 0, 6, -1, -1, {}, "The record range names a record twice."},
        {"1-3,3", 0, 6, -1, -1, {}, "The record range names a record twice."},
        {" , ,- ", 0, 7, -1, -1, {}, "The record range holds no record numbers."},
        {"0", 0, 8, -1, -1, {}, "Records are numbered from 1: the record range may not name record 0."},
        {"0-4", 0, 8, -1, -1, {}, "Records are numbered from 1: the record range may not name record 0."},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.alert)
            host::UIScript::ExpectAlert(c.alert, "OK");
        AppendRecordNumber(&list, 77); // the parse starts from an empty list
        // A failed parse must leave -1 in both, so the caller's old values are not replaced by
        // half a result.
        int32 first = -1, last = -1;
        EXPECT_EQ(ParseRecordRange(PMString::FromUTF8(c.text, PMString::kNoTranslate), &first, &last, &list,
                                   &c.force),
                  c.result);
        EXPECT_EQ(host::UIScript::PendingExpectations(), 0);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(last, c.last);
        // After a failure the contents of the list are not checked, so callers shouldn't rely on
        // them.
        if (c.result == 0) {
            EXPECT_EQ(Entries(list), c.entries);
        }
        ClearRecordNumberList(&list);
    }
}

TEST_F(RecordRanges, AHugeRangeNeedsNoListButAHugeListFailsWithAStatus) {
    int32 first = 0, last = 0;
    // One part needs no list, so two billion records cost no memory.
    EXPECT_EQ(
        ParseRecordRange(PMString("1-2000000000", PMString::kNoTranslate), &first, &last, &list, nullptr), 0);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 2000000000);
    EXPECT_EQ(list.count, 0);

    host::UIScript::ExpectAlert("There is not enough memory for the records of the record range.", "OK");
    // The comma forces a list of 2,000,000,001 entries, which can't be had.
    EXPECT_EQ(ParseRecordRange(PMString("1-2000000000,2000000005", PMString::kNoTranslate), &first, &last,
                               &list, nullptr),
              kRangeListMemory);
    EXPECT_EQ(host::UIScript::PendingExpectations(), 0);

    // A failed append leaves the list as it was.
    ASSERT_EQ(AppendRecordNumberRange(&list, 0, 9), kRangeOK);
    EXPECT_EQ(AppendRecordNumberRange(&list, 20, INT32_MAX), kRangeListMemory);
    EXPECT_EQ(list.count, 10);
    EXPECT_EQ(Entries(list).back(), 9);

    // More records than any index numbers are refused before a block is asked for.
    const int32 asked = host::MemoryServiceControl::AllocationsAsked();
    // The range includes both ends and so holds kMaxRecordListEntries - 9 records. With the 10
    // already in the list that is one too many, the smallest excess there can be.
    EXPECT_EQ(AppendRecordNumberRange(&list, 20, 20 + kMaxRecordListEntries - 10), kRangeListMemory);
    const uint8 force = 1;
    host::UIScript::ExpectAlert("There is not enough memory for the records of the record range.", "OK");
    // Without force this single part would be stored as first and last only; force makes it a list
    // of 555,555,547 entries.
    EXPECT_EQ(ParseRecordRange(PMString("5-555555551", PMString::kNoTranslate), &first, &last, &list, &force),
              kRangeListMemory);
    EXPECT_EQ(host::MemoryServiceControl::AllocationsAsked(), asked);
}

// With the data's record count known, no part lists or reaches past the last record: the examples'
// six records.
TEST_F(RecordRanges, TheDatasRecordCountCutsEveryPart) {
    // The last argument of the parse below is the record count, 6. "2-4,6-9" becomes 2-4 and 6,
    // four entries and so positions 1 to 4. In "5,9-12" the second part falls away entirely and
    // only record 5 is left. The single part "9-12" starts past the data and collapses to 9 to 9.
    const struct {
        const char* text;
        int32 first, last;
        std::vector<int32> entries;
    } cases[] = {
        {"1-200000000", 1, 6, {}},
        {"1,2-268435455", 1, 6, {0, 1, 2, 3, 4, 5}},
        {"2-4,6-9", 1, 4, {1, 2, 3, 5}},
        {"5,9-12", 1, 1, {4}},
        {"9-12", 9, 9, {}}, // beyond the data, which the merge reports
    };
    const int32 asked = host::MemoryServiceControl::AllocationsAsked();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        int32 first = 0, last = 0;
        EXPECT_EQ(
            ParseRecordRange(PMString(c.text, PMString::kNoTranslate), &first, &last, &list, nullptr, 6),
            kRangeOK);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(last, c.last);
        // The list isn't cleared between cases, so the empty one expected for "9-12" also shows
        // that a plain range drops the entries of the parse before it.
        EXPECT_EQ(Entries(list), c.entries);
    }
    EXPECT_EQ(host::MemoryServiceControl::AllocationsAsked(), asked) << "the inline block holds them all";
    // The order of the parts is still checked on what was typed.
    host::UIScript::ExpectAlert("The parts of the record range must ascend.", "OK");
    int32 first = 0, last = 0;
    // Both parts lie beyond record 6. Had they been cut away first, the wrong order of 7 after 9
    // would go unnoticed.
    EXPECT_EQ(ParseRecordRange(PMString("8-9,7", PMString::kNoTranslate), &first, &last, &list, nullptr, 6),
              kRangeOrder);
}

TEST_F(RecordRanges, AListGrowsPastItsInlineBlockAndKeepsRepeats) {
    // Appending single numbers checks neither order nor repeats, unlike appending a range: this
    // stores 0, 0, 1, 1 and so on up to 499, 499.
    for (int32 i = 0; i < 1000; ++i)
        ASSERT_TRUE(AppendRecordNumber(&list, i / 2)); // repeats and blank slots are legitimate entries
    ASSERT_TRUE(AppendRecordNumber(&list, kBlankRecordSlot));
    const std::vector<int32> entries = Entries(list);
    // 1000 numbers and the blank slot: growing past the inline block must carry over what was
    // already there.
    ASSERT_EQ(entries.size(), 1001u);
    for (int32 i = 0; i < 1000; ++i)
        ASSERT_EQ(entries[i], i / 2);
    EXPECT_EQ(entries[1000], kBlankRecordSlot);
}

TEST_F(RecordRanges, AppendRefusesOutOfOrderStartsAndTruncateDropsFromTheEnd) {
    EXPECT_EQ(AppendRecordNumberRange(&list, 3, 5), kRangeOK);
    // The list ends with 5. A start of 4 lies before it and is out of order, 5 itself is a repeat,
    // and 8 is accepted because gaps are allowed.
    EXPECT_EQ(AppendRecordNumberRange(&list, 4, 9), kRangeOrder);
    EXPECT_EQ(AppendRecordNumberRange(&list, 5, 9), kRangeDuplicate);
    EXPECT_EQ(AppendRecordNumberRange(&list, 8, 9), kRangeOK);
    EXPECT_EQ(Entries(list), (std::vector<int32>{3, 4, 5, 8, 9}));
    // The limit is a record number, not a length: the entries from 5 up go, that is 5, 8 and 9,
    // and the result is how many were dropped.
    EXPECT_EQ(TruncateRecordList(&list, 5), 3);
    EXPECT_EQ(Entries(list), (std::vector<int32>{3, 4}));
    EXPECT_EQ(TruncateRecordList(&list, 0), 2);
    // Truncating an empty list is harmless and drops 0.
    EXPECT_EQ(TruncateRecordList(&list, 0), 0);
}

TEST_F(RecordRanges, FormatWritesRunsOfThreeAsRangesAndNothingForAnEmptyList) {
    PMString text("x", PMString::kNoTranslate);
    // An empty list leaves the text untouched, so a caller that wants an empty string must clear
    // it first.
    FormatRecordNumberList(&list, text);
    EXPECT_EQ(text.GetUTF8String(), "x");

    // A dash needs three numbers in a row: 1, 2, 3 becomes "1-3", while 7, 8 stays "7,8".
    // Formatting adds no 1, so a list of zero-based records comes out one lower than the numbers a
    // user would type.
    const struct {
        std::vector<int32> entries;
        const char* text;
    } cases[] = {
        {{1, 2, 3, 7, 8, 10}, "1-3,7,8,10"},
        {{5}, "5"},
        {{4, 5}, "4,5"},
        {{0, 1, 2, 3, 9, 10, 11}, "0-3,9-11"},
        {{-2, 4, 5, 6}, "-2,4-6"}, // entries are written as stored
    };
    for (const auto& c : cases) {
        ClearRecordNumberList(&list);
        for (int32 n : c.entries)
            AppendRecordNumber(&list, n);
        text.Clear();
        FormatRecordNumberList(&list, text);
        EXPECT_EQ(text.GetUTF8String(), c.text);
    }

    // Parsing a formatted one-based list gives back its records.
    ClearRecordNumberList(&list);
    for (int32 n : {1, 2, 3, 7, 8, 10})
        AppendRecordNumber(&list, n);
    text.Clear();
    FormatRecordNumberList(&list, text);
    RecordNumberList parsed{};
    int32 first = 0, last = 0;
    // Parsing takes 1 from each number, so the written 1-3,7,8,10 comes back as 0, 1, 2, 6, 7 and
    // 9. Whoever formats a parsed list for the user has to add the 1 again.
    ASSERT_EQ(ParseRecordRange(text, &first, &last, &parsed, nullptr), 0);
    EXPECT_EQ(Entries(parsed), (std::vector<int32>{0, 1, 2, 6, 7, 9}));
    // TearDown frees only the fixture's list and the active one, so a local list is freed here.
    FreeRecordNumberList(&parsed);
}

// The merge's own range string, as the user typed it; a string filling its whole field ends there.
TEST_F(RecordRanges, TheRangeTextIsTheMergesRangeStringWhenItUsesOne) {
    gMergePrefs.mergeUsesRangeString = 1;
    std::strcpy(gMergePrefs.mergeRangeString, "2-5,9");
    PMString text("old", PMString::kNoTranslate);
    GetRecordRangeText(text);
    EXPECT_EQ(text.GetUTF8String(), "2-5,9");

    // Fills the field to its last byte with no terminating zero; the reader must stop at the
    // field's size and not look for the end of the string.
    std::memset(gMergePrefs.mergeRangeString, '7', sizeof gMergePrefs.mergeRangeString);
    GetRecordRangeText(text);
    EXPECT_EQ(text.GetUTF8String(), std::string(sizeof gMergePrefs.mergeRangeString, '7'));
    // The preferences outlive the test, and a later one would otherwise get its text from this
    // string.
    gMergePrefs.mergeUsesRangeString = 0;
    gMergePrefs.mergeRangeString[0] = 0;
}

TEST_F(RecordRanges, WithoutARangeStringTheTextIsTheMergesFirstAndLastRecord) {
    gMergeState.firstRecord = 4;
    gMergeState.lastRecord = 12;
    PMString text;
    GetRecordRangeText(text);
    EXPECT_EQ(text.GetUTF8String(), "4-12");
    // Puts the shared merge state back to its initial values.
    InitMergeState();
}

TEST_F(RecordRanges, CoversComparesWithTheRecordsTheRangeHolds) {
    // The bounds are records, not the positions that parsing returns: "1-3,5" parses as 1 to 4 but
    // covers 1 to 5, its last record being 5. Only the ends count, so the missing record 4 doesn't
    // matter.
    const struct {
        const char* text;
        int32 first, last;
        bool covers;
    } cases[] = {
        {"1-3,5", 1, 5, true}, {"1-3,5", 1, 6, false}, {"2-9", 2, 9, true},
        {"2-9", 1, 9, false},  {"4,6", 4, 6, true},    {"4,6", 3, 6, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(RecordRangeCovers(PMString(c.text, PMString::kNoTranslate), &c.first, &c.last), c.covers);
    }
    const int32 one = 1;
    // An empty range covers nothing, and neither does a call without a first record.
    EXPECT_FALSE(RecordRangeCovers(PMString(), &one, &one));
    EXPECT_FALSE(RecordRangeCovers(PMString("1", PMString::kNoTranslate), nullptr, &one));

    // While a list is active only validity counts: merge positions are not records.
    AppendRecordNumber(&gActiveRecordList, 0);
    const int32 far = 500;
    // Record 2 alone could not cover 1 to 500; the answer is true only because a list is active
    // and the range is valid.
    EXPECT_TRUE(RecordRangeCovers(PMString("2", PMString::kNoTranslate), &one, &far));
    host::UIScript::ExpectAlert("The record range names a record twice.", "OK");
    // An invalid range is refused even while a list is active, and its alert is still shown.
    EXPECT_FALSE(RecordRangeCovers(PMString("2,2", PMString::kNoTranslate), &one, &one));
    EXPECT_EQ(host::UIScript::PendingExpectations(), 0);
}

// The used mark stays 0 here; adding the range to the preferences sets it in the stored slot.
RecentRecordRange Range(int32 from, int32 to, int32 step = 1, int32 skip = 0, int32 mode = 0) {
    RecentRecordRange range{};
    range.from = from;
    range.to = to;
    range.step = step;
    range.skipFirst = skip;
    range.mode = mode;
    return range;
}

TEST_F(RecordRanges, RecentRangesMoveToTheFrontAndTheEleventhDrops) {
    MergePrefsRecord preferences{};
    // The newest goes first, so adding 10 down to 1 leaves them in ascending order and fills all
    // ten slots.
    for (int32 i = 10; i >= 1; --i)
        AddRecentRecordRange(Range(i, i + 100), preferences);
    for (int32 k = 0; k < 10; ++k)
        EXPECT_EQ(static_cast<int32>(preferences.recentRanges[k].from), k + 1);

    // The range is already stored, so it moves instead of being added twice: slots 0 to 3 shift
    // down by one, slots 5 to 9 stay, and nothing drops out.
    AddRecentRecordRange(Range(5, 105), preferences); // slot 4
    const int32 afterMove[10] = {5, 1, 2, 3, 4, 6, 7, 8, 9, 10};
    for (int32 k = 0; k < 10; ++k) {
        EXPECT_EQ(static_cast<int32>(preferences.recentRanges[k].from), afterMove[k]);
        EXPECT_EQ(static_cast<int32>(preferences.recentRanges[k].used), 1);
    }

    AddRecentRecordRange(Range(5, 105), preferences); // already in front
    EXPECT_EQ(static_cast<int32>(preferences.recentRanges[1].from), 1);

    // The ends are equal but the step differs, so this is an eleventh range: 5 now stands twice,
    // and 10 falls off the end.
    AddRecentRecordRange(Range(5, 105, 2), preferences); // another step is another range
    const int32 afterNew[10] = {5, 5, 1, 2, 3, 4, 6, 7, 8, 9};
    for (int32 k = 0; k < 10; ++k)
        EXPECT_EQ(static_cast<int32>(preferences.recentRanges[k].from), afterNew[k]);
    EXPECT_EQ(static_cast<int32>(preferences.recentRanges[0].step), 2);
}

TEST_F(RecordRanges, RecentRangeTextsDescribeTheirMode) {
    MergePrefsRecord preferences{};
    PMString text("stale", PMString::kNoTranslate);
    // An unused slot gives 0 and clears the text, so nothing stale is left for display.
    EXPECT_EQ(GetRecentRecordRangeText(0, text, preferences), 0);
    EXPECT_TRUE(text.empty());

    AddRecentRecordRange(Range(0, 0, 1, 1, 3), preferences);
    AddRecentRecordRange(Range(2, 40, 3, 0, 1), preferences);
    AddRecentRecordRange(Range(0, 9, 1, 0, 2), preferences);
    // The latest range comes first, so index 0 is the one from 0 to 9 and index 2 the one added
    // first.
    EXPECT_EQ(GetRecentRecordRangeText(0, text, preferences), 1);
    EXPECT_EQ(text.GetUTF8String(), "Records 0 to 9, include first record");
    EXPECT_EQ(GetRecentRecordRangeText(1, text, preferences), 1);
    EXPECT_EQ(text.GetUTF8String(), "Records 2 to 40, every 3, include first record");
    EXPECT_EQ(GetRecentRecordRangeText(2, text, preferences), 1);
    EXPECT_EQ(text.GetUTF8String(), "All records, cut and stack, skip first record");
    // Slot 3 is unused, while 10 and -1 lie outside the ten slots; all give 0, so a caller may go
    // on until the first 0.
    EXPECT_EQ(GetRecentRecordRangeText(3, text, preferences), 0);
    EXPECT_EQ(GetRecentRecordRangeText(10, text, preferences), 0);
    EXPECT_EQ(GetRecentRecordRangeText(-1, text, preferences), 0);
}

// Filtered ranges run on a real definition and data file through the data access.
class FilteredRanges : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        // The preferences are global, so each one this fixture relies on is set here and not taken
        // over from an earlier test.
        gMergePrefs.fixedEmbeddedName = 0;
        gMergePrefs.checkDataFileLayout = 0;
        gMergePrefs.headerOption = 0;
        gMergePrefs.locateDataFile = 0;
        gMergePrefs.indexRecordNumberSection = 1;
        for (SubstituteTextEntry& entry : gMergePrefs.textSubstitutes.entries)
            entry.enabled = 0;
        // Starts with no current definition, so that loading can't pick up a name left by another
        // test.
        GetCurrentDefinitionName()[0] = 0;
        ResetDataAccessGlobals();
        ASSERT_EQ(AllocateDatabaseHeaderBuffer(noErr), noErr);
        uint8 answer = 0;
        Str255 name = {0};
        ASSERT_EQ(LoadCurrentDefinitions(0, &answer, name, noErr), noErr);
    }
    void TearDown() override {
        FreeRecordNumberList(&gActiveRecordList);
        // The data sources are closed while the definitions they were opened for still exist; the
        // sets go afterwards.
        ShutdownDataSources(noErr);
        DisposeDefinitionRing(&gDefinitionSets);
        // It pointed into the sets just disposed of and would dangle.
        gCurrentDefinition = nullptr;
        GetCurrentDefinitionName()[0] = 0;
        InProgramLumivare::TearDown();
    }

    // The current definition "People" (Id, Name, City; link "Town" on City) over `data`, whose data
    // file the definition names in full.
    void Define(const std::string& data) {
        const std::string path = dataFolder.Path() + "/people.csv";
        WriteWholeFile(path, data);
        DefinitionNode* node = nullptr;
        ASSERT_EQ(CreateRecordDefinition(GetCurrentDefinitionSet(), PStr("People"), PStr("SIG"), nullptr,
                                         nullptr, nullptr, &node, noErr),
                  noErr);
        RecordDefinition* definition = &node->definition;
        const char* fields[] = {"Id", "Name", "City"};
        // Fields are numbered from 1, so City is field 3.
        for (int16 i = 0; i < 3; ++i)
            InsertFieldNameEntry(definition, static_cast<int16>(i + 1), PStr(fields[i]));
        SetPString(definition->fixed.keyField, sizeof(Str31), "Id");
        definition->fixed.fileType = 1;
        definition->fixed.osType = 2;
        std::strcpy(definition->fixed.databaseFullPath, path.c_str());
        ExtractionRecord town{};
        SetPString(town.field, sizeof(Str31), "City");
        int16 result = -1;
        ASSERT_EQ(
            StoreExtractionRecord(GetCurrentDefinitionSet(), definition, PStr("Town"), &town, &result, noErr),
            noErr);
        ASSERT_EQ(result, 0);
        // The current definition is looked up by name, so the name has to be set before the
        // search.
        TLWCopyPString(GetCurrentDefinitionName(), PStr("People"));
        FindCurrentDefinition();
    }

    struct Filtered {
        int16 count;
        std::string range;
        uint8 cancelled;
    };
    static Filtered Filter(int16 kind, uint8 afterHeader, const char* link = "town",
                           const char* search = "") {
        // The range and the cancelled flag start with values no case expects, so the call has to
        // write both, also when it finds nothing.
        PMString range("stale", PMString::kNoTranslate);
        uint8 cancelled = 9;
        const int16 count = TLWGetFilteredRecordRange(
            PStr(link), kind, PMString(search, PMString::kNoTranslate), afterHeader, range, &cancelled);
        return {count, range.GetUTF8String(), cancelled};
    }

    TempFolder dataFolder{"lumivare-ranges"};
};

TEST_F(FilteredRanges, EmptyAndPresentValuesGoOnPastEveryEmptyField) {
    // Counted from 1 with the header, Paris is record 2 and Oslo record 5, and the empty cities
    // are 3, 4 and 6. After the header each number is one less, hence 2, 3 and 5.
    Define("Id,Name,City\nK1,Ann,Paris\nK2,Bob,\nK3,Cy,\nK4,Di,Oslo\nK5,Ed,\n");
    const struct {
        int16 kind;
        uint8 afterHeader;
        int16 count;
        const char* range;
    } cases[] = {
        {kFilterEmptyValues, 0, 3, "3,4,6"},   // one-based numbers of all records
        {kFilterEmptyValues, 1, 3, "2,3,5"},   // after the header the numbers are the data's
        {kFilterPresentValues, 0, 3, "1,2,5"}, // the header record has a value too
        {kFilterPresentValues, 1, 2, "1,4"},
        {kFilterContainsText, 1, 1, "4"},
        {7, 0, 0, ""}, // an unknown kind finds nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind * 10 + c.afterHeader);
        const Filtered found = Filter(c.kind, c.afterHeader, "town", "SL");
        EXPECT_EQ(found.count, c.count);
        EXPECT_EQ(found.range, c.range);
        EXPECT_EQ(found.cancelled, 0);
    }

    // Through an active list the first positions take the records the list names (4, 5, 1); the
    // positions past the list stay records 3 to 5.
    for (int32 record : {4, 5, 1})
        AppendRecordNumber(&gActiveRecordList, record);
    // The list holds zero-based records: position 1 is Oslo, 2 the empty K5, 3 Paris. Positions 4
    // to 6 read records 3 to 5, which are empty, Oslo and empty. The result names positions, not
    // records, and K5 appears twice, at 2 and 6.
    EXPECT_EQ(Filter(kFilterEmptyValues, 0).range, "2,4,6");
}

TEST_F(FilteredRanges, ContainsIgnoresCaseAndMergeCountsFollowTheActiveList) {
    Define("K1,A,ABC\nK2,B,cab\nK3,C,a b\nK4,D,\n");
    // Both "ABC" and "cab" contain the text when case is ignored; "a b" doesn't, because the space
    // counts.
    const Filtered found = Filter(kFilterContainsText, 0, "Town", "ab");
    EXPECT_EQ(found.count, 2);
    EXPECT_EQ(found.range, "1,2");

    OpenSource* source = nullptr;
    int16 answer = 0;
    ASSERT_EQ(OpenDataSourceForDefinition(FindCurrentDefinition(), 1, 0, 0, &source, &answer, nullptr,
                                          nullptr, noErr, nullptr),
              noErr);
    int32 mergeCount = -1, remaining = -1;
    ASSERT_EQ(GetMergeRecordCounts(source, 1, &mergeCount, &remaining, noErr), noErr);
    // With no active list both counts agree: 3 here for a file of four lines.
    EXPECT_EQ(remaining, 3);
    EXPECT_EQ(mergeCount, 3);
    // Adds seven entries, more than the file has records. The merge count follows the list and
    // becomes 7, while the remaining count still comes from the data.
    AppendRecordNumberRange(&gActiveRecordList, 0, 6);
    ASSERT_EQ(GetMergeRecordCounts(source, 1, &mergeCount, &remaining, noErr), noErr);
    EXPECT_EQ(remaining, 3);
    EXPECT_EQ(mergeCount, 7);
    // A failing status passed in is returned as it is.
    EXPECT_EQ(GetMergeRecordCounts(source, 1, &mergeCount, &remaining, 5), 5);
}

TEST_F(FilteredRanges, TheCountSaturatesPastTheLargestInt16) {
    std::string data;
    // Every record has an empty city, so all 32770 match, three more than an int16 can hold.
    for (int32 i = 0; i < 32770; ++i)
        data += "K" + std::to_string(i) + ",N,\n";
    Define(data);
    const Filtered found = Filter(kFilterEmptyValues, 0);
    // The count stops at 32767 instead of wrapping to a negative number. The range still names
    // every record, so the text and not the count tells how many there are.
    EXPECT_EQ(found.count, 32767);
    EXPECT_EQ(found.range, "1-32770");
}

TEST_F(FilteredRanges, FailuresAlertAndFindNothing) {
    Define("K1,Ann,Paris\n");
    host::UIScript::ExpectAlert("The variable link name is empty.", "OK");
    EXPECT_EQ(Filter(kFilterPresentValues, 0, "").count, 0);
    host::UIScript::ExpectAlert("The specified variable link name was not found.", "OK");
    // An unknown link also replaces the stale range text with an empty one, so a caller can't go
    // on with an old range.
    const Filtered unknown = Filter(kFilterPresentValues, 0, "Country");
    EXPECT_EQ(unknown.count, 0);
    EXPECT_EQ(unknown.range, "");
    // The link exists in People, but with another current name the definition itself isn't found,
    // which has its own alert.
    TLWCopyPString(GetCurrentDefinitionName(), PStr("Nobody"));
    host::UIScript::ExpectAlert("The DDF was not found.", "OK");
    EXPECT_EQ(Filter(kFilterPresentValues, 0).count, 0);
    EXPECT_EQ(host::UIScript::PendingExpectations(), 0);
}

} // namespace

// Record duplication and the copies list, on a definition whose variable link "Copies" gives each
// record's count: the expanded index, the copies list per imposition mode, and the alerts that stop a
// merge on a count that cannot be used.
#include "merge/records/RecordDuplication.h"
#include "foundation/messages/LVTRMessages.h"

#include "FixtureDefinition.h"
#include "MemoryServiceControl.h"
#include "PascalString.h"
#include "TempFolder.h"
#include "UIScript.h"
#include "data/access/DataAccess.h"
#include "data/access/MergeState.h"
#include "data/access/RecordRanges.h"
#include "data/definitions/DefinitionStore.h"
#include "data/definitions/DefinitionText.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "portability/TLWFileLayer.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Copies the entries out, so a later change of the list does not alter the vector. A count of 0
// gives an empty vector.
std::vector<int32> Entries(const RecordNumberList& list) {
    const int32* entries = RecordNumberListEntries(&list);
    return std::vector<int32>(entries, entries + list.count);
}

// Replaces the whole content: the old entries are freed first, and an empty vector leaves an empty
// list. A failed ASSERT ends this helper only, so the calling test goes on with a partly filled
// list.
void SetList(RecordNumberList* list, const std::vector<int32>& entries) {
    FreeRecordNumberList(list);
    for (int32 entry : entries)
        ASSERT_TRUE(AppendRecordNumber(list, entry));
}

// The text is compared with the whole log content in the module test, so a change of wording,
// quotes or the final stop must be made here too. The record number counts from 1.
std::string InvalidDataAlert(const std::string& link, int32 record) {
    return "The variable link \"" + link +
           "\" does not give a whole number of copies of at least 1 for record " + std::to_string(record) +
           ".";
}

std::string ControlFrameInvalidDataAlert(const std::string& link, int32 record) {
    return "The variable link \"" + link +
           "\" of the copies control frame does not give a whole number of copies of at least 1 for record " +
           std::to_string(record) + ".";
}

const PMString kCopies("Copies", PMString::kNoTranslate);

// The definition "Copies" of tests/fixtures/lumivare/merge/copies.ddf, current and opened on copies.csv:
// records 1 to 4 ask for 2, 1, 3 and 4 copies, record 5 for 0, 6 for -1, 7 for "three", 8 for 5.
class RecordDuplication : public FixtureDefinitionTest {
protected:
    RecordDuplication() : FixtureDefinitionTest("lumivare-copies") {}
    void SetUp() override {
        StartWithEmptySet();
        LoadDefinition("copies", "Copies");
    }
    // Allocation failure is turned off first, so that the releases below do not run under it. The
    // log path is cleared because it can point into a string local to a test.
    void TearDown() override {
        host::MemoryServiceControl::FailAllAllocations(false);
        gModuleMode = 0;
        gErrorLogPath = nullptr;
        ReleaseDefinition();
        FreeRecordNumberList(&gActiveRecordList);
        InitMergeState();
        InProgramLumivare::TearDown();
    }

    // Both ends are 1-based and inclusive: 2 to 3 gives a count of 2. The three fields have to
    // agree, which is why the tests set them together.
    static void SetRange(int32 first, int32 last) {
        gMergeState.firstRecord = first;
        gMergeState.lastRecord = last;
        gMergeState.mergeRecordCount = last - first + 1;
    }
    static void ExpectRange(int32 first, int32 last, int32 count) {
        EXPECT_EQ(gMergeState.firstRecord, first);
        EXPECT_EQ(gMergeState.lastRecord, last);
        EXPECT_EQ(gMergeState.mergeRecordCount, count);
    }
};

// Index entries count from 0 while the range counts from 1. For the range 2 to 3 the link gives 1
// and 3 copies, so the list becomes {1, 2, 2, 2}. A copies argument of 0 or less takes the counts
// from the link, and a positive one is used for each record.
TEST_F(RecordDuplication, EachRecordIsRepeatedAsOftenAsItsCountSays) {
    struct Case {
        const char* name;
        std::vector<int32> index; // empty: the range
        int32 first, last;
        int32 copies;
        std::vector<int32> expanded;
    } cases[] = {
        {"a fixed count over the range", {}, 1, 2, 3, {0, 0, 0, 1, 1, 1}},
        {"a fixed count over an index", {7, 2}, 1, 2, 2, {7, 7, 2, 2}},
        {"counts of the link", {}, 1, 3, 0, {0, 0, 1, 2, 2, 2}},
        {"counts of the link, a negative copies count", {}, 1, 3, -1, {0, 0, 1, 2, 2, 2}},
        {"counts of a range that does not start at 1", {}, 2, 3, 0, {1, 2, 2, 2}},
        {"counts through the index", {2, 0, 7}, 1, 3, 0, {2, 2, 2, 0, 0, 7, 7, 7, 7, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty index means that the records come straight from the range. With an index, the
        // range selects positions in it: {2, 0, 7} reads records 3, 1 and 8, which ask for 3, 2
        // and 5 copies.
        SetList(&gActiveRecordList, c.index);
        SetRange(c.first, c.last);
        EXPECT_EQ(ValidateRecordDuplication(definition, source, c.copies, kCopies), 0);
        EXPECT_EQ(Entries(gActiveRecordList), c.expanded);
        const int32 count = static_cast<int32>(c.expanded.size());
        // The range now describes the expanded list, no longer the data rows: ten entries give the
        // range 1 to 10.
        ExpectRange(1, count, count);
    }

    // One copy is no duplication at all.
    SetList(&gActiveRecordList, {});
    // The index stays empty and the range stays 2 to 3; the call does not even write the range out
    // as a list.
    SetRange(2, 3);
    EXPECT_EQ(ValidateRecordDuplication(definition, source, 1, kCopies), 0);
    EXPECT_EQ(gActiveRecordList.count, 0);
    ExpectRange(2, 3, 2);
}

TEST_F(RecordDuplication, ARowOfFieldNamesIsNotARecord) {
    // The source opened by the setup has to be closed before another one is opened for the same
    // definition.
    ShutdownDataSources(noErr);
    gMergePrefs.headerOption = 1;
    // The stored paths are cleared so that the definition no longer names the earlier data file;
    // the new one is passed in the open call below.
    definition->fixed.databasePath[0] = 0;
    definition->fixed.databaseFullPath[0] = 0;
    const std::string dataPath = data.Path() + "/named.csv";
    WriteWholeFile(dataPath, "Id,Name,Copies\n" + ReadWholeFile(FixturePath("lumivare/merge/copies.csv")));
    int16 answer = 0;
    ASSERT_EQ(OpenDataSourceForDefinition(definition, 0, 0, 0, &source, &answer, nullptr, nullptr, noErr,
                                          dataPath.c_str()),
              noErr);
    ASSERT_NE(source, nullptr);

    // Entry 2 has to reach the third data row, which asks for 3 copies. If the row of field names
    // counted as a record, the entry would land on the second data row and its count of 1.
    SetList(&gActiveRecordList, {2, 0});
    SetRange(1, 2);
    EXPECT_EQ(ValidateRecordDuplication(definition, source, 0, kCopies), 0);
    EXPECT_EQ(Entries(gActiveRecordList), (std::vector<int32>{2, 2, 2, 0, 0})) << "through an index";

    SetList(&gActiveRecordList, {});
    SetRange(1, 3);
    EXPECT_EQ(ValidateRecordDuplication(definition, source, 0, kCopies), 0);
    EXPECT_EQ(Entries(gActiveRecordList), (std::vector<int32>{0, 0, 1, 2, 2, 2}));

    // These six are positions in the expanded index {0, 0, 1, 2, 2, 2}, not data rows. With 2 per
    // page, the second label takes the entries at offsets 1, 3 and 5.
    SetRange(1, 6);
    gMergeState.impositionMode = kImposeNUp;
    gMergeState.recordsPerPage = 2;
    EXPECT_EQ(CollectCopyCounts(definition, source, kImposeNUp, 0, kCopies, 2), 0);
    EXPECT_EQ(Entries(gMergeState.copiesList), (std::vector<int32>{2, 3, 3}))
        << "the second label of each page of the expanded index: records 1, 3 and 3";
}

// Checking stops at the first bad record in merge order. The index {3, 6} reads record 4, which is
// fine, and then record 7, whose count is a word. A link that does not exist is reported like a
// bad count, for the first record of the range.
TEST_F(RecordDuplication, ACountThatCannotBeUsedStopsWithAnAlertNamingTheRecord) {
    struct Case {
        const char* name;
        std::vector<int32> index;
        int32 first, last;
        PMString link;
        int32 record;
    } cases[] = {
        {"a count of 0", {}, 1, 5, kCopies, 5},
        {"a negative count", {}, 6, 6, kCopies, 6},
        {"a count in words", {}, 7, 8, kCopies, 7},
        {"through the index", {3, 6}, 1, 2, kCopies, 7},
        {"a link the definition does not have", {}, 2, 3, PMString("Nope", PMString::kNoTranslate), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetList(&gActiveRecordList, c.index);
        SetRange(c.first, c.last);
        // The expected alert is queued before the call, because the alert is answered while the
        // call runs.
        host::UIScript::ExpectAlert(InvalidDataAlert(c.link.GetPlatformString(), c.record), "OK");
        EXPECT_EQ(ValidateRecordDuplication(definition, source, 0, c.link), 1);
        CheckUIScriptRecord();
        // Records 1 to 4 of the first case have usable counts, yet nothing of them may show in the
        // index or the range after the failure.
        EXPECT_EQ(Entries(gActiveRecordList), c.index);
        ExpectRange(c.first, c.last, c.last - c.first + 1);
    }
}

// Both 0 and -2 ask for counts per record, which need a definition, a source and a link name. When
// one is missing the call returns 1 and leaves index and range alone.
TEST_F(RecordDuplication, PerRecordCountsWithoutALinkNameOrDataFailWithoutAnAlert) {
    SetRange(1, 3);
    EXPECT_EQ(ValidateRecordDuplication(definition, source, 0, PMString()), 1);
    EXPECT_EQ(ValidateRecordDuplication(nullptr, source, 0, kCopies), 1);
    EXPECT_EQ(ValidateRecordDuplication(definition, nullptr, -2, kCopies), 1);
    EXPECT_EQ(gActiveRecordList.count, 0);
    ExpectRange(1, 3, 3);
}

TEST_F(RecordDuplication, AnIndexThatCannotGrowIsLeftAsItWas) {
    SetRange(1, 2);
    // The fixed count of 5 needs no data lookup, so the failure comes from growing the list.
    // Allocation is restored right after the call.
    host::MemoryServiceControl::FailAllAllocations(true);
    host::UIScript::ExpectAlert("There is not enough memory for the records of the record range.", "OK");
    EXPECT_EQ(ValidateRecordDuplication(definition, source, 5, kCopies), 1);
    host::MemoryServiceControl::FailAllAllocations(false);
    EXPECT_EQ(gActiveRecordList.count, 0);
    ExpectRange(1, 2, 2);
}

TEST_F(RecordDuplication, WhileAModuleDrivesTheMergeTheAlertGoesToTheLog) {
    std::string logPath = data.Path() + "/alerts.log";
    // The global holds a bare pointer into `logPath`, so the string must outlive the call and must
    // not be reassigned meanwhile.
    gErrorLogPath = &logPath[0];
    gModuleMode = 1;
    // Record 4 has a usable count and record 5 asks for 0, so exactly one line is expected, ended
    // by a carriage return and a line feed.
    SetRange(4, 5);
    EXPECT_EQ(ValidateRecordDuplication(definition, source, 0, kCopies), 1);
    EXPECT_EQ(ReadWholeFile(logPath), InvalidDataAlert("Copies", 5) + "\r\n");
    EXPECT_EQ(gActiveRecordList.count, 0);
    // Cleared before `logPath` goes out of scope, or the global would dangle until the teardown.
    gErrorLogPath = nullptr;
}

// A partly filled page still needs a count: 5 records at 2 per page give 3 entries. N-up takes
// every second record, so position 1 reads records 1 and 3. Cut and stack splits 4 records into
// two stacks of 2, so position 2 reads records 3 and 4.
TEST_F(RecordDuplication, TheCopiesListHoldsOneCountPerPageOrSheet) {
    struct Case {
        const char* name;
        ImpositionMode mode;
        std::vector<int32> index;
        int32 first, last, recordsPerPage, position, copies;
        std::vector<int32> counts;
    } cases[] = {
        {"n-up, a fixed count", kImposeNUp, {}, 1, 5, 2, 1, 3, {3, 3, 3}},
        {"cut and stack, a fixed count", kImposeCutAndStack, {}, 1, 5, 2, 1, 2, {2, 2, 2}},
        {"n-up, the first label", kImposeNUp, {}, 1, 4, 2, 1, 0, {2, 3}},
        {"n-up, the second label", kImposeNUp, {}, 1, 4, 2, 2, 0, {1, 4}},
        {"n-up through the index", kImposeNUp, {3, 0, 2, 1}, 1, 4, 2, 1, 0, {4, 3}},
        {"cut and stack, the first stack", kImposeCutAndStack, {}, 1, 4, 2, 1, 0, {2, 1}},
        {"cut and stack, the second stack", kImposeCutAndStack, {}, 1, 4, 2, 2, -1, {3, 4}},
        {"stack range, the first stack", kImposeStackRange, {}, 1, 4, 2, 1, 0, {2, 1}},
        // A subset that starts past record 1 still has one count per sheet.
        {"stack subset of records 3 and 4", kImposeStackSubset, {}, 3, 4, 1, 1, 0, {3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetList(&gActiveRecordList, c.index);
        SetList(&gMergeState.copiesList, {});
        SetRange(c.first, c.last);
        // The mode goes into the merge state as well as into the call. The records per page have
        // no parameter and reach the function through the merge state alone.
        gMergeState.impositionMode = c.mode;
        gMergeState.recordsPerPage = c.recordsPerPage;
        EXPECT_EQ(CollectCopyCounts(definition, source, c.mode, c.copies, kCopies, c.position), 0);
        EXPECT_EQ(Entries(gMergeState.copiesList), c.counts);
    }
}

TEST_F(RecordDuplication, ACopiesListThatCannotBeFilledIsLeftAsItWas) {
    SetRange(1, 6);
    gMergeState.impositionMode = kImposeNUp;
    gMergeState.recordsPerPage = 2;
    // The 9 marks the old content; it has to survive each failing call below.
    SetList(&gMergeState.copiesList, {9});

    // Record 5 asks for 0 copies: the alert names the source of the count.
    gMergeState.printStreamDuplication = 1;
    // Position 1 at 2 per page reads records 1, 3 and 5, so two good counts come before the bad
    // one.
    host::UIScript::ExpectAlert(InvalidDataAlert("Copies", 5), "OK");
    EXPECT_EQ(CollectCopyCounts(definition, source, kImposeNUp, 0, kCopies, 1), 1);
    CheckUIScriptRecord();
    // With the print stream flag off, the same bad count is blamed on the copies control frame,
    // and the alert text changes accordingly.
    gMergeState.printStreamDuplication = 0;
    host::UIScript::ExpectAlert(ControlFrameInvalidDataAlert("Copies", 5), "OK");
    EXPECT_EQ(CollectCopyCounts(definition, source, kImposeNUp, 0, kCopies, 1), 1);
    CheckUIScriptRecord();

    // A link that cannot be found is the lookup error.
    host::UIScript::ExpectAlert("(error 196)", "OK");
    // Unlike `ValidateRecordDuplication`, which names a record for an unknown link, this call
    // reports an error number.
    EXPECT_EQ(
        CollectCopyCounts(definition, source, kImposeNUp, 0, PMString("Nope", PMString::kNoTranslate), 1), 1);
    CheckUIScriptRecord();

    // No records per page, or no link name for counts per record: nothing to count, and no alert.
    EXPECT_EQ(CollectCopyCounts(definition, source, kImposeNUp, 0, PMString(), 1), 1);
    EXPECT_EQ(CollectCopyCounts(definition, nullptr, kImposeNUp, 0, kCopies, 1), 1);
    // A fixed count needs no link, but the number of pages still depends on the records per page,
    // so 0 and negative values are refused in both modes.
    for (int32 perPage : {0, -2}) {
        gMergeState.recordsPerPage = perPage;
        EXPECT_EQ(CollectCopyCounts(definition, source, kImposeNUp, 3, kCopies, 1), 1);
        EXPECT_EQ(CollectCopyCounts(definition, source, kImposeCutAndStack, 3, kCopies, 1), 1);
    }
    EXPECT_EQ(Entries(gMergeState.copiesList), std::vector<int32>{9});
}

TEST_F(RecordDuplication, WithoutAControlFrameThereAreNoCopiesToRead) {
    int32 copies = 77, position = 5;
    PMString name("keep", PMString::kNoTranslate);
    gMergeState.controlFramePresent = 0;
    // The database pointer is a made-up address that must not be followed, so the missing control
    // frame has to be noticed before the reference is used.
    EXPECT_EQ(ValidateControlFrameCopies(UIDRef(reinterpret_cast<IDataBase*>(8), UID(5)), &copies, &name,
                                         &position),
              1);
    gMergeState.controlFramePresent = 1;
    // Now the frame is flagged as present but the reference is null. The three outputs keep their
    // earlier values after both failures.
    EXPECT_EQ(ValidateControlFrameCopies(UIDRef(), &copies, &name, &position), 1);
    EXPECT_EQ(copies, 77);
    EXPECT_EQ(name, PMString("keep", PMString::kNoTranslate));
    EXPECT_EQ(position, 5);
}

} // namespace

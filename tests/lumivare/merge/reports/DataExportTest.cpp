// The data export to the byte: one row per key with the definition's delimiters and qualifier, values
// of exclusive, shared and locked fields, the key column with the criteria's prefix and suffix, rows by
// criteria, and one export over the records of two definitions.
#include "merge/reports/DataExport.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/prefs/MergePrefsRecord.h"

#include "TempFolder.h"
#include "merge/ProcessState.h"
#include "merge/pull/PullFixture.h"
#include "merge/reports/ReportFile.h"
#include "merge/reports/ReportRecords.h"

#include <cstring>
#include <string>

namespace {
// Checks the export file byte for byte. Add queues records in the in-memory report lists, and
// Export then opens the file, writes the rows, closes it and reads it back. The layout comes from
// the global gMergePrefs and from the definition's own settings, which SetUp puts in a known state
// and tests override. A report document must be open before records are added, and the records
// must be in place before Export.
class DataExport : public PullFixture {
protected:
    void SetUp() override {
        PullFixture::SetUp();
        // A failed ASSERT only leaves the base SetUp, so without this check the code below could
        // use a definition that was not created.
        if (HasFatalFailure())
            return;
        gProcessState = ProcessState();
        gProcessState.processReport = 1;
        gMergePrefs.reportKind = 2;
        gMergePrefs.reportSortType = 1;
        gMergePrefs.reportWriteBom = 0;
        gMergePrefs.reportUpperCaseKeys = 0;
        // Of the extra columns only the status.
        std::memset(gMergePrefs.reportColumns, 0, sizeof gMergePrefs.reportColumns);
        // Entry 10 is the "Record Status" column; tests that clear it lose that last column from
        // header and rows.
        gMergePrefs.reportColumns[10] = 1;
        gMergePrefs.exportAssociateByTags = 1;
        gMergePrefs.exportMatchTags = 1;
        gMergePrefs.exportLockedValues = 0;
        gMergePrefs.exportAdditionalKeys = 1;
        gMergePrefs.exportSharedMode = 1;
        gMergePrefs.exportNumberEmptyColumns = 0;
        SetPString(gMergePrefs.exportValueSeparator, 256, "|");
        definition->fixed.textQualifier.on = 0;
        // Records left in the lists would add rows, so they are cleared before the report document
        // is opened.
        ClearReportLists();
        ASSERT_EQ(OpenReportDocument(PStr("Doc"), noErr), 0);
        path = folder.Path() + "/export.txt";
    }
    void TearDown() override {
        CloseReportFile();
        ClearReportLists();
        gProcessState = ProcessState();
        PullFixture::TearDown();
    }
    // The input only borrows the link, value and tag data, which are gone or disposed soon after.
    // The tests rely on AddReportRecord copying what it keeps.
    static void Add(const std::string& key, const std::string& extraction, const std::string& value,
                    int32 ordinalB = 0, const std::string& criteria = "", uint8 associate = 0,
                    const std::string& tags = "") {
        dbLinkRec link = Link(extraction, key);
        SetPString(link.searchCriteria, sizeof link.searchCriteria, criteria);
        ReportRecordInput input;
        input.link = &link;
        input.newText = reinterpret_cast<const uint8*>(value.data());
        input.newLength = static_cast<int32>(value.size());
        input.ordinalB = ordinalB;
        input.associate = associate;
        Handle tagData = nullptr;
        if (!tags.empty()) {
            tagData = TLWNewHandle(static_cast<uint32>(tags.size()));
            ASSERT_NE(tagData, nullptr);
            std::memcpy(*tagData, tags.data(), tags.size());
            input.extraData = tagData;
        }
        EXPECT_EQ(AddReportRecord(input, gMergePrefs.reportSortType, noErr), 0);
        if (tagData)
            TLWDisposeHandle(tagData);
    }
    std::string Export() {
        // The save path must be announced before OpenReportFile runs, and the file closed before
        // it is read back.
        host::ExpectFileSave(path);
        uint8 cancelled = 0;
        EXPECT_EQ(OpenReportFile(&cancelled), 0);
        EXPECT_EQ(WriteDataExportReport(0, 0, PStr(""), PStr("Catalog"), PStr("Doc")), 0);
        EXPECT_EQ(CloseReportFile(), 0);
        return ReadWholeFile(path);
    }

    TempFolder folder{"lumivare-export"};
    std::string path;
};

const std::string kHeader = "Id,Name,City,Price,Extra,Record Status\n\n";

TEST_F(DataExport, AnExclusiveFieldTakesTheFirstValueAndNamesTheRest) {
    // Added first but with ordinal 5, this value loses to ordinal 2: the lowest ordinal decides,
    // not the order of adding.
    Add("K", "Name", "second", 5);
    Add("K", "Name", "first", 2);
    Add("L", "City0", "Oslo");
    EXPECT_EQ(Export(), kHeader + "K,first,,,,Multiple references to exclusive field (Name)\n"
                                  "L,,Oslo,,,\n\n\n");
}

TEST_F(DataExport, ASharedFieldMergesItsValuesAndALockedOneStaysEmpty) {
    ExtractionRecord* shared = AddExtraction("SharedName", "Name");
    shared->shared = 1;
    // Mode 3 joins the values with the "|" separator from SetUp, in ordinal order: "a" (1) and "b"
    // (2) give "a|b".
    gMergePrefs.exportSharedMode = 3;
    Add("K", "SharedName", "a", 1);
    Add("K", "SharedName", "b", 2);
    // A locked field or an unknown extraction name still produces a row for its key; only the
    // unknown name gets a status text.
    Add("L", "Locked", "hidden");
    Add("M", "Nowhere", "x");
    EXPECT_EQ(Export(), kHeader + "K,a|b,,,,Data merged to shared field (Name)\n"
                                  "L,,,,,\n"
                                  "M,,,,,Bad text ER reference (Nowhere)\n\n\n");
}

TEST_F(DataExport, TheDefinitionsDelimiterQualifierAndLineEndsAreUsed) {
    // Type 0 gives tabs and osType 1 gives CR LF. Empty fields are quoted too, and a quote inside
    // a value is doubled, so a"b becomes "a""b".
    definition->fixed.fileType = 0;
    definition->fixed.textQualifier.on = 1;
    SetPString(definition->fixed.textQualifier.text, sizeof(Str31), "\"");
    definition->fixed.osType = 1;
    gMergePrefs.reportColumns[10] = 0;
    Add("K", "Name", "a\"b");
    EXPECT_EQ(Export(), "\"Id\"\t\"Name\"\t\"City\"\t\"Price\"\t\"Extra\"\r\n\r\n"
                        "\"K\"\t\"a\"\"b\"\t\"\"\t\"\"\t\"\"\r\n\r\n\r\n");
}

TEST_F(DataExport, CriteriaSetTheKeyColumnAndSplitRows) {
    SearchCriteria* criteria = NewSearchCriteria(set, PStr("SC"));
    ASSERT_NE(criteria, nullptr);
    criteria->prefix.on = 1;
    SetPString(criteria->prefix.text, sizeof(Str31), "P-");
    criteria->suffix.on = 1;
    SetPString(criteria->suffix.text, sizeof(Str31), "-S");
    ASSERT_TRUE(InsertSearchCriteriaByName(definition, criteria));
    SearchCriteria* other = NewSearchCriteria(set, PStr("SD"));
    ASSERT_TRUE(InsertSearchCriteriaByName(definition, other));
    gMergePrefs.reportColumns[10] = 0;
    // Both records have key K, but their criteria differ, so they get separate rows. Only SC has a
    // prefix and suffix, which turn K into P-K-S.
    Add("K", "City0", "Oslo", 0, "SC");
    Add("K", "City0", "Bergen", 0, "SD");
    EXPECT_EQ(Export(), "Id,Name,City,Price,Extra\n\nP-K-S,,Oslo,,\nK,,Bergen,,\n\n\n");
}

TEST_F(DataExport, AKeyWhoseRowAnAssociateTookIsWrittenOnce) {
    // The associate joins the row of key K by its frame tags and brings criteria C into it, which
    // keeps K's own record (criteria A) out: the row holds the associate alone, and K starts no
    // second row.
    ASSERT_TRUE(InsertSearchCriteriaByName(definition, NewSearchCriteria(set, PStr("A"))));
    ASSERT_TRUE(InsertSearchCriteriaByName(definition, NewSearchCriteria(set, PStr("C"))));
    gMergePrefs.reportColumns[10] = 0;
    // Length-prefixed strings: a one-character "7", then a five-character "Price", which puts 7 in
    // the Price column. The literal is split because a hex escape would otherwise absorb the digit
    // after it.
    const std::string tags = std::string("\x01"
                                         "7"
                                         "\x05"
                                         "Price");
    Add("", "Name", "Associate", 0, "C", 1, tags);
    Add("K", "City0", "Oslo", 0, "A", 0, tags);
    EXPECT_EQ(Export(), "Id,Name,City,Price,Extra\n\nK,Associate,,7,\n\n\n");
}

TEST_F(DataExport, RecordsOfTwoDefinitionsExportUnderTheirOwnHeaders) {
    DefinitionNode* node = nullptr;
    ASSERT_EQ(CreateRecordDefinition(set, PStr("Other"), nullptr, nullptr, nullptr, nullptr, &node, noErr),
              noErr);
    RecordDefinition* second = &node->definition;
    InsertFieldNameEntry(second, 1, PStr("Code"));
    InsertFieldNameEntry(second, 2, PStr("Label"));
    SetPString(second->fixed.keyField, sizeof(Str31), "Code");
    // Type 3 separates with semicolons and osType 2 ends lines with a bare LF, so the second
    // block's format shows whose settings were used.
    second->fixed.fileType = 3;
    second->fixed.textQualifier.on = 0;
    second->fixed.osType = 2;
    ExtractionRecord* label = NewExtractionRecord(set, PStr("Label"));
    SetPString(label->field, sizeof(Str31), "Label");
    ASSERT_TRUE(InsertExtractionRecordByName(second, label));
    gMergePrefs.reportColumns[10] = 0;
    Add("K", "Name", "Anna");
    // The current definition must be switched before the second document is opened, so that "X" is
    // exported under the header Code;Label.
    TLWCopyPStringMax(GetCurrentDefinitionName(), PStr("Other"), 256);
    ASSERT_EQ(OpenReportDocument(PStr("Doc2"), noErr), 0);
    Add("X", "Label", "Tag");
    EXPECT_EQ(Export(), "Id,Name,City,Price,Extra\n\nK,Anna,,,\nCode;Label\n\nX;Tag\n\n\n");
}
} // namespace

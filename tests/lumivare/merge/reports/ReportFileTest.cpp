// The report file to the byte on a fixed clock: the header, the placeholder list's document, status,
// title and record lines with their edge cases, the exception list, and a report that cannot be
// written leaving the file that was there.
#include "merge/reports/ReportFile.h"
#include "foundation/LVTRGlobals.h"

#include "ClockControl.h"
#include "FileStreamControl.h"
#include "FolderEntries.h"
#include "InProgramLumivare.h"
#include "MemoryServiceControl.h"
#include "PascalString.h"
#include "TempFolder.h"
#include "UIScript.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "links/LVTRLinkRecord.h"
#include "merge/ProcessState.h"
#include "merge/pull/PullFixture.h"
#include "merge/reports/ReportRecords.h"

#include <boost/filesystem.hpp>

#include <cstring>
#include <string>
#include <vector>

namespace {
constexpr int64 kFifthOfMarch2025Noon = 1741176000000;

void SetP(uint8* field, size_t size, const std::string& text) {
    const size_t length = std::min(text.size(), size - 1);
    field[0] = static_cast<uint8>(length);
    std::memcpy(field + 1, text.data(), length);
}

void ReportPrefs() {
    gProcessState = ProcessState();
    gProcessState.processReport = 1;
    gMergePrefs.reportKind = 1;
    const uint8 columns[12] = {1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    std::memcpy(gMergePrefs.reportColumns, columns, sizeof columns);
    gMergePrefs.reportSortType = 1;
    gMergePrefs.reportUseProcessOptions = 0;
    gMergePrefs.textFramesMode = 0;
    gMergePrefs.batchReport = 0;
    gMergePrefs.batchSingleReport = 0;
    gMergePrefs.reportWriteBom = 0;
    gMergePrefs.reportUpperCaseKeys = 0;
    gMergePrefs.reportExceptionList = 0;
    gMergePrefs.notesFieldCount = 1;
    SetP(gMergePrefs.textSubstitutes.entries[kSubstituteNoData].text, 256, "<No Data>");
    SetP(gMergePrefs.textSubstitutes.entries[kSubstituteNoMatch].text, 256, "<No Match>");
    SetP(gMergePrefs.textSubstitutes.entries[kSubstituteBadTag].text, 256, "<Bad Tag>");
    SetP(gMergePrefs.pictureSubstitutes.entries[kSubstituteMissingItem].text, 256, "<Missing Picture>");
}

struct Record {
    std::string key;
    std::string newText;
    std::string extraction;
    int16 status = 0;
    int16 kind = kReportTextRecord;
    uint8 locked = 0;
    uint8 change = 0;
    std::string page = "1";
    int16 pictureStatus = 0;
};

void Add(const Record& r) {
    dbLinkRec link{};
    SetP(link.key, sizeof link.key, r.key);
    SetP(link.extractionRecord, sizeof link.extractionRecord, r.extraction);
    uint8 page[32];
    SetP(page, sizeof page, r.page);
    ReportRecordInput input;
    input.link = &link;
    input.kind = r.kind;
    input.newText = reinterpret_cast<const uint8*>(r.newText.data());
    input.newLength = static_cast<int32>(r.newText.size());
    input.status = r.status;
    input.pictureStatus = r.pictureStatus;
    input.locked = r.locked;
    input.changeMark = r.change;
    input.page = page;
    ASSERT_EQ(AddReportRecord(input, gMergePrefs.reportSortType, noErr), 0);
}

const std::string kHeader =
    "Placeholder Report\r\nDate: 03/05/2025\r\nThe report contains text and pictures.\r\n";
const std::string kDocumentLine = "Document: Doc (current record definition)\r\n";
const std::string kTitles =
    "Key\tNew Text\tVariable Link\tRule\tSearch Criteria\tPrice Style\tNotes\tDocument\tPage\t"
    "Changed\tStatus\r\n";
const std::string kPictureHeading = "\r\nPictures\r\n\r\n";

class ReportFile : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        ReportPrefs();
        ClearReportLists();
        host::ClockControl::Fix(kFifthOfMarch2025Noon);
        path = folder.Path() + "/report.txt";
        ASSERT_EQ(OpenReportDocument(PStr("Doc"), noErr), 0);
    }
    void TearDown() override {
        CloseReportFile();
        ClearReportLists();
        host::FileStreamControl::Reset();
        host::ClockControl::UseRealTime();
        gProcessState = ProcessState();
        InProgramLumivare::TearDown();
    }
    // One document's report through the chooser: its bytes, and the writer's status.
    std::string Report(int16 result = 0, int16 error = 0, const std::string& key = "",
                       int16* status = nullptr) {
        host::ExpectFileSave(path);
        uint8 cancelled = 0;
        EXPECT_EQ(OpenReportFile(&cancelled), 0);
        EXPECT_EQ(cancelled, 0);
        const int16 written = WriteDataExportReport(result, error, PStr(key), PStr("Catalog"), PStr("Doc"));
        if (status)
            *status = written;
        else
            EXPECT_EQ(written, 0);
        EXPECT_EQ(CloseReportFile(), 0);
        return ReadWholeFile(path);
    }

    TempFolder folder{"lumivare-report"};
    std::string path;
};

TEST_F(ReportFile, APlaceholderListToTheByte) {
    const std::string longText(400, 'x');
    Add({"K1", "Oslo", "City", 0, kReportTextRecord, 0, 1, "1"});
    Add({"P1", "a.tif", "Picture", 0, kReportFrameRecord, 0, 0, "2", 20000});
    Add({"K2", "", "City", -2, kReportTextRecord, 1, 0, "1"});
    Add({"K3", longText, "City", -3, kReportTextRecord, 0, 2, "1"});
    Add({"K4", "", "City", 7, kReportTextRecord, 0, 0, "1"});
    EXPECT_EQ(Report(), kHeader + kDocumentLine + "\r\n" + kTitles +
                            "K1\tOslo\tCity\t\t\t\t\tDoc\t1\t*\tOK\r\n"
                            "K2\t\tCity\t\t\t\t\tDoc\t1\t\t<No Match> | Locked\r\n"
                            "K3\t" +
                            longText +
                            "\tCity\t\t\t\t\tDoc\t1\tDeleted\t<No Data>\r\n"
                            "K4\t\tCity\t\t\t\t\tDoc\t1\t\t7\r\n" +
                            kPictureHeading + "P1\ta.tif\tPicture\t\t\t\t\tDoc\t2\t\t<Missing Picture>\r\n");
    EXPECT_EQ(FolderEntries(folder.Path()), std::set<std::string>{"report.txt"})
        << "no temporary file is left";
}

TEST_F(ReportFile, TheEdgesOfThePlaceholderList) {
    // Only the key column: the key and the line end.
    Add({"K", "v", "City"});
    Add({"P", "p.tif", "Picture", 0, kReportFrameRecord});
    uint8 keyOnly[12] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    std::memcpy(gMergePrefs.reportColumns, keyOnly, sizeof keyOnly);
    EXPECT_EQ(Report(), kHeader + kDocumentLine + "\r\nKey\r\nK\r\n" + kPictureHeading + "P\r\n");

    // No record for the document: its status line, no title, no rows.
    EXPECT_EQ(Report(-1, 124, "K9"),
              kHeader + kDocumentLine +
                  "\r\nNot processed: No record matches the key K9 (nothing was changed)\r\n"
                  "\r\n" +
                  kPictureHeading);

    // Pictures only, as the process options ask: no heading, only picture rows, the definition named.
    gMergePrefs.reportUseProcessOptions = 1;
    gMergePrefs.textFramesMode = 2;
    EXPECT_EQ(Report(), "Placeholder Report\r\nDate: 03/05/2025\r\nThe report contains pictures only.\r\n"
                        "Document: Doc    DDF: Catalog\r\n\r\nKey\r\nP\r\n");

    // No records: the document line only, and the lists are cleared.
    gMergePrefs.reportUseProcessOptions = 0;
    gMergePrefs.textFramesMode = 0;
    ClearReportLists();
    ASSERT_EQ(OpenReportDocument(PStr("Doc"), noErr), 0);
    EXPECT_EQ(Report(), kHeader + kDocumentLine);
    EXPECT_FALSE(IsMergeReportOpen());
}

// A list of many rows goes to the file in several pieces: every row once, in its section and order, and
// a piece that cannot be written fails the report and leaves the file that was there.
TEST_F(ReportFile, ALongPlaceholderListIsWrittenWholeOrNotAtAll) {
    gMergePrefs.reportSortType = 2;
    std::string textRows;
    std::string pictureRows;
    for (int32 i = 2999; i >= 0; --i) {
        const std::string key = "K" + std::to_string(10000 + i);
        if (i % 7 == 0) {
            Add({key, key + ".tif", "Picture", 0, kReportFrameRecord});
            pictureRows.insert(0, key + "\t" + key + ".tif\tPicture\t\t\t\t\tDoc\t1\t\tOK\r\n");
        } else {
            const std::string text(100, static_cast<char>('a' + i % 26));
            Add({key, text, "City"});
            textRows.insert(0, key + "\t" + text + "\tCity\t\t\t\t\tDoc\t1\t\tOK\r\n");
        }
    }
    const std::string whole =
        kHeader + kDocumentLine + "\r\n" + kTitles + textRows + kPictureHeading + pictureRows;
    ASSERT_GT(whole.size(), 300000u);
    EXPECT_EQ(Report(), whole);

    int16 status = 0;
    host::FileStreamControl::FailNthChange(12);
    EXPECT_EQ(Report(0, 0, "", &status), whole);
    EXPECT_EQ(status, kReportWriteFailed);
    EXPECT_EQ(FolderEntries(folder.Path()), std::set<std::string>{"report.txt"})
        << "no temporary file is left";
}

TEST_F(ReportFile, AReportThatCannotBeWrittenLeavesTheFileThatWasThere) {
    WriteWholeFile(path, "the report of yesterday");
    // The chooser cancelled: no error, nothing written.
    host::ExpectFileSave("");
    uint8 cancelled = 0;
    EXPECT_EQ(OpenReportFile(&cancelled), 0);
    EXPECT_EQ(cancelled, 1);
    EXPECT_FALSE(IsReportFileOpen());

    // The header cannot be written.
    host::ExpectFileSave(path);
    host::FileStreamControl::FailNthChange(1);
    EXPECT_EQ(OpenReportFile(&cancelled), kReportWriteFailed);
    EXPECT_EQ(CloseReportFile(), 0);
    EXPECT_EQ(ReadWholeFile(path), "the report of yesterday");
    EXPECT_EQ(FolderEntries(folder.Path()), std::set<std::string>{"report.txt"})
        << "no temporary file is left";

    // The report written whole cannot be put in place: the rename is refused.
    host::ExpectFileSave(path);
    EXPECT_EQ(OpenReportFile(&cancelled), 0);
    host::FileStreamControl::FailNthChange(1);
    EXPECT_EQ(CloseReportFile(), kReportWriteFailed);
    EXPECT_EQ(ReadWholeFile(path), "the report of yesterday");
    EXPECT_EQ(FolderEntries(folder.Path()), std::set<std::string>{"report.txt"})
        << "no temporary file is left";

    // A folder that takes no new file: nothing can be created, and the file stays.
    host::FileStreamControl::RefuseNewFilesIn(folder.Path());
    host::ExpectFileSave(path);
    EXPECT_EQ(OpenReportFile(&cancelled), kReportCreateFailed);
    EXPECT_EQ(CloseReportFile(), 0);
    host::FileStreamControl::Reset();
    EXPECT_EQ(ReadWholeFile(path), "the report of yesterday");

    // Outside a report run nothing is chosen or written.
    gProcessState.processReport = 0;
    EXPECT_EQ(OpenReportFile(&cancelled), 0);
    EXPECT_FALSE(IsReportFileOpen());
}

class ExceptionList : public PullFixture {
protected:
    void SetUp() override {
        PullFixture::SetUp();
        if (HasFatalFailure())
            return;
        ReportPrefs();
        gMergePrefs.reportExceptionList = 1;
        ClearReportLists();
        path = folder.Path() + "/report.txt";
        host::ExpectFileSave(path);
        gMergePrefs.reportKind = 0; // no header: the list alone
        uint8 cancelled = 0;
        ASSERT_EQ(ChooseReportFile(&cancelled, noErr), 0);
        ASSERT_EQ(OpenReportDocument(PStr("Doc"), noErr), 0);
    }
    void TearDown() override {
        CloseReportFile();
        ClearReportLists();
        gProcessState = ProcessState();
        PullFixture::TearDown();
    }
    std::string List(int16 expected = 0) {
        EXPECT_EQ(WriteExceptionReport(noErr), expected);
        EXPECT_EQ(CloseReportFile(), 0);
        return ReadWholeFile(path);
    }

    TempFolder folder{"lumivare-exceptions"};
    std::string path;
};

TEST_F(ExceptionList, ListsTheKeysNoLinkUsesInIndexOrder) {
    for (const int16 sortType : {int16(2), int16(1)}) {
        gMergePrefs.reportSortType = sortType;
        ClearReportLists();
        ASSERT_EQ(OpenReportDocument(PStr("Doc"), noErr), 0);
        Add({"19", "x", "Name"});
        Add({"2", "x", "Name"});
        Add({"2", "y", "Name"});
        if (sortType == 1) {
            host::ExpectFileSave(path);
            uint8 cancelled = 0;
            ASSERT_EQ(ChooseReportFile(&cancelled, noErr), 0);
        }
        EXPECT_EQ(List(),
                  "\r\n\r\nKeys not used in the document\r\n\r\n1\r\n10\r\n11\r\n12\r\n13\r\n14\r\n15\r\n"
                  "16\r\n17\r\n18\r\n3\r\n4\r\n5\r\n")
            << "sort type " << sortType;
    }
}

// A document whose data does not open has no keys to list: the list goes on with the other documents.
TEST_F(ExceptionList, SkipsADocumentWhoseDataDoesNotOpen) {
    DefinitionNode* node = nullptr;
    ASSERT_EQ(CreateRecordDefinition(set, PStr("Gone"), nullptr, nullptr, nullptr, nullptr, &node, noErr),
              noErr);
    const std::string missing = folder.Path() + "/gone.csv";
    TLWCopyTextToCString(node->definition.fixed.databaseFullPath, kDefinitionPathSize, missing.c_str(),
                         missing.size());
    ClearReportLists();
    TLWCopyPStringMax(GetCurrentDefinitionName(), PStr("Gone"), 256);
    ASSERT_EQ(OpenReportDocument(PStr("Lost"), noErr), 0);
    TLWCopyPStringMax(GetCurrentDefinitionName(), PStr("Catalog"), 256);
    ASSERT_EQ(OpenReportDocument(PStr("Doc"), noErr), 0);
    for (const char* key : {"1", "2", "4", "5", "10", "11", "12", "13", "14", "15", "16", "17", "18", "19"})
        Add({key, "x", "Name"});
    // Asked where the lost data file is, the user cancels.
    host::ExpectFileOpen("", "Gone");
    EXPECT_EQ(List(), "\r\n\r\nKeys not used in the document\r\n\r\n3\r\n");
    EXPECT_EQ(host::UIScript::PendingExpectations(), 0);
}

// A data source that fails to open with an error (here for want of memory, as the list opens the first
// document's source) is skipped the same way: the keys of the next document are still listed, and the
// list ends without an error.
TEST_F(ExceptionList, SkipsADocumentWhoseSourceFailsToOpen) {
    ClearReportLists();
    ASSERT_EQ(OpenReportDocument(PStr("Doc"), noErr), 0);
    for (const char* key : {"1", "2", "4", "5", "10", "11", "12", "13", "14", "15", "16", "17", "18", "19"})
        Add({key, "x", "Name"});
    // Made last, listed first.
    ASSERT_EQ(OpenReportDocument(PStr("Lost"), noErr), 0);
    CloseAllDataSources(noErr);
    host::MemoryServiceControl::FailNthAllocation(1);
    const std::string list = List();
    host::MemoryServiceControl::Reset();
    EXPECT_EQ(list, "\r\n\r\nKeys not used in the document\r\n\r\n3\r\n");
    EXPECT_EQ(host::UIScript::PendingExpectations(), 0);
}

TEST_F(ExceptionList, ShowsTheNoneTextWhenEveryKeyIsUsed) {
    for (const char* key :
         {"1", "2", "3", "4", "5", "10", "11", "12", "13", "14", "15", "16", "17", "18", "19"})
        Add({key, "x", "Name"});
    EXPECT_EQ(List(), "\r\n\r\nKeys not used in the document\r\n\r\nNone\r\n");
}
} // namespace

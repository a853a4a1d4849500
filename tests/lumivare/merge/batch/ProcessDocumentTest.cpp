// A document processed in place with a report: the one-document run of the idle task from request to
// end, the result codes, the passes by mode, a module's document, rules that stop the run, and a run
// whose report document cannot be made.
#include "merge/batch/ProcessDocument.h"

#include "ClockControl.h"
#include "FakeModule.h"
#include "MemoryServiceControl.h"
#include "TempFolder.h"
#include "foundation/LVTRCommandHelpers.h"
#include "merge/MergeReports.h"
#include "merge/ProcessState.h"
#include "merge/batch/BatchProcessing.h"
#include "merge/pull/FramePullFixture.h"
#include "merge/reports/ReportFile.h"
#include "merge/reports/ReportRecords.h"
#include "modules/ModuleCallBlock.h"
#include "modules/RulesModuleRecords.h"

#include <cstring>
#include <string>
#include <vector>

namespace {
using namespace text_building;

constexpr int64 kNewYear2026Noon = 1767268800000;

class ProcessDocumentRun : public FramePullFixture {
protected:
    void SetUp() override {
        FramePullFixture::SetUp();
        if (HasFatalFailure())
            return;
        gMergeState.mergeRunning = 0;
        gProcessState = ProcessState();
        ClearReportLists();
        host::ClockControl::Fix(kNewYear2026Noon);
        gMergePrefs.reportKind = 1;
        const uint8 columns[12] = {1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1};
        std::memcpy(gMergePrefs.reportColumns, columns, sizeof columns);
        gMergePrefs.reportSortType = 1;
        gMergePrefs.reportUseProcessOptions = 0;
        gMergePrefs.reportExceptionList = 0;
        gMergePrefs.reportWriteBom = 0;
        gMergePrefs.notesFieldCount = 1;
        gMergePrefs.textFramesMode = 0;
        gMergePrefs.showProgress = 0;
        gMergePrefs.batchReport = 0;
        // The report's status text, while the links themselves show nothing for no data.
        SetSubstitute(kSubstituteNoData, "<No Data>");
        gMergePrefs.textSubstitutes.entries[kSubstituteNoData].enabled = 0;
        path = folder.Path() + "/report.txt";
    }
    void TearDown() override {
        CloseReportFile();
        ClearReportLists();
        host::ClockControl::UseRealTime();
        gProcessState = ProcessState();
        FramePullFixture::TearDown();
    }
    // A text frame holding "<city> <name>" with links to City0 and Name of the key.
    InterfacePtr<ITextModel> LinkedStory(IDocument* into, const std::string& key) {
        InterfacePtr<ISpreadList> spreads(into, UseDefaultIID());
        const UID frame = host::AddTextFrame(UIDRef(GetDataBase(into), spreads->GetNthSpreadUID(0)),
                                             PMRect{10, 10, 200, 80});
        InterfacePtr<ITextModel> story = Story(into, host::GetTextFrameStory(GetDataBase(into), frame));
        EXPECT_EQ(Insert(story.get(), 0, "<city> <name>"), kSuccess);
        EXPECT_EQ(TagLink(story.get(), 0, 6, Link("City0", key)), kSuccess);
        EXPECT_EQ(TagLink(story.get(), 7, 6, Link("Name", key)), kSuccess);
        return story;
    }
    // What the requesters set for a one-document report run.
    static void RequestReportRun(uint8 applyData = 1) {
        gProcessState.processApplyData = applyData;
        gProcessState.processReport = 1;
        gProcessState.processBatchList = 0;
        gProcessState.processRequested = 1;
    }
    static void ExpectRunEnded() {
        EXPECT_EQ(gProcessState.processRunning, 0);
        EXPECT_EQ(gProcessState.processRequested, 0);
        EXPECT_EQ(gProcessState.processReport, 0);
        EXPECT_EQ(gProcessState.processApplyData, 0);
        EXPECT_EQ(gProcessState.processModuleState, 0);
        EXPECT_FALSE(gProcessState.processDocument.IsValid());
        EXPECT_EQ(gProcessState.processPercent, 100);
        EXPECT_EQ(gMergeState.mergeRunning, 0);
        EXPECT_FALSE(IsMergeReportOpen());
        EXPECT_EQ(IsDocumentProcessingRunning(), 0);
    }
    std::string FrontName() { return FromPString(GetFrontDocumentName()); }
    std::string Header() {
        return "Placeholder Report\r\nDate: 01/01/2026\r\nThe report contains text and pictures.\r\n"
               "Document: " +
               FrontName() +
               " (current record definition)\r\n\r\n"
               "Key\tNew Text\tVariable Link\tRule\tSearch Criteria\tPrice Style\tNotes\tDocument\tPage\t"
               "Changed\tStatus\r\n";
    }

    TempFolder folder{"lumivare-process"};
    std::string path;
};

TEST(ProcessResultCodes, FromTheRecordStatesOfThePasses) {
    struct Case {
        int16 text, frame;
        uint8 batch, useDocumentDefinition;
        int16 openMode;
        int16 code;
        const char* message;
    };
    const std::vector<Case> cases = {
        {0, 0, 0, 0, 2, 0, ""},        {-3, 1, 0, 0, 2, 120, "text"},  {0, -2, 0, 0, 2, 124, "frame"},
        {-2, 0, 1, 0, 1, 122, "text"}, {3, -1, 0, 0, 2, 122, "frame"}, {-1, 0, 1, 1, 2, 123, "text"},
        {-1, 0, 1, 1, 1, 122, "text"}, {-4, 0, 0, 0, 2, 125, "text"},  {1, 0, 0, 0, 2, 0, "frame"},
        {0, 1, 0, 0, 2, 125, "frame"}, {-7, 0, 0, 0, 2, 121, "text"},
    };
    for (const Case& c : cases) {
        gProcessState.processBatchList = c.batch;
        gMergePrefs.batchUseDocumentDefinition = c.useDocumentDefinition;
        gMergePrefs.batchOpenMode = c.openMode;
        Str255 message = {9};
        EXPECT_EQ(ProcessResultCode(c.text, PStr("text"), c.frame, PStr("frame"), message), c.code)
            << c.text << " " << c.frame;
        EXPECT_EQ(FromPString(message), c.message) << c.text << " " << c.frame;
    }
    gProcessState = ProcessState();
}

TEST_F(ProcessDocumentRun, TheIdleRunProcessesTheFrontDocumentAndWritesItsReport) {
    InterfacePtr<ITextModel> story = LinkedStory(document, "2");
    RequestReportRun();
    host::ExpectFileSave(path);
    EXPECT_EQ(RunBatchProcessing(noErr), 0);
    EXPECT_EQ(StoryText(story.get()), " Bruno");
    ExpectRunEnded();
    EXPECT_EQ(ReadWholeFile(path), Header() + "2\t\tCity0\t\t\t\t\t" + FrontName() +
                                       "\t1\t*\t<No Data>\r\n"
                                       "2\tBruno\tName\t\t\t\t\t" +
                                       FrontName() +
                                       "\t1\t*\tOK\r\n"
                                       "\r\nPictures\r\n\r\n");
    // Nothing requested: nothing done.
    EXPECT_EQ(RunBatchProcessing(noErr), 0);
    EXPECT_EQ(RunBatchProcessing(5), 5);
}

TEST_F(ProcessDocumentRun, TextAndFramesModesPickThePasses) {
    InterfacePtr<ITextModel> story = LinkedStory(document, "1");
    const UID frame = LinkedTextFrame("Text", "1", "old");
    struct Case {
        int16 mode;
        std::string story, frame;
    };
    for (const Case& c : std::vector<Case>{
             {3, "<city> <name>", "old"}, {2, "<city> <name>", "old"}, {1, "Oslo Anna", "Anna"}}) {
        gMergePrefs.textFramesMode = c.mode;
        RequestReportRun();
        host::ExpectFileSave(path);
        EXPECT_EQ(RunBatchProcessing(noErr), 0) << c.mode;
        EXPECT_EQ(StoryText(story.get()), c.story) << c.mode;
        EXPECT_EQ(FrameText(frame), c.frame) << c.mode;
        if (c.mode == 3) {
            // No pass ran: result 0, no status line, and the report has no records.
            const std::string report = ReadWholeFile(path);
            EXPECT_EQ(report.find("No record"), std::string::npos);
            EXPECT_EQ(report.substr(report.size() - 2), "\r\n");
        }
    }
}

TEST_F(ProcessDocumentRun, AModulesDocumentIsReportedUnderTheFrontName) {
    InterfacePtr<ITextModel> front = LinkedStory(document, "1");
    IDocument* other = host::NewDocument(host::NewDocumentSettings());
    ASSERT_NE(other, nullptr);
    InterfacePtr<ITextModel> named = LinkedStory(other, "1");
    host::BringDocumentToFront(document);
    gProcessState.processDocument = ::GetUIDRef(other);
    gProcessState.processModuleState = 2;
    RequestReportRun();
    host::ExpectFileSave(path);
    EXPECT_EQ(RunBatchProcessing(noErr), 0);
    EXPECT_EQ(StoryText(named.get()), "Oslo Anna");
    EXPECT_EQ(StoryText(front.get()), "<city> <name>");
    ExpectRunEnded();
    const std::string report = ReadWholeFile(path);
    EXPECT_NE(report.find("Document: " + FrontName() + " "), std::string::npos) << report;
    EXPECT_NE(report.find("1\tOslo\tCity0\t\t\t\t\t" + FrontName() + "\t"), std::string::npos) << report;
}

TEST_F(ProcessDocumentRun, RulesThatStopTheRunLeaveTheDocumentUnprocessedAndUnreported) {
    InterfacePtr<ITextModel> story = LinkedStory(document, "1");
    ScopedFakeModule<0> rules(PMIID{0xE6306}, [](ModuleCallBlock* block) {
        block->status = 0;
        if (block->selector == kRulesSelGetPageTag) {
            auto* tag = static_cast<objectRuleSlugRec*>(static_cast<ModuleArgRecord*>(block->args)->ruleTag);
            tag->version = 2;
            tag->ruleName[0] = 4;
            std::memcpy(tag->ruleName + 1, "Page", 4);
        } else if (block->selector == kRulesSelApplyPageRule) {
            block->status = -2000;
        }
    });
    gMergePrefs.rulesEnabled = 1;
    RequestReportRun();
    host::ExpectFileSave(path);
    EXPECT_EQ(RunBatchProcessing(noErr), 0);
    EXPECT_EQ(StoryText(story.get()), "<city> <name>");
    ExpectRunEnded();
    EXPECT_EQ(ReadWholeFile(path),
              "Placeholder Report\r\nDate: 01/01/2026\r\nThe report contains text and pictures.\r\n");
}

TEST_F(ProcessDocumentRun, ARunWhoseReportDocumentCannotBeMadeStillEndsCleanly) {
    InterfacePtr<ITextModel> story = LinkedStory(document, "1");
    gMergePrefs.reportKind = 0; // no file to choose
    RequestReportRun();
    gMergeState.deferredLookupError = 0;
    host::MemoryServiceControl::FailAllAllocations(true);
    const OSErr status = RunBatchProcessing(noErr);
    host::MemoryServiceControl::FailAllAllocations(false);
    EXPECT_EQ(status, kReportOutOfMemory);
    EXPECT_EQ(StoryText(story.get()), "<city> <name>");
    ExpectRunEnded();
}

TEST_F(ProcessDocumentRun, NoDocumentOrNoDefinitionIsNotReportedForOneDocument) {
    int16 cancel = 0;
    int16 processed = 9;
    gProcessState.processReport = 1;
    EXPECT_EQ(ProcessDocument(nullptr, PStr("Gone"), 1, &cancel, &processed, noErr), 0);
    EXPECT_EQ(processed, 0);
    EXPECT_EQ(gMergeState.mergeRunning, 0);
    TLWCopyPStringMax(GetCurrentDefinitionName(), PStr("Missing"), 256);
    InterfacePtr<ITextModel> story = LinkedStory(document, "1");
    EXPECT_EQ(ProcessDocument(document, PStr("Doc"), 1, &cancel, &processed, noErr), 0);
    EXPECT_EQ(StoryText(story.get()), "<city> <name>");
    EXPECT_EQ(ProcessDocument(document, PStr("Doc"), 1, &cancel, &processed, 3), 3);
}
} // namespace

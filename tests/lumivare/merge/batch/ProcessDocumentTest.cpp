// A document processed in place with a report: the one-document run of the idle task from request to
// end, the result codes, the passes by mode, a module's document, rules that stop the run, and a run
// whose report document cannot be made; the batch run over listed document files with their copies,
// a Cancel, a copy that cannot be saved, and where copies go.
#include "merge/batch/ProcessDocument.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/prefs/MergePrefsRecord.h"

#include "ClockControl.h"
#include "DialogActions.h"
#include "FakeModule.h"
#include "MemoryServiceControl.h"
#include "SDKLayoutHelper.h"
#include "TempFolder.h"
#include "UIScript.h"
#include "foundation/LVTRID.h"
#include "foundation/commands/LVTRCommandHelpers.h"
#include "merge/ProcessState.h"
#include "merge/batch/BatchProcessing.h"
#include "merge/batch/BatchProgress.h"
#include "merge/batch/LVTRBatchProcessor.h"
#include "merge/batch/ProcessDocCallback.h"
#include "merge/pull/FramePullFixture.h"
#include "merge/reports/ReportFile.h"
#include "merge/reports/ReportRecords.h"
#include "modules/ModuleCallBlock.h"
#include "modules/RulesModuleRecords.h"

#include <boost/filesystem.hpp>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {
using namespace text_building;

// Milliseconds since 1970, at noon UTC. Noon keeps the local date on January 1 in time zones up to
// twelve hours behind and less than twelve ahead, and the reports print that date.
constexpr int64 kNewYear2026Noon = 1767268800000;
// Error 94, the text a report gives a listed document that could not be opened.
const std::string kNotOpened =
    "The document could not be opened. Check that its file is still there, is not damaged "
    "and is not open elsewhere, then try again. (error 94)";

// Sets every preference a report depends on, so that the reports can be compared as whole texts. A
// test requests a run, queues the answer for the report file and calls RunBatchProcessing as the
// idle task would.
class ProcessDocumentRun : public FramePullFixture {
protected:
    void SetUp() override {
        FramePullFixture::SetUp();
        // A fatal failure in the base class leaves only its own SetUp, so it has to be checked
        // here before its members are used.
        if (HasFatalFailure())
            return;
        // The merge and process states are global. A flag left by an earlier test would look like
        // a run in progress or a pending request.
        gMergeState.mergeRunning = 0;
        gProcessState = ProcessState();
        ClearReportLists();
        host::ClockControl::Fix(kNewYear2026Noon);
        // Kind 1 writes a text file and therefore asks where to save it; kind 0 does not ask.
        gMergePrefs.reportKind = 1;
        // Eleven of the twelve columns are on, matching the eleven titles in Header. The third is
        // off.
        const uint8 columns[12] = {1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1};
        std::memcpy(gMergePrefs.reportColumns, columns, sizeof columns);
        gMergePrefs.reportSortType = 1;
        gMergePrefs.reportUseProcessOptions = 0;
        gMergePrefs.reportExceptionList = 0;
        // Without the mark the file starts directly with the report's first line, as the
        // comparisons expect.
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
        // A test that failed halfway may have left the report open, so it is closed before the
        // lists and states it goes with are reset.
        CloseReportFile();
        ClearReportLists();
        // The clock is shared by the whole program, so it must not stay fixed for the tests after
        // this one.
        host::ClockControl::UseRealTime();
        gProcessState = ProcessState();
        FramePullFixture::TearDown();
    }
    // A text frame holding "<city> <name>" with links to City0 and Name of the key.
    InterfacePtr<ITextModel> LinkedStory(IDocument* into, const std::string& key) {
        InterfacePtr<ISpreadList> spreads(into, UseDefaultIID());
        // The frame goes on the first spread, and so on the document's only page, which the test
        // of the page range relies on.
        const UID frame = host::AddTextFrame(UIDRef(GetDataBase(into), spreads->GetNthSpreadUID(0)),
                                             PMRect{10, 10, 200, 80});
        InterfacePtr<ITextModel> story = Story(into, host::GetTextFrameStory(GetDataBase(into), frame));
        EXPECT_EQ(Insert(story.get(), 0, "<city> <name>"), kSuccess);
        // The offsets count characters: "<city>" takes 0 to 5, the blank is 6, and "<name>" starts
        // at 7, again 6 long. The blank belongs to neither link and stays when both are filled.
        EXPECT_EQ(TagLink(story.get(), 0, 6, Link("City0", key)), kSuccess);
        EXPECT_EQ(TagLink(story.get(), 7, 6, Link("Name", key)), kSuccess);
        return story;
    }
    // What the requesters set for a one-document report run.
    static void RequestReportRun(uint8 applyData = 1) {
        // processDocument, processModuleState and the page range are not touched, so a test may
        // set them before or after this call.
        gProcessState.processApplyData = applyData;
        gProcessState.processReport = 1;
        gProcessState.processBatchList = 0;
        gProcessState.processRequested = 1;
    }
    static void ExpectRunEnded() {
        // The run has to take back its own request, or the next idle call would start it again.
        // The module's document and state go as well, so that the following run turns to the front
        // document.
        EXPECT_EQ(gProcessState.processRunning, 0);
        EXPECT_EQ(gProcessState.processRequested, 0);
        EXPECT_EQ(gProcessState.processReport, 0);
        EXPECT_EQ(gProcessState.processApplyData, 0);
        EXPECT_EQ(gProcessState.processModuleState, 0);
        EXPECT_FALSE(gProcessState.processDocument.IsValid());
        EXPECT_EQ(gProcessState.processPercent, 100);
        EXPECT_EQ(gMergeState.mergeRunning, 0);
        // The report file must be closed by the run itself, since the tests read it straight
        // afterwards.
        EXPECT_FALSE(IsMergeReportOpen());
        EXPECT_EQ(IsDocumentProcessingRunning(), 0);
    }
    std::string FrontName() { return FromPString(GetFrontDocumentName()); }
    // Uses the front document's name as the program gives it, because a new document's name is not
    // fixed.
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
    // Text 3 with frame -1 gives 122 and the frame message, as only negative states are failures
    // there; text -3 with frame 1 gives 120 and the text message. The two rows with -1, batch 1
    // and definition 1 differ only in the open mode, 2 giving 123 and 1 giving 122. Text 1 with
    // frame 0 is a success, yet passes on the frame message, while text 0 with frame 1 is 125.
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
        // Starts with a length byte of 9, so a call that leaves the message alone fails even where
        // "" is expected.
        Str255 message = {9};
        EXPECT_EQ(ProcessResultCode(c.text, PStr("text"), c.frame, PStr("frame"), message), c.code)
            << c.text << " " << c.frame;
        EXPECT_EQ(FromPString(message), c.message) << c.text << " " << c.frame;
    }
    // This test has no fixture to put the global state back, so it does it itself.
    gProcessState = ProcessState();
}

TEST_F(ProcessDocumentRun, TheIdleRunProcessesTheFrontDocumentAndWritesItsReport) {
    InterfacePtr<ITextModel> story = LinkedStory(document, "2");
    RequestReportRun();
    host::ExpectFileSave(path);
    // For one document a single call does the whole run from request to end; a batch run needs
    // many.
    EXPECT_EQ(RunBatchProcessing(noErr), 0);
    // Key 2 has no city, so the first link becomes empty and the blank between the links is left
    // at the front.
    EXPECT_EQ(StoryText(story.get()), " Bruno");
    ExpectRunEnded();
    // Each link has its own line. The city's new text is empty and its status is the substitute
    // text, though the story shows nothing for it; both lines are marked as changed because the
    // placeholders went. The picture section is written even without pictures.
    EXPECT_EQ(ReadWholeFile(path), Header() + "2\t\tCity0\t\t\t\t\t" + FrontName() +
                                       "\t1\t*\t<No Data>\r\n"
                                       "2\tBruno\tName\t\t\t\t\t" +
                                       FrontName() +
                                       "\t1\t*\tOK\r\n"
                                       "\r\nPictures\r\n\r\n");
    // Nothing requested: nothing done.
    EXPECT_EQ(RunBatchProcessing(noErr), 0);
    // An error handed in comes back unchanged, so the caller can pass its status through without
    // losing it.
    EXPECT_EQ(RunBatchProcessing(5), 5);
}

// A run whose data does not open keeps nothing of the document it made for the run: the link tracker
// goes with it (one left over is a leak once the fixture lets go of the current tracker).
TEST_F(ProcessDocumentRun, ARunWhoseDataDoesNotOpenLeavesNothingOfTheDocumentBehind) {
    // The returned story is not kept, so the test itself holds no reference to the document's
    // text.
    LinkedStory(document, "2");
    // The open data source is closed so that the run has to open the file anew, and the fixture's
    // pointer to it is cleared because it is no longer valid.
    ShutdownDataSources(noErr);
    source = nullptr;
    const std::string gone = folder.Path() + "/gone.csv";
    // Both stored paths name the missing file; if one still led to the old data, the run would
    // open it and nothing would fail.
    TLWCopyTextToCString(definition->fixed.databasePath, kDefinitionPathSize, gone.c_str(), gone.size());
    TLWCopyTextToCString(definition->fixed.databaseFullPath, kDefinitionPathSize, gone.c_str(), gone.size());
    RequestReportRun();
    host::ExpectFileSave(path);
    // An empty answer is a user cancelling the question, so the data stays unavailable.
    host::ExpectFileOpen("", "Where is the data file");
    RunBatchProcessing(noErr);
    ExpectRunEnded();
}

// The document's one page lies outside pages 2 to 3 and inside 1 to 1.
TEST_F(ProcessDocumentRun, OnlyThePagesOfTheRunAreProcessed) {
    InterfacePtr<ITextModel> story = LinkedStory(document, "2");
    // The range is inclusive on both ends and counts from 1. A document without pages in it is no
    // error: the run returns 0 and leaves the text alone.
    gProcessState.firstPage = 2;
    gProcessState.lastPage = 3;
    RequestReportRun();
    host::ExpectFileSave(path);
    EXPECT_EQ(RunBatchProcessing(noErr), 0);
    EXPECT_EQ(StoryText(story.get()), "<city> <name>");
    // The first run left the placeholders in place, so a change in the story now can only come
    // from this one.
    gProcessState.firstPage = 1;
    gProcessState.lastPage = 1;
    RequestReportRun();
    host::ExpectFileSave(path);
    EXPECT_EQ(RunBatchProcessing(noErr), 0);
    EXPECT_EQ(StoryText(story.get()), " Bruno");
    EXPECT_EQ(gMergeState.passFirstPage, 0) << "a merge after the run walks every page";
    EXPECT_EQ(gMergeState.passLastPage, 0);
}

TEST_F(ProcessDocumentRun, TextAndFramesModesPickThePasses) {
    InterfacePtr<ITextModel> story = LinkedStory(document, "1");
    // The frame link starts with "old", which tells a frame that was passed over from one that was
    // filled.
    const UID frame = LinkedTextFrame("Text", "1", "old");
    struct Case {
        int16 mode;
        std::string story, frame;
    };
    // The order matters because the cases share one document: modes 3 and 2 change neither the
    // story nor the frame, and mode 1 fills both, so it has to come last.
    for (const Case& c : std::vector<Case>{
             {3, "<city> <name>", "old"}, {2, "<city> <name>", "old"}, {1, "Oslo Anna", "Anna"}}) {
        gMergePrefs.textFramesMode = c.mode;
        RequestReportRun();
        // Queued for every case, as each run asks for its file again.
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
    // The new document comes to the front, so the first one is brought back below. Otherwise the
    // module's document would also be the front one and the test could not tell them apart.
    IDocument* other = host::NewDocument(host::NewDocumentSettings());
    ASSERT_NE(other, nullptr);
    InterfacePtr<ITextModel> named = LinkedStory(other, "1");
    host::BringDocumentToFront(document);
    // With a document named here and the module state at 2, the run works on that document and not
    // on the front one.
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
    // The data is that of the named document, whose story was filled, but the document column
    // shows the front name.
    EXPECT_NE(report.find("1\tOslo\tCity0\t\t\t\t\t" + FrontName() + "\t"), std::string::npos) << report;
}

TEST_F(ProcessDocumentRun, RulesThatStopTheRunLeaveTheDocumentUnprocessedAndUnreported) {
    InterfacePtr<ITextModel> story = LinkedStory(document, "1");
    // The fake module answers 0 to every call except the one that applies a page rule. It first
    // has to hand out a rule tag, so that there is a rule to apply; the -2000 then stops the run.
    ScopedFakeModule<0> rules(PMIID{0xE6306}, [](ModuleCallBlock* block) {
        block->status = 0;
        if (block->selector == kRulesSelGetPageTag) {
            auto* tag = static_cast<objectRuleSlugRec*>(static_cast<ModuleArgRecord*>(block->args)->ruleTag);
            tag->version = 2;
            // The name is a Pascal string: the length 4 in the first byte, then the four letters
            // without a closing zero.
            tag->ruleName[0] = 4;
            std::memcpy(tag->ruleName + 1, "Page", 4);
        } else if (block->selector == kRulesSelApplyPageRule) {
            block->status = -2000;
        }
    });
    gMergePrefs.rulesEnabled = 1;
    RequestReportRun();
    host::ExpectFileSave(path);
    // A rule that stops the run is not an error of the run, which returns 0 and still clears its
    // request.
    EXPECT_EQ(RunBatchProcessing(noErr), 0);
    EXPECT_EQ(StoryText(story.get()), "<city> <name>");
    ExpectRunEnded();
    // Only the general opening was written. The "Document:" line and the column titles are missing
    // because the document was never reported.
    EXPECT_EQ(ReadWholeFile(path),
              "Placeholder Report\r\nDate: 01/01/2026\r\nThe report contains text and pictures.\r\n");
}

TEST_F(ProcessDocumentRun, ARunWhoseReportDocumentCannotBeMadeStillEndsCleanly) {
    InterfacePtr<ITextModel> story = LinkedStory(document, "1");
    gMergePrefs.reportKind = 0; // no file to choose
    RequestReportRun();
    // Cleared so that no lookup error left over from before is pending when the status is
    // compared.
    gMergeState.deferredLookupError = 0;
    // Allocations fail during this one call only. They are allowed again before the checks, which
    // read the story through the same program.
    host::MemoryServiceControl::FailAllAllocations(true);
    const OSErr status = RunBatchProcessing(noErr);
    host::MemoryServiceControl::FailAllAllocations(false);
    EXPECT_EQ(status, kReportOutOfMemory);
    EXPECT_EQ(StoryText(story.get()), "<city> <name>");
    // Even when the report fails, the run must clear its request and its running flag, or the idle
    // task would try again each time.
    ExpectRunEnded();
}

// A document whose pages a merge built (the merge prepares it for page building, which the document
// keeps) shows on each page the record the merge gave it. The passes of a run, with or without the data
// applied, would look its links' keys up as record keys and write what they find: the run is refused
// before a report file is asked for and changes nothing, for one document and for a batch's document.
TEST_F(ProcessDocumentRun, AMergedDocumentIsNotProcessed) {
    InterfacePtr<ITextModel> story = LinkedStory(document, "2");
    // Puts the document in the state a merge leaves it in, without having to run one.
    RunPrePageBuildCommand(::GetUIDRef(document));
    // Both kinds are tried, since a run that only reports would look the keys up just the same.
    for (const uint8 applyData : {uint8(1), uint8(0)}) {
        RequestReportRun(applyData);
        // No answer for a report file is queued. With nothing pending after the run, the alert was
        // shown.
        host::UIScript::ExpectAlert("nothing was changed");
        EXPECT_EQ(RunBatchProcessing(noErr), 0);
        EXPECT_EQ(host::UIScript::PendingExpectations(), 0);
        EXPECT_EQ(StoryText(story.get()), "<city> <name>") << "apply data " << int(applyData);
        EXPECT_FALSE(boost::filesystem::exists(path)) << "no report file is asked for";
        ExpectRunEnded();
    }

    // ProcessDocument is now called directly, the way a batch reaches it, so the flag that
    // RequestReportRun would set is set here.
    gProcessState.processReport = 1;
    int16 cancel = 0;
    // Preset to 9, so the 0 checked below has to be written by the call.
    int16 processed = 9;
    host::UIScript::ExpectAlert("nothing was changed");
    EXPECT_EQ(ProcessDocument(document, PStr("Doc"), 1, &cancel, &processed, noErr), 0);
    EXPECT_EQ(processed, 0) << "a batch saves no copy of it";
    EXPECT_EQ(StoryText(story.get()), "<city> <name>");
    EXPECT_EQ(gMergeState.mergeRunning, 0);
}

TEST_F(ProcessDocumentRun, NoDocumentOrNoDefinitionIsNotReportedForOneDocument) {
    int16 cancel = 0;
    int16 processed = 9;
    gProcessState.processReport = 1;
    // A null document is allowed: the call returns 0, marks nothing as processed and leaves no
    // merge running.
    EXPECT_EQ(ProcessDocument(nullptr, PStr("Gone"), 1, &cancel, &processed, noErr), 0);
    EXPECT_EQ(processed, 0);
    EXPECT_EQ(gMergeState.mergeRunning, 0);
    // The current definition is only a name that gets looked up, so a name nobody defined is the
    // same as having no definition.
    TLWCopyPStringMax(GetCurrentDefinitionName(), PStr("Missing"), 256);
    InterfacePtr<ITextModel> story = LinkedStory(document, "1");
    EXPECT_EQ(ProcessDocument(document, PStr("Doc"), 1, &cancel, &processed, noErr), 0);
    EXPECT_EQ(StoryText(story.get()), "<city> <name>");
    // An error passed in is returned as it is, 3 for 3, and nothing is processed.
    EXPECT_EQ(ProcessDocument(document, PStr("Doc"), 1, &cancel, &processed, 3), 3);
}

TEST(BatchCopyPaths, TheSuffixGoesBeforeTheFileNamesLastDot) {
    struct Case {
        const char* path;
        const char* suffix;
        const char* copy;
    };
    // Only a dot in the file name counts: /A.B/Doc has its dot in the folder, so the suffix goes
    // at the end. Of several dots the last one is taken, so a.b.c with "-x" gives a.b-x.c. An
    // empty suffix is replaced by ".P", without which the copy would have the path of the
    // original.
    for (const Case c :
         {Case{"/Jobs/Cat.indd", ".P", "/Jobs/Cat.P.indd"}, Case{"/A.B/Doc", ".P", "/A.B/Doc.P"},
          Case{"/AB/Doc", ".P", "/AB/Doc.P"}, Case{"/Jobs/Cat.indd", "", "/Jobs/Cat.P.indd"},
          Case{"/Jobs/a.b.c", "-x", "/Jobs/a.b-x.c"}, Case{"Doc", "_2", "Doc_2"}})
        EXPECT_EQ(BatchCopyPath(c.path, c.suffix), c.copy) << c.path << " " << c.suffix;
}

// Adds the batch preferences and the global list to the one-document fixture. Request sets what
// the batch dialog would, and RunIdle takes the place of the idle task until the run is over.
class BatchRun : public ProcessDocumentRun {
protected:
    void SetUp() override {
        ProcessDocumentRun::SetUp();
        if (HasFatalFailure())
            return;
        // The definition comes from the preferences by name, since the documents listed here are
        // blank and bring none of their own.
        gMergePrefs.batchUseDocumentDefinition = 0;
        SetPString(gMergePrefs.batchDefinitionName, sizeof gMergePrefs.batchDefinitionName, "Catalog");
        gMergePrefs.batchSaveCopy = 1;
        SetPString(gMergePrefs.batchCopySuffix, sizeof gMergePrefs.batchCopySuffix, ".P");
        gMergePrefs.batchHideWindows = 1;
        gMergePrefs.batchSingleReport = 0;
        gMergePrefs.batchOpenErrors = 0;
        gBatchProcessor.items.clear();
    }
    void TearDown() override {
        gBatchProcessor.items.clear();
        ProcessDocumentRun::TearDown();
    }
    // The file is saved and closed, so the batch has to open it itself; the name may lack an
    // extension.
    std::string DocumentFile(const std::string& name) {
        SDKLayoutHelper helper;
        const UIDRef made = helper.CreateDocument(1, 1, kFalse);
        const std::string file = folder.Path() + "/" + name;
        EXPECT_EQ(helper.SaveDocumentAs(made, IDFile(file)), kSuccess);
        EXPECT_EQ(helper.CloseDocument(made), kSuccess);
        return file;
    }
    // Adds to the list, which SetUp has emptied. A file of that name need not exist.
    void List(const std::vector<std::string>& names) {
        for (const std::string& name : names)
            gBatchProcessor.items.push_back(BatchItem{0, IDFile(folder.Path() + "/" + name)});
    }
    // What the batch dialog requests, the report file answered.
    void Request() {
        // A batch without data applied still saves its copies, so the tests can look for them. A
        // test that wants the data applied sets this after Request.
        gProcessState.processApplyData = 0;
        gProcessState.processReport = 1;
        gMergePrefs.batchReport = 1;
        gProcessState.processBatchList = 1;
        gProcessState.processRequested = 1;
        host::ExpectFileSave(path);
    }
    // The idle runs until the run ends, `midway` once after the first document opened; the errors the
    // runs left, as the idle task shows and clears them.
    std::vector<int16> RunIdle(const std::function<void()>& midway = nullptr) {
        // A batch does a small part of its work at each call, so it has to be called until
        // processRunning drops. That flag is set by the run itself, hence the exception for the
        // first round, and 200 rounds are the limit for a run that does not end.
        std::vector<int16> shown;
        bool done = false;
        for (int i = 0; i < 200 && (i == 0 || gProcessState.processRunning); ++i) {
            const int16 status = RunBatchProcessing(noErr);
            if (status != noErr)
                shown.push_back(status);
            // The idle task clears the error once it is shown; left in place, it could be carried
            // into the next round.
            LastStatus = noErr;
            // A database in currentDocument means that a listed document is open right now, so
            // midway can act in the middle of its turn. It runs once only.
            if (midway && !done && gBatchProcessor.currentDocument.GetDataBase()) {
                midway();
                done = true;
            }
        }
        return shown;
    }
    bool Exists(const std::string& name) const {
        return boost::filesystem::exists(folder.Path() + "/" + name);
    }
    static bool Has(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }
};

TEST_F(BatchRun, EveryListedDocumentIsProcessedCopiedAndReported) {
    const std::string first = DocumentFile("Cat1.indd");
    // Without an extension the suffix goes at the end of the name, giving Cat2.P.
    DocumentFile("Cat2");
    // The text starts like a document but breaks off, so the file is there and yet fails to open.
    WriteWholeFile(folder.Path() + "/Cat3", "{\"format\": \"dtphost document\", \"objects\": [");
    List({"Cat1.indd", "Cat2", "Cat3"});
    // Read before the run and compared after it: the work goes into the copy, and the listed file
    // must keep its bytes.
    const std::string original = ReadWholeFile(first);
    Request();
    // A request alone does not start the batch; the first idle call does.
    EXPECT_TRUE(IsBatchRunInProgress() == 0);
    // No error is handed to the idle task, although Cat3 does not open: such a failure goes into
    // the report only.
    EXPECT_TRUE(RunIdle().empty());
    EXPECT_EQ(gProcessState.processRunning, 0);
    EXPECT_EQ(IsBatchRunInProgress(), 0);
    // The run switches this preference off again, as it applies to the one requested batch.
    EXPECT_EQ(gMergePrefs.batchReport, 0);
    EXPECT_TRUE(Exists("Cat1.P.indd"));
    EXPECT_TRUE(Exists("Cat2.P"));
    EXPECT_FALSE(Exists("Cat3.P"));
    EXPECT_EQ(ReadWholeFile(first), original);
    const std::string report = ReadWholeFile(path);
    // The opening names the number of listed documents and all their names, including the one that
    // will not open.
    EXPECT_TRUE(Has(report, "(3):  Cat1.indd, Cat2, Cat3")) << report;
    // The document that did not open: what happened to it, and nothing else on its line.
    EXPECT_TRUE(Has(report, "3) Cat3 (current record definition)\r\n\r\nNot processed: " + kNotOpened +
                                " (nothing was changed)\r\n"))
        << report;
    EXPECT_FALSE(IsMergeReportOpen());
}

TEST_F(BatchRun, CancelInTheFirstDocumentReportsTheRestUnopened) {
    DocumentFile("Cat1");
    DocumentFile("Cat2");
    DocumentFile("Cat3");
    List({"Cat1", "Cat2", "Cat3"});
    Request();
    RunIdle([] {
        std::string problem;
        EXPECT_TRUE(host::AnswerOpenDialog(kLVTRPluginID, kBatchProgressDialogRsrcID,
                                           Act(host::DialogAction::kPress, WidgetID(0x1B9D88)), &problem))
            << problem;
    });
    // The document that was open when Cancel was pressed is still finished and its copy saved; the
    // others have none.
    EXPECT_TRUE(Exists("Cat1.P"));
    EXPECT_FALSE(Exists("Cat2.P"));
    EXPECT_FALSE(Exists("Cat3.P"));
    const std::string report = ReadWholeFile(path);
    const std::string cancelled = "The batch was cancelled before this document was opened.";
    // The sentence must appear for Cat2 and for Cat3, so the second search starts one character
    // after the first find.
    const size_t once = report.find(cancelled);
    ASSERT_NE(once, std::string::npos) << report;
    EXPECT_NE(report.find(cancelled, once + 1), std::string::npos) << report;
}

TEST_F(BatchRun, ACopyThatCannotBeSavedCancelsTheRest) {
    DocumentFile("Cat1");
    DocumentFile("Cat2");
    // The copy's place is taken by a folder.
    boost::filesystem::create_directories(folder.Path() + "/Cat1.P");
    List({"Cat1", "Cat2"});
    Request();
    // Exactly one error reaches the idle task, the one for the copy. The batch does not stop on
    // the spot but goes on to report the rest as cancelled.
    EXPECT_EQ(RunIdle(), (std::vector<int16>{kProcessCopyNotSaved}));
    EXPECT_FALSE(Exists("Cat2.P"));
    // The folder in the copy's place must not be removed or replaced to make room for it.
    EXPECT_TRUE(boost::filesystem::is_directory(folder.Path() + "/Cat1.P"));
    const std::string report = ReadWholeFile(path);
    EXPECT_TRUE(Has(report, "The batch was cancelled before this document was opened.")) << report;
    EXPECT_EQ(gProcessState.processRunning, 0);
}

// A document whose data cannot be read still has its line in a batch report, the error as its result,
// and the next listed document is processed.
TEST_F(BatchRun, ADocumentWhoseDataDoesNotOpenIsReportedWithItsError) {
    DocumentFile("Cat1");
    DocumentFile("Cat2");
    List({"Cat1", "Cat2"});
    // As in the one-document test, the open source has to go first, or the run would read from it
    // and not notice the missing file.
    ShutdownDataSources(noErr);
    source = nullptr;
    const std::string gone = folder.Path() + "/gone.csv";
    // Neither the index nor the data file is there any more.
    TLWCopyTextToCString(definition->fixed.databasePath, kDefinitionPathSize, gone.c_str(), gone.size());
    TLWCopyTextToCString(definition->fixed.databaseFullPath, kDefinitionPathSize, gone.c_str(), gone.size());
    Request();
    // Set after Request, which has just put it at 0, so that the run now applies data and does not
    // merely report.
    gProcessState.processApplyData = 1;
    // Asked where the data file went, the user cancels, for each document.
    host::ExpectFileOpen("", "Where is the data file");
    // One answer for each document: the refusal for Cat1 is not remembered, and Cat2 asks again.
    host::ExpectFileOpen("", "Where is the data file");
    EXPECT_TRUE(RunIdle().empty()) << "a batch run reports the failure instead of stopping at it";
    EXPECT_EQ(gProcessState.processRunning, 0);
    const std::string report = ReadWholeFile(path);
    const std::string line =
        "Not processed: The data could not be opened, or it reported an error for the key (nothing was "
        "changed)\r\n";
    // Each document has its numbered heading followed directly by the reason, without column
    // titles or link lines.
    EXPECT_TRUE(Has(report, "1) Cat1 (current record definition)\r\n\r\n" + line)) << report;
    EXPECT_TRUE(Has(report, "2) Cat2 (current record definition)\r\n\r\n" + line)) << report;
}
} // namespace

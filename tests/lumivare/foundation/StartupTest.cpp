// Start-up and shutdown of the main plug-in, making a definition current with its rule set, and the
// idle task that carries deferred work and errors.
#include "FakeModule.h"
#include "HostDocuments.h"
#include "ISession.h"
#include "IdleScheduler.h"
#include "InProgramLumivare.h"
#include "InterfacePtr.h"
#include "MemoryServiceControl.h"
#include "PascalString.h"
#include "SessionImplementations.h"
#include "UIScript.h"
#include "data/access/LVTRCurrentDefinition.h"
#include "data/definitions/DefinitionStore.h"
#include "data/definitions/RecordDefinition.h"
#include "drivers/LVTRGlobalsSetup.h"
#include "drivers/LVTRIdleTask.h"
#include "drivers/LVTRStartupShutdown.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/messages/LVTRFolders.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "merge/batch/ILVTRBatchProcessor.h"
#include "merge/pages/MergeTables.h"
#include "modules/ModuleCallBlock.h"
#include "portability/TLWPascalStrings.h"

#include <boost/filesystem.hpp>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr PMIID kGavelinIID{0xE6306};
constexpr PMIID kBrimsetIID{0xF4B06};
// Selectors the fake modules compare with block->selector to pick out the call a test is about.
constexpr int32 kLoadRuleSet = 2015;
constexpr int32 kFitGetSetName = 906;

// A Pascal string keeps its length in the first byte and its text after it: a 5 followed by Sales
// gives "Sales". The text may hold a zero byte, as the length decides where it ends.
std::string PString(ConstStringPtr text) {
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

class Startup : public InProgramLumivare {
protected:
    void TearDown() override {
        // An allocation failure still armed by a test is dropped first, so that it cannot strike
        // during the base teardown or in the next test.
        host::MemoryServiceControl::Reset();
        InProgramLumivare::TearDown();
    }
    std::string PrefsPath() const { return fRoaming.Path() + "/Talvern/Config/Lumivare.prf"; }
    std::string DefinitionsPath() const { return fRoaming.Path() + "/Talvern/Lumivare/Record Definitions"; }
};

} // namespace

// Goes through two starts for each load order: the first creates the files, the second reads them
// back, with the stored device table altered in between.
TEST_F(Startup, AFreshRoamingFolderGetsPreferencesAndDefinitionsThatTheNextStartReads) {
    for (bool reverse : {false, true}) {
        SCOPED_TRACE(reverse ? "reverse load order" : "load order");
        if (reverse) {
            // The session ends before its folder is deleted, so the reverse pass also begins with
            // no stored files.
            EndSession();
            boost::filesystem::remove_all(boost::filesystem::path(fRoaming.Path()) / "Talvern");
        }
        // The module comes from the in-program build, but its description is the .json file that
        // lies beside the plug-in's own module under the same base name.
        InstallModule(
            TestModulePath("in-program/Lumivare"),
            ReadWholeFile(
                boost::filesystem::path(PluginModulePath("Lumivare")).replace_extension(".json").string()));
        StartHost(reverse);
        EXPECT_EQ(LastStatus, noErr);
        const std::string prefs = ReadWholeFile(PrefsPath());
        // The size has to be right before the bytes are indexed, since offsets up to 22120 are
        // read below.
        ASSERT_EQ(prefs.size(), static_cast<size_t>(kMergePrefsRecordSize));
        for (size_t offset : {19640, 19641, 19643, 22120})
            EXPECT_EQ(prefs[offset], 1) << offset;
        for (size_t offset : {19644, 19645, 19646, 19649, 19650, 19652})
            EXPECT_EQ(prefs[offset], 0) << offset;
        EXPECT_EQ(gMergePrefs.outputDevices[0].deviceID, 1000);
        EXPECT_EQ(gMergePrefs.outputDevices[0].registeredValue10, 1);
        EXPECT_EQ(PString(gMergePrefs.outputDevices[0].name), "PostScript driver not installed");
        EXPECT_EQ(gMergePrefs.outputDevices[1].deviceID, 0);
        EXPECT_EQ(gMonthNames[2].GetUTF8String(), "March");
        ASSERT_NE(gCurrentDefinition, nullptr);
        // Copied into a string because it is compared after the session has ended and another has
        // started.
        const std::string current = PString(GetCurrentDefinitionName());
        EXPECT_FALSE(current.empty());

        // The definitions reach their file on the first idle run.
        host::IdleScheduler::RunUntilQuiet(50);
        const std::string definitions = ReadWholeFile(DefinitionsPath());
        EXPECT_NE(definitions.find("signature"), std::string::npos) << definitions;

        EndSession();
        // The table held a second device: the next start keeps only its own.
        MergePrefsRecord stored{};
        // The record is rebuilt from the bytes read before the session ended, so the next start
        // sees that snapshot with one change: device 1009 in slot 1, which must come back as 0.
        std::memcpy(&stored, prefs.data(), sizeof stored);
        stored.outputDevices[1].deviceID = 1009;
        WriteWholeFile(PrefsPath(), std::string(reinterpret_cast<const char*>(&stored), sizeof stored));
        StartHost(reverse);
        EXPECT_EQ(LastStatus, noErr);
        EXPECT_EQ(gMergePrefs.outputDevices[1].deviceID, 0);
        EXPECT_EQ(PString(GetCurrentDefinitionName()), current);
        EXPECT_NE(gCurrentDefinition, nullptr);
        // The message after << is evaluated only when the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(host::UIScript::Events().empty()) << host::UIScript::Events().front();
    }
}

// Whatever the rules module answers, the definition becomes current and LastStatus stays noErr; a
// refusal shows up only as an alert. An answer without wording of its own is given by number, as 7
// is in "(error 7)".
TEST_F(Startup, TheRulesPlugInsAnswerToTheRuleSetIsReported) {
    StartWithLumivare(StartupState::kKeep);
    RecordDefinition* first = nullptr;
    ASSERT_EQ(GetCurrentSetDefinitionByIndex(0, &first, noErr), noErr);
    ASSERT_NE(first, nullptr);
    const std::string firstName = PString(first->fixed.name);
    struct Case {
        int16 answer;
        const char* alert; // empty: none
    } cases[] = {
        {0, ""},
        {-1024, "newer version"},
        {-108, "not enough memory"},
        {7, "(error 7)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        std::vector<std::string> names;
        // The fake lives for one case, so none is left when the loop ends and the last selection
        // meets no rules module. It writes to names, which is declared before it and so outlives
        // it.
        ScopedFakeModule<0> gavelin(kGavelinIID, [&](ModuleCallBlock* block) {
            if (block->selector != kLoadRuleSet)
                return;
            const auto* args = static_cast<ModuleArgRecord*>(block->args);
            names.push_back(PString(args->setName));
            block->status = c.answer;
        });
        if (*c.alert)
            host::UIScript::ExpectAlert(c.alert);
        SelectCurrentDefinition(PStr(""));
        CheckUIScriptRecord();
        EXPECT_EQ(LastStatus, noErr);
        ASSERT_EQ(names.size(), 1u);
        EXPECT_EQ(names[0], firstName) << "an empty name selects the first definition";
        EXPECT_EQ(PString(GetCurrentDefinitionName()), firstName);
        EXPECT_EQ(gCurrentDefinition, first);
    }
    // Without the rules plug-in nothing is reported.
    SelectCurrentDefinition(first->fixed.name);
    CheckUIScriptRecord();
    EXPECT_EQ(gCurrentDefinition, first);
}

// Makes the first allocation for the merge tables fail by counting the ones before it. If the
// rehearsal asks for 5, the sixth is made to fail.
TEST_F(Startup, AMergeTableFailureIsShownOnceByTheFirstIdleRun) {
    StartWithLumivare(StartupState::kKeep);
    ShutdownLumivare();
    // Everything start-up asks of the memory service before the merge tables.
    const int32 before = host::MemoryServiceControl::AllocationsAsked();
    // These calls repeat what start-up does ahead of the merge tables. A step that allocates and
    // is added there must be added here too, or the failure hits a different allocation.
    InitGlobals();
    DetectSharedConfigFolder();
    CheckPrefsRootWritable();
    const int32 ahead = host::MemoryServiceControl::AllocationsAsked() - before;
    // Undoes the rehearsal, so that the real start begins from the same state and asks for the
    // same number of allocations.
    FreeGlobals();

    host::MemoryServiceControl::FailNthAllocation(ahead + 1);
    StartupLumivare();
    EXPECT_EQ(gMergeTables.pageTable, nullptr);
    EXPECT_EQ(LastStatus, kPageTableMemoryError) << "reading the preferences does not drop it";

    host::UIScript::ExpectAlert("");
    RunIdleTask();
    CheckUIScriptRecord();
    EXPECT_EQ(LastStatus, noErr);
    RunIdleTask();
    EXPECT_TRUE(host::UIScript::Events().empty()) << "shown once";
}

TEST_F(Startup, ShutdownWithAStatusStillFreesEverything) {
    StartWithLumivare(StartupState::kKeep);
    // A shutdown that gave up its work on a non-zero status would leave the definition sets and
    // the page table behind.
    LastStatus = 110;
    EndSession(); // counts live objects and memory blocks
    EXPECT_EQ(gDefinitionSets, nullptr);
    EXPECT_EQ(gMergeTables.pageTable, nullptr);
}

// The same processor is asked throughout, across two shutdowns and a restart, so the answers show
// the owner being set and cleared on one object.
TEST_F(Startup, ThePlugInOwnsTheBatchProcessorWhileItRuns) {
    StartWithLumivare(StartupState::kKeep);
    InterfacePtr<ITLXBatchProcessor> processor(GetExecutionContextSession(), UseDefaultIID());
    ASSERT_TRUE(processor);
    const auto owner = [&processor] {
        // The id starts at -1, so a GetOwner that filled in nothing would give "-1 " and not pass
        // for the "0 " expected after shutdown.
        int32 id = -1;
        PMString title;
        processor->GetOwner(&id, &title);
        return std::to_string(id) + " " + title.GetUTF8String();
    };
    EXPECT_EQ(owner(), std::to_string(0x1B9B00) + " Lumivare");
    ShutdownLumivare();
    EXPECT_EQ(owner(), "0 ");
    StartupLumivare();
    EXPECT_TRUE(processor->IsOwner(0x1B9B00));
    ShutdownLumivare();
    EXPECT_FALSE(processor->IsOwner(0x1B9B00));
}

class IdleTask : public Startup {
protected:
    void SetUp() override { StartWithLumivare(StartupState::kKeep); }
};

// Covers three pending statuses: 64 with a name, 64 without one, and a negative status. In each
// case the run leaves LastStatus at noErr, so nothing is shown again.
TEST_F(IdleTask, PendingErrorsAreShownOnceWithTheirText) {
    // Error 64 names the definition that a document links to.
    LastStatus = 64;
    // The limit of 256 counts the length byte, leaving room for 255 characters.
    TLWCopyPStringMax(gPendingErrorText, PStr("Sales"), 256);
    host::UIScript::ExpectAlert("Sales");
    EXPECT_EQ(RunIdleTask(), kIdleTaskInterval);
    CheckUIScriptRecord();
    // A length byte of 0 empties the text, so the next error cannot be shown with the name from
    // this one.
    EXPECT_EQ(gPendingErrorText[0], 0);
    EXPECT_EQ(LastStatus, noErr);

    LastStatus = 64;
    host::UIScript::ExpectAlert("");
    RunIdleTask();
    CheckUIScriptRecord();
    EXPECT_EQ(LastStatus, noErr);

    LastStatus = -43;
    RunIdleTask();
    EXPECT_TRUE(host::UIScript::Events().empty()) << "a system-style status shows no numbered alert";
    EXPECT_EQ(LastStatus, noErr);
}

TEST_F(IdleTask, TheCopyFitProbeAndItsSaveHappenOncePerSession) {
    ScopedFakeModule<1> brimset(kBrimsetIID, [](ModuleCallBlock* block) {
        if (block->selector == kFitGetSetName)
            block->status = 0;
    });
    // Start-up may already have probed. The reset makes the next idle run ask again, and clearing
    // the flag shows that the 1 below comes from that run.
    ResetIdleTaskProbe();
    gMergePrefs.brimsetPresent = 0;
    for (int run = 0; run < 3; ++run)
        RunIdleTask();
    // Three idle runs make one call: the first asks, and the other two find the question settled.
    EXPECT_EQ(brimset.Calls(), 1);
    EXPECT_EQ(gMergePrefs.brimsetPresent, 1);
    EXPECT_EQ(ReadWholeFile(PrefsPath())[19644], 1) << "the answer is saved";

    ResetIdleTaskProbe();
    RunIdleTask();
    EXPECT_EQ(brimset.Calls(), 2);
}

TEST_F(IdleTask, AnAbsentCopyFitPlugInIsNotedAsAbsent) {
    ResetIdleTaskProbe();
    // Starts from 1 so that the 0 below has to be written by the run; no fake module is in place
    // to answer the probe.
    gMergePrefs.brimsetPresent = 1;
    RunIdleTask();
    EXPECT_EQ(gMergePrefs.brimsetPresent, 0);
}

// The probe calls the fake from inside an idle run, and the fake starts a second run. With 64
// pending, a nested run that did its normal work would show an alert and clear the status.
TEST_F(IdleTask, ANestedRunDoesNothing) {
    uint32 nested = 0;
    int16 statusSeen = -1;
    ScopedFakeModule<1> brimset(kBrimsetIID, [&](ModuleCallBlock*) {
        LastStatus = 64;
        nested = RunIdleTask();
        statusSeen = LastStatus;
        // Cleared before returning, or the outer run could show the error itself and the check for
        // no alerts would fail.
        LastStatus = noErr;
    });
    ResetIdleTaskProbe();
    RunIdleTask();
    EXPECT_EQ(nested, kIdleTaskInterval);
    EXPECT_EQ(statusSeen, 64) << "the nested run showed nothing";
    EXPECT_TRUE(host::UIScript::Events().empty());
}

TEST_F(IdleTask, ARedrawRequestRedrawsOnlyWithAFrontDocument) {
    // With no document open the request is dropped, not kept for the next document that opens.
    gViewRedrawRequest = 1;
    RunIdleTask();
    EXPECT_EQ(gViewRedrawRequest, 0);

    IDocument* document = host::NewDocument(host::NewDocumentSettings());
    ASSERT_NE(document, nullptr);
    // The count is taken after the document is created, so redraws caused by opening it are not
    // mistaken for the idle task's.
    const int32 redraws = host::GetViewInvalidationCount(document);
    RunIdleTask();
    EXPECT_EQ(host::GetViewInvalidationCount(document), redraws) << "no request, no redraw";
    gViewRedrawRequest = 1;
    RunIdleTask();
    EXPECT_GT(host::GetViewInvalidationCount(document), redraws);
    EXPECT_EQ(gViewRedrawRequest, 0);
    host::CloseDocument(document);
}

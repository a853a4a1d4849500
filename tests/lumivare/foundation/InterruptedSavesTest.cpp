// Saves stopped at each of their writes and renames in turn, as a process killed there or a machine
// losing power: the record definitions (also as the rules plug-in hands its rule set over for them), the
// preferences, the session workspace, a document, a batch list, the assets list of a collection and the
// report files. A fresh start then finds the old or the new contents whole; a file missing after the
// stop is brought back from the temporary files of its save, never recreated empty over them.
#include "ClockControl.h"
#include "FileStreamControl.h"
#include "HostDocumentFiles.h"
#include "HostText.h"
#include "IDataBase.h"
#include "IPDFPlacePrefs.h"
#include "ISession.h"
#include "IWorkspace.h"
#include "InProgramLumivare.h"
#include "InterfacePtr.h"
#include "InterruptedSaveRuns.h"
#include "PascalString.h"
#include "RulesStandIn.h"
#include "TextBuilding.h"
#include "UIScript.h"
#include "data/definitions/DefinitionStore.h"
#include "data/definitions/RecordDefinition.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "merge/ProcessState.h"
#include "merge/batch/BatchListFile.h"
#include "merge/preflight/AssetCollection.h"
#include "merge/preflight/PreflightReport.h"
#include "merge/reports/ReportFile.h"
#include "merge/reports/ReportRecords.h"
#include "merge/reports/VarLinkReport.h"
#include "modules/ModuleCodeTables.h"
#include "modules/ModuleDispatcher.h"
#include "portability/TLWFileLayer.h"
#include "portability/TLWPascalStrings.h"
#include "walkers/assets/LVTRAssetList.h"

#include <boost/filesystem.hpp>

#include <functional>
#include <string>

namespace {
namespace fs = boost::filesystem;
using namespace text_building;

// Runs each kind of save with stops on the way and compares what a restart finds with the contents
// before and after. Each test hands StopAtEachChange a path, a prepare step that puts the old
// state in place and returns the file's text, the save itself, and a restart. The bool parameter
// instantiates every test twice, once with files exchanged by renames and once in one step.
// Definitions, report lists, the asset list and the process state are global, so TearDown clears
// them between tests.
class InterruptedSaves : public InProgramLumivare, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        // Set before the program starts, so that files exchanged during start-up already go the
        // way the parameter asks.
        host::FileStreamControl::UseRenamesForExchange(GetParam());
        StartWithLumivare();
    }
    // File control and clock are put back first, so that closing the report file and the base
    // class's TearDown no longer run under the settings of the test.
    void TearDown() override {
        host::FileStreamControl::Reset();
        host::ClockControl::UseRealTime();
        CloseReportFile();
        ClearReportLists();
        gProcessState = ProcessState();
        ClearAssetList();
        DisposeDefinitionRing(&gDefinitionSets);
        // Cleared together with the ring, so that no pointer to a disposed definition is left for
        // the next test.
        gCurrentDefinition = nullptr;
        InProgramLumivare::TearDown();
    }

    std::string LumivareFolder() const { return fRoaming.Path() + "/Talvern/Lumivare"; }
    std::string DefinitionsPath() const { return LumivareFolder() + "/Record Definitions"; }
    std::string PrefsPath() const { return fRoaming.Path() + "/Talvern/Config/Lumivare.prf"; }
    std::string WorkspacePath() const { return fRoaming.Path() + "/dtphost/SessionWorkspace.json"; }

    // Adds the fixture's fProblems to the call. The prepare step may run more than once, after a
    // save that was cut short, so it has to rebuild its whole starting state and not count on what
    // the last run left. Its result is the old text that a stopped save may leave behind.
    void StopAtEachChange(const std::string& path, const std::function<std::string()>& prepare,
                          const std::function<void()>& save, const std::function<void()>& restart) {
        StopSaveAtEachChange(path, prepare, save, restart, fProblems);
    }

    // Plays the part of a program start. The definitions in memory are dropped first, so what is
    // found afterwards comes from the load and not from the save that was stopped. The name goes
    // in as an empty Pascal string, and what it holds after the load becomes the current
    // definition's name.
    void LoadDefinitions() {
        DisposeDefinitionRing(&gDefinitionSets);
        gCurrentDefinition = nullptr;
        uint8 answer = 0;
        Str255 name = {0};
        LoadCurrentDefinitions(0, &answer, name, noErr);
        // As start-up makes it current: the saves asked for through the module server store into it.
        TLWCopyPString(GetCurrentDefinitionName(), name);
    }
};

TEST_P(InterruptedSaves, TheDefinitionsFileHoldsItsOldOrNewTextWhereverTheSaveStops) {
    StopAtEachChange(
        DefinitionsPath(),
        [&] {
            // With the folder gone each run begins without a definitions file and saves the same
            // old text. Otherwise a definition "Added" by an earlier run could already be in it.
            fs::remove_all(LumivareFolder());
            LoadDefinitions();
            EXPECT_EQ(SaveCurrentDefinitions(noErr), noErr);
            return ContentsOrMissing(DefinitionsPath());
        },
        [&] {
            RecordDefinitionSet* set = GetCurrentDefinitionSet();
            DefinitionNode* node = nullptr;
            CreateRecordDefinition(set, PStr("Added"), PStr("SIG"), nullptr, nullptr, nullptr, &node, noErr);
            set->changed = 1;
            SaveCurrentDefinitions(noErr);
        },
        [&] { LoadDefinitions(); });
}

// The save is asked for through a module call here, while RulesStandIn supplies "handed over" as
// the rule set. One save runs undisturbed and is checked first: a save that stored nothing would
// leave the old text at each stop and pass unnoticed.
TEST_P(InterruptedSaves, TheDefinitionsFileHoldsItsOldTextOrTheHandedOverRuleSetWhereverTheSaveStops) {
    RulesStandIn rules("handed over");
    const auto prepare = [&] {
        fs::remove_all(LumivareFolder());
        LoadDefinitions();
        EXPECT_EQ(SaveCurrentDefinitions(noErr), noErr);
        return ContentsOrMissing(DefinitionsPath());
    };
    // As the rules builder's Save asks for it.
    const auto save = [] {
        // The call block points to both records, so they must be zeroed before it is built and
        // stay alive until the call returns.
        ModuleResultRecord record;
        ZeroModuleRecord(&record);
        ModuleDataBlock data;
        ZeroModuleRecord(&data);
        ModuleCallBlock block = MakeModuleCallBlock(kModuleFailed, 2024, &record, &data);
        CallModuleThrough(kGavelinModuleCodes, kLumivareValorinModuleCode, &block);
    };
    prepare();
    save();
    // Reloading drops the set in memory, so the definition checked next was read back from the
    // file.
    LoadDefinitions();
    RecordDefinition* saved = nullptr;
    FindDefinitionByName(PStr("Embedded Definition"), &saved, noErr);
    ASSERT_NE(saved, nullptr);
    // The blob is compared over the length RuleSetBlobSize gives, so extra bytes at its end would
    // fail the check too.
    ASSERT_EQ(std::string(saved->fixed.ruleSetData2, RuleSetBlobSize(saved->fixed.ruleSetData2)),
              "handed over")
        << "the new file holds the rule set";
    StopAtEachChange(DefinitionsPath(), prepare, save, [&] { LoadDefinitions(); });
}

TEST_P(InterruptedSaves, TheLostDefinitionsOfAnExchangeByRenamesComeBackFromItsTemporaryFiles) {
    if (!GetParam())
        GTEST_SKIP() << "an exchange in one step leaves no moment without the file";
    // What a kill between the second and the third rename leaves: the new text under the exchange's
    // name, the old one as "rds.tmp", and no definitions file.
    fs::create_directories(LumivareFolder());
    const std::string text = "\"Mine\" recordDefinition;\n\tTALVERNJNT signature;\n";
    // The two temporary files hold different names, "Mine" and "Older", so the result tells which
    // one the recovery took: the new text has to win over the old.
    WriteWholeFile(LumivareFolder() + "/ZK319604.TMP", text);
    WriteWholeFile(LumivareFolder() + "/rds.tmp", "\"Older\" recordDefinition;\n\tTALVERNJNT signature;\n");
    LoadDefinitions();
    EXPECT_EQ(ContentsOrMissing(DefinitionsPath()), text);
    // Finding "Mine" in memory shows that the same start that brought the file back also read it.
    RecordDefinition* mine = nullptr;
    FindDefinitionByName(PStr("Mine"), &mine, noErr);
    EXPECT_TRUE(mine);
    // The file is there again: the next start clears what the save left.
    LoadDefinitions();
    // The temporary files are checked only after the second load, because the first one still
    // needs them as its source.
    EXPECT_FALSE(fs::exists(LumivareFolder() + "/rds.tmp"));
    EXPECT_FALSE(fs::exists(LumivareFolder() + "/ZK319604.TMP"));
}

// The two records differ in copyFitSetIndex, 5 before the save and 7 after it. Prepare loads the
// file and then sets 5 again, because a stopped save leaves 7 in the global gMergePrefs even where
// the file kept its old contents.
TEST_P(InterruptedSaves, ThePreferenceFileHoldsItsOldOrNewRecordWhereverTheSaveStops) {
    StopAtEachChange(
        PrefsPath(),
        [&] {
            LoadPrefsFile();
            gMergePrefs.copyFitSetIndex = 5;
            SavePrefsFile();
            return ContentsOrMissing(PrefsPath());
        },
        [&] {
            gMergePrefs.copyFitSetIndex = 7;
            SavePrefsFile();
        },
        [&] { LoadPrefsFile(); });
}

TEST_P(InterruptedSaves, TheWorkspaceHoldsItsOldOrNewStateWhereverTheShutdownStops) {
    // Changes one value of the running session's workspace. The tests read the file only after
    // EndSession, which is the save under test here.
    auto setPage = [](int32 page) {
        InterfacePtr<IWorkspace> workspace(GetExecutionContextSession()->QueryWorkspace());
        InterfacePtr<IPDFPlacePrefs>(workspace.get(), UseDefaultIID())->SetPageNumber(page);
    };
    StopAtEachChange(
        WorkspacePath(),
        [&] {
            // The session ends before the file is removed, because ending it writes the file and
            // would bring it back. The host then starts without a workspace file, gets page 2 and
            // ends again to write the old state.
            EndSession();
            fs::remove(WorkspacePath());
            StartHost();
            setPage(2);
            EndSession();
            const std::string saved = ContentsOrMissing(WorkspacePath());
            // The text is read before this start, so it is exactly what EndSession wrote. A
            // session has to be running when prepare returns, since the save sets page 3 in it.
            StartHost();
            return saved;
        },
        [&] {
            setPage(3);
            EndSession();
        },
        [&] { StartHost(); });
}

// The frame is added after the first SaveAs, so the open document differs from the bytes in saved
// and each run tries to write that same newer state. Prepare only puts the old bytes back on disk.
// The document stays open through all the runs, so the restart step is empty.
TEST_P(InterruptedSaves, ADocumentHoldsItsOldOrNewContentsWhereverTheSaveStops) {
    const std::string path = fRoaming.Path() + "/letter.dtpdoc";
    IDocument* document = host::DocumentFile::New(host::NewDocumentSettings());
    std::string problem;
    ASSERT_EQ(host::DocumentFile::SaveAs(document, IDFile(path), &problem), kSuccess) << problem;
    const std::string saved = ContentsOrMissing(path);
    host::AddTextFrame(UIDRef(GetDataBase(document), FirstSpread(document)), PMRect{0, 0, 100, 100});
    StopAtEachChange(
        path,
        [&] {
            WriteWholeFile(path, saved);
            return ContentsOrMissing(path);
        },
        [&] { host::DocumentFile::SaveAs(document, IDFile(path), &problem); }, [] {});
    // Closed only after the last run, because the save step uses the same document pointer each
    // time.
    host::DocumentFile::Close(document);
}

// The old list has one path and the new one two, so a mixture of both would match neither. The
// list is handed to the writer directly and nothing has to be loaded again, so the restart is
// empty.
TEST_P(InterruptedSaves, ABatchListHoldsItsOldOrNewPathsWhereverTheSaveStops) {
    const std::string path = fRoaming.Path() + "/batch.txt";
    StopAtEachChange(
        path,
        [&] {
            WriteWholeFile(path, "/jobs/old.dtpdoc\n");
            return ContentsOrMissing(path);
        },
        [&] {
            WriteBatchListFile(path, {"/jobs/a.dtpdoc", "/jobs/b.dtpdoc"});
        },
        [] {});
}

// The list of a collection that replaces the list of an earlier one; its copies are new files.
TEST_P(InterruptedSaves, TheAssetsListHoldsItsOldOrNewLinesWhereverTheCollectionStops) {
    const std::string folder = fRoaming.Path() + "/collected";
    const std::string list = folder + "/Assets.xml";
    const std::string picture = fRoaming.Path() + "/a.png";
    WriteWholeFile(picture, "the picture");
    // The asset list is global; emptying it first leaves a.png as the one asset to collect.
    ClearAssetList();
    AssetFetchInfo info;
    AddOrUpdateAsset(PMString("a.png", PMString::kNoTranslate),
                     PMString::FromUTF8(picture, PMString::kNoTranslate), 1, kAssetGenericFile, &info,
                     nullptr);
    StopAtEachChange(
        list,
        [&] {
            // The whole folder goes, not just the list: a copy of a.png from an earlier run would
            // otherwise satisfy the check on the copy even if the current run never got that far.
            fs::remove_all(folder);
            fs::create_directories(folder);
            WriteWholeFile(list, "<assets></assets>\n");
            return ContentsOrMissing(list);
        },
        [&] {
            CollectAssets(list, 0, 0, 0);
            // The copy is whole or not there.
            const std::string copy = ContentsOrMissing(folder + "/a.png");
            EXPECT_TRUE(copy == "the picture" || copy == "(missing)") << copy;
        },
        [] {});
}

TEST_P(InterruptedSaves, AReportFileHoldsItsOldOrNewReportWhereverTheRunStops) {
    const std::string path = fRoaming.Path() + "/report.txt";
    // With the clock fixed, runs made at different moments cannot differ by a time written into
    // the report.
    host::ClockControl::Fix(1741176000000);
    gProcessState = ProcessState();
    gProcessState.processReport = 1;
    gMergePrefs.reportKind = kReportPlaceholderList;
    ClearReportLists();
    // The report document is opened once, outside the runs, after the process state, the report
    // kind and the lists are set. The save step then only opens, writes and closes the file.
    ASSERT_EQ(OpenReportDocument(PStr("Doc"), noErr), 0);
    StopAtEachChange(
        path,
        [&] {
            WriteWholeFile(path, "the report of yesterday");
            return ContentsOrMissing(path);
        },
        [&] {
            // OpenReportFile is given no path, so the host is told before each run where the save
            // will go.
            host::ExpectFileSave(path);
            uint8 cancelled = 0;
            OpenReportFile(&cancelled);
            WriteDataExportReport(0, 0, PStr(""), PStr("Catalog"), PStr("Doc"));
            // Closing belongs to the save, so changes made to the file only at this point can be
            // stopped as well.
            CloseReportFile();
        },
        [] {});
}

TEST_P(InterruptedSaves, TheLinkAndPreflightReportsHoldTheirOldOrNewTextWhereverTheSaveStops) {
    const std::string path = fRoaming.Path() + "/links.txt";
    StopAtEachChange(
        path,
        [&] {
            WriteWholeFile(path, "the report of yesterday");
            return ContentsOrMissing(path);
        },
        [&] {
            host::ExpectFileSave(path);
            uint8 saved = 0;
            SaveVarLinkReport(&saved, noErr);
        },
        [] {});
    // The second round uses the same path for the preflight report. Its writer takes the path as
    // an argument, so no save has to be announced to the host.
    StopAtEachChange(
        path,
        [&] {
            WriteWholeFile(path, "the report of yesterday");
            return ContentsOrMissing(path);
        },
        [&] { WritePreflightReportFile(path, kReportUTF8); }, [] {});
}

// Bool() yields false and true; the name function turns them into the suffixes InOneStep and
// ByRenames, so a failure shows which kind of exchange it belongs to.
INSTANTIATE_TEST_SUITE_P(Exchanges, InterruptedSaves, ::testing::Bool(), [](const auto& info) {
    return info.param ? std::string("ByRenames") : std::string("InOneStep");
});

} // namespace

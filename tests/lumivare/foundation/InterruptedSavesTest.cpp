// Saves stopped at each of their writes and renames in turn, as a process killed there or a machine
// losing power: the record definitions, the preferences, the session workspace, a document, a batch
// list, the assets list of a collection and the report files. A fresh start then finds the old or the
// new contents whole; a file missing after the stop is brought back from the temporary files of its
// save, never recreated empty over them.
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
#include "PascalString.h"
#include "TextBuilding.h"
#include "UIScript.h"
#include "data/DefinitionStore.h"
#include "data/RecordDefinition.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/MergePrefsRecord.h"
#include "merge/ProcessState.h"
#include "merge/batch/BatchListFile.h"
#include "merge/preflight/AssetCollection.h"
#include "merge/preflight/PreflightReport.h"
#include "merge/reports/ReportFile.h"
#include "merge/reports/ReportRecords.h"
#include "merge/reports/VarLinkReport.h"
#include "portability/TLWFileLayer.h"
#include "walkers/assets/LVTRAssetList.h"

#include <boost/filesystem.hpp>

#include <functional>
#include <string>

namespace {
namespace fs = boost::filesystem;
using namespace text_building;

std::string Contents(const std::string& path) {
    return fs::is_regular_file(path) ? ReadWholeFile(path) : std::string("(missing)");
}

class InterruptedSaves : public InProgramLumivare, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        host::FileStreamControl::UseRenamesForExchange(GetParam());
        StartWithLumivare();
    }
    void TearDown() override {
        host::FileStreamControl::Reset();
        host::ClockControl::UseRealTime();
        CloseReportFile();
        ClearReportLists();
        gProcessState = ProcessState();
        ClearAssetList();
        DisposeDefinitionRing(&gDefinitionSets);
        gCurrentDefinition = nullptr;
        InProgramLumivare::TearDown();
    }

    std::string LumivareFolder() const { return fRoaming.Path() + "/Talvern/Lumivare"; }
    std::string DefinitionsPath() const { return LumivareFolder() + "/Record Definitions"; }
    std::string PrefsPath() const { return fRoaming.Path() + "/Talvern/Config/Lumivare.prf"; }
    std::string WorkspacePath() const { return fRoaming.Path() + "/dtphost/SessionWorkspace.json"; }

    // Runs `save` stopped at its first, second, ... write or rename until one run completes; after each
    // `restart` (a fresh start of what reads the file) must find `path` holding `before` or `after`.
    // `prepare` puts the old contents in place and answers them.
    void StopAtEachChange(const std::string& path, const std::function<std::string()>& prepare,
                          const std::function<void()>& save, const std::function<void()>& restart) {
        const std::string before = prepare();
        const int32 start = host::FileStreamControl::ChangesMade();
        save();
        const int32 changes = host::FileStreamControl::ChangesMade() - start;
        restart();
        const std::string after = Contents(path);
        ASSERT_NE(after, before) << "the save changes the file";
        ASSERT_GT(changes, 1);
        for (int32 n = 1; n <= changes; ++n) {
            SCOPED_TRACE("stopped at change " + std::to_string(n) + " of " + std::to_string(changes));
            ASSERT_EQ(prepare(), before);
            host::FileStreamControl::StopAtNthChange(n);
            // What the stopped save says of its failure is no concern here: a killed process says nothing.
            host::UIScript::SetAllowUnexpected(true);
            save();
            host::FileStreamControl::ResetFaults();
            host::UIScript::Reset();
            host::UIScript::SetAllowUnexpected(false);
            fProblems.clear();
            restart();
            const std::string found = Contents(path);
            EXPECT_TRUE(found == before || found == after) << found;
            EXPECT_TRUE(Problems().empty()) << Problems().front();
        }
    }

    void LoadDefinitions() {
        DisposeDefinitionRing(&gDefinitionSets);
        gCurrentDefinition = nullptr;
        uint8 answer = 0;
        Str255 name = {0};
        LoadCurrentDefinitions(0, &answer, name, noErr);
    }
};

TEST_P(InterruptedSaves, TheDefinitionsFileHoldsItsOldOrNewTextWhereverTheSaveStops) {
    StopAtEachChange(
        DefinitionsPath(),
        [&] {
            fs::remove_all(LumivareFolder());
            LoadDefinitions();
            EXPECT_EQ(SaveCurrentDefinitions(noErr), noErr);
            return Contents(DefinitionsPath());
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

TEST_P(InterruptedSaves, TheLostDefinitionsOfAnExchangeByRenamesComeBackFromItsTemporaryFiles) {
    if (!GetParam())
        GTEST_SKIP() << "an exchange in one step leaves no moment without the file";
    // What a kill between the second and the third rename leaves: the new text under the exchange's
    // name, the old one as "rds.tmp", and no definitions file.
    fs::create_directories(LumivareFolder());
    const std::string text = "\"Mine\" recordDefinition;\n\tTALVERNJNT signature;\n";
    WriteWholeFile(LumivareFolder() + "/ZK319604.TMP", text);
    WriteWholeFile(LumivareFolder() + "/rds.tmp", "\"Older\" recordDefinition;\n\tTALVERNJNT signature;\n");
    LoadDefinitions();
    EXPECT_EQ(Contents(DefinitionsPath()), text);
    RecordDefinition* mine = nullptr;
    FindDefinitionByName(PStr("Mine"), &mine, noErr);
    EXPECT_TRUE(mine);
    // The file is there again: the next start clears what the save left.
    LoadDefinitions();
    EXPECT_FALSE(fs::exists(LumivareFolder() + "/rds.tmp"));
    EXPECT_FALSE(fs::exists(LumivareFolder() + "/ZK319604.TMP"));
}

TEST_P(InterruptedSaves, ThePreferenceFileHoldsItsOldOrNewRecordWhereverTheSaveStops) {
    StopAtEachChange(
        PrefsPath(),
        [&] {
            LoadPrefsFile();
            gMergePrefs.copyFitSetIndex = 5;
            SavePrefsFile();
            return Contents(PrefsPath());
        },
        [&] {
            gMergePrefs.copyFitSetIndex = 7;
            SavePrefsFile();
        },
        [&] { LoadPrefsFile(); });
}

TEST_P(InterruptedSaves, TheWorkspaceHoldsItsOldOrNewStateWhereverTheShutdownStops) {
    auto setPage = [](int32 page) {
        InterfacePtr<IWorkspace> workspace(GetExecutionContextSession()->QueryWorkspace());
        InterfacePtr<IPDFPlacePrefs>(workspace.get(), UseDefaultIID())->SetPageNumber(page);
    };
    StopAtEachChange(
        WorkspacePath(),
        [&] {
            EndSession();
            fs::remove(WorkspacePath());
            StartHost();
            setPage(2);
            EndSession();
            const std::string saved = Contents(WorkspacePath());
            StartHost();
            return saved;
        },
        [&] {
            setPage(3);
            EndSession();
        },
        [&] { StartHost(); });
}

TEST_P(InterruptedSaves, ADocumentHoldsItsOldOrNewContentsWhereverTheSaveStops) {
    const std::string path = fRoaming.Path() + "/letter.dtpdoc";
    IDocument* document = host::DocumentFile::New(host::NewDocumentSettings());
    std::string problem;
    ASSERT_EQ(host::DocumentFile::SaveAs(document, IDFile(path), &problem), kSuccess) << problem;
    const std::string saved = Contents(path);
    host::AddTextFrame(UIDRef(GetDataBase(document), FirstSpread(document)), PMRect{0, 0, 100, 100});
    StopAtEachChange(
        path,
        [&] {
            WriteWholeFile(path, saved);
            return Contents(path);
        },
        [&] { host::DocumentFile::SaveAs(document, IDFile(path), &problem); }, [] {});
    host::DocumentFile::Close(document);
}

TEST_P(InterruptedSaves, ABatchListHoldsItsOldOrNewPathsWhereverTheSaveStops) {
    const std::string path = fRoaming.Path() + "/batch.txt";
    StopAtEachChange(
        path,
        [&] {
            WriteWholeFile(path, "/jobs/old.dtpdoc\n");
            return Contents(path);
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
    ClearAssetList();
    AssetFetchInfo info;
    AddOrUpdateAsset(PMString("a.png", PMString::kNoTranslate),
                     PMString::FromUTF8(picture, PMString::kNoTranslate), 1, kAssetGenericFile, &info,
                     nullptr);
    StopAtEachChange(
        list,
        [&] {
            fs::remove_all(folder);
            fs::create_directories(folder);
            WriteWholeFile(list, "<assets></assets>\n");
            return Contents(list);
        },
        [&] {
            CollectAssets(list, 0, 0, 0);
            // The copy is whole or not there.
            const std::string copy = Contents(folder + "/a.png");
            EXPECT_TRUE(copy == "the picture" || copy == "(missing)") << copy;
        },
        [] {});
}

TEST_P(InterruptedSaves, AReportFileHoldsItsOldOrNewReportWhereverTheRunStops) {
    const std::string path = fRoaming.Path() + "/report.txt";
    host::ClockControl::Fix(1741176000000);
    gProcessState = ProcessState();
    gProcessState.processReport = 1;
    gMergePrefs.reportKind = kReportPlaceholderList;
    ClearReportLists();
    ASSERT_EQ(OpenReportDocument(PStr("Doc"), noErr), 0);
    StopAtEachChange(
        path,
        [&] {
            WriteWholeFile(path, "the report of yesterday");
            return Contents(path);
        },
        [&] {
            host::ExpectFileSave(path);
            uint8 cancelled = 0;
            OpenReportFile(&cancelled);
            WriteDataExportReport(0, 0, PStr(""), PStr("Catalog"), PStr("Doc"));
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
            return Contents(path);
        },
        [&] {
            host::ExpectFileSave(path);
            uint8 saved = 0;
            SaveVarLinkReport(&saved, noErr);
        },
        [] {});
    StopAtEachChange(
        path,
        [&] {
            WriteWholeFile(path, "the report of yesterday");
            return Contents(path);
        },
        [&] { WritePreflightReportFile(path, kReportUTF8); }, [] {});
}

INSTANTIATE_TEST_SUITE_P(Exchanges, InterruptedSaves, ::testing::Bool(), [](const auto& info) {
    return info.param ? std::string("ByRenames") : std::string("InOneStep");
});

} // namespace

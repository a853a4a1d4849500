// The merge start from the user interface and from another module: the record range against the data
// and the active record index, the document checks (an unsaved document with frame links, no links for
// the chosen passes), the pre-processing script's veto, the translation tables, and every result code
// of the module start, and the question a start from the merge dialog asks while copy-fit is off and
// the template has linked frames with a copy-fit tag.
#include "drivers/MergeStart.h"
#include "DialogActions.h"
#include "data/access/RecordRanges.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/prefs/MergePrefsRecord.h"

#include "FakeCopyFit.h"
#include "FakeModule.h"
#include "IDocument.h"
#include "ISpreadList.h"
#include "MergeFixture.h"
#include "data/access/DataAccess.h"
#include "data/access/MergeState.h"
#include "merge/output/MergeScripts.h"
#include "merge/records/RecordOrder.h"
#include "modules/ModuleCallBlock.h"
#include "portability/TLWMemory.h"
#include "walkers/document/LVTRDocumentData.h"

#include <boost/filesystem.hpp>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {
using namespace text_building;

// The cases reach the start by three ways: Start with a record range, Prepare as another module
// would call it, and StartMerge itself with the range already in gMergeState.
class MergeStart : public MergeFixture {};

// Every row runs once per kind of start against the fixture's 15 records, except that rows with an
// index run only for the module. Ranges count from 1 and include both ends.
TEST_F(MergeStart, TheRangeIsSettledAgainstTheDataAndTheActiveIndex) {
    AddTextLink();
    // wantCount is the number of records there are to choose from, not the length of the range:
    // 2..20 becomes 2..15, yet the count stays 15. With an index, the range counts index entries,
    // so 2..8 over {0, 2, 14} becomes 2..3. Position 15 would be a sixteenth record, so {0, 2, 15}
    // keeps two entries.
    const struct {
        const char* label;
        std::vector<int32> index; // zero-based positions of the active record index
        int32 first, last;
        bool ready;
        int32 wantFirst, wantLast, wantCount;
    } cases[] = {
        {"0..0 takes every record", {}, 0, 0, true, 1, 15, 15},
        {"a last record beyond the data is cut", {}, 2, 20, true, 2, 15, 15},
        {"a first record beyond the data", {}, 16, 20, false, 0, 0, 0},
        {"0..5 is no range", {}, 0, 5, false, 0, 0, 0},
        {"a last record below the first", {}, 3, 2, false, 0, 0, 0},
        {"an index within the data", {0, 2, 14}, 0, 0, true, 1, 3, 3},
        {"positions past the data are dropped", {0, 2, 15}, 0, 0, true, 1, 2, 2},
        {"a last record beyond the index is cut", {0, 2, 14}, 2, 8, true, 2, 3, 3},
        {"a first record beyond the index", {0, 2}, 3, 3, false, 0, 0, 0},
        {"an index wholly past the data", {20}, 0, 0, false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        for (const bool module : {false, true}) {
            // The user-interface start empties the index of an earlier merge; only its merge dialog
            // makes a new one.
            if (!module && !c.index.empty())
                continue;
            SCOPED_TRACE(std::string(c.label) + (module ? " (module)" : " (user interface)"));
            // Set for every row, an empty index included, so that no entries of the row before
            // take part in the range.
            SetIndex(c.index);
            if (module) {
                EXPECT_EQ(Prepare(c.first, c.last), c.ready ? kPrepareReady : kPrepareRange);
            } else {
                // A bad range comes back as an error. The stops that raise an alert, in the cases
                // further down, return noErr instead and show only in the stage, so the stage has
                // to be checked as well.
                EXPECT_EQ(Start(c.first, c.last), c.ready ? noErr : kStartRangeErr);
                EXPECT_EQ(gMergeState.stage, c.ready ? kMergeSetUp : kMergeIdle);
            }
            if (c.ready) {
                EXPECT_EQ(gMergeState.firstRecord, c.wantFirst);
                EXPECT_EQ(gMergeState.lastRecord, c.wantLast);
                EXPECT_EQ(gMergeState.mergeRecordCount, c.wantCount);
                EXPECT_NE(gMergeState.dataSource, nullptr);
            } else {
                EXPECT_EQ(gMergeState.dataSource, nullptr) << "a failed start leaves no source open";
                // A ready row leaves its source open, so an empty ring after a failing row means
                // that the earlier source is gone too.
                EXPECT_EQ(gSourceRing, nullptr);
            }
        }
    }
    // Had this start kept the two index entries, the last record would be 2. The 15 below shows
    // that the range was settled against the whole data.
    SetIndex({0, 2});
    EXPECT_EQ(Start(0, 0), noErr);
    EXPECT_EQ(gActiveRecordList.count, 0) << "an earlier merge's index";
    EXPECT_EQ(gMergeState.lastRecord, 15);

    // The fixture's data has no header line: each start with one asked for says so, and goes on.
    gMergePrefs.headerOption = 1;
    host::UIScript::ExpectAlert("holds none of the record definition's field names", "OK");
    EXPECT_EQ(Start(0, 0), noErr);
    EXPECT_EQ(gMergeState.headerOffset, 1);
    EXPECT_EQ(gMergeState.lastRecord, 14) << "the field names are no record";
    // Each expectation covers one alert, so it is set again before the second start. Record 15 was
    // valid without a header line, but with one line taken for the field names only 14 records
    // remain and the range fails.
    host::UIScript::ExpectAlert("holds none of the record definition's field names", "OK");
    EXPECT_EQ(Start(15, 15), kStartRangeErr);
    CheckUIScriptRecord();
}

// One document goes through three states: a text link only, a frame link added while unsaved, and
// the same links after saving. Only the middle state stops the start.
TEST_F(MergeStart, AnUnsavedDocumentMayNotMergeFrameLinks) {
    AddTextLink();
    EXPECT_EQ(Start(0, 0), noErr);
    EXPECT_EQ(gMergeState.stage, kMergeSetUp) << "text links alone need no saved document";

    LinkedGraphicFrame("Picture", "1");
    host::UIScript::ExpectAlert("Save the document before merging", "OK");
    // The stop returns noErr, so the idle stage is the only sign here that no merge began.
    EXPECT_EQ(Start(0, 0), noErr);
    EXPECT_EQ(gMergeState.stage, kMergeIdle);
    CheckUIScriptRecord();

    SaveDocument();
    EXPECT_EQ(Start(0, 0), noErr);
    EXPECT_EQ(gMergeState.stage, kMergeSetUp);
    // The merge's output starts out as the template document itself. Both links carry key 1, hence
    // one record per page.
    EXPECT_EQ(gMergeState.outputDocument, ::GetUIDRef(document));
    EXPECT_EQ(gMergeState.recordsPerPage, 1);
}

TEST_F(MergeStart, NoLinksForTheChosenPassesStopsWithItsError) {
    SaveDocument();
    // The mode chooses the passes: 0 runs both, 1 the text pass only, 2 the frame pass only. A
    // start is refused when no link belongs to a chosen pass, with a different error number for
    // each of the three situations.
    const struct {
        const char* label;
        bool text, frame;
        int16 mode;
        const char* alert; // null: the merge starts
    } cases[] = {
        {"no links", false, false, 0, "(error 331)"},
        {"text links, frames only", true, false, 2, "(error 333)"},
        {"frame links, text only", false, true, 1, "(error 332)"},
        {"text links, both passes", true, false, 0, nullptr},
        {"frame links, frames only", false, true, 2, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        InitMergeState();
        // Links stay in a document, so each row needs a new one. The fixture's document and
        // database members are both moved to it, because the helpers that follow work on them.
        document = host::NewDocument(host::NewDocumentSettings());
        ASSERT_NE(document, nullptr);
        database = GetDataBase(document);
        // Saved before any link is added, so that the rows with frame links are not stopped by the
        // check for an unsaved document.
        SaveDocument();
        if (c.text)
            AddTextLink();
        if (c.frame)
            LinkedGraphicFrame("Picture", "1");
        gMergePrefs.textFramesMode = c.mode;
        if (c.alert)
            host::UIScript::ExpectAlert(c.alert, "OK");
        EXPECT_EQ(Start(0, 0), noErr);
        EXPECT_EQ(gMergeState.stage, c.alert ? kMergeIdle : kMergeSetUp);
        // Both sides are booleans: the source must be null exactly in the rows that expect an
        // alert.
        EXPECT_EQ(gMergeState.dataSource == nullptr, c.alert != nullptr)
            << "links are checked before the data";
        CheckUIScriptRecord();
    }
}

// The definition asks for a table by a name that is not there. The user-interface start and the
// module start each report this with a code of their own, and the former leaves no source open.
TEST_F(MergeStart, ATranslationTableThatCannotBeLoadedStopsTheStart) {
    AddTextLink();
    definition->fixed.transTableImport.on = 1;
    SetPString(definition->fixed.transTableImport.text, sizeof definition->fixed.transTableImport.text,
               "Missing Table");
    EXPECT_EQ(Start(0, 0), kStartTranslationTableErr);
    EXPECT_EQ(gMergeState.stage, kMergeIdle);
    EXPECT_EQ(gSourceRing, nullptr);
    EXPECT_EQ(Prepare(0, 0), kPrepareTranslationTable);

    // The missing table stays switched on in the definition, so the merge type alone makes this
    // start succeed.
    gMergePrefs.mergeType = kMergeProofLinks;
    EXPECT_EQ(Start(0, 0), noErr) << "proofing links reads no values";
    EXPECT_EQ(gMergeState.stage, kMergeSetUp);
}

// A result of "1" from the script stops the merge and "0" lets it go on. A veto is no error: the
// start returns noErr and stays idle.
TEST_F(MergeStart, ThePreprocessingScriptMayVetoTheMerge) {
    AddTextLink();
    const std::string common = fInstall.Path() + "/Plug-Ins/Talvern/Options/Common";
    boost::filesystem::create_directories(common);
    // The file holds nothing but a comment line; the result that decides comes from the fake
    // scripting module.
    WriteWholeFile(common + "/" + kPreprocessingScriptName, "// script\n");
    {
        // The inner block ends this fake's life before the second one is made for the same
        // interface ID.
        ScopedFakeModule<0> scripting(kScriptingIID, ScriptGiving("1"));
        EXPECT_EQ(Start(0, 0), noErr);
        EXPECT_EQ(scripting.Calls(), 1);
        EXPECT_EQ(gMergeState.stage, kMergeIdle);
        EXPECT_EQ(gMergeState.dataSource, nullptr);
        // The request is used up only by a start that goes through: it is still 1 after the veto
        // and 0 after the start below.
        EXPECT_EQ(gMergeState.openDefinitionRequested, 1) << "the request was not taken";
    }
    ScopedFakeModule<0> scripting(kScriptingIID, ScriptGiving("0"));
    EXPECT_EQ(Start(0, 0), noErr);
    EXPECT_EQ(gMergeState.stage, kMergeSetUp);
    EXPECT_EQ(gMergeState.openDefinitionRequested, 0);
}

TEST_F(MergeStart, WithoutTheRequestToOpenTheDefinitionTheStartStopsAfterTheChecks) {
    AddTextLink();
    // StartMerge takes no range, so it is put into the state by hand; 0..0 stands for every
    // record.
    gMergeState.firstRecord = 0;
    gMergeState.lastRecord = 0;
    EXPECT_EQ(StartMerge(noErr, 0), noErr);
    EXPECT_EQ(gMergeState.stage, kMergeIdle);
    EXPECT_EQ(gMergeState.dataSource, nullptr);
    // Any nonzero status would do; 7 is only easy to recognise when it comes back unchanged.
    EXPECT_EQ(StartMerge(7, 0), 7) << "a status coming in is returned";
}

TEST_F(MergeStart, TheReportsStartWithoutTheDataAndThePreflightWithIt) {
    // The document has no links yet at this point, which is what lets these two starts show that
    // reports do without them. The link for the preflight is added only after the loop.
    for (const MergeType type : {kMergeLinkReport, kMergeOversetReport}) {
        SCOPED_TRACE(type);
        gMergePrefs.mergeType = type;
        EXPECT_EQ(Start(0, 0), noErr) << "not even links are needed";
        EXPECT_EQ(gMergeState.stage, kMergeSetUp);
        EXPECT_EQ(gMergeState.dataSource, nullptr);
    }
    // A preflight reads its links' values: without the data and its range its one chunk would take the
    // data file's first line for the only record.
    const UID frame = host::AddTextFrame(Ref(FirstSpread(document)), PMRect{10, 10, 200, 80});
    InterfacePtr<ITextModel> story = FrameStory(frame);
    ASSERT_EQ(Insert(story.get(), 0, "<name>"), kSuccess);
    ASSERT_EQ(TagLink(story.get(), 0, 6, Link("Name", "1")), kSuccess);
    // The last report left the stage at set-up, so it is put back to idle before the next start.
    gMergeState.stage = kMergeIdle;
    gMergePrefs.mergeType = kMergePreflight;
    EXPECT_EQ(Start(0, 0), noErr);
    EXPECT_EQ(gMergeState.stage, kMergeSetUp);
    EXPECT_NE(gMergeState.dataSource, nullptr);
    EXPECT_EQ(gMergeState.firstRecord, 1);
    EXPECT_EQ(gMergeState.lastRecord, 15);
}

TEST_F(MergeStart, RecordsPerPageComeFromTheHighestKeyExceptInTheLineTests) {
    const UID frame = host::AddTextFrame(Ref(FirstSpread(document)), PMRect{10, 10, 200, 80});
    InterfacePtr<ITextModel> story = FrameStory(frame);
    ASSERT_EQ(Insert(story.get(), 0, "<name>"), kSuccess);
    // The page's only link has key 3, so the 3 expected below can come only from the highest key,
    // not from the number of links.
    ASSERT_EQ(TagLink(story.get(), 0, 6, Link("Name", "3")), kSuccess);
    gMergePrefs.impositionMode = kImposeStackRange;
    EXPECT_EQ(Start(0, 0), noErr);
    EXPECT_EQ(gMergeState.recordsPerPage, 3);
    EXPECT_EQ(gMergeState.impositionMode, kImposeStackRange);
    EXPECT_EQ(gMergeState.rulesKind, 2);

    // Document and preferences stay as they were, with key 3 and the stack range. The line test
    // overrides both for its own merge, to one record per page and n-up.
    gMergePrefs.mergeType = kMergeLongestLineTest;
    EXPECT_EQ(Start(0, 0), noErr);
    EXPECT_EQ(gMergeState.recordsPerPage, 1);
    EXPECT_EQ(gMergeState.impositionMode, kImposeNUp);
    EXPECT_EQ(gMergeState.rulesKind, 3) << "page rules do not run in a line test";
}

// Each block brings about one failure and then puts its settings back, since a setting left over
// could stop the next Prepare with the wrong code. The blocks therefore depend on their order, and
// the ones that destroy the fixture's data and definition come last.
TEST_F(MergeStart, TheModuleStartAnswersEachFailureWithItsCode) {
    gMergeState.recordsPerPage = -3;
    EXPECT_EQ(Prepare(0, 0), kPrepareReady);
    EXPECT_EQ(gMergeState.recordsPerPage, 1) << "a damaged records-per-page value counts as 1";
    EXPECT_EQ(gMergeState.lastRecord, 15);

    // Record duplication by a link without a name cannot be checked.
    gMergePrefs.duplicateRecords = 1;
    // A count of 0 means that the copies come from the named link, and the name is empty here.
    // With the count at 1 the same start succeeds although duplication is still on.
    gMergeState.copiesCount = 0;
    gMergeState.copiesFieldName = PMString();
    EXPECT_EQ(Prepare(0, 0), kPrepareRecordDuplication);
    EXPECT_EQ(gSourceRing, nullptr);
    gMergeState.copiesCount = 1;
    EXPECT_EQ(Prepare(0, 0), kPrepareReady);
    gMergePrefs.duplicateRecords = 0;

    // A print stream whose copies come per record from a link without a name.
    gMergePrefs.mergeType = kMergePrintStream;
    gMergeState.printStreamDuplication = 1;
    gMergeState.copiesCount = 0;
    // Alerts that no expectation announces are tolerated for this one call only; afterwards they
    // count as failures again.
    host::UIScript::SetAllowUnexpected(true);
    EXPECT_EQ(Prepare(0, 0), kPrepareControlFrameCopies);
    host::UIScript::SetAllowUnexpected(false);
    gMergeState.printStreamDuplication = 0;
    gMergeState.copiesCount = 1;
    gMergePrefs.mergeType = kMergeBuildDocument;

    gMergePrefs.labelSortEnabled = 1;
    EXPECT_EQ(Prepare(0, 0), kPrepareLabelSortSettings) << "the document has no label-sort settings";
    // The settings take up the front of a larger record of fixed size, whose remaining bytes stay
    // zero.
    uint8 record[kLabelSortRecordSize] = {};
    LabelSortSettings settings{};
    settings.across = 2;
    settings.down = 2;
    std::memcpy(record, &settings, sizeof settings);
    const UIDRef documentRef = ::GetUIDRef(document);
    ASSERT_EQ(SetLabelSortSettings(&documentRef, record), 0);
    // Two across by two down makes 4 labels, matching the records per page. Four sheets are needed
    // for 15 records, so the index grows to 16 entries, one of them padding.
    gMergeState.recordsPerPage = 4;
    EXPECT_EQ(Prepare(0, 0), kPrepareReady);
    EXPECT_EQ(gActiveRecordList.count, 16) << "15 records padded to whole sheets of 4";
    // The module start works with whatever index is active, so the 16 entries must go before the
    // range check below, which expects 15 records.
    ClearRecordNumberList(&gActiveRecordList);
    gMergeState.recordsPerPage = 1;
    gMergePrefs.labelSortEnabled = 0;

    EXPECT_EQ(Prepare(16, 20), kPrepareRange);

    // The source cannot be opened once its files are gone, and the module start asks no one.
    ShutdownDataSources(noErr);
    // The fixture's pointer refers to a source that has just been shut down, so it is cleared
    // along with it.
    source = nullptr;
    boost::filesystem::remove_all(data.Path());
    // The folder is made again but stays empty: what is missing is the data, not the place it
    // belongs in.
    boost::filesystem::create_directories(data.Path());
    EXPECT_EQ(Prepare(0, 0), kPrepareSourceNotOpened);

    // The data files are still gone, so getting this code rather than the one above shows that the
    // definition is looked up before the source is opened.
    TLWCopyPStringMax(GetCurrentDefinitionName(), PStr("Nowhere"), 256);
    EXPECT_EQ(Prepare(0, 0), kPrepareNoDefinition);
    CheckUIScriptRecord();
}

} // namespace

namespace {
// Merges from the merge dialog: with copy-fit off, a linked frame that carries a copy-fit tag makes the
// start ask whether to go on without fitting; "Abort" keeps the merge from starting.
TEST_F(MergeStart, WithCopyFitOffATaggedLinkedFrameIsWarnedOfOnce) {
    const UID frame = host::AddTextFrame(Ref(FirstSpread(document)), PMRect{10, 10, 200, 80});
    InterfacePtr<ITextModel> story = FrameStory(frame);
    ASSERT_EQ(Insert(story.get(), 0, "<name>"), kSuccess);
    ASSERT_EQ(TagLink(story.get(), 0, 6, Link("Name", "1")), kSuccess);
    // This frame has no link. Tagging it alone must not raise the question, because the merge
    // would put nothing into it.
    const UID unlinked = host::AddTextFrame(Ref(FirstSpread(document)), PMRect{10, 100, 200, 180});
    gMergePrefs.rulesEnabled = 1;
    gMergePrefs.brimsetPresent = 1;
    gMergePrefs.copyFitSetIndex = 3;
    FakeCopyFit<1> copyFit;
    // Starts as the merge dialog does, with 1 as the second argument. The stage is reset first
    // because a row that went on leaves it at set-up.
    const auto startFromDialog = [] {
        gMergeState.stage = kMergeIdle;
        gMergeState.firstRecord = 0;
        gMergeState.lastRecord = 0;
        return StartMerge(noErr, 1);
    };
    // The first two rows differ only in the answer given, so the answer alone decides between idle
    // and set-up. The fit choice is 0 while copy-fit is off and the stored set index, 3, while it
    // is on.
    const struct {
        const char* label;
        bool enabled;
        std::set<uint32> tagged;
        const char* answer; // null: no question
        MergeStage stage;
        int16 fitChoice;
    } cases[] = {
        {"off, tagged, Abort", false, {frame.Get()}, "Abort", kMergeIdle, 0},
        {"off, tagged, Continue", false, {frame.Get()}, "Continue", kMergeSetUp, 0},
        {"off, only an unlinked frame tagged", false, {unlinked.Get()}, nullptr, kMergeSetUp, 0},
        {"on, tagged", true, {frame.Get()}, nullptr, kMergeSetUp, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        gMergePrefs.copyFitEnabled = c.enabled ? 1 : 0;
        // The dialog's OK stores the modules popup, item 0 while copy-fit is off.
        gMergePrefs.copyFitSetIndex = 3;
        copyFit.tagged = c.tagged;
        // Selectors pile up over the rows; without this, a 907 from an earlier row could be taken
        // for this one's.
        copyFit.selectors.clear();
        // No row expects -1, so a matching value must have been written by this start.
        gMergeState.fitChoice = -1;
        gMergeState.documentParameters.copyFitFrameCount = 0;
        // Both answers are lined up before the start, which runs the dialog and the question
        // within its one call.
        host::UIScript::ExpectDialog(
            PluginID(0x1B9B00), 269,
            {Act(host::DialogAction::kSelectText, WidgetID(0x1B9D30), "Merge Current Document"),
             Act(host::DialogAction::kPress, kOKButtonWidgetID)});
        if (c.answer)
            host::UIScript::ExpectAlert("Copy-fit is switched off", c.answer);
        EXPECT_EQ(startFromDialog(), noErr);
        CheckUIScriptRecord();
        EXPECT_EQ(gMergeState.stage, c.stage);
        // After an abort no merge exists, so its fit choice is left unchecked.
        if (c.stage == kMergeSetUp) {
            EXPECT_EQ(gMergeState.fitChoice, c.fitChoice);
        }
        const bool selected =
            std::find(copyFit.selectors.begin(), copyFit.selectors.end(), 907) != copyFit.selectors.end();
        EXPECT_EQ(selected, c.enabled)
            << "the merge's fit set is made the working one only while copy-fit is on";
        if (c.enabled) {
            EXPECT_EQ(gMergeState.documentParameters.copyFitFrameCount, 0)
                << "no frames are counted while it is on";
        }
    }
}
} // namespace

// The Catalog mode's document processing as another module drives it through the module server: a
// document prepared, its pages and options set with their refusals, and the run requested.
#include "InProgramLumivare.h"
#include "TextBuilding.h"

#include "IDocument.h"
#include "data/access/MergeState.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "merge/ProcessState.h"
#include "merge/module/ModuleCallAreas.h"
#include "modules/ModuleCodeTables.h"
#include "modules/ModuleDispatcher.h"

#include <functional>
#include <string>

namespace {
// Passed to CallModuleThrough as the module that each call in this fixture is meant for.
constexpr uint32 kZidL = kLumivareTessaroModuleCode;

// The calls under test write process-wide globals, so the fixture resets gProcessState before and
// after a test and puts back the preferences it copied at the start. A test can therefore change
// gMergePrefs and gProcessState freely.
class CatalogSelectors : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        gOperatingMode = 0;
        // The copy is taken after StartWithLumivare, so it holds the preferences as the start-up
        // left them.
        fSavedPrefs = gMergePrefs;
        fDocument = host::NewDocument(host::NewDocumentSettings());
        ASSERT_NE(fDocument, nullptr);
        gProcessState = ProcessState();
    }
    void TearDown() override {
        gProcessState = ProcessState();
        // Selector 562 sets this to 1, and it must not stay set for the next test.
        gModuleMode = 0;
        InitMergeState();
        gMergePrefs = fSavedPrefs;
        InProgramLumivare::TearDown();
    }
    // Two outcomes are kept apart here: the dispatch and the block status must both be 0 even for
    // a refused request, while the refusal itself comes back as the result code in the argument
    // record.
    static int32 Send(int32 selector, Areas& areas) {
        ModuleCallBlock block = MakeModuleCallBlock(-1, selector, areas.record.get(), areas.data.get());
        EXPECT_EQ(CallModuleThrough(kGavelinModuleCodes, kZidL, &block), 0);
        EXPECT_EQ(block.status, 0) << selector;
        return ModuleResultCode(*areas.record);
    }

    MergePrefsRecord fSavedPrefs;
    IDocument* fDocument = nullptr;
};

TEST_F(CatalogSelectors, AModulePreparesSetsUpAndStartsTheProcessingOfADocument) {
    // With slot 1 left empty the call answers -6005, and the module state stays 0.
    Areas noDocument;
    EXPECT_EQ(Send(550, noDocument), -6005);
    EXPECT_EQ(gProcessState.processModuleState, 0);

    // Each field gets a value other than the one preparation should leave, so the checks below
    // prove a write and not a leftover default.
    gProcessState.processApplyData = 0;
    gProcessState.processReport = 1;
    gProcessState.firstPage = 4;
    gMergePrefs.batchReport = 1;
    gMergeState.rulesKind = 2;
    UIDRef document = ::GetUIDRef(fDocument);
    Areas prepare;
    prepare.Slot(1, &document);
    ASSERT_EQ(Send(550, prepare), 0);
    EXPECT_EQ(gOperatingMode, kOperatingModeCatalog);
    EXPECT_EQ(gProcessState.processDocument, document);
    EXPECT_EQ(gProcessState.processModuleState, 1);
    EXPECT_EQ(gProcessState.processApplyData, 1);
    EXPECT_EQ(gProcessState.processReport, 0);
    EXPECT_EQ(gProcessState.firstPage, 0) << "every page";
    EXPECT_EQ(gMergePrefs.batchReport, 0);
    EXPECT_EQ(gMergeState.rulesKind, 1);

    // The slots hold addresses into this array, so it outlives every case. Values also carry over:
    // the case without the last page sends the 3 that the case before it stored.
    int32 numbers[4] = {};
    gMergePrefs.copyFitEnabled = 1;
    gMergePrefs.copyFitSetIndex = 3;
    gMergePrefs.textFramesMode = 0;
    struct Case {
        const char* what;
        int32 selector;
        std::function<void(Areas&)> fill;
        int32 result;
    };
    // The cases run in order and share state. Results are 16-bit codes, so int16(59498) is 59498 -
    // 65536 = -6038, and 59497 is -6039.
    const Case cases[] = {
        {"560 pages 3 to 2", 560,
         [&](Areas& a) { numbers[0] = 3, numbers[1] = 2, a.Slot(1, &numbers[0]), a.Slot(2, &numbers[1]); },
         -6026},
        {"560 without the last page", 560, [&](Areas& a) { a.Slot(1, &numbers[0]); }, -6026},
        {"560 pages 2 to 5", 560,
         [&](Areas& a) { numbers[0] = 2, numbers[1] = 5, a.Slot(1, &numbers[0]), a.Slot(2, &numbers[1]); },
         0},
        {"561 text/frames 3", 561, [&](Areas& a) { numbers[2] = 3, a.Slot(4, &numbers[2]); }, int16(59498)},
        {"561 fit set 11", 561, [&](Areas& a) { numbers[3] = 11, a.Slot(3, &numbers[3]); }, int16(59497)},
        {"561 pages 1 to 1 with a bad fit set", 561,
         [&](Areas& a) {
             // Pages 1 to 1 come with a refused fit set, so the 2 to 5 stored by the earlier 560
             // case must survive. This shows that 561 stores no part of a refused request.
             numbers[0] = 1, numbers[1] = 1, numbers[3] = 11, a.Slot(1, &numbers[0]), a.Slot(2, &numbers[1]),
             a.Slot(3, &numbers[3]);
         },
         int16(59497)},
        {"561 text only and fit off", 561,
         [&](Areas& a) { numbers[2] = 1, numbers[3] = -1, a.Slot(4, &numbers[2]), a.Slot(3, &numbers[3]); },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Areas areas;
        c.fill(areas);
        EXPECT_EQ(Send(c.selector, areas), c.result);
    }
    EXPECT_EQ(gProcessState.firstPage, 2) << "an error leaves the page range alone";
    EXPECT_EQ(gProcessState.lastPage, 5);
    EXPECT_EQ(gMergePrefs.textFramesMode, 1);
    EXPECT_EQ(gMergePrefs.copyFitEnabled, 0);

    // With a run in progress all three selectors answer -6022. The areas are empty, yet 560 does
    // not give its -6026 for missing pages, so the running check comes first.
    gProcessState.processRunning = 1;
    for (int32 selector : {560, 561, 562}) {
        Areas areas;
        EXPECT_EQ(Send(selector, areas), -6022) << selector;
    }
    EXPECT_EQ(gProcessState.processRequested, 0);
    gProcessState.processRunning = 0;
    Areas start;
    ASSERT_EQ(Send(562, start), 0);
    EXPECT_EQ(gProcessState.processRequested, 1);
    EXPECT_EQ(gProcessState.processModuleState, 2);
    EXPECT_EQ(gModuleMode, 1);

    // The module polls the run it started, not what the last merge's output module counted.
    gMergeState.outputCounters[1] = 40;
    // The poll without the idle step goes first, because the step finishes the run: state 2 at 0
    // percent, then state 0 at 100 percent. The stale counter of 40 must not show in the
    // percentage.
    for (const uint8 runIdle : {0, 1}) {
        SCOPED_TRACE(runIdle ? "the poll runs the idle step that processes the document" : "a poll only");
        uint8 idle = runIdle;
        int32 state = -1;
        int32 percent = -1;
        Areas poll;
        poll.Slot(2, &idle);
        poll.Slot(3, &state);
        poll.Slot(4, &percent);
        Send(567, poll);
        EXPECT_EQ(state, runIdle ? 0 : 2);
        EXPECT_EQ(percent, runIdle ? 100 : 0);
    }
}
} // namespace

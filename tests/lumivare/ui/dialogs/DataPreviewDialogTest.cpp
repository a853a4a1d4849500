// The data preview dialog on the plug-in's real view, opened as a preview merge opens it and answered as
// a modeless dialog: what its close writes back, the typed record, the fold, and a controller without
// its working copy. The preview of a real merge is the end-to-end test e2e.data_preview.
#include "DialogActions.h"
#include "HostDocuments.h"
#include "IDialog.h"
#include "IDialogController.h"
#include "IDialogMgr.h"
#include "IDocument.h"
#include "ISession.h"
#include "InProgramLumivare.h"
#include "InterfacePtr.h"
#include "MemoryServiceControl.h"
#include "PlatformControls.h"
#include "UIScript.h"
#include "data/access/MergeState.h"
#include "data/access/RecordRanges.h"
#include "foundation/LVTRID.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "ui/dialogs/records/LVTRDataPreviewDialog.h"
#include "ui/dialogs/records/LVTRDataPreviewDialogIDs.h"
#include "widgets/TLWFrontDocument.h"
#include "widgets/TLWWidgetHelpers.h"

#include <cstring>
#include <string>

namespace {
using host::DialogAction;

// Tests a dialog that stays open while the test goes on, so answers are given to the open dialog
// one at a time and the state is checked between them. SetUp prepares a document, the preferences
// and a range of six records before a test opens the preview. The dialog edits a working copy of
// the preferences and writes its own part back at the close, while stepping and going to a record
// move the cursor in gMergeState. TearDown closes whatever preview a test left open.
class DataPreviewDialog : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        host::NewDocument(host::NewDocumentSettings());
        gMergePrefs.protectDataPreview = 0;
        gMergePrefs.resetOnStep = 1;
        gMergePrefs.showOversetCount = 0;
        // -1 marks a position not yet stored, so a test can tell whether the close wrote one.
        gMergePrefs.dataPreviewLeft = -1;
        gMergePrefs.dataPreviewTop = -1;
        // Comes before the fields below, because resetting the state afterwards would wipe the
        // range out again.
        InitMergeState();
        gMergeState.firstRecord = 1;
        gMergeState.lastRecord = 6;
        gMergeState.mergeRecordCount = 6;
        gMergeState.recordsPerPage = 1;
        gMergeState.impositionMode = kImposeNUp;
        gMergeState.chunkSize = 1;
        host::UIScript::Reset();
        host::ResetBeepCount();
    }
    void TearDown() override {
        // The preview may still be open when a test ends, so it is closed first, while the merge
        // state and the plug-in are still there for it.
        CloseDataPreview();
        InitMergeState();
        InProgramLumivare::TearDown();
    }

    // Acts at once on the dialog already on screen, unlike ExpectDialog, which queues answers for
    // one still to come. On failure the host's own description of the problem is printed.
    static void Answer(const DialogAction& action) {
        std::string problem;
        EXPECT_TRUE(host::AnswerOpenDialog(kLVTRPluginID, kLVTRDataPreviewDialogRsrcID, action, &problem))
            << problem;
    }
    static void Press(WidgetID widget) { Answer(Act(DialogAction::kPress, widget)); }

    // The open preview's controller (counted), or null.
    static IDialogController* QueryController() {
        // Takes whichever dialog is in front, so the preview must be the front one. The caller
        // owns the reference and puts it in an InterfacePtr to release it.
        InterfacePtr<IDialogMgr> manager(GetExecutionContextSession(), UseDefaultIID());
        IDialog* dialog = manager ? manager->GetFrontDialog() : nullptr;
        return dialog ? dialog->QueryDialogController() : nullptr;
    }
    static PMRect Frame(WidgetID widget) {
        InterfacePtr<IDialogController> controller(QueryController());
        PMRect frame;
        TLWGetWidgetFrame(controller.get(), widget, frame);
        return frame;
    }
    static std::string Text(WidgetID widget) {
        InterfacePtr<IDialogController> controller(QueryController());
        return TLWGetWidgetText(controller.get(), widget).GetUTF8String();
    }
};

// Closing copies back only what the dialog edits: preferences changed meanwhile stay as they are.
TEST_F(DataPreviewDialog, ClosingWritesBackOnlyItsPositionAndItsBox) {
    ASSERT_EQ(OpenDataPreviewForMerge(noErr), noErr);
    ASSERT_TRUE(IsDataPreviewOpen());
    EXPECT_EQ(GetDataPreviewDocument(), ::GetUIDRef(GetFrontDocument()));
    EXPECT_EQ(gMergeState.totalSlots, 1) << "the box on: the first record is merged at once";
    // Changed behind the dialog's back: if the close copied its whole working copy over the
    // preferences, this new value would be lost.
    gMergePrefs.showProgress = gMergePrefs.showProgress ? 0 : 1;
    const uint8 changedMeanwhile = gMergePrefs.showProgress;
    Answer(Act(DialogAction::kCheck, kLVTRPreviewResetWidgetID, "off"));
    // Cleared so that the 1 checked after the close must come from closing.
    gMergeState.finished = 0;
    Press(kLVTRPreviewCloseWidgetID);
    EXPECT_FALSE(IsDataPreviewOpen());
    EXPECT_EQ(GetDataPreviewDocument(), UIDRef());
    EXPECT_EQ(gMergeState.finished, 1) << "the preview run is over";
    EXPECT_EQ(gMergePrefs.resetOnStep, 0);
    EXPECT_EQ(gMergePrefs.showProgress, changedMeanwhile);
    EXPECT_NE(int32(gMergePrefs.dataPreviewLeft), -1) << "the position the dialog was shown at";
    EXPECT_NE(int32(gMergePrefs.dataPreviewTop), -1);
}

TEST_F(DataPreviewDialog, ATypedRecordIsKeptWithinTheRange) {
    ASSERT_EQ(OpenDataPreviewForMerge(noErr), noErr);
    EXPECT_EQ(Text(kLVTRPreviewRecordWidgetID), "1");
    struct Case {
        const char* typed;
        int32 beeps;
        const char* shown;
        int32 cursor;
    };
    // The cases run in this order on one open dialog. "3" gives cursor 2, as the cursor counts
    // from 0. "9" is brought down to 6 without a beep, and the refused entries after it leave 6
    // and cursor 5 in place. "1" comes last, to put the cursor at the start for the step back
    // below.
    const Case cases[] = {
        {"3", 0, "3", 2}, {"9", 0, "6", 5}, {"abc", 1, "6", 5},
        {"0", 1, "6", 5}, {"", 1, "6", 5},  {"1", 0, "1", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        host::ResetBeepCount();
        Answer(Act(DialogAction::kSet, kLVTRPreviewRecordWidgetID, c.typed));
        // Cleared before each press, so a 1 means that this press merged a record and a 0 that a
        // refused entry merged nothing.
        gMergeState.totalSlots = gMergeState.slotsDone = 0;
        Press(kLVTRPreviewGoToWidgetID);
        EXPECT_EQ(host::BeepCount(), c.beeps);
        EXPECT_EQ(Text(kLVTRPreviewRecordWidgetID), c.shown);
        EXPECT_EQ(gMergeState.recordCursor, c.cursor);
        EXPECT_EQ(gMergeState.totalSlots, c.beeps ? 0 : 1) << "a go to merges the record it went to";
    }
    // Stepping past either end is refused with a beep.
    host::ResetBeepCount();
    Press(kLVTRPreviewBackWidgetID);
    EXPECT_EQ(host::BeepCount(), 1);
    Press(kLVTRPreviewForwardWidgetID);
    // The step forward from cursor 0 succeeds, so the beep count stays at the 1 from the refused
    // step back.
    EXPECT_EQ(gMergeState.recordCursor, 1);
    EXPECT_EQ(Text(kLVTRPreviewRecordWidgetID), "2");
    EXPECT_EQ(host::BeepCount(), 1);
}

// An active record index decides the records: none can be typed, and the steps still go through it.
TEST_F(DataPreviewDialog, AnActiveIndexLeavesNoRecordToType) {
    // The index is filled before the dialog opens, so that its record field comes up disabled.
    AppendRecordNumber(&gActiveRecordList, 4);
    AppendRecordNumber(&gActiveRecordList, 1);
    ASSERT_EQ(OpenDataPreviewForMerge(noErr), noErr);
    {
        InterfacePtr<IDialogController> controller(QueryController());
        EXPECT_FALSE(TLWIsWidgetEnabled(controller.get(), kLVTRPreviewRecordWidgetID));
        EXPECT_TRUE(TLWIsWidgetEnabled(controller.get(), kLVTRPreviewForwardWidgetID));
    }
    Press(kLVTRPreviewForwardWidgetID);
    EXPECT_EQ(gMergeState.recordCursor, 1);
    // The list is a global, so it is freed here to let later tests open the preview without an
    // index.
    FreeRecordNumberList(&gActiveRecordList);
}

TEST_F(DataPreviewDialog, FoldingShowsAStripAndUnfoldingRestoresTheSize) {
    ASSERT_EQ(OpenDataPreviewForMerge(noErr), noErr);
    EXPECT_EQ(Frame(kLVTRPreviewPanelWidgetID), (PMRect{0, 0, 696, 245}));
    {
        // The user made the dialog larger.
        InterfacePtr<IDialogController> controller(QueryController());
        TLWSetWidgetFrame(controller.get(), kLVTRPreviewPanelWidgetID, PMRect{0, 0, 800, 400});
    }
    Press(kLVTRPreviewFoldWidgetID);
    // The strip has the original width of 696 even though the panel had been widened to 800; only
    // unfolding brings the user's size back.
    EXPECT_EQ(Frame(kLVTRPreviewPanelWidgetID), (PMRect{0, 0, 696, 44}));
    Press(kLVTRPreviewFoldWidgetID);
    EXPECT_EQ(Frame(kLVTRPreviewPanelWidgetID), (PMRect{0, 0, 800, 400}));
    const PMRect list = Frame(kLVTRPreviewListWidgetID);
    // The list follows the restored panel: 20 short of its right edge at 800 and 42 short of its
    // bottom edge at 400.
    EXPECT_EQ(list.right, 780);
    EXPECT_EQ(list.bottom, 358);
    // The fold outlives the dialog: the next opening is folded too, until unfolded.
    Press(kLVTRPreviewFoldWidgetID);
    // Closed while folded, to show that the unfolded size of 800 by 400 is remembered along with
    // the fold.
    CloseDataPreview();
    ASSERT_EQ(OpenDataPreviewForMerge(noErr), noErr);
    EXPECT_EQ(Frame(kLVTRPreviewPanelWidgetID), (PMRect{0, 0, 696, 44}));
    Press(kLVTRPreviewFoldWidgetID);
    EXPECT_EQ(Frame(kLVTRPreviewPanelWidgetID), (PMRect{0, 0, 800, 400}));
}

// The working copy could not be had: a beep, the live values shown, and nothing stored at the close.
TEST_F(DataPreviewDialog, WithoutItsWorkingCopyTheDialogStoresNothing) {
    // Starts at 0 so that checking the box below would make a visible difference if it were
    // stored.
    gMergePrefs.resetOnStep = 0;
    const MergePrefsRecord before = gMergePrefs;
    // Set directly before the open so that the first allocation made there fails. It is switched
    // off again right after, and the open still returns noErr.
    host::MemoryServiceControl::FailNthAllocation(1);
    ASSERT_EQ(OpenDataPreviewForMerge(noErr), noErr);
    host::MemoryServiceControl::FailNthAllocation(0);
    EXPECT_GE(host::BeepCount(), 1);
    Answer(Act(DialogAction::kCheck, kLVTRPreviewResetWidgetID, "on"));
    Press(kLVTRPreviewCloseWidgetID);
    EXPECT_FALSE(IsDataPreviewOpen());
    // Comparing the whole record covers the box and the dialog position together, as well as
    // fields the dialog does not edit.
    EXPECT_EQ(std::memcmp(&before, &gMergePrefs, sizeof before), 0);
}
} // namespace

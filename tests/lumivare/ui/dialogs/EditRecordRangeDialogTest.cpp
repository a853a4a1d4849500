// The edit record range dialog on the plug-in's real view: the match mode decides the search text and
// the locate button, a range that does not parse keeps the dialog open, and only OK hands the text
// back.
#include "DialogActions.h"
#include "IDialog.h"
#include "IDialogController.h"
#include "InProgramLumivare.h"
#include "InterfacePtr.h"
#include "UIScript.h"
#include "foundation/LVTRID.h"
#include "ui/dialogs/records/LVTREditRecordRangeDialog.h"
#include "widgets/TLWWidgetHelpers.h"

#include <string>
#include <vector>

namespace {
using host::DialogAction;

// Two tests hold the dialog open through fDialog and fController and work its widgets; the third
// calls EditRecordRange and leaves both null. Text passes to and from the dialog through
// gSharedRecordRange.
class EditRecordRangeDialog : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        // Drops whatever the start of the plug-in left in the script, so that each test sees only
        // its own events.
        host::UIScript::Reset();
    }
    void TearDown() override {
        // Null when the test ran EditRecordRange; the open check avoids closing a dialog a second
        // time.
        if (fDialog && fDialog->IsOpen())
            fDialog->Close();
        fController.reset();
        fDialog.reset();
        InProgramLumivare::TearDown();
    }

    static void ExpectScriptDone() {
        const std::vector<std::string> failures = host::UIScript::Failures();
        // The streamed message is evaluated only when the expectation fails, so front() is not
        // called on an empty vector.
        EXPECT_TRUE(failures.empty()) << failures.front();
        EXPECT_EQ(host::UIScript::PendingExpectations(), 0);
        // This also clears the event log, so a test that searches the events must do so before
        // calling this function.
        host::UIScript::Reset();
    }

    InterfacePtr<IDialog> fDialog;
    InterfacePtr<IDialogController> fController;
};

TEST_F(EditRecordRangeDialog, TheMatchModeDecidesTheSearchTextAndTheLocateButton) {
    // The dialog takes its starting text from this global, so it has to be set before opening.
    gSharedRecordRange.text = PMString("1-3", PMString::kNoTranslate);
    fDialog.reset(OpenDialogWithoutWaiting(kLVTRPluginID, kLVTREditRecordRangeDialogRsrcID));
    ASSERT_TRUE(fDialog);
    fController.reset(fDialog->QueryDialogController());
    IDialogController* dialog = fController.get();
    EXPECT_EQ(TLWGetWidgetText(dialog, kLVTRRangeTextWidgetID).GetUTF8String(), "1-3");

    struct Step {
        const char* label;
        // The popup entry to pick: 0 is no data, 1 has data, 2 contains. -2 does nothing, so that
        // step checks the dialog just as it opened.
        int32 mode;         // -1: type the search text instead
        const char* search; // typed when mode is -1
        bool searchEnabled;
        bool locateEnabled;
        const char* searchShown;
    };
    // The steps run on one dialog and build on each other: the "Lee" typed in the third is what
    // the fourth shows being emptied. Locate needs a search text only in the contains mode, the
    // one mode in which the search box is enabled.
    const Step steps[] = {
        {"opened on no data", -2, "", false, true, ""},
        {"contains, nothing typed", 2, "", true, false, ""},
        {"contains a text", -1, "Lee", true, true, "Lee"},
        {"back to no data empties the text", 0, "", false, true, ""},
        {"has data", 1, "", false, true, ""},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.label);
        if (step.mode >= 0)
            TLWSelectDropDownItem(dialog, kLVTRRangeMatchWidgetID, step.mode, kTrue, 1);
        else if (step.mode == -1)
            TLWSetWidgetText(dialog, kLVTRRangeSearchWidgetID, PMString(step.search, PMString::kNoTranslate));
        // The widget call answers a bool16, so the expected bool is turned into kTrue or kFalse
        // for the comparison.
        EXPECT_EQ(TLWIsWidgetEnabled(dialog, kLVTRRangeSearchWidgetID), step.searchEnabled ? kTrue : kFalse);
        EXPECT_EQ(TLWIsWidgetEnabled(dialog, kLVTRRangeLocateWidgetID), step.locateEnabled ? kTrue : kFalse);
        EXPECT_EQ(TLWGetWidgetText(dialog, kLVTRRangeSearchWidgetID).GetUTF8String(), step.searchShown);
    }
}

// All three scripted dialogs serve one EditRecordRange call. "4-2" runs backwards and "abc" is no
// range, so each brings an alert, and the dialog that stays open takes its next answers from the
// following ExpectDialog.
TEST_F(EditRecordRangeDialog, OnlyARangeThatParsesIsHandedBack) {
    // A bad range keeps the dialog open until a good one is typed; OK hands it back.
    host::UIScript::ExpectDialog(kLVTRPluginID, kLVTREditRecordRangeDialogRsrcID,
                                 {Act(DialogAction::kSet, kLVTRRangeTextWidgetID, "4-2"),
                                  Act(DialogAction::kPress, kOKButtonWidgetID)});
    host::UIScript::ExpectAlert("", "OK");
    host::UIScript::ExpectDialog(kLVTRPluginID, kLVTREditRecordRangeDialogRsrcID,
                                 {Act(DialogAction::kSet, kLVTRRangeTextWidgetID, "abc"),
                                  Act(DialogAction::kPress, kOKButtonWidgetID)});
    host::UIScript::ExpectAlert("", "OK");
    host::UIScript::ExpectDialog(kLVTRPluginID, kLVTREditRecordRangeDialogRsrcID,
                                 {Act(DialogAction::kSet, kLVTRRangeTextWidgetID, "2-5,8"),
                                  Act(DialogAction::kPress, kOKButtonWidgetID)});
    // Differs from every typed range, so "2-5,8" can only have come from the last OK.
    PMString text("1", PMString::kNoTranslate);
    EXPECT_TRUE(EditRecordRange(&text, 0));
    // Clears the events of the first call, so the search below sees only the second opening.
    ExpectScriptDone();
    EXPECT_EQ(text.GetUTF8String(), "2-5,8");

    // Cancel hands nothing back, whatever was typed.
    host::UIScript::ExpectDialog(kLVTRPluginID, kLVTREditRecordRangeDialogRsrcID,
                                 {Act(DialogAction::kShow),
                                  Act(DialogAction::kSet, kLVTRRangeTextWidgetID, "7"),
                                  Act(DialogAction::kEscape)});
    EXPECT_FALSE(EditRecordRange(&text, 0));
    bool shown = false;
    // The kShow answer logs the widgets before "7" is typed, so the edit box must still appear
    // there with the caller's "2-5,8".
    for (const std::string& event : host::UIScript::Events())
        shown = shown || event.find("widget 0x1DB427 edit-text \"2-5,8\"") != std::string::npos;
    EXPECT_TRUE(shown) << "the dialog opens on the text it was given";
    ExpectScriptDone();
    EXPECT_EQ(text.GetUTF8String(), "2-5,8");
    // Escape counts as a cancel and leaves the shared flag set.
    EXPECT_EQ(gSharedRecordRange.cancelled, 1);
}

// Without a current definition the filter finds nothing: the warning, and the range text takes what the
// filter gave back.
TEST_F(EditRecordRangeDialog, ALocateThatFindsNothingWarnsAndTakesTheFiltersText) {
    // A text to start from, so that the empty box at the end proves the range was replaced and not
    // merely never filled.
    gSharedRecordRange.text = PMString("1-3", PMString::kNoTranslate);
    fDialog.reset(OpenDialogWithoutWaiting(kLVTRPluginID, kLVTREditRecordRangeDialogRsrcID));
    ASSERT_TRUE(fDialog);
    fController.reset(fDialog->QueryDialogController());
    // What the filter itself reports of the missing definition is its own business.
    host::UIScript::SetAllowUnexpected(true);
    // Calls the dialog's reaction directly instead of pressing the button. Unexpected alerts are
    // allowed around this one call only, and the setting is put back straight after it.
    EditRecordRangeReact(fController.get(), EditRecordRangeChange::kLocate);
    host::UIScript::SetAllowUnexpected(false);
    // The warning was not queued as an expected alert, so it has to be looked for in the event
    // log.
    bool warned = false;
    for (const std::string& event : host::UIScript::Events())
        warned = warned || event.find("No records were located") != std::string::npos;
    EXPECT_TRUE(warned);
    EXPECT_EQ(TLWGetWidgetText(fController.get(), kLVTRRangeTextWidgetID).GetUTF8String(), "");
}
} // namespace

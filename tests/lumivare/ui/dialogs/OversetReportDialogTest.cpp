// The overset text report dialog on the plug-in's real view: its rows from the overset list, the
// placeholder row of an empty list, and the keep-or-undo answer that ends a line test.
#include "DialogActions.h"
#include "InProgramLumivare.h"
#include "UIScript.h"
#include "foundation/LVTRID.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "ui/dialogs/reports/LVTROversetReportDialog.h"
#include "ui/dialogs/reports/LVTROversetReportDialogIDs.h"

#include <cstring>
#include <string>
#include <vector>

namespace {
using host::DialogAction;

// Drives the dialog with scripted actions and reads back the text lines the script host records
// for it. Each test queues its actions, runs the dialog, collects the recorded widget lines and
// then checks that the script was used up. Collecting must come before ExpectScriptDone, because
// that resets the script and its events. The overset list is shared state outside the fixture, so
// it is emptied on both sides of each test.
class OversetReportDialog : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        ClearOversetReportList();
        host::UIScript::Reset();
    }
    void TearDown() override {
        ClearOversetReportList();
        InProgramLumivare::TearDown();
    }

    // The dialog's `show` lines from the first widget line on, without the dialog's name.
    static std::vector<std::string> ShownWidgets() {
        std::vector<std::string> lines;
        // The rfind at position 0 is a starts-with test. Widget lines follow the colon after three
        // spaces and list rows after five, so cutting this prefix leaves rows with a two-space
        // indent, as in "  row 0: ...".
        const std::string prefix = "dialog 0x1B9B00 view 309:   ";
        for (const std::string& event : host::UIScript::Events())
            if (event.rfind(prefix, 0) == 0)
                lines.push_back(event.substr(prefix.size()));
        return lines;
    }

    static void ExpectScriptDone() {
        const std::vector<std::string> failures = host::UIScript::Failures();
        // The streamed message is evaluated only when the check fails, so front() is not called on
        // an empty vector.
        EXPECT_TRUE(failures.empty()) << failures.front();
        EXPECT_EQ(host::UIScript::PendingExpectations(), 0);
        host::UIScript::Reset();
    }
};

TEST_F(OversetReportDialog, RowsShowEachOversetFrameOrOnePlaceholder) {
    // The script has to be queued before the dialog runs, since the run call returns only after
    // the dialog has closed.
    host::UIScript::ExpectDialog(kLVTRPluginID, kLVTROversetReportDialogRsrcID,
                                 {Act(DialogAction::kShow), Act(DialogAction::kPress, kOKButtonWidgetID)});
    RunOversetReportDialog(0);
    std::vector<std::string> shown = ShownWidgets();
    ExpectScriptDone();
    // The whole vector is compared, so the order of the widgets and the absence of further lines
    // count too. "row -1 of 1" means that the placeholder is listed but nothing is selected.
    const std::vector<std::string> empty = {
        "widget 0x1B9D41 list-box (row -1 of 1) disabled",
        "  row 0: \"\" \"No text frame is overset.\" \"-\" \"-\" \"-\"",
        "widget 0x1B9D3C button \"Show\" disabled",
        "widget 0x1B9D69 button \"Keep Changes\" disabled hidden",
        "widget 0x1B9D6A button \"More…\" disabled hidden",
        "widget 0xFE0101 button \"OK\"",
    };
    EXPECT_EQ(shown, empty);

    // The three numbers fill the last three columns: 1, 0, 2 becomes "Yes" "No" "2", and 0, 1, 0
    // for the second entry becomes "No" "Yes" "0".
    AddOversetReportEntry(UIDRef(nullptr, UID(30)), PMString("Dear Anna", PMString::kNoTranslate), 1, 0, 2);
    AddOversetReportEntry(UIDRef(nullptr, UID(31)), PMString("Notes", PMString::kNoTranslate), 0, 1, 0);
    host::UIScript::ExpectDialog(kLVTRPluginID, kLVTROversetReportDialogRsrcID,
                                 {Act(DialogAction::kSelect, kLVTROversetListWidgetID, "1"),
                                  Act(DialogAction::kShow), Act(DialogAction::kReturn)});
    RunOversetReportDialog(0);
    shown = ShownWidgets();
    ExpectScriptDone();
    // A fatal check, because the lines below index up to shown[3].
    ASSERT_GE(shown.size(), 4u);
    EXPECT_EQ(shown[0], "widget 0x1B9D41 list-box (row 1 of 2)");
    EXPECT_EQ(shown[1], "  row 0: \"\" \"Dear Anna\" \"Yes\" \"No\" \"2\"");
    EXPECT_EQ(shown[2], "  row 1: \"\" \"Notes\" \"No\" \"Yes\" \"0\"");
    EXPECT_EQ(shown[3], "widget 0x1B9D3C button \"Show\"");
}

// Each opening answers "undo" unless the keep button closes it; a report with nothing to undo has no
// keep button. The dialog stores no preference.
TEST_F(OversetReportDialog, OnlyTheKeepButtonKeepsALineTestsChanges) {
    struct Case {
        const char* name;
        int16 undoPossible;
        DialogAction answer;
        int16 expected;
        const char* okTitle;
    };
    // The order matters: the keep cases answer 0, and the OK and Escape cases right after them
    // must answer 1 again, so an answer left over from the previous opening would be noticed.
    const Case cases[] = {
        {"keep", 1, Act(DialogAction::kPress, kLVTROversetKeepWidgetID), 0, "Undo Changes"},
        {"OK after a keep", 1, Act(DialogAction::kPress, kOKButtonWidgetID), 1, "Undo Changes"},
        {"keep again", 1, Act(DialogAction::kPress, kLVTROversetKeepWidgetID), 0, "Undo Changes"},
        {"Escape after a keep", 1, Act(DialogAction::kEscape), 1, "Undo Changes"},
        {"a plain report", 0, Act(DialogAction::kEscape), 1, "OK"},
    };
    const MergePrefsRecord before = gMergePrefs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host::UIScript::ExpectDialog(kLVTRPluginID, kLVTROversetReportDialogRsrcID,
                                     {Act(DialogAction::kShow), c.answer});
        EXPECT_EQ(RunOversetReportDialog(c.undoPossible), c.expected);
        EXPECT_EQ(GetOversetReportAnswer(), c.expected);
        bool titled = false;
        // The whole line has to match, so a button shown as disabled or hidden would not count as
        // titled.
        for (const std::string& line : ShownWidgets())
            titled = titled || line == std::string("widget 0xFE0101 button \"") + c.okTitle + "\"";
        EXPECT_TRUE(titled);
        // The reset in here also separates the cases: the next one sees its own lines and not the
        // titles of this one.
        ExpectScriptDone();
    }
    EXPECT_EQ(std::memcmp(&before, &gMergePrefs, sizeof before), 0);

    // Without the undo the keep button cannot be reached.
    host::UIScript::ExpectDialog(kLVTRPluginID, kLVTROversetReportDialogRsrcID,
                                 {Act(DialogAction::kPress, kLVTROversetKeepWidgetID)});
    host::UIScript::ExpectDialog(kLVTRPluginID, kLVTROversetReportDialogRsrcID, {Act(DialogAction::kEscape)});
    EXPECT_EQ(RunOversetReportDialog(0), 1);
    EXPECT_FALSE(host::UIScript::Failures().empty());
    // A script failure is the wanted result here, so the script is reset directly;
    // ExpectScriptDone would report that failure as an error of the test.
    host::UIScript::Reset();
}
} // namespace

// The variable-link report dialog on the plug-in's real view: the rows of the report list with the
// counts and the selected row's information, the none texts of an empty list, the header of the
// Catalog mode, and the save button writing the report.
#include "DialogActions.h"
#include "FileSaveChoice.h"
#include "UIScript.h"
#include "foundation/LVTRID.h"
#include "merge/pull/PullFixture.h"

#include "merge/reports/VarLinkReport.h"
#include "ui/dialogs/reports/LVTRVarLinkReportDialog.h"
#include "ui/dialogs/reports/LVTRVarLinkReportDialogIDs.h"

#include <string>
#include <vector>

namespace {
using host::DialogAction;

// Checks the variable-link report dialog, which shows a shared list of report records and stays
// open after the call that opens it. The tests fill that list directly or let the menu command
// build it from a tagged story. Actions are therefore sent one by one to the open dialog instead
// of being queued in advance. ShownWidgets picks this view's lines from the event log and must be
// called before ExpectScriptDone, which empties the log.
class VarLinkReportDialog : public PullFixture {
protected:
    void SetUp() override {
        PullFixture::SetUp();
        // The list lives outside the fixture, so it is cleared before and after each test to keep
        // rows from leaking into another one.
        ClearVarLinkReportList();
    }
    void TearDown() override {
        ClearVarLinkReportList();
        // The operating mode is global too; a test that sets it to 1 would otherwise change the
        // column header for those that follow.
        gOperatingMode = 0;
        PullFixture::TearDown();
    }
    static std::vector<std::string> ShownWidgets() {
        std::vector<std::string> lines;
        const std::string prefix = "dialog 0x1B9B00 view 281:   ";
        for (const std::string& event : host::UIScript::Events())
            if (event.rfind(prefix, 0) == 0)
                lines.push_back(event.substr(prefix.size()));
        return lines;
    }
    // Opens the dialog as a merge run does, without waiting, and acts on it while it is open.
    static void RunOpen(const std::vector<DialogAction>& actions) {
        RunVarLinkReportDialog();
        for (const DialogAction& action : actions) {
            std::string problem;
            EXPECT_TRUE(
                host::AnswerOpenDialog(kLVTRPluginID, kLVTRVarLinkReportDialogRsrcID, action, &problem))
                << problem;
        }
    }
    static void ExpectScriptDone() {
        const std::vector<std::string> failures = host::UIScript::Failures();
        // The message is evaluated when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(failures.empty()) << failures.front();
        EXPECT_EQ(host::UIScript::PendingExpectations(), 0);
        // Clears the log and the queue, so that a second opening in the same test starts from
        // nothing.
        host::UIScript::Reset();
    }
};

TEST_F(VarLinkReportDialog, ShowsTheRowsTheCountsAndTheSelectedRowsInformation) {
    RunOpen({Act(DialogAction::kShow), Act(DialogAction::kReturn)});
    std::vector<std::string> shown = ShownWidgets();
    ExpectScriptDone();
    // The exact order of the ten lines matters: the checks further down reach single widgets by
    // their position in this list.
    const std::vector<std::string> empty = {
        "widget 0x1B9DD2 static-text \"Sequence\"", "widget 0x1B9DD6 list-box (row -1 of 0)",
        "widget 0x1B9DD9 static-text \"\"",         "widget 0x1B9DDB static-text \"Links found:\"",
        "widget 0x1B9DDC static-text \"None\"",     "widget 0x1B9DDD static-text \"Links with problems:\"",
        "widget 0x1B9DDE static-text \"None\"",     "widget 0x1B9DCE button \"Save...\"",
        "widget 0x1B9DCF button \"Show\" disabled", "widget 0xFE0101 button \"OK\"",
    };
    EXPECT_EQ(shown, empty);

    const dbLinkRec name = Link("Name", "1");
    ASSERT_EQ(AddVarLinkReportRecord(definition, &name, UIDRef(), 0, 4, PStr("1"), noErr), noErr);
    const dbLinkRec gone = Link("Nothing", "2");
    // The fifth argument is the status: 0 in the record above is shown as "OK", and 5 here as "Bad
    // Tag". That makes two links found, one of them with a problem.
    ASSERT_EQ(AddVarLinkReportRecord(definition, &gone, UIDRef(), 5, 4, PStr("2"), noErr), noErr);
    const std::string path = data.Path() + "/links.txt";
    gOperatingMode = 1;
    // The answer for the file chooser must be in place before the script presses the save button.
    host::ExpectFileSaveOfType(path, 0);
    RunOpen({Act(DialogAction::kShow), Act(DialogAction::kSelect, kLVTRVarLinkListWidgetID, "1"),
             Act(DialogAction::kShow), Act(DialogAction::kPress, kLVTRVarLinkSaveWidgetID),
             Act(DialogAction::kReturn)});
    shown = ShownWidgets();
    ExpectScriptDone();
    // Two shows, each with the ten widget lines plus two rows: 2 * 10 + 4 = 24.
    ASSERT_EQ(shown.size(), 2 * empty.size() + 4);
    EXPECT_EQ(shown[0], "widget 0x1B9DD2 static-text \"Search Key\"");
    EXPECT_EQ(shown[1], "widget 0x1B9DD6 list-box (row 0 of 2)");
    EXPECT_EQ(shown[2], "  row 0: \"\" \"Name\" \"\" \"1\" \"Text\" \"1\" \"OK\"");
    EXPECT_EQ(shown[3], "  row 1: \"\" \"Nothing\" \"\" \"2\" \"Text\" \"2\" \"Bad Tag\"");
    EXPECT_EQ(shown[4], "widget 0x1B9DD9 static-text \"Uses the field \\\"Name\\\", field number 2.\"");
    EXPECT_EQ(shown[6], "widget 0x1B9DDC static-text \"2\"");
    EXPECT_EQ(shown[8], "widget 0x1B9DDE static-text \"1\"");
    // The second show starts after the 10 + 2 lines of the first, at index 12. Its information
    // text is at 12 + 4 = 16, after the header, the list box and the two rows.
    const size_t second = empty.size() + 2;
    EXPECT_EQ(shown[second + 1], "widget 0x1B9DD6 list-box (row 1 of 2)");
    EXPECT_EQ(
        shown[second + 4],
        "widget 0x1B9DD9 static-text \"The variable link \\\"Nothing\\\" or its rule is not in the record "
        "definition.\"");
    // Tests the start of the file alone, up to the first row's link name. The file's third column
    // is still "Sequence", although the dialog's header reads "Search Key" in this mode.
    EXPECT_EQ(
        ReadWholeFile(path).rfind("Link Name\tRule Name\tSequence\tLink Type\tPage\tStatus\r\nName\t", 0),
        0u);
}
} // namespace

namespace {
TEST_F(VarLinkReportDialog, TheMenuReportListsTheFrontDocumentsLinks) {
    InterfacePtr<ITextModel> story = FramedStory("Anna in Oslo");
    // Tags characters 0 to 3, "Anna"; the next call tags the four from 8, "Oslo".
    ASSERT_EQ(TagLink(story.get(), 0, 4, Link("Name", "1")), kSuccess);
    ASSERT_EQ(TagLink(story.get(), 8, 4, Link("City1", "2")), kSuccess);
    const dbLinkRec stale = Link("Stale", "9");
    // A row from an earlier report, present so that the check for two rows proves the menu command
    // starts a new list and does not append.
    ASSERT_EQ(AddVarLinkReportRecord(definition, &stale, UIDRef(), 0, 1, PStr("1"), noErr), noErr);
    RunLinkReportFromMenu();
    std::string problem;
    EXPECT_TRUE(host::AnswerOpenDialog(kLVTRPluginID, kLVTRVarLinkReportDialogRsrcID,
                                       Act(DialogAction::kShow), &problem))
        << problem;
    // Read while the dialog is still open; the closing action and the reset of the log come later.
    const std::vector<std::string> shown = ShownWidgets();
    ASSERT_GE(shown.size(), 4u);
    EXPECT_EQ(shown[1], "widget 0x1B9DD6 list-box (row 0 of 2)") << "the earlier rows are gone";
    EXPECT_EQ(shown[2], "  row 0: \"\" \"Name\" \"\" \"1\" \"Text\" \"1\" \"OK\"");
    EXPECT_EQ(shown[3], "  row 1: \"\" \"City1\" \"\" \"2\" \"Text\" \"1\" \"OK\"");
    EXPECT_TRUE(host::AnswerOpenDialog(kLVTRPluginID, kLVTRVarLinkReportDialogRsrcID,
                                       Act(DialogAction::kReturn), &problem))
        << problem;
    ExpectScriptDone();
}
} // namespace

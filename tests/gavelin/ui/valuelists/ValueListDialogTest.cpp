// The value lists dialog (view 255) answered from the UI script: adding (the default button, by a press
// or Return, once), duplicates, delete, replace, the button states, Done and Cancel, and import and
// export through the file choosers.
#include "ui/valuelists/ValueListDialog.h"
#include "DialogActions.h"
#include "InProgramGavelin.h"
#include "RuleStoreFixture.h"
#include "TempFolder.h"
#include "UIScript.h"
#include "portability/TLWMemory.h"
#include "ui/common/RuleRowText.h"
#include "ui/common/RulesDialogIDs.h"
#include "ui/valuelists/ValueListFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {
using host::DialogAction;
using Values = std::vector<std::string>;

// The helpers here only describe steps. Nothing is pressed or typed until Run queues the list and
// the dialog works through it in order.
DialogAction Press(WidgetID widget) {
    return Act(DialogAction::kPress, widget);
}
DialogAction Type(const std::string& text) {
    return Act(DialogAction::kSet, kRulesCritListEntryWidgetID, text);
}
// Rows count from 0 and refer to the list as it stands at that step, after any earlier delete.
DialogAction Select(int row) {
    return Act(DialogAction::kSelect, kRulesCritListWidgetID, std::to_string(row));
}
const DialogAction kShow = Act(DialogAction::kShow);
const DialogAction kDone = Press(kRulesCritListDoneWidgetID);

// The dialog edits the value list of a single criterion, which the fixture owns. Give fills it
// beforehand, Run opens the dialog over it, and Stored reads back what the dialog left there.
class ValueListDialog : public InProgramGavelin {
protected:
    void SetUp() override { StartWithGavelin(); }
    void TearDown() override {
        TLWDisposeHandle(fCriterion.valueList);
        InProgramGavelin::TearDown();
    }
    // The new list is built in a separate handle and swapped in only on success, so a failed build
    // leaves the criterion with its old list.
    void Give(const Values& values) {
        Handle handle = nullptr;
        ASSERT_EQ(ReplaceValueList(&handle, values), 0);
        TLWDisposeHandle(fCriterion.valueList);
        fCriterion.valueList = handle;
    }
    // `more` queues what the dialog's answers bring up (choosers, alerts), after the dialog itself.
    bool Run(
        std::vector<DialogAction> actions, const std::function<void()>& more = [] {}) {
        // The script answers in the order queued, so the dialog has to come before the choosers
        // and alerts that its own buttons bring up. The result is true after Done and false after
        // Cancel.
        host::UIScript::ExpectDialog(kGavelinPluginID, kRulesEditCritListDialogRsrcID, std::move(actions));
        more();
        return RunValueListDialog(&fCriterion);
    }
    Values Stored() const { return ValueListStrings(fCriterion.valueList, false); }
    // The lines `show` printed for widget `id`, the last one.
    static std::string LastShown(const std::string& id) {
        // Returns an empty string if the widget was never printed, so a test has to include kShow
        // after the change it wants to see and before the dialog closes.
        std::string last;
        for (const std::string& event : host::UIScript::Events())
            if (event.find("widget " + id) != std::string::npos)
                last = event.substr(event.find("widget " + id));
        return last;
    }

    RuleCriterion fCriterion{};
    TempFolder fFolder{"value-list-dialog"};
};

// The standard OK button adds the entry here and leaves the dialog open; only Done closes it. The
// second "Bremen" is dropped without disturbing the order of the two stored values.
TEST_F(ValueListDialog, AddingByPressOrReturnAddsOnceAndDuplicatesAreNotAdded) {
    EXPECT_TRUE(Run({Type("Bremen"), Press(kOKButtonWidgetID), Type("Leipzig"), Act(DialogAction::kReturn),
                     Type("Bremen"), Press(kOKButtonWidgetID), kDone}));
    EXPECT_EQ(Stored(), (Values{"Bremen", "Leipzig"}));
    EXPECT_EQ(host::UIScript::PendingExpectations(), 0);
}

TEST_F(ValueListDialog, DeleteReplaceAndTheButtonStatesFollowTheListAndTheEntry) {
    Give({"A", "B", "C"});
    // Deleting row 2 leaves A and B, and replacing row 0 with "Z" gives Z and B. Emptying the
    // entry before the second kShow is what turns add and replace off.
    EXPECT_TRUE(Run({kShow, Select(2), Press(kRulesCritListDeleteWidgetID), Select(0), Type("Z"),
                     Press(kRulesCritListReplaceWidgetID), Type(""), kShow, kDone}));
    EXPECT_EQ(Stored(), (Values{"Z", "B"}));
    // With an empty entry, add and replace are off; with rows, delete and export on.
    EXPECT_NE(LastShown("0xFE0101").find("disabled"), std::string::npos) << LastShown("0xFE0101");
    // 0xE6370 is replace, 0xE636F delete and 0xE6373 export.
    EXPECT_NE(LastShown("0xE6370").find("disabled"), std::string::npos);
    EXPECT_EQ(LastShown("0xE636F").find("disabled"), std::string::npos);
    EXPECT_EQ(LastShown("0xE6373").find("disabled"), std::string::npos);
}

TEST_F(ValueListDialog, AnEmptyListDisablesDeleteReplaceAndExportAndCancelKeepsTheList) {
    Give({"Leeds"});
    // The row is really gone while the dialog is up, as the disabled buttons show, yet the
    // criterion keeps "Leeds" because the edit reaches it only through Done.
    EXPECT_FALSE(Run({Press(kRulesCritListDeleteWidgetID), kShow, Press(kCancelButton_WidgetID)}));
    EXPECT_EQ(Stored(), Values{"Leeds"});
    for (const char* id : {"0xE636F", "0xE6370", "0xE6373"})
        EXPECT_NE(LastShown(id).find("disabled"), std::string::npos) << id;
}

TEST_F(ValueListDialog, ExportWritesCarriageReturnsAndImportReadsTheFileBackWithOneAlertPastAHundred) {
    Give({"A", "B", "C"});
    const std::string exported = fFolder.Path() + "/abc.txt";
    // Cancel gives up the edits to the list but not the export: the file was written when the
    // button was pressed.
    EXPECT_FALSE(Run({Press(kRulesCritListExportWidgetID), Press(kCancelButton_WidgetID)},
                     [&] { host::ExpectFileSave(exported); }));
    EXPECT_EQ(ReadWholeFile(exported), "A\rB\rC");

    const std::string many = fFolder.Path() + "/many.txt";
    {
        // Binary mode keeps the CR LF pairs exactly as written, and the inner scope closes the
        // file before the dialog reads it. The blank line after each value does not count towards
        // the limit of 100.
        std::ofstream out(many, std::ios::binary);
        for (int i = 1; i <= 120; ++i)
            out << "v" << i << "\r\n\r\n";
    }
    // The chooser is queued before the alert because the file must be read before its length can
    // be noticed. The stored list starts at "v1", so the import replaced A, B and C and did not
    // add to them.
    EXPECT_TRUE(Run({Press(kRulesCritListImportWidgetID), kDone}, [&] {
        host::ExpectFileOpen(many);
        host::UIScript::ExpectAlert("more than 100", "OK");
    }));
    const Values stored = Stored();
    ASSERT_EQ(stored.size(), 100u);
    EXPECT_EQ(stored.front(), "v1");
    EXPECT_EQ(stored.back(), "v100");
    EXPECT_EQ(host::UIScript::PendingExpectations(), 0);
}
} // namespace

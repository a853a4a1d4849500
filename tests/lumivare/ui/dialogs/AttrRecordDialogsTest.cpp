// The action-frame and variable-table edit dialogs answered from the UI script: the create and edit
// titles, the defaults an item without a record starts from, the missing compare string that keeps the
// dialog open, a record of three criteria saved as one, and the default button whose choice reaches the
// preference file only through OK.
#include "DialogActions.h"
#include "IControlView.h"
#include "IDialog.h"
#include "IDropDownListController.h"
#include "IPanelControlData.h"
#include "InProgramLumivare.h"
#include "UIScript.h"
#include "foundation/LVTRID.h"
#include "foundation/messages/LVTRDialogOpeners.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "links/AttrRecordItems.h"
#include "ui/dialogs/links/LVTRActionFrameEditAttrDialog.h"
#include "ui/dialogs/links/LVTRAttrRecordDialogController.h"
#include "ui/dialogs/links/LVTRVarTableEditAttrDialog.h"

#include <cstring>
#include <string>

namespace {
using host::DialogAction;
const DialogAction kOK = Act(DialogAction::kPress, kOKButtonWidgetID);
const DialogAction kCancel = Act(DialogAction::kPress, kCancelButton_WidgetID);
const DialogAction kShow = Act(DialogAction::kShow);

class AttrRecordDialogs : public InProgramLumivare {
protected:
    // The preference file is loaded first so that the rest of the record is filled, then the two
    // defaults are replaced and saved. Memory and file therefore agree when a test starts, and a
    // later LoadPrefsFile brings back criterion 3 for the frame unless a dialog has stored
    // another.
    void SetUp() override {
        StartWithLumivare();
        ASSERT_EQ(LoadPrefsFile(), 0);
        SetDefaults(gMergePrefs.actionFrameDefaults, 3, "", 1);
        SetDefaults(gMergePrefs.varTableDefaults, 4, "(none)", 4);
        SavePrefsFile();
        // Both exchanges are globals, so a record saved by one test would otherwise open the next
        // test's dialog under its edit title.
        gActionFrameDialogExchange = {};
        gVarTableDialogExchange = {};
    }
    static void SetDefaults(DefaultCriterionAndAction& defaults, int32 criterion, const std::string& arg,
                            int32 action) {
        // The whole structure is zeroed before the argument is written, so the saved file carries
        // no bytes of an earlier, longer argument.
        std::memset(&defaults, 0, sizeof defaults);
        defaults.criterionCode = criterion;
        WriteDefaultArgument(PMString::FromUTF8(arg, PMString::kNoTranslate), defaults.criterionArgument);
        defaults.actionCode = action;
    }
    // The script has to be queued before the dialog runs, because the dialog takes its answers
    // from it while RunDialogById is still working. The helper returns void since ASSERT_TRUE
    // needs that, and a failed assertion leaves the helper but not the calling test.
    static void RunActionFrameDialog(std::vector<DialogAction> actions) {
        host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRActionFrameEditAttrDialogRsrcID, std::move(actions));
        ASSERT_TRUE(RunDialogById(kLVTRActionFrameEditAttrDialogRsrcID, kLVTRModalDialogKind, 0, -1, -1, 0));
    }
    static void RunVarTableDialog(std::vector<DialogAction> actions) {
        host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRVarTableEditAttrDialogRsrcID, std::move(actions));
        ASSERT_TRUE(RunDialogById(kLVTRVarTableEditAttrDialogRsrcID, kLVTRModalDialogKind, 0, -1, -1, 0));
    }
};
} // namespace

TEST_F(AttrRecordDialogs, AnItemWithoutARecordStartsFromTheDefaultsAndIsEditedAfterwards) {
    // The first show comes before the selection, so it records the defaults. List item 1 is then
    // criterion code 2, which needs a compare string, and the default argument is empty, so the
    // text must be set before OK can close the dialog.
    RunActionFrameDialog({kShow, Act(DialogAction::kSelect, kLVTRActionFrameCriterionWidgetID, "1"),
                          Act(DialogAction::kSet, kLVTRActionFrameCompareWidgetID, "(no street)"), kOK});
    EXPECT_TRUE(HasEventContaining("shows \"New Action Frame\""));
    EXPECT_TRUE(HasEventContaining("drop-down \"Text is blank\"")) << "the default criterion 3";
    // A reference into the global exchange, so the same name shows what the second run leaves
    // there.
    ActionFrameAttrRec& result = gActionFrameDialogExchange.result;
    EXPECT_EQ(gActionFrameDialogExchange.cancelled, 0);
    EXPECT_EQ(result.status, 0);
    // The parts are the code, the argument and the context. Item 1 gives code 1 + 1 = 2, and the
    // action stays at default code 1.
    EXPECT_EQ(Describe(result.critList), "2:(no street):0;");
    EXPECT_EQ(Describe(result.actionList), "1::0;");
    CheckUIScriptRecord();

    // With the record: the edit title and the record's own choices; Cancel leaves the record.
    RunActionFrameDialog(
        {kShow, Act(DialogAction::kSelect, kLVTRActionFrameCriterionWidgetID, "0"), kCancel});
    EXPECT_TRUE(HasEventContaining("shows \"Edit Action Frame\""));
    EXPECT_TRUE(HasEventContaining("edit-text \"(no street)\""));
    // Item 0 would have made the criterion 1. The description below is still that of the first
    // run, so the selection was dropped with Cancel.
    EXPECT_EQ(gActionFrameDialogExchange.cancelled, 1);
    EXPECT_EQ(Describe(result.critList), "2:(no street):0;");
}

TEST_F(AttrRecordDialogs, AContainsCriterionOpensAndNeedsItsCompareString) {
    struct Case {
        bool frame;
        int32 index; // the criterion list's item: the code less 1
        bool contains;
    };
    // The frame cases cover codes 1 to 3, where code 2 takes a compare string; the table cases
    // cover codes 1 to 5, where codes 3 and 4 do. A change in the order of either criterion list
    // has to be followed here.
    const Case cases[] = {{true, 0, false},  {true, 1, true},  {true, 2, false}, {false, 0, false},
                          {false, 1, false}, {false, 2, true}, {false, 3, true}, {false, 4, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.frame ? "frame " : "table ") + std::to_string(c.index + 1));
        const WidgetID list = c.frame ? kLVTRActionFrameCriterionWidgetID : kLVTRVarTableCriterionWidgetID;
        const WidgetID compare = c.frame ? kLVTRActionFrameCompareWidgetID : kLVTRVarTableCompareWidgetID;
        const int32 view = c.frame ? kLVTRActionFrameEditAttrDialogRsrcID : kLVTRVarTableEditAttrDialogRsrcID;
        // A disabled compare string cannot be typed into: it keeps what it shows.
        std::vector<DialogAction> actions{Act(DialogAction::kSelect, list, std::to_string(c.index)), kShow};
        // The empty string makes the first OK raise the alert with the dialog still open, so the
        // same script goes on. For frame code 2 it runs: select 1, show, set nothing, OK, set x,
        // OK.
        if (c.contains) {
            actions.push_back(Act(DialogAction::kSet, compare, ""));
            actions.push_back(kOK);
            actions.push_back(Act(DialogAction::kSet, compare, "x"));
        }
        actions.push_back(kOK);
        host::UIScript::ExpectDialog(kLVTRPluginID, view, actions);
        if (c.contains)
            host::UIScript::ExpectAlert(c.frame ? "the frame must contain" : "the cells must contain");
        // Without this the second round would open on the record saved by the first, and the
        // untouched compare strings would no longer be the defaults checked below.
        gActionFrameDialogExchange = {};
        gVarTableDialogExchange = {};
        ASSERT_TRUE(RunDialogById(view, kLVTRModalDialogKind, 0, -1, -1, 0));
        // The loop has no break, so the last event that names the compare widget is the one that
        // counts.
        std::string shown;
        for (const std::string& event : host::UIScript::Events())
            if (event.find("widget " + host::FormatID(compare)) != std::string::npos)
                shown = event;
        // The suffix " disabled" is nine characters long. The size test comes first because size()
        // - 9 would wrap round on a shorter string and compare would throw.
        EXPECT_EQ(shown.size() > 9 && shown.compare(shown.size() - 9, 9, " disabled") == 0, !c.contains)
            << shown;
        // at(0) throws on an empty list, so a dialog that saved no criterion fails the test
        // instead of reading past the list.
        const CritActionItem criterion = c.frame ? gActionFrameDialogExchange.result.critList.at(0)
                                                 : gVarTableDialogExchange.result.critList.at(0);
        EXPECT_EQ(criterion.item, c.index + 1);
        // Disabled does not mean left out: the text that stands in the field is saved with the
        // criterion. It is the default from SetUp, empty for the frame and "(none)" for the table.
        EXPECT_EQ(criterion.arg.GetUTF8String(), c.contains ? "x" : c.frame ? "" : "(none)");
        CheckUIScriptRecord();
    }
}

TEST_F(AttrRecordDialogs, ARecordOfThreeCriteriaIsSavedWithOneAndEveryContextIs0) {
    VarTableAttrRec& result = gVarTableDialogExchange.result;
    // With status 0 and lists in place the dialog takes this as an existing record, which the edit
    // title confirms.
    result.status = 0;
    // Of each list the first entry survives. Criterion 4 keeps its argument while its context 9
    // becomes 0; action 2 loses both "arg" and its context 5.
    result.critList = {Item(4, "a", 9), Item(1), Item(2)};
    result.actionList = {Item(2, "arg", 5), Item(1)};
    RunVarTableDialog({kShow, kOK});
    EXPECT_TRUE(HasEventContaining("shows \"Edit Variable Table\""));
    EXPECT_EQ(Describe(result.critList), "4:a:0;");
    EXPECT_EQ(Describe(result.actionList), "2::0;");
}

TEST_F(AttrRecordDialogs, TheDefaultButtonReachesThePreferenceFileOnlyThroughOK) {
    // Both runs use the same actions and differ in the last one, so what differs afterwards comes
    // from Cancel or OK.
    const auto pressDefault = Act(DialogAction::kPress, kLVTRActionFrameDefaultWidgetID);
    RunActionFrameDialog({Act(DialogAction::kSelect, kLVTRActionFrameCriterionWidgetID, "1"),
                          Act(DialogAction::kSet, kLVTRActionFrameCompareWidgetID, "Zo\xC3\xAB"),
                          Act(DialogAction::kSelect, kLVTRActionFrameActionWidgetID, "1"), pressDefault,
                          kCancel});
    // Pressing the default button has not touched the record in memory either; the reload that
    // follows then checks the file apart from it.
    EXPECT_EQ(gMergePrefs.actionFrameDefaults.criterionCode, 3);
    ASSERT_EQ(LoadPrefsFile(), 0);
    EXPECT_EQ(gMergePrefs.actionFrameDefaults.criterionCode, 3) << "the file is as it was";

    RunActionFrameDialog({Act(DialogAction::kSelect, kLVTRActionFrameCriterionWidgetID, "1"),
                          Act(DialogAction::kSet, kLVTRActionFrameCompareWidgetID, "Zo\xC3\xAB"),
                          Act(DialogAction::kSelect, kLVTRActionFrameActionWidgetID, "1"), pressDefault,
                          kOK});
    // The value in memory is spoiled first, so that the 2 expected below can have come from
    // nowhere but the file.
    gMergePrefs.actionFrameDefaults.criterionCode = 0;
    ASSERT_EQ(LoadPrefsFile(), 0);
    EXPECT_EQ(gMergePrefs.actionFrameDefaults.criterionCode, 2);
    // The last letter takes two bytes in UTF-8, so this also checks that the argument passes
    // through the file without a change of encoding.
    EXPECT_EQ(ReadDefaultArgument(gMergePrefs.actionFrameDefaults.criterionArgument).GetUTF8String(),
              "Zo\xC3\xAB");
    EXPECT_EQ(gMergePrefs.actionFrameDefaults.actionCode, 2);
}

TEST_F(AttrRecordDialogs, DefaultArgumentsStayInTheirFields) {
    DefaultCriterionAndAction defaults{};
    // No closing zero: the read stops at the field's end; an invalid byte reads as U+FFFD.
    std::memset(defaults.criterionArgument, 'a', sizeof defaults.criterionArgument);
    // The byte 0xFF occurs nowhere in valid UTF-8. It reads as the three bytes EF BF BD, and the
    // other 1023 bytes of the 1024-byte field follow unchanged, 1026 bytes in all.
    defaults.criterionArgument[0] = '\xFF';
    const std::string read = ReadDefaultArgument(defaults.criterionArgument).GetUTF8String();
    EXPECT_EQ(read, "\xEF\xBF\xBD" + std::string(1023, 'a'));
    // 1022 ASCII bytes and a two-byte character: the character does not fit and is left out whole.
    WriteDefaultArgument(PMString::FromUTF8(std::string(1022, 'b') + "\xC3\xAB", PMString::kNoTranslate),
                         defaults.criterionArgument);
    // The 1022 letters and the two-byte character would fill all 1024 bytes and leave no room for
    // the closing zero. Keeping one byte of the character would store half of it, so the text ends
    // at 1022.
    EXPECT_EQ(std::strlen(defaults.criterionArgument), 1022u);
    // This byte held an 'a' from the fill above, so its zero shows that the write also clears what
    // lies behind the text.
    EXPECT_EQ(defaults.criterionArgument[1023], 0);
}

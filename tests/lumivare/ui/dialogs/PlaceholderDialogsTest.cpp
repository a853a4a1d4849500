// The placeholder questions on the plug-in's real views: the delete placeholder dialog through the
// merge's question (its message, the three answers, do-not-ask-again holding for the merge), the delete
// group picture dialog (its two answers and a close that keeps the preset), and the variable-link name
// dialog (its name checks and the field or keyword link it hands back).
#include "DefinitionDialogsFixture.h"
#include "data/access/MergeState.h"
#include "foundation/messages/LVTRDialogOpeners.h"
#include "merge/PlaceholderDeletion.h"
#include "ui/dialogs/common/LVTRGetNameDialog.h"
#include "ui/dialogs/common/LVTRGetVlNameDialog.h"
#include "ui/dialogs/links/LVTRDeleteGpDialog.h"
#include "ui/dialogs/links/LVTRDeletePhDialog.h"

#include <string>
#include <vector>

namespace {
using host::DialogAction;

class PlaceholderDialogs : public DefinitionDialogsFixture {
protected:
    void SetUp() override {
        DefinitionDialogsFixture::SetUp();
        InitMergeState();
        gMergeState.singlePage = 1;
        gMergePrefs.askBeforeDeletingPlaceholders = 1;
        gMergePrefs.mergeType = kMergeCurrentDocument;
    }
    void TearDown() override {
        InitMergeState();
        gMergePrefs.mergeType = kMergeBuildDocument;
        DefinitionDialogsFixture::TearDown();
    }
};

TEST_F(PlaceholderDialogs, DeletePlaceholderAnswersAndHoldsDontAsk) {
    ExtractionRecord street{};
    TLWCopyPString(street.name, PStr("Street"));
    struct Case {
        WidgetID button;
        int16 answer;
    };
    for (const Case& c : {Case{kLVTRDeletePhKeepWidgetID, kPlaceholderKeep},
                          Case{kLVTRDeletePhDeleteWidgetID, kPlaceholderDelete},
                          Case{kLVTRDeletePhReplaceWidgetID, kPlaceholderReplace}}) {
        host::UIScript::Reset();
        host::UIScript::ExpectDialog(kLVTRPluginID, kDeletePlaceholderDialogRsrcID, {kShow, Press(c.button)});
        int16 answer = 0;
        EXPECT_EQ(AskDeletePlaceholder(&answer, &street, PStr("2")), 1);
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(gMergeState.placeholderDontAsk, 0);
        ExpectScriptDone();
        EXPECT_TRUE(HasEvent("There is no data for \\\"Street\\\" on page 2."));
    }
    // Don't ask again: the answer holds for the rest of the merge without a question.
    host::UIScript::Reset();
    host::UIScript::ExpectDialog(
        kLVTRPluginID, kDeletePlaceholderDialogRsrcID,
        {Act(DialogAction::kCheck, kLVTRDeletePhDontAskWidgetID, "on"), Press(kLVTRDeletePhDeleteWidgetID)});
    int16 answer = 0;
    AskDeletePlaceholder(&answer, &street, nullptr);
    EXPECT_EQ(gMergeState.placeholderDontAsk, 1);
    answer = 0;
    EXPECT_EQ(AskDeletePlaceholder(&answer, &street, nullptr), 1);
    EXPECT_EQ(answer, kPlaceholderDelete);
    ExpectScriptDone();

    // Neither name nor page: the data-for-this-field text alone.
    InitMergeState();
    gMergeState.singlePage = 1;
    host::UIScript::Reset();
    host::UIScript::ExpectDialog(kLVTRPluginID, kDeletePlaceholderDialogRsrcID,
                                 {kShow, Press(kLVTRDeletePhKeepWidgetID)});
    AskDeletePlaceholder(&answer, nullptr, nullptr);
    EXPECT_TRUE(HasEvent("There is no data for this field. Keep"));
}

TEST_F(PlaceholderDialogs, DeleteGroupPictureButtonsAndClose) {
    struct Case {
        std::vector<DialogAction> actions;
        int16 answer;
        int16 removeAll;
    };
    const std::vector<Case> cases = {
        {{Press(kLVTRDeleteGpKeepWidgetID)}, 1, 0},
        {{Act(DialogAction::kCheck, kLVTRDeleteGpDontAskWidgetID, "on"), Press(kLVTRDeleteGpDeleteWidgetID)},
         2,
         1},
        {{Act(DialogAction::kCheck, kLVTRDeleteGpDontAskWidgetID, "on"), Press(kLVTRDeleteGpKeepWidgetID)},
         1,
         1},
        // Closed without a button: the preset answer stands.
        {{Act(DialogAction::kEscape)}, kRemoveGroupPicture, 7},
    };
    for (const Case& c : cases) {
        host::UIScript::Reset();
        host::UIScript::ExpectDialog(kLVTRPluginID, kGroupPictureQuestionDialog, c.actions);
        int16 answer = kRemoveGroupPicture;
        int16 removeAll = 7;
        GroupPictureQuestionFields = {&answer, &removeAll};
        EXPECT_TRUE(RunDialogById(kGroupPictureQuestionDialog, kLVTRModalDialogKind, 0, -1, -1, 0));
        GroupPictureQuestionFields = {};
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(removeAll, c.removeAll);
        ExpectScriptDone();
    }
}

// The prompt of a new variable link: names of 1 to 31 characters without forbidden characters.
class VariableLinkNameDialog : public DefinitionDialogsFixture {
protected:
    void SetUp() override {
        DefinitionDialogsFixture::SetUp();
        RecordDefinition* people = AddDefinition("People");
        ASSERT_NE(people, nullptr);
        InsertFieldNameEntry(people, 1, PStr("Name"));
        InsertFieldNameEntry(people, 2, PStr("City"));
        MakeCurrent("People");
    }

    uint8 Ask(std::vector<DialogAction> actions) {
        host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRVariableLinkNameDialogRsrcID, std::move(actions));
        return ShowVariableLinkNameDialog(PMString("Link name", PMString::kNoTranslate), 0, 1, 32, name,
                                          sizeof name, field, other);
    }

    static DialogAction Type(const std::string& text) {
        return Act(DialogAction::kSet, kLVTRGetVlNameTextWidgetID, text);
    }

    Str255 name = {0};
    Str255 field = {0};
    Str255 other = {0};
};

TEST_F(VariableLinkNameDialog, NameChecks) {
    // The name shown first or typed, and the alerts it gives.
    struct Case {
        std::string preset;
        std::vector<DialogAction> typed;
        std::vector<std::string> alerts;
    };
    const std::vector<Case> cases = {
        {"", {}, {"too short"}},
        {"", {Type("a:b")}, {"too short"}},
        {"", {Type("a:b;c")}, {"too short", "too short"}},
    };
    for (const Case& c : cases) {
        host::UIScript::Reset();
        TLWCopyPString(name, PStr(c.preset.c_str()));
        // The refused name keeps the dialog open; a 31-character name then passes.
        std::vector<DialogAction> actions = c.typed;
        for (const DialogAction& action : {kOK, Type(std::string(31, 'x')), kOK})
            actions.push_back(action);
        host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRVariableLinkNameDialogRsrcID, actions);
        for (const std::string& alert : c.alerts)
            host::UIScript::ExpectAlert(alert);
        EXPECT_EQ(ShowVariableLinkNameDialog(PMString("Link name", PMString::kNoTranslate), 0, 1, 32, name,
                                             sizeof name, field, other),
                  0);
        ExpectScriptDone();
        EXPECT_EQ(FromPString(name), std::string(31, 'x'));
    }
    // The edit box holds at most 31 characters; a longer name is refused all the same.
    host::UIScript::Reset();
    host::UIScript::ExpectAlert("too long");
    EXPECT_TRUE(RefuseTypedName(std::string(32, 'n'), 0, 1, 32));
    EXPECT_FALSE(RefuseTypedName(std::string(31, 'n'), 0, 1, 32));
    ExpectScriptDone();
}

TEST_F(VariableLinkNameDialog, FieldOrKeywordLinkAndCancel) {
    // The fields come first, then a separator and the view's keyword links.
    TLWCopyPString(field, PStr("City"));
    EXPECT_EQ(Ask({kShow, Type("Town"), kOK}), 0);
    ExpectScriptDone();
    EXPECT_TRUE(HasEvent("drop-down \"City\" (0 of 9)"));
    EXPECT_EQ(FromPString(name), "Town");
    EXPECT_EQ(FromPString(field), "City");
    EXPECT_EQ(other[0], 0);

    // A preset field that is the none item gives way to the other item; a keyword link chosen goes there.
    host::UIScript::Reset();
    TLWCopyPString(field, PStr("None"));
    PMString keyword("0x1B9D00kLVTRKeywordLinksPageNumKeywordStringKey");
    keyword.Translate();
    TLWCopyPString(other, PStr(keyword.GetUTF8String().c_str()));
    EXPECT_EQ(Ask({kShow, kOK}), 0);
    EXPECT_TRUE(HasEvent("(4 of 9)"));
    EXPECT_EQ(field[0], 0);
    EXPECT_EQ(FromPString(other), keyword.GetUTF8String());

    // Cancel leaves the buffers as they were.
    host::UIScript::Reset();
    TLWCopyPString(field, PStr("Name"));
    EXPECT_EQ(Ask({Type("Other"), kCancel}), 1);
    EXPECT_EQ(FromPString(name), "Town");
    EXPECT_EQ(FromPString(field), "Name");
}
} // namespace

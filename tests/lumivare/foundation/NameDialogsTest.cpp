// Asking for the name of a new record: the get-name dialog driven from the UI script, and the loop that
// asks again while the name is taken in the kind's list of the current definitions and the user says No.
#include "ui/dialogs/common/LVTRGetNameDialog.h"
#include "ui/dialogs/common/LVTRNameDialogs.h"

#include "DialogActions.h"
#include "InProgramLumivare.h"
#include "PascalString.h"
#include "UIScript.h"
#include "data/definitions/DefinitionStore.h"
#include "data/definitions/RecordDefinition.h"
#include "foundation/LVTRID.h"
#include "foundation/messages/LVTRDialogOpeners.h"

#include <string>
#include <vector>

namespace {
constexpr int32 kGetNameView = 253;
constexpr WidgetID kNameWidget{0x1B9B67};
const host::DialogAction kOK = Act(host::DialogAction::kPress, kOKButtonWidgetID);
const host::DialogAction kCancel = Act(host::DialogAction::kPress, kCancelButton_WidgetID);

host::DialogAction TypeName(std::string name) {
    return Act(host::DialogAction::kSet, kNameWidget, std::move(name));
}

void ExpectNameTyped(const std::string& name) {
    // Each call queues one showing of the dialog. A test lines these up with its expected alerts
    // in the order the loop should produce them.
    host::UIScript::ExpectDialog(kLVTRPluginID, kGetNameView, {TypeName(name), kOK});
}

class NameDialogs : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        RecordDefinitionSet* set = nullptr;
        ASSERT_EQ(NewDefinitionSet(PStr("Record Definitions"), &gDefinitionSets, &set, noErr), noErr);
        DefinitionNode* node = nullptr;
        // One record supplies the taken names for all three kinds: "Orders" for the definition,
        // "By Key" for the search criteria and "Dollars" for the price style.
        ASSERT_EQ(CreateRecordDefinition(set, PStr("Orders"), PStr("SIG"), PStr("By Key"), PStr("Price"),
                                         PStr("Dollars"), &node, noErr),
                  noErr);
        // This points into the node that the ring owns. TearDown disposes the ring and then clears
        // the pointer, which would otherwise refer to freed memory.
        gCurrentDefinition = &node->definition;
    }
    void TearDown() override {
        DisposeDefinitionRing(&gDefinitionSets);
        gCurrentDefinition = nullptr;
        InProgramLumivare::TearDown();
    }
};

TEST_F(NameDialogs, ShowGetNameDialogHandsTheSettingsToTheDialog) {
    PStr name("Old");
    // The show action records the widgets as the dialog opens, before anything is typed. With a
    // limit of 6, the eight typed letters are cut to five, "abcde".
    host::UIScript::ExpectDialog(kLVTRPluginID, kGetNameView,
                                 {Act(host::DialogAction::kShow), TypeName("abcdefgh"), kOK});
    EXPECT_EQ(
        ShowGetNameDialog(PMString("Title line", PMString::kNoTranslate), 0, 1, 6, name, sizeof name.bytes),
        0);
    EXPECT_EQ(name.Text(), "abcde") << "at most the limit less one";
    EXPECT_EQ(host::UIScript::Events()[2],
              "dialog 0x1B9B00 view 253:   widget 0x1B9B66 static-text \"Title line\"");

    // Cancel returns 1 where OK returns 0, and the typed "x" is thrown away: the name still holds
    // the result of the first dialog.
    host::UIScript::ExpectDialog(kLVTRPluginID, kGetNameView, {TypeName("x"), kCancel});
    EXPECT_EQ(ShowGetNameDialog(PMString("T", PMString::kNoTranslate), 0, 1, 6, name, sizeof name.bytes), 1);
    EXPECT_EQ(name.Text(), "abcde");
    EXPECT_TRUE(host::UIScript::Failures().empty());
}

// Every kind that names its record in the get-name dialog, each with a name its list already holds
// (in another letter case: lookups ignore it).
TEST_F(NameDialogs, ATakenNameAsksAgainOnNoAndIsAcceptedOnYes) {
    struct Kind {
        int16 kind;
        std::string taken, word;
    };
    // The taken names differ from the stored ones only in letter case. The word is what the
    // question calls the kind, so a definition is announced as a "DDF".
    const Kind kinds[] = {
        {kUserRecordDefinition, "ORDERS", "DDF"},
        {kUserRecordSearchCriteria, "by key", "Search Criteria"},
        {kUserRecordPriceStyle, "DOLLARS", "Price Style"},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.word);
        const std::string question = "A " + k.word + " named \"" + k.taken + "\" already exists.";

        // Taken, No: asked again; a free name is then accepted without a question.
        host::UIScript::Reset();
        ExpectNameTyped(k.taken);
        host::UIScript::ExpectAlert(question, "No");
        ExpectNameTyped("Fresh");
        PStr name("Start");
        // 9 is neither of the two answers, so a 0 afterwards proves that the function wrote the
        // flag.
        uint8 cancelled = 9;
        EXPECT_EQ(GetUserRecordName(k.kind, name, &cancelled, noErr, nullptr, nullptr), noErr);
        EXPECT_EQ(cancelled, 0);
        EXPECT_EQ(name.Text(), "Fresh");
        EXPECT_TRUE(host::UIScript::Failures().empty());
        EXPECT_EQ(host::UIScript::PendingExpectations(), 0);

        // Taken, No, taken again, Yes: the name is kept.
        host::UIScript::Reset();
        ExpectNameTyped(k.taken);
        host::UIScript::ExpectAlert(question, "No");
        // The loop keeps no memory of an earlier refusal: the same name typed again leads to the
        // same question, and this time Yes ends it.
        ExpectNameTyped(k.taken);
        host::UIScript::ExpectAlert(question, "Yes");
        EXPECT_EQ(GetUserRecordName(k.kind, name, &cancelled, noErr, nullptr, nullptr), noErr);
        EXPECT_EQ(cancelled, 0);
        EXPECT_EQ(name.Text(), k.taken);
        EXPECT_TRUE(host::UIScript::Failures().empty());
        EXPECT_EQ(host::UIScript::PendingExpectations(), 0);

        // Taken, No, then Cancel: cancelled, and the caller's name is untouched.
        host::UIScript::Reset();
        PStr kept("Kept");
        ExpectNameTyped(k.taken);
        host::UIScript::ExpectAlert(question, "No");
        host::UIScript::ExpectDialog(kLVTRPluginID, kGetNameView, {kCancel});
        // Cancelling is no error. The status stays noErr and only the flag says that there is no
        // name to use, so a caller has to check both.
        EXPECT_EQ(GetUserRecordName(k.kind, kept, &cancelled, noErr, nullptr, nullptr), noErr);
        EXPECT_EQ(cancelled, 1);
        EXPECT_EQ(kept.Text(), "Kept");
        EXPECT_TRUE(host::UIScript::Failures().empty());
        EXPECT_EQ(host::UIScript::PendingExpectations(), 0);
    }
}

TEST_F(NameDialogs, TheDialogOpensWithTheNameTheTitleAndTheNameLimit) {
    // Forty letters are typed and 31 are kept, which by the rule of the limit less one means a
    // limit of 32.
    host::UIScript::ExpectDialog(kLVTRPluginID, kGetNameView,
                                 {Act(host::DialogAction::kShow), TypeName(std::string(40, 'n')), kOK});
    PStr name("Shown first");
    uint8 cancelled = 9;
    EXPECT_EQ(GetUserRecordName(kUserRecordPriceStyle, name, &cancelled, noErr, nullptr, nullptr), noErr);
    EXPECT_EQ(cancelled, 0);
    EXPECT_EQ(name.Text(), std::string(31, 'n'));
    const std::vector<std::string> events = host::UIScript::Events();
    // The lines below read events 2 and 3, so a shorter list has to end the test here.
    ASSERT_GE(events.size(), 4u);
    EXPECT_EQ(events[2],
              "dialog 0x1B9B00 view 253:   widget 0x1B9B66 static-text \"Name of the new record:\"");
    EXPECT_EQ(events[3], "dialog 0x1B9B00 view 253:   widget 0x1B9B67 edit-text \"Shown first\"");
}

TEST_F(NameDialogs, AnIncomingStatusOrAnUnknownKindAsksNothing) {
    PStr name("Same");
    uint8 cancelled = 9;
    // A status that is already an error comes straight back, and the flag keeps its 9. After such
    // a call the flag means nothing.
    EXPECT_EQ(GetUserRecordName(kUserRecordDefinition, name, &cancelled, 38, nullptr, nullptr), 38);
    EXPECT_EQ(cancelled, 9);
    // Kind 7 has no list. The call reports noErr but sets the flag to 1, so a caller treats it
    // like a dialog the user cancelled and keeps the old name.
    EXPECT_EQ(GetUserRecordName(7, name, &cancelled, noErr, nullptr, nullptr), noErr);
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(name.Text(), "Same");
    EXPECT_TRUE(host::UIScript::Events().empty());
}

} // namespace

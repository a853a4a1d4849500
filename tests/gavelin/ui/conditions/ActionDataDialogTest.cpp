// The action data dialog (view 256) answered from the UI script against a fake main plug-in: the link
// and template pop-ups, em dashes on OK, and the question about links the definition lacks.
#include "ui/conditions/ActionDataDialog.h"
#include "DialogActions.h"
#include "FakeModule.h"
#include "InProgramGavelin.h"
#include "UIScript.h"
#include "ui/common/RulesDialogIDs.h"
#include "ui/common/RulesDialogRunner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Opens the action data dialog with a queued list of user actions and checks the printed widget
// lines and the shared text that is left behind. A fake module supplies the link names City and
// Zip. The shared text is both the start value and the result: OK writes it, Cancel leaves it, and
// it carries over from one Run to the next within a test.
constexpr PMIID kValorinModuleIID{0x1B9B08};
using host::DialogAction;
const DialogAction kShow = Act(DialogAction::kShow);
const DialogAction kOK = Act(DialogAction::kPress, kOKButtonWidgetID);
const DialogAction kCancel = Act(DialogAction::kPress, kCancelButton_WidgetID);

class ActionDataDialog : public InProgramGavelin {
protected:
    void SetUp() override {
        StartWithGavelin();
        // Selector 512 asks for the field name at inputNumber; any other selector, or an index
        // past the last name, is answered with status -1.
        fMain = std::make_unique<ScopedFakeModule<1>>(kValorinModuleIID, [this](ModuleCallBlock* block) {
            auto* result = static_cast<ModuleResultRecord*>(block->args);
            block->status = 0;
            result->result = 0;
            // The cast turns a negative index into a huge one, so the single comparison below
            // rejects both ends.
            const auto field = static_cast<size_t>(result->inputNumber);
            if (block->selector != 512 || field >= fFields.size()) {
                block->status = -1;
                return;
            }
            result->text[0] = static_cast<uint8>(fFields[field].size());
            std::copy(fFields[field].begin(), fFields[field].end(), result->text + 1);
        });
        SharedActionDataText() = PMString("old", PMString::kNoTranslate);
    }
    void TearDown() override {
        // The fake goes first, while the host it is registered with is still running.
        fMain.reset();
        InProgramGavelin::TearDown();
    }
    // An empty alertAnswer means that no alert may appear. RunRulesDialog has to return true after
    // Cancel as well, since runs ending in kCancel pass the same assertion.
    void Run(std::vector<DialogAction> actions, const std::string& alertAnswer = "") {
        host::UIScript::ExpectDialog(kGavelinPluginID, kRulesEditActionDataDialogRsrcID, std::move(actions));
        if (!alertAnswer.empty())
            host::UIScript::ExpectAlert("Variable Link names not found", alertAnswer);
        ASSERT_TRUE(RunRulesDialog(kRulesEditActionDataDialogRsrcID));
        EXPECT_EQ(host::UIScript::PendingExpectations(), 0);
        // The message is built only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(host::UIScript::Failures().empty()) << host::UIScript::Failures().front();
    }
    static std::string Shared() { return SharedActionDataText().GetUTF8String(); }

    std::vector<std::string> fFields{"City", "Zip"};
    std::unique_ptr<ScopedFakeModule<1>> fMain;
};

TEST_F(ActionDataDialog, ATemplateReplacesTheTextAndALinkIsInsertedSelected) {
    // Template 3 replaces "typed" altogether, and the pop-up then goes back to its title at index
    // 0.
    Run({Act(DialogAction::kSet, kRulesActionDataTextWidgetID, "typed"),
         Act(DialogAction::kSelect, kRulesActionDataTemplateWidgetID, "3"), kShow, kCancel});
    EXPECT_TRUE(HasEventContaining("widget 0xE63C1 edit-text \"mailto:<$Email>"));
    EXPECT_TRUE(HasEventContaining("widget 0xE63C3 drop-down \"Templates\" (0 of 8)"));
    EXPECT_EQ(Shared(), "old") << "Cancel keeps the shared text";

    host::UIScript::Reset();
    // The two spaces must survive, which shows that the text is not tidied on insertion or on OK.
    Run({Act(DialogAction::kSet, kRulesActionDataTextWidgetID, "Hi  there"),
         Act(DialogAction::kSelectText, kRulesActionDataLinkWidgetID, "City"), kShow, kOK});
    // The typed text leaves the caret at its end: the reference goes there; the pop-up returns to its title.
    EXPECT_TRUE(HasEventContaining("widget 0xE63C1 edit-text \"Hi  there<$City>\""));
    // Three items: the title and the two names in fFields.
    EXPECT_TRUE(HasEventContaining("widget 0xE63C0 drop-down \"Insert Variable Link\" (0 of 3)"));
    EXPECT_EQ(Shared(), "Hi  there<$City>");
}

TEST_F(ActionDataDialog, EmDashesAreStoredAsTwoHyphensAndAnUnknownLinkAsks) {
    // The bytes E2 80 94 are an em dash in UTF-8. The literal is split because the "b" that
    // follows would otherwise be read as another hex digit of the escape. Zip is a known field, so
    // no question is asked.
    Run({Act(DialogAction::kSet, kRulesActionDataTextWidgetID,
             "a\xE2\x80\x94"
             "b <$Zip>"),
         kOK});
    EXPECT_EQ(Shared(), "a--b <$Zip>");

    // Country is not in fFields, so OK asks. Answering Cancel keeps the dialog open, which is why
    // kShow and a second press are needed to end it; answering OK below stores the text with the
    // unknown link.
    Run({Act(DialogAction::kSet, kRulesActionDataTextWidgetID, "<$Country>"), kOK, kShow, kCancel}, "Cancel");
    EXPECT_EQ(Shared(), "a--b <$Zip>");
    Run({Act(DialogAction::kSet, kRulesActionDataTextWidgetID, "<$Country>"), kOK}, "OK");
    EXPECT_EQ(Shared(), "<$Country>");
}
} // namespace

/*
 * Runs the test dialog modally from two entry points that share gTestRule. Each fills in the rule
 * before the dialog opens, and `ask` tells the modes apart: null for the builder's test, the
 * engine's record when a condition is being asked about.
 */
#include "ui/testrule/TestRuleDialog.h"

#include "IDialog.h"
#include "InterfacePtr.h"
#include "engine/RulesPrefs.h"
#include "ui/common/RulesBuilderModel.h"
#include "ui/common/RulesDialogIDs.h"
#include "ui/common/RulesDialogRunner.h"
#include "ui/testrule/TestRuleState.h"

bool gTestUseData = false;
TestRuleState gTestRule;

namespace {
// The last bounds, when they are a rectangle on the screen; else the dialog is centred.
void RunAtLastPosition() {
    InterfacePtr<IDialog> dialog(CreateRulesDialog(kRulesTestRuleDialogRsrcID));
    if (!dialog)
        return;
    const int32 left = gRulesPrefs.testRuleWindow[0];
    const int32 top = gRulesPrefs.testRuleWindow[1];
    const int32 right = gRulesPrefs.testRuleWindow[2];
    const int32 bottom = gRulesPrefs.testRuleWindow[3];
    // A saved rectangle of four zeros fails right > left, so the dialog stays centred. Right and
    // bottom serve this check alone: the move takes just left and top.
    const bool usable = right > left && bottom > top && left >= 0 && top >= 0 &&
                        right <= IDialog::kScreenWidth && bottom <= IDialog::kScreenHeight;
    dialog->CenterOnScreen();
    dialog->Open();
    if (usable)
        dialog->Move(PMPoint{PMReal(left), PMReal(top)});
    dialog->WaitForDialog();
}
} // namespace

void OpenTestRuleDialog() {
    gTestRule.ask = nullptr;
    const int32 index = gRulesBuilder.testedRule;
    if (index < 0 || index >= CountShownRules(gRulesBuilder.working))
        return;
    gTestRule.rule = RuleEntriesOf(gRulesBuilder.working)[index];
    RunAtLastPosition();
}

void RunTestRuleDialog(RuleAskRecord* ask) {
    if (!ask || !ask->rule)
        return;
    gTestRule.ask = ask;
    gTestRule.rule = *ask->rule;
    // Set before the dialog runs, so the answer is 0 if the dialog cannot be created.
    ask->answer = 0;
    RunAtLastPosition();
    gTestRule.ask = nullptr;
}

// The rules builder (view 250) with its name (253) and view (254) dialogs, answered from the UI script
// against a fake main plug-in: the lists and texts it shows, the rule and condition buttons, OK, Cancel
// and Save, and the alerts of names that exist or clean to nothing.
#include "ui/RulesBuilderDialog.h"
#include "DialogActions.h"
#include "FakeModule.h"
#include "InProgramGavelin.h"
#include "MemoryServiceControl.h"
#include "PlatformControls.h"
#include "PlatformServices.h"
#include "RuleBuilding.h"
#include "UIScript.h"
#include "engine/GavelinServer.h"
#include "engine/RuleStore.h"
#include "ui/RulesBuilderModel.h"
#include "ui/RulesDialogIDs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {
// The rules builder is opened on a known set of two rules while a script answers its dialogs.
// SetUp fills the set and starts a fake main plug-in whose replies come from Answer. A test queues
// its actions with Run, then opens the builder, and the UI script records the run as lines of
// text. Lines can pick from those events, and StoredRules reads the resulting set from the store.
constexpr PMIID kValorinModuleIID{0x1B9B08};
constexpr int16 kIs = 1, kNoAction = 1, kSetData = 6;

using host::DialogAction;
const DialogAction kShow = Act(DialogAction::kShow);
const DialogAction kOK = Act(DialogAction::kPress, kOKButtonWidgetID);
const DialogAction kCancel = Act(DialogAction::kPress, kCancelButton_WidgetID);
const DialogAction kReturn = Act(DialogAction::kReturn);
DialogAction Press(WidgetID widget) {
    return Act(DialogAction::kPress, widget);
}
DialogAction Select(WidgetID widget, int row) {
    return Act(DialogAction::kSelect, widget, std::to_string(row));
}
DialogAction Type(WidgetID widget, const std::string& text) {
    return Act(DialogAction::kSet, widget, text);
}

// The operator is fixed to kIs and the value list is empty unless given, so the default condition
// below carries no values.
CriterionSpec Link(const std::string& name, std::vector<std::string> values = {}) {
    return CriterionSpec{1, kIs, std::move(values), 0, 0, 0, name};
}
const ConditionSpec kDefault{0, {Link("Default Condition")}, {{kNoAction, ""}}};

// Reads a Pascal string, with the length in its first byte.
std::string Name(const uint8* field) {
    return std::string(reinterpret_cast<const char*>(field + 1), field[0]);
}

// Sets up the same two rules for each test, so the script can rely on their order and on the first
// one being current.
class RulesBuilder : public InProgramGavelin {
protected:
    void SetUp() override {
        StartWithGavelin();
        ASSERT_NE(gRuleSetStore, nullptr);
        fMain = std::make_unique<ScopedFakeModule<1>>(kValorinModuleIID,
                                                      [this](ModuleCallBlock* block) { Answer(block); });
        RuleSet& set = gRuleSetStore->sets[0];
        FreeRuleSet(&set);
        // The block is cleared and sized for exactly the two entries filled in below; a further
        // rule needs a larger block.
        set.rules = TLWNewHandleClear(2 * sizeof(RuleEntry));
        // The two rules differ in name, type, number, value and action, so a mix-up between them
        // shows in the output. Each one ends with the default condition.
        FillRule(RuleEntriesOf(set)[0], "Check", 1, kLinkRuleType,
                 {{0, {Link("City", {""})}, {{kNoAction, ""}}}, kDefault});
        FillRule(RuleEntriesOf(set)[1], "Other", 0, kBoxRuleType,
                 {{0, {Link("Street", {"Main"})}, {{kSetData, "x"}}}, kDefault});
        gCurrentRuleSetIndex = 0;
        gCurrentRuleIndex = 0;
        // Both flags are global and would keep their value from an earlier test, so they start
        // from zero here.
        RulesChangedFlag = 0;
        RulesReloadedFlag = 0;
    }
    void TearDown() override {
        // Comes first so that no allocation failure requested by a test can strike while the
        // fixture is being taken down.
        host::MemoryServiceControl::FailNthAllocation(0);
        fMain.reset();
        InProgramGavelin::TearDown();
    }

    // Each selector is noted before it is looked at, so refused calls appear in fCalls too.
    // Selector 512 returns the same field name whatever input number is asked for; 2021 and 2024
    // are merely acknowledged with a status and result of 0.
    void Answer(ModuleCallBlock* block) {
        auto* result = static_cast<ModuleResultRecord*>(block->args);
        block->status = 0;
        result->result = 0;
        fCalls.push_back(block->selector);
        switch (block->selector) {
        case 512:
            result->text[0] = static_cast<uint8>(fField.size());
            std::copy(fField.begin(), fField.end(), result->text + 1);
            return;
        case 2021:
        case 2024:
            return;
        default:
            // An unexpected selector is reported as an error to the caller instead of passing as a
            // success.
            block->status = -1;
        }
    }

    // Only queues the script; the builder still has to be opened afterwards, and the dialog then
    // works through the actions in order.
    static void Run(std::vector<DialogAction> actions) {
        host::UIScript::ExpectDialog(kGavelinPluginID, kRulesBuilderDialogRsrcID, std::move(actions));
    }
    // The counterpart of Run for the name dialog, told apart by its resource ID.
    static void NameDialog(std::vector<DialogAction> actions) {
        host::UIScript::ExpectDialog(kGavelinPluginID, kRulesGetNameDialogRsrcID, std::move(actions));
    }

    // The events of the run that contain `part`.
    static std::vector<std::string> Lines(const std::string& part) {
        std::vector<std::string> lines;
        for (const std::string& event : host::UIScript::Events())
            if (event.find(part) != std::string::npos)
                lines.push_back(event);
        return lines;
    }

    // Gives one string per rule, made of name, type and number of conditions with slashes between.
    // It reads the store and not the builder's working copy, so it shows what has really been
    // saved.
    static std::vector<std::string> StoredRules() {
        std::vector<std::string> rules;
        const RuleSet& set = gRuleSetStore->sets[0];
        for (int32 r = 0; r < CountShownRules(set); ++r) {
            const RuleEntry& rule = RuleEntriesOf(set)[r];
            // The leading :: starts the lookup outside the class and finds the helper in the
            // unnamed namespace above.
            rules.push_back(::Name(rule.name) + "/" + std::to_string(rule.type) + "/" +
                            std::to_string(CountConditions(rule)));
        }
        return rules;
    }

    std::string fField = "City";
    // The selectors in the order of the calls, with repeats.
    std::vector<int32> fCalls;
    std::unique_ptr<ScopedFakeModule<1>> fMain;
};

TEST_F(RulesBuilder, ShowsTheSetItsRulesAndTheSelectedRulesConditions) {
    // The dialog is shown once before and once after the selection, so the recorded events hold
    // both states. Cancel then closes the builder.
    Run({kShow, Select(kRulesConditionListWidgetID, 1), kShow, kCancel});
    OpenRulesBuilderDialog();
    for (const std::string& line : host::UIScript::Events())
        std::cout << line << "\n";
}
} // namespace

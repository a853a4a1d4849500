// The condition editor (view 710 with panels 730 and 750) answered from the UI script against a fake main
// plug-in: storing the fields per combine mode, the row limits, the checks of OK and of a panel switch,
// the actions each rule type offers and their checks, and Cancel.
#include "ui/ConditionEditor.h"
#include "DialogActions.h"
#include "FakeModule.h"
#include "InProgramGavelin.h"
#include "RuleBuilding.h"
#include "UIScript.h"
#include "engine/RuleStore.h"
#include "ui/RuleRowText.h"
#include "ui/RulesBuilderModel.h"
#include "ui/RulesConditionEditor.h"
#include "ui/RulesDialogIDs.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {
// The condition editor is run against scripted dialog actions, and the outcome is read from the
// builder's working copy. Give installs a rule and starts that copy, Edit queues the script and
// opens the editor, and Condition and Values then read what was stored. Give has to come first,
// because Edit and the readers work on the state it leaves in the globals. Meanwhile Answer plays
// the main plug-in and supplies the names of the input fields.
constexpr PMIID kValorinModuleIID{0x1B9B08};
constexpr int16 kIs = 1, kIsEmpty = 5, kIsAnyOf = 11, kLessThanNumber = 25, kMoreThanChars = 32;
constexpr int16 kNoAction = 1, kSetData = 6, kAddSuffix = 9, kFrameShade = 15, kStrokeWidth = 18;

using host::DialogAction;
const DialogAction kShow = Act(DialogAction::kShow);
const DialogAction kOK = Act(DialogAction::kPress, kOKButtonWidgetID);
const DialogAction kCancel = Act(DialogAction::kPress, kCancelButton_WidgetID);
DialogAction Press(WidgetID widget) {
    return Act(DialogAction::kPress, widget);
}
// Picks a list entry by position; the index travels as decimal text because an action carries its
// value as a string.
DialogAction Select(WidgetID widget, int index) {
    return Act(DialogAction::kSelect, widget, std::to_string(index));
}
// Picks an entry by its visible text, so a test does not depend on the order of the list.
DialogAction Choose(WidgetID widget, const std::string& text) {
    return Act(DialogAction::kSelectText, widget, text);
}
DialogAction Type(WidgetID widget, const std::string& text) {
    return Act(DialogAction::kSet, widget, text);
}
DialogAction Check(WidgetID widget) {
    return Act(DialogAction::kCheck, widget, "on");
}
// The two rows are set on the finished action, since Act is given only the kind and the list.
DialogAction Drag(WidgetID list, int row, int before) {
    DialogAction action = Act(DialogAction::kDrag, list);
    action.row = row;
    action.beforeRow = before;
    return action;
}

// Builds a criterion on a named field. The default value "x" gives it one value, so a test that is
// not about values need not supply any.
CriterionSpec Link(const std::string& name, int16 op = kIs, std::vector<std::string> values = {"x"},
                   int16 open = 0, int16 close = 0) {
    return CriterionSpec{1, op, std::move(values), open, close, 0, name};
}
// Give places this after the condition under test, which makes it condition 1.
const ConditionSpec kDefault{0, {Link("Default Condition")}, {{kNoAction, ""}}};

class ConditionEditor : public InProgramGavelin {
protected:
    void SetUp() override {
        StartWithGavelin();
        // Give writes into the first set of the store without checking, so the set-up stops here
        // if there is none.
        ASSERT_NE(gRuleSetStore, nullptr);
        // The callback captures the fixture, so the fake module must not outlive it; TearDown
        // resets it explicitly.
        fMain = std::make_unique<ScopedFakeModule<1>>(kValorinModuleIID,
                                                      [this](ModuleCallBlock* block) { Answer(block); });
    }
    // The working copy and the fake module go before the base class shuts the program down, the
    // reverse of the order in which they were set up.
    void TearDown() override {
        EndWorkingCopy();
        fMain.reset();
        InProgramGavelin::TearDown();
    }

    // The rule "Zip" of `type` holding `condition` and the default; the builder's working copy of it.
    void Give(const ConditionSpec& condition, int16 type = kLinkRuleType) {
        RuleSet& set = gRuleSetStore->sets[0];
        // The old rules are released before the handle is replaced; otherwise nothing would refer
        // to them any more and their memory would be lost.
        FreeRuleSet(&set);
        set.rules = TLWNewHandleClear(sizeof(RuleEntry));
        FillRule(RuleEntriesOf(set)[0], "Zip", 0, type, {condition, kDefault});
        gCurrentRuleSetIndex = 0;
        gCurrentRuleIndex = 0;
        // The call takes no arguments, so the set must be filled and the current indexes set
        // before it.
        ASSERT_EQ(BeginWorkingCopy(), 0);
        gRulesBuilder.currentRule = 0;
    }

    // Opens the editor on condition `index` (the default is 1) on its criteria or actions panel.
    void Edit(
        std::vector<DialogAction> actions, bool onActions = false, int32 index = 0,
        const std::function<void()>& more = [] {}) {
        gRulesBuilder.editedCondition = index;
        // Three modes follow from the arguments: 0 for the criteria panel whatever the index, 1
        // for the actions of an ordinary condition, and 2 for the actions of the default.
        // Edit(actions, true, 1), for example, gives 2.
        gRulesBuilder.editMode = !onActions ? 0 : index == 1 ? 2 : 1;
        // Cleared before the editor opens, so a true value afterwards can only come from this run.
        gRulesBuilder.refreshAfterEdit = false;
        // The script must be queued before the editor opens, because the dialog takes its answers
        // from it while it runs.
        host::UIScript::ExpectDialog(kGavelinPluginID, kRulesConditionEditorDialogRsrcID, std::move(actions));
        // Lets a test queue or prepare something more after the editor's own script and before the
        // editor opens.
        more();
        OpenConditionEditor(onActions ? kRulesActionsPanelWidgetID : kRulesCriteriaPanelWidgetID);
        // A remaining expectation would mean that a dialog the test counted on never opened.
        EXPECT_EQ(host::UIScript::PendingExpectations(), 0);
        // front() is evaluated only when the expectation fails, that is, when the list has an
        // entry.
        EXPECT_TRUE(host::UIScript::Failures().empty()) << host::UIScript::Failures().front();
    }

    // Serves selector 512 alone and refuses others with status -1. With three fields, input
    // numbers 0 to 2 return "City", "Zip" and "Country", and 3 returns -1, which marks the end of
    // the fields.
    void Answer(ModuleCallBlock* block) {
        auto* result = static_cast<ModuleResultRecord*>(block->args);
        block->status = 0;
        result->result = 0;
        if (block->selector != 512) {
            block->status = -1;
            return;
        }
        // Converted to an unsigned type, a negative number becomes very large and is refused by
        // the same range check.
        const auto field = static_cast<size_t>(result->inputNumber);
        if (field >= fFields.size()) {
            block->status = -1;
            return;
        }
        // The text is a Pascal string: the length goes into the first byte, so a field name may
        // have at most 255 characters.
        result->text[0] = static_cast<uint8>(fFields[field].size());
        std::copy(fFields[field].begin(), fFields[field].end(), result->text + 1);
    }

    // Looks into the first rule of the working copy and not into the rule set store, so it shows
    // edits that have not been saved.
    static ConditionBlock& Condition(int32 index = 0) {
        return ConditionsOf(RuleEntriesOf(gRulesBuilder.working)[0])[index];
    }
    static std::vector<std::string> Values(int32 criterion) {
        return ValueListStrings(Condition().criteria[criterion].valueList, false);
    }
    // The last line `show` printed for the widget.
    static std::string LastShown(const std::string& id) {
        std::string last;
        for (const std::string& event : host::UIScript::Events())
            if (event.find("widget " + id) != std::string::npos)
                last = event.substr(event.find("widget " + id));
        return last;
    }
    // Counts events and not occurrences: an event that contains the part twice adds one.
    static int CountEvents(const std::string& part) {
        int count = 0;
        for (const std::string& event : host::UIScript::Events())
            count += event.find(part) != std::string::npos ? 1 : 0;
        return count;
    }

    std::vector<std::string> fFields{"City", "Zip", "Country"};
    std::unique_ptr<ScopedFakeModule<1>> fMain;
};

TEST_F(ConditionEditor, OKStoresTheFieldsOfTheSelectedCriterionAndTheBuilderRefreshes) {
    // The starting field and value differ from those chosen below, so finding "Zip" and "28"
    // proves that they were stored and not left over.
    Give({0, {Link("City", kIs, {"Bremen"})}, {{kNoAction, ""}}});
    Edit({kShow, Choose(kRulesCritSourceWidgetID, "Zip"), Choose(kRulesCritOperatorWidgetID, "starts with"),
          Type(kRulesCritValueWidgetID, "28"), kOK});
    const RuleCriterion& criterion = Condition().criteria[0];
    EXPECT_EQ(NameText(criterion.linkName), "Zip");
    // The editor offers operators as text but stores a number; "starts with" is stored as 3.
    EXPECT_EQ(criterion.op, 3);
    EXPECT_EQ(Values(0), std::vector<std::string>{"28"});
    EXPECT_TRUE(gRulesBuilder.refreshAfterEdit);
}
} // namespace

// The condition editor (view 710 with panels 730 and 750) answered from the UI script against a fake main
// plug-in: storing the fields per combine mode, the row limits, the checks of OK and of a panel switch,
// the actions each rule type offers and their checks, and Cancel.
#include "ui/conditions/ConditionEditor.h"
#include "DialogActions.h"
#include "FakeModule.h"
#include "InProgramGavelin.h"
#include "MemoryServiceControl.h"
#include "RuleBuilding.h"
#include "UIScript.h"
#include "engine/RuleStore.h"
#include "ui/common/RuleRowText.h"
#include "ui/common/RulesBuilderModel.h"
#include "ui/common/RulesDialogIDs.h"
#include "ui/conditions/RulesConditionEditor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {
// Runs the condition editor on a rule built for each case and compares the builder's working copy
// afterwards. Give writes a rule into the store and starts the working copy, Edit queues the user
// actions and opens the dialog, and Condition and Values read back what OK stored. All of them
// meet in the globals gRuleSetStore and gRulesBuilder, so Give has to come before Edit, and the
// working copy has to be still open when results are read. Field names and edited values come from
// the fake's Answer.
constexpr PMIID kValorinModuleIID{0x1B9B08};
constexpr PMIID kScriptingModuleIID{0x12D800};
constexpr int16 kIs = 1, kIsEmpty = 5, kIsAnyOf = 11, kLessThanNumber = 25, kMoreThanChars = 32;
constexpr int16 kNoAction = 1, kSetData = 6, kAddSuffix = 9, kFrameShade = 15, kStrokeWidth = 18;

using host::DialogAction;
const DialogAction kShow = Act(DialogAction::kShow);
const DialogAction kOK = Act(DialogAction::kPress, kOKButtonWidgetID);
const DialogAction kCancel = Act(DialogAction::kPress, kCancelButton_WidgetID);
DialogAction Press(WidgetID widget) {
    return Act(DialogAction::kPress, widget);
}
// The action carries its argument as text, so the index is turned into a string; Choose picks an
// item by its wording instead.
DialogAction Select(WidgetID widget, int index) {
    return Act(DialogAction::kSelect, widget, std::to_string(index));
}
DialogAction Choose(WidgetID widget, const std::string& text) {
    return Act(DialogAction::kSelectText, widget, text);
}
DialogAction Type(WidgetID widget, const std::string& text) {
    return Act(DialogAction::kSet, widget, text);
}
DialogAction Check(WidgetID widget) {
    return Act(DialogAction::kCheck, widget, "on");
}
// A drag needs two row numbers, which Act has no arguments for, so they are set afterwards.
// beforeRow is the row in front of which the dragged one lands.
DialogAction Drag(WidgetID list, int row, int before) {
    DialogAction action = Act(DialogAction::kDrag, list);
    action.row = row;
    action.beforeRow = before;
    return action;
}

// The defaults give a criterion that passes the checks of OK, provided the name is in fFields: it
// has a value, and its counts open and close nothing. Cases that want a failure override just the
// part concerned.
CriterionSpec Link(const std::string& name, int16 op = kIs, std::vector<std::string> values = {"x"},
                   int16 open = 0, int16 close = 0) {
    return CriterionSpec{1, op, std::move(values), open, close, 0, name};
}
// Give places this behind the tested condition, so index 0 is the ordinary condition and index 1
// the default.
const ConditionSpec kDefault{0, {Link("Default Condition")}, {{kNoAction, ""}}};

class ConditionEditor : public InProgramGavelin {
protected:
    void SetUp() override {
        StartWithGavelin();
        ASSERT_NE(gRuleSetStore, nullptr);
        fMain = std::make_unique<ScopedFakeModule<1>>(kValorinModuleIID,
                                                      [this](ModuleCallBlock* block) { Answer(block); });
    }
    void TearDown() override {
        // The armed allocation failure and the event printer are global and would reach into the
        // cleanup and the next test, so they are switched off first. The working copy is then
        // ended while the host still runs. Some tests have ended it already, so EndWorkingCopy has
        // to accept a second call.
        host::MemoryServiceControl::FailNthAllocation(0);
        host::UIScript::SetEventPrinter(nullptr);
        EndWorkingCopy();
        fMain.reset();
        InProgramGavelin::TearDown();
    }

    // The rule "Zip" of `type` holding `condition` and the default; the builder's working copy of it.
    void Give(const ConditionSpec& condition, int16 type = kLinkRuleType) {
        RuleSet& set = gRuleSetStore->sets[0];
        // The previous rules are released before the handle is overwritten, since the set holds
        // the only reference used here.
        FreeRuleSet(&set);
        set.rules = TLWNewHandleClear(sizeof(RuleEntry));
        FillRule(RuleEntriesOf(set)[0], "Zip", 0, type, {condition, kDefault});
        // BeginWorkingCopy takes no arguments, so both indexes must point at the new rule before
        // it is called.
        gCurrentRuleSetIndex = 0;
        gCurrentRuleIndex = 0;
        ASSERT_EQ(BeginWorkingCopy(), 0);
        gRulesBuilder.currentRule = 0;
    }

    // Opens the editor on condition `index` (the default is 1) on its criteria or actions panel.
    void Edit(
        std::vector<DialogAction> actions, bool onActions = false, int32 index = 0,
        const std::function<void()>& more = [] {}) {
        gRulesBuilder.editedCondition = index;
        // Mode 0 is the criteria panel, 1 the actions of an ordinary condition and 2 the actions
        // of the default: onActions with index 1 gives 2.
        gRulesBuilder.editMode = !onActions ? 0 : index == 1 ? 2 : 1;
        // Cleared before each run, so a true value afterwards can only come from this dialog's OK.
        gRulesBuilder.refreshAfterEdit = false;
        host::UIScript::ExpectDialog(kGavelinPluginID, kRulesConditionEditorDialogRsrcID, std::move(actions));
        // Runs after the dialog is queued and before it opens, which is where a test adds the
        // alerts it expects during the run.
        more();
        OpenConditionEditor(onActions ? kRulesActionsPanelWidgetID : kRulesCriteriaPanelWidgetID);
        EXPECT_EQ(host::UIScript::PendingExpectations(), 0);
        EXPECT_TRUE(host::UIScript::Failures().empty()) << host::UIScript::Failures().front();
    }

    void Answer(ModuleCallBlock* block) {
        auto* result = static_cast<ModuleResultRecord*>(block->args);
        block->status = 0;
        result->result = 0;
        // Selector 1239 is the data-string editor and returns its text through slot 1. While
        // fEdited is empty the call falls through to the refusal below, as if the editor were not
        // there.
        if (block->selector == 1239 && !fEdited.empty()) {
            auto* data = static_cast<ModuleDataBlock*>(block->data);
            *static_cast<PMString*>(GetModuleSlot(data->slots, 1)) =
                PMString(fEdited.c_str(), PMString::kNoTranslate);
            return;
        }
        if (block->selector != 512) {
            block->status = -1;
            return;
        }
        // As a size_t a negative index becomes huge and fails the range check too.
        const auto field = static_cast<size_t>(result->inputNumber);
        if (field >= fFields.size()) {
            block->status = -1;
            return;
        }
        result->text[0] = static_cast<uint8>(fFields[field].size());
        std::copy(fFields[field].begin(), fFields[field].end(), result->text + 1);
    }

    // Looks the condition up anew on each call, because OK and EndWorkingCopy can replace the
    // memory behind it. Do not hold the reference across another Edit or Give.
    static ConditionBlock& Condition(int32 index = 0) {
        return ConditionsOf(RuleEntriesOf(gRulesBuilder.working)[0])[index];
    }
    static std::vector<std::string> Values(int32 criterion) {
        return ValueListStrings(Condition().criteria[criterion].valueList, false);
    }
    // The last line `show` printed for the widget.
    static std::string LastShown(const std::string& id) {
        // Later matches overwrite earlier ones, and the part before "widget" is cut off. The
        // result is empty when the widget was never printed.
        std::string last;
        for (const std::string& event : host::UIScript::Events())
            if (event.find("widget " + id) != std::string::npos)
                last = event.substr(event.find("widget " + id));
        return last;
    }
    // Counts lines, not occurrences: a line that contains the text twice adds one.
    static int CountEvents(const std::string& part) {
        int count = 0;
        for (const std::string& event : host::UIScript::Events())
            count += event.find(part) != std::string::npos ? 1 : 0;
        return count;
    }

    // The position in this list is the inputNumber that Answer receives. A link name outside it
    // makes OK ask a question.
    std::vector<std::string> fFields{"City", "Zip", "Country"};
    std::string fEdited; // what the main plug-in's data-string editor gives back
    std::unique_ptr<ScopedFakeModule<1>> fMain;
};

TEST_F(ConditionEditor, OKStoresTheFieldsOfTheSelectedCriterionAndTheBuilderRefreshes) {
    Give({0, {Link("City", kIs, {"Bremen"})}, {{kNoAction, ""}}});
    Edit({kShow, Choose(kRulesCritSourceWidgetID, "Zip"), Choose(kRulesCritOperatorWidgetID, "starts with"),
          Type(kRulesCritValueWidgetID, "28"), kOK});
    const RuleCriterion& criterion = Condition().criteria[0];
    EXPECT_EQ(NameText(criterion.linkName), "Zip");
    // The pop-up is chosen by its wording, while the criterion keeps the numeric code, here 3 for
    // "starts with".
    EXPECT_EQ(criterion.op, 3);
    EXPECT_EQ(Values(0), std::vector<std::string>{"28"});
    EXPECT_TRUE(gRulesBuilder.refreshAfterEdit);
}

// Needs == for comparing whole vectors and << so that a failed check prints pairs such as (2,3).
struct Counts {
    int16 open, close;
    bool operator==(const Counts& other) const { return open == other.open && close == other.close; }
};
std::ostream& operator<<(std::ostream& out, const Counts& counts) {
    return out << "(" << counts.open << "," << counts.close << ")";
}

TEST_F(ConditionEditor, StoringSetsTheCountsOfEachModeAndTheFirstRowKeepsNoConnector) {
    // openCount holds the connector and the brackets together: 0 to 3 is "and" with that many
    // opened, 4 to 7 is "or" with 4 taken off. On the second row, item 6 stores 2 and item 11
    // stores 7, which is 4 + 3. On the first row item 9 stores 1, because the "or" is dropped and
    // one bracket remains. In the second case the first row is not edited and keeps its stored 4.
    struct Case {
        int16 mode;
        std::vector<DialogAction> actions;
        std::vector<Counts> expected;
    } cases[] = {
        // Parenthesised: the connector's "(" and the close pop-up; "or (" on the first row opens one.
        {2,
         {Select(kRulesCritConnectorWidgetID, 9), Select(kRulesCritListBoxWidgetID, 1),
          Select(kRulesCritConnectorWidgetID, 6), Select(kRulesCritCloseWidgetID, 3)},
         {{1, 0}, {2, 3}}},
        {2,
         {Select(kRulesCritListBoxWidgetID, 1), Select(kRulesCritConnectorWidgetID, 11),
          Select(kRulesCritCloseWidgetID, 3)},
         {{4, 0}, {7, 3}}},
        // "or" holds 4 on every row, "and" 0, whatever was stored before.
        {1,
         {Type(kRulesCritValueWidgetID, "x"), Select(kRulesCritListBoxWidgetID, 1),
          Type(kRulesCritValueWidgetID, "y")},
         {{4, 0}, {4, 0}}},
        {0,
         {Type(kRulesCritValueWidgetID, "x"), Select(kRulesCritListBoxWidgetID, 1),
          Type(kRulesCritValueWidgetID, "y")},
         {{0, 0}, {0, 0}}},
    };
    for (const Case& c : cases) {
        // Both rows start with 4, so the "and" case has to clear a leftover connector and cannot
        // pass by leaving the counts alone.
        Give({c.mode, {Link("City", kIs, {"a"}, 4, 0), Link("Zip", kIs, {"b"}, 4, 0)}, {{kNoAction, ""}}});
        std::vector<DialogAction> actions = c.actions;
        actions.push_back(kOK);
        Edit(actions);
        std::vector<Counts> stored;
        for (int i = 0; i < 2; ++i)
            stored.push_back({Condition().criteria[i].openCount, Condition().criteria[i].closeCount});
        EXPECT_EQ(stored, c.expected) << "mode " << c.mode;
        EndWorkingCopy();
    }
}

TEST_F(ConditionEditor, AddingStopsAtAHundredRowsAndDeletingAtOne) {
    Give({0, {Link("City")}, {{kNoAction, ""}}});
    std::vector<DialogAction> actions{kShow};
    // One row is there already, so 99 presses reach the limit of 100.
    for (int i = 0; i < 99; ++i)
        actions.push_back(Press(kRulesCritAddWidgetID));
    actions.push_back(kShow);
    actions.push_back(kOK);
    Edit(actions);
    EXPECT_EQ(Condition().criteriaCount, 100);
    // At the limit both buttons that add a row are disabled, while 0xE6340, which deletes, stays
    // enabled.
    EXPECT_NE(LastShown("0xE633F").find("disabled"), std::string::npos);
    EXPECT_NE(LastShown("0xE6341").find("disabled"), std::string::npos);
    EXPECT_EQ(LastShown("0xE6340").find("disabled"), std::string::npos);
    // An added row takes over the value "x"; an empty one would have been stopped by the value
    // check of OK.
    EXPECT_EQ(Values(99), std::vector<std::string>{"x"});

    // Drops the lines of the first dialog, so LastShown reads only the second.
    host::UIScript::Reset();
    actions = {};
    for (int i = 0; i < 99; ++i)
        actions.push_back(Press(kRulesCritDeleteWidgetID));
    actions.push_back(kShow);
    actions.push_back(kOK);
    Edit(actions);
    EXPECT_EQ(Condition().criteriaCount, 1);
    EXPECT_NE(LastShown("0xE6340").find("disabled"), std::string::npos);
    EXPECT_EQ(LastShown("0xE633F").find("disabled"), std::string::npos);
}

TEST_F(ConditionEditor, OKChecksTheCriteriaInOrderAndAFailureKeepsTheDialog) {
    // The first case opens a bracket that is never closed. The second has one of each, since 5 is
    // "or" plus one bracket, but closes before it opens, so comparing totals would not be enough.
    // "123456" is refused for its length before its digits matter, and one empty entry in {"",
    // "b"} fails although the other is filled. Town is no field: No closes the dialog and stores,
    // Yes keeps it open.
    struct Case {
        ConditionSpec condition;
        std::string alert;
        std::string answer;
        bool stays;
    } cases[] = {
        {{2, {Link("City", kIs, {"a"}, 1, 0), Link("Zip", kIs, {"b"}, 4, 0)}, {}},
         "not balanced",
         "OK",
         true},
        {{2, {Link("City", kIs, {"a"}, 0, 1), Link("Zip", kIs, {"b"}, 5, 0)}, {}},
         "not balanced",
         "OK",
         true},
        {{0, {Link("City", kMoreThanChars, {"123456"})}, {}}, "too long", "OK", true},
        {{0, {Link("City", kMoreThanChars, {"12a"})}, {}}, "not a valid number", "OK", true},
        {{0, {Link("City", kLessThanNumber, {"1x"})}, {}}, "not a valid number", "OK", true},
        {{0, {Link("City", kIs, {})}, {}}, "needs a value", "OK", true},
        {{0, {Link("City", kIsAnyOf, {"", "b"})}, {}}, "needs a value", "OK", true},
        {{0, {Link("Town")}, {}}, "not in the current data file", "No", false},
        {{0, {Link("Town")}, {}}, "not in the current data file", "Yes", true},
    };
    for (const Case& c : cases) {
        ConditionSpec condition = c.condition;
        // The cases leave the actions empty; one is added here so that only the criteria can fail.
        condition.actions = {{kNoAction, ""}};
        Give(condition);
        host::UIScript::Reset();
        std::vector<DialogAction> actions{kOK};
        // A refused OK leaves the dialog open, so it has to be cancelled. The kShow of the last
        // case also prints the source pop-up that is read after the loop.
        if (c.stays)
            actions.insert(actions.end(), {kShow, kCancel});
        Edit(actions, false, 0, [&] { host::UIScript::ExpectAlert(c.alert, c.answer); });
        EXPECT_EQ(gRulesBuilder.refreshAfterEdit, !c.stays) << c.alert;
        EndWorkingCopy();
    }
    // A link that is no field of the definition is listed and selected in the source pop-up.
    EXPECT_NE(LastShown("0xE633A").find("drop-down \"Town\" (3 of 9)"), std::string::npos)
        << LastShown("0xE633A");
}

TEST_F(ConditionEditor, UnknownOperatorsAndSourcesKeepTheirCodesUntilChangedAndUnknownModesReadAsAnd) {
    // Mode 7 is not one of the three modes; it is read as 0 and OK writes that back.
    Give({7, {Link("Zip")}, {{kNoAction, ""}}});
    Edit({kOK});
    EXPECT_EQ(Condition().combineMode, 0);
    EndWorkingCopy();

    Give({2, {CriterionSpec{9, 50, {"v"}, 0, 0, 0, "Elsewhere"}, Link("Zip")}, {{kNoAction, ""}}});
    // Ticking the case box and setting the brackets changes the row, yet source 9 and operator 50
    // must come through untouched. Opening and closing one bracket on the same row keeps the
    // balance, so OK accepts it. No question is expected for "Elsewhere", although it is no field,
    // since its source is 9 and not 1.
    Edit({Act(DialogAction::kCheck, kRulesCritCaseWidgetID, "on"), Select(kRulesCritConnectorWidgetID, 1),
          Select(kRulesCritCloseWidgetID, 1), kOK});
    EXPECT_EQ(Condition().criteria[0].openCount, 1);
    EXPECT_EQ(Condition().criteria[0].source, 9);
    EXPECT_EQ(Condition().criteria[0].op, 50);
    EXPECT_EQ(NameText(Condition().criteria[0].linkName), "Elsewhere");
    EXPECT_EQ(Condition().criteria[0].caseFlag, 1);

    EndWorkingCopy();
    Give({0, {CriterionSpec{9, 50, {"v"}, 0, 0, 0, "Elsewhere"}}, {{kNoAction, ""}}});
    // Choosing a listed source and operator is what finally replaces the unknown codes, 9 by 1 and
    // 50 by 1.
    Edit({Choose(kRulesCritSourceWidgetID, "Zip"), Choose(kRulesCritOperatorWidgetID, "is"), kOK});
    EXPECT_EQ(Condition().criteria[0].source, 1);
    EXPECT_EQ(Condition().criteria[0].op, kIs);
    EXPECT_EQ(NameText(Condition().criteria[0].linkName), "Zip");
}

TEST_F(ConditionEditor, TheModeButtonsRewriteEveryConnector) {
    // All three rows begin as "or" with 4, so each one has to be rewritten, not just the selected
    // row.
    Give({1,
          {Link("City", kIs, {"a"}, 4), Link("Zip", kIs, {"b"}, 4), Link("Country", kIs, {"c"}, 4)},
          {{kNoAction, ""}}});
    Edit({Check(kRulesCritAndWidgetID), kShow, kOK});
    EXPECT_EQ(Condition().combineMode, 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Condition().criteria[i].openCount, 0);
    EXPECT_NE(HasEventContaining("row 2: \"\" \"and\" \"Country\""), false);
    // The sentence that sums up the condition must follow the new mode as well as the rows do.
    EXPECT_NE(LastShown("0xE6334").find("<<City>> is \\\"a\\\" and <<Zip>>"), std::string::npos)
        << LastShown("0xE6334");
}

TEST_F(ConditionEditor, ADraggedRowBecomingFirstLosesItsConnector) {
    // Zip carries 5, "or" with one bracket. Once it is first, the 4 for "or" goes and 1 remains,
    // matching its closeCount of 1, so OK still finds the brackets balanced. City moves down with
    // 0 and reads "and".
    Give({2, {Link("City", kIs, {"a"}, 0, 0), Link("Zip", kIs, {"b"}, 5, 1)}, {{kNoAction, ""}}});
    Edit({Drag(kRulesCritListBoxWidgetID, 1, 0), kShow, kOK});
    EXPECT_EQ(NameText(Condition().criteria[0].linkName), "Zip");
    EXPECT_EQ(Condition().criteria[0].openCount, 1);
    EXPECT_TRUE(HasEventContaining("row 0: \"\" \"If (\" \"Zip\""));
    EXPECT_TRUE(HasEventContaining("row 1: \"\" \"and \" \"City\""));
}

TEST_F(ConditionEditor, CancelKeepsTheConditionAndATypedValueIsCutAt255Bytes) {
    Give({0, {Link("City", kIs, {"Bremen"})}, {{kSetData, "x"}}});
    // Edits both panels before Cancel: the changes stay inside the dialog until OK, so neither the
    // criterion nor the action may differ afterwards.
    Edit({Type(kRulesCritValueWidgetID, "Leipzig"), Choose(kRulesCritOperatorWidgetID, "is empty"),
          Select(kRulesEditorTabsWidgetID, 1), Type(kRulesActionTextWidgetID, "y"), kCancel});
    EXPECT_EQ(Condition().criteria[0].op, kIs);
    EXPECT_EQ(Values(0), std::vector<std::string>{"Bremen"});
    EXPECT_STREQ(Condition().actions[0].text, "x");
    EXPECT_FALSE(gRulesBuilder.refreshAfterEdit);

    // Of the 300 bytes typed, the first 255 are kept, without an alert.
    Edit({Type(kRulesCritValueWidgetID, std::string(300, 'v')), kOK});
    EXPECT_EQ(Values(0), std::vector<std::string>{std::string(255, 'v')});
    // The main plug-in's editor may give back more than a value holds: cut the same way.
    fEdited = std::string(260, 'e');
    // The data button makes the fake return the 260 bytes of fEdited through selector 1239.
    Edit({Press(kRulesCritDataWidgetID), kOK});
    EXPECT_EQ(Values(0), std::vector<std::string>{std::string(255, 'e')});
}

TEST_F(ConditionEditor, ACopyThatFailsOnOKLeavesTheConditionWhole) {
    Give({0, {Link("City", kIs, {"a"}), Link("Zip", kIs, {"b"})}, {{kNoAction, ""}}});
    // Kept to compare the handle itself: an equal value would not show whether OK had already
    // swapped the list.
    const Handle first = Condition().criteria[0].valueList;
    // The failure is armed when the OK press is printed, so the allocations made while opening the
    // dialog are not hit. The second allocation from there fails, partway through the work, and
    // nothing done up to that point may reach the working copy.
    host::UIScript::SetEventPrinter([](const std::string& line) {
        if (line.find("press 0xFE0101") != std::string::npos)
            host::MemoryServiceControl::FailNthAllocation(2);
    });
    // The failed OK leaves the dialog open, so a Cancel follows to close it.
    Edit({Choose(kRulesCritOperatorWidgetID, "contains"), kOK, kCancel}, false, 0,
         [] { host::UIScript::ExpectAlert("not enough memory", "OK"); });
    EXPECT_EQ(Condition().criteria[0].valueList, first);
    EXPECT_EQ(Condition().criteria[0].op, kIs);
    EXPECT_EQ(Values(1), std::vector<std::string>{"b"});
}

TEST_F(ConditionEditor, TheDefaultsCriteriaAreLockedAndAFailingPanelAlertsOnce) {
    Give({0, {Link("City", kIs, {})}, {{kSetData, ""}}});
    // Index 1 opens the default condition on its actions. Asking for the criteria tab brings the
    // alert, and the tab panel stays on the actions panel, 0xE6351.
    Edit({Select(kRulesEditorTabsWidgetID, 0), kShow, kCancel}, true, 1,
         [] { host::UIScript::ExpectAlert("default condition cannot be edited", "OK"); });
    EXPECT_TRUE(HasEventContaining("tab-panel on 0xE6351"));

    // Both panels fail their checks: going back is no switch, so one alert.
    host::UIScript::Reset();
    // The empty value blocks the switch to the actions tab. The empty text of the Set Data action
    // would fail as well if the way back were treated as another switch.
    Edit({Select(kRulesEditorTabsWidgetID, 1), kShow, kCancel}, false, 0,
         [] { host::UIScript::ExpectAlert("needs a value", "OK"); });
    EXPECT_EQ(CountEvents("alert"), 1);
    EXPECT_TRUE(HasEventContaining("tab-panel on 0xE6336"));
}

TEST_F(ConditionEditor, EachRuleTypeOffersItsActions) {
    // Of the items that differ between the types, those from 3 to 14 are left open for link rules,
    // 15 to 24 for box rules and 26 to 33 for page rules. Item 21 is in none of the lists, so it
    // is open to all three types.
    struct Case {
        int16 type;
        std::string disabled;
    } cases[] = {
        {kLinkRuleType, "disabled items 15 16 17 18 19 20 22 23 24 26 27 28 30 31 32 33"},
        {kBoxRuleType, "disabled items 3 4 5 6 7 8 9 10 11 13 14 26 27 28 30 31 32 33"},
        {kPageRuleType, "disabled items 3 4 5 6 7 8 9 10 11 13 14 15 16 17 18 19 20 22 23 24"},
    };
    for (const Case& c : cases) {
        Give({0, {Link("City")}, {{kNoAction, ""}}}, c.type);
        host::UIScript::Reset();
        Edit({kShow, kCancel}, true);
        const std::string shown = LastShown("0xE6355");
        // Compares everything from "disabled items" to the end, so an extra item at the tail fails
        // too. If the words are missing, substr throws on npos and the test fails there.
        EXPECT_EQ(shown.substr(shown.find("disabled items")), c.disabled) << shown;
        EndWorkingCopy();
    }
}

TEST_F(ConditionEditor, AnUnknownActionBecomesNoActionWithAWarning) {
    // Code 40 lies beyond the items listed for the rule types above. The text "lost" belongs to
    // that action and is dropped with it.
    Give({0, {Link("City")}, {{40, "lost"}}});
    // The first row is shown as the dialog opens.
    host::UIScript::ExpectAlert("changed to No Action", "OK");
    Edit({kOK}, true);
    EXPECT_EQ(Condition().actions[0].type, kNoAction);
    EXPECT_STREQ(Condition().actions[0].text, "");
}

TEST_F(ConditionEditor, ShadesAndWidthsAreCheckedUnlessTheyHoldAFieldReference) {
    // One percent sign is accepted after a shade and a unit after a width. A text with a field
    // reference such as "<$S>" skips the number check, because its value is not known until the
    // field is filled in.
    struct Case {
        int16 action;
        std::string text;
        std::string alert; // empty: OK closes
    } cases[] = {
        {kFrameShade, "50", ""},
        {kFrameShade, "50%", ""},
        {kFrameShade, "<$S>", ""},
        {kFrameShade, "150", "shade must be"},
        {kFrameShade, "-5", "shade must be"},
        {kFrameShade, "5%%", "shade must be"},
        {kFrameShade, "", "needs a value"},
        {kStrokeWidth, "3", ""},
        {kStrokeWidth, "2 pt", ""},
        {kStrokeWidth, "-2", "stroke width"},
        {kStrokeWidth, "wide", "stroke width"},
    };
    for (const Case& c : cases) {
        // A box rule is used because shades and widths, 15 and 18, are disabled for link rules.
        Give({0, {Link("City")}, {{c.action, c.text}}}, kBoxRuleType);
        host::UIScript::Reset();
        std::vector<DialogAction> actions{kOK};
        // Only a refused OK leaves a dialog that still has to be closed.
        if (!c.alert.empty())
            actions.push_back(kCancel);
        Edit(actions, true, 0, [&] {
            if (!c.alert.empty())
                host::UIScript::ExpectAlert(c.alert, "OK");
        });
        EXPECT_EQ(gRulesBuilder.refreshAfterEdit, c.alert.empty()) << c.text;
        EndWorkingCopy();
    }
}

TEST_F(ConditionEditor, FiveActionsAtMostOneAtLeast) {
    // Four actions to start with: Add makes five and disables its button, then four deletes leave
    // one and disable Delete.
    Give({0, {Link("City")}, {{kSetData, "a"}, {kAddSuffix, "b"}, {kNoAction, ""}, {kNoAction, ""}}});
    Edit({Press(kRulesActionAddWidgetID), kShow, Press(kRulesActionDeleteWidgetID),
          Press(kRulesActionDeleteWidgetID), Press(kRulesActionDeleteWidgetID),
          Press(kRulesActionDeleteWidgetID), kShow, kOK},
         true);
    // Searches all printed lines, since the full state was printed by the first kShow; LastShown
    // below sees the second one.
    EXPECT_NE(HasEventContaining("widget 0xE635A button \"Add\" disabled"), false);
    EXPECT_NE(LastShown("0xE635B").find("disabled"), std::string::npos);
    EXPECT_EQ(LastShown("0xE635A").find("disabled"), std::string::npos);
    EXPECT_EQ(Condition().actionCount, 1);
    EXPECT_EQ(Condition().actions[0].type, kSetData);
}

TEST_F(ConditionEditor, AnActionWithChoicesClearsTheTextAndOneWithoutKeepsIt) {
    Give({0, {Link("City")}, {{kFrameShade, "50"}}}, kBoxRuleType);
    // The frame colour is picked from a list of parameters, so the old "50" would be no valid
    // choice and is cleared.
    Edit({Choose(kRulesActionPopupWidgetID, "Set Frame Color to:"), kShow, kCancel}, true);
    EXPECT_NE(LastShown("0xE6356").find("edit-text \"\""), std::string::npos) << LastShown("0xE6356");

    Give({0, {Link("City")}, {{kSetData, "kept"}}});
    // Set Data and Add Suffix both take free text, so "kept" remains usable.
    Edit({Choose(kRulesActionPopupWidgetID, "Add Suffix:"), kOK}, true);
    EXPECT_EQ(Condition().actions[0].type, kAddSuffix);
    EXPECT_STREQ(Condition().actions[0].text, "kept");
    // A parameter choice replaces the text.
    Edit({Choose(kRulesActionPopupWidgetID, "Change Case to:"),
          Choose(kRulesActionParameterWidgetID, "lowercase"), kOK},
         true);
    EXPECT_STREQ(Condition().actions[0].text, "lowercase");
}

TEST_F(ConditionEditor, ScriptsAreListedOnceWithOneWarningAndAMissingScriptsFolderAlerts) {
    // Declared before the fake, which refers to it, so it outlives the fake. Tidy appears twice to
    // bring up the warning.
    const std::vector<std::string> scripts{"Tidy", "Tidy", "Clean"};
    ScopedFakeModule<2> scripting(kScriptingModuleIID, [&](ModuleCallBlock* block) {
        auto* data = static_cast<ModuleDataBlock*>(block->data);
        const auto index = static_cast<size_t>(*static_cast<int32*>(GetModuleSlot(data->slots, 1)));
        // An index past the last script is answered with -1, as is any other selector, and slot 2
        // is then left alone.
        block->status = block->selector == 1202 && index < scripts.size() ? 0 : -1;
        if (block->status != 0)
            return;
        // Each name is a new C string, with one extra byte for its terminator. The fake does not
        // free it, so it passes to the caller.
        Ptr name = TLWNewPtr(static_cast<uint32>(scripts[index].size() + 1));
        std::memcpy(name, scripts[index].c_str(), scripts[index].size() + 1);
        *static_cast<Ptr*>(GetModuleSlot(data->slots, 2)) = name;
    });
    Give({0, {Link("City")}, {{kNoAction, ""}}});
    // Both alerts come from filling the parameter pop-up, the missing folder first and the
    // repeated name second.
    Edit({Choose(kRulesActionPopupWidgetID, "Launch External Script:"), kShow,
          Choose(kRulesActionParameterWidgetID, "Clean"), kOK},
         true, 0, [] {
             host::UIScript::ExpectAlert("Scripts folder", "OK");
             host::UIScript::ExpectAlert("The script name Tidy is listed more than once.", "OK");
         });
    // Three names came in and two are listed, as Tidy is entered once.
    EXPECT_NE(LastShown("0xE6357").find("(0 of 2)"), std::string::npos) << LastShown("0xE6357");
    EXPECT_EQ(CountEvents("listed more than once"), 1);
    EXPECT_EQ(Condition().actions[0].type, 21);
    EXPECT_STREQ(Condition().actions[0].text, "Clean");
}
} // namespace

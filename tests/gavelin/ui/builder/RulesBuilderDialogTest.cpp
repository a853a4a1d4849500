// The rules builder (view 250) with its name (253) and view (254) dialogs, answered from the UI script
// against a fake main plug-in: the lists and texts it shows, the rule and condition buttons, OK, Cancel
// and Save, and the alerts of names that exist or clean to nothing.
#include "ui/builder/RulesBuilderDialog.h"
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
#include "ui/common/RulesBuilderModel.h"
#include "ui/common/RulesDialogIDs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {
constexpr PMIID kValorinModuleIID{0x1B9B08};
constexpr int16 kIs = 1, kNoAction = 1, kSetData = 6;

using host::DialogAction;
// The steps below are plain values shared by all scripts; a script is a list of them that the UI
// script plays in order, so the order in the braces is the order of the user's clicks.
const DialogAction kShow = Act(DialogAction::kShow);
const DialogAction kOK = Act(DialogAction::kPress, kOKButtonWidgetID);
const DialogAction kCancel = Act(DialogAction::kPress, kCancelButton_WidgetID);
const DialogAction kReturn = Act(DialogAction::kReturn);
DialogAction Press(WidgetID widget) {
    return Act(DialogAction::kPress, widget);
}
// The row travels as text, so row 1 is passed to Act as "1". Rows count from 0.
DialogAction Select(WidgetID widget, int row) {
    return Act(DialogAction::kSelect, widget, std::to_string(row));
}
// Both numbers are rows as they stand before the drop. Drag(1, 0) puts the second row above the
// first, and in a list of three rows a `before` of 3 means below the last one.
DialogAction Drag(int row, int before) {
    DialogAction action = Act(DialogAction::kDrag, kRulesConditionListWidgetID);
    action.row = row;
    action.beforeRow = before;
    return action;
}
DialogAction Type(WidgetID widget, const std::string& text) {
    return Act(DialogAction::kSet, widget, text);
}

// With no values the criterion has an empty value list. The open, close and remaining number
// fields stay 0, since these tests combine no criteria.
CriterionSpec Link(const std::string& name, std::vector<std::string> values = {}) {
    return CriterionSpec{1, kIs, std::move(values), 0, 0, 0, name};
}
// FillStore ends both of its rules with this block, because the dialog treats the last row as the
// default condition, which may not be copied, deleted or moved.
const ConditionSpec kDefault{0, {Link("Default Condition")}, {{kNoAction, ""}}};

// The name fields are Pascal strings: byte 0 holds the length and the text starts at byte 1,
// without a terminator to rely on.
std::string Name(const uint8* field) {
    return std::string(reinterpret_cast<const char*>(field + 1), field[0]);
}

class RulesBuilder : public InProgramGavelin {
protected:
    void SetUp() override {
        // Gavelin has to be running before the rest, because FillStore writes straight into
        // gRuleSetStore. The assertion ends SetUp before a null store could be dereferenced.
        StartWithGavelin();
        ASSERT_NE(gRuleSetStore, nullptr);
        // The fake calls back into this fixture through the captured `this`, so it must not
        // outlive it; TearDown resets it before the base class shuts down.
        fMain = std::make_unique<ScopedFakeModule<1>>(kValorinModuleIID,
                                                      [this](ModuleCallBlock* block) { Answer(block); });
        FillStore();
        SetUpFlags();
    }
    // Set 0: "Check" (if/else-if: City is "", then the default) and "Other" (a box rule on Street).
    static void FillStore() {
        RuleSet& set = gRuleSetStore->sets[0];
        // What the set holds is released first, as this function also runs again between the cases
        // of a test. The new handle is cleared so that FillRule starts from entries without stale
        // handles.
        FreeRuleSet(&set);
        set.rules = TLWNewHandleClear(2 * sizeof(RuleEntry));
        FillRule(RuleEntriesOf(set)[0], "Check", 1, kLinkRuleType,
                 {{0, {Link("City", {""})}, {{kNoAction, ""}}}, kDefault});
        FillRule(RuleEntriesOf(set)[1], "Other", 0, kBoxRuleType,
                 {{0, {Link("Street", {"Main"})}, {{kSetData, "x"}}}, kDefault});
        // Set 0 and rule 0 are made current, which is why the builder opens with "Check" selected
        // and its conditions listed.
        gCurrentRuleSetIndex = 0;
        gCurrentRuleIndex = 0;
    }
    // Both flags start at 0, so a 1 found after a run was set by that run and not by the start of
    // the server.
    void SetUpFlags() {
        RulesChangedFlag = 0;
        RulesReloadedFlag = 0;
    }
    void TearDown() override {
        // Zero turns the forced failure off. It comes first so that a test which stopped early
        // cannot make an allocation of the shutdown fail.
        host::MemoryServiceControl::FailNthAllocation(0);
        fMain.reset();
        InProgramGavelin::TearDown();
    }

    // Stands in for the main plug-in. Selector 512 hands back fField as a Pascal string, and the
    // builder uses it as the link of a condition made by the Add button: "City" gives a row on
    // <<City>>. Selectors 2021 and 2024 succeed with an empty result, and others report status -1.
    void Answer(ModuleCallBlock* block) {
        auto* result = static_cast<ModuleResultRecord*>(block->args);
        block->status = 0;
        result->result = 0;
        // The selector is recorded before it is answered, so refused calls appear in fCalls too
        // and its last element is the last call made.
        fCalls.push_back(block->selector);
        switch (block->selector) {
        case 512:
            // The length must fit one byte, so fField may have at most 255 characters.
            result->text[0] = static_cast<uint8>(fField.size());
            std::copy(fField.begin(), fField.end(), result->text + 1);
            return;
        case 2021:
        case 2024:
            return;
        default:
            block->status = -1;
        }
    }

    // Queues the steps for the next opening of the builder, so it has to be called before
    // OpenRulesBuilderDialog. When a step opens a name dialog, that dialog plays its own queued
    // steps and the builder then goes on with its next one.
    static void Run(std::vector<DialogAction> actions) {
        host::UIScript::ExpectDialog(kGavelinPluginID, kRulesBuilderDialogRsrcID, std::move(actions));
    }
    // One call is needed for each time the name dialog opens, in the order in which the builder
    // opens it.
    static void NameDialog(std::vector<DialogAction> actions) {
        host::UIScript::ExpectDialog(kGavelinPluginID, kRulesGetNameDialogRsrcID, std::move(actions));
    }

    // The events of the run that contain `part`.
    static std::vector<std::string> Lines(const std::string& part) {
        // The search covers all events since the last Reset, oldest first. With several `show`
        // steps, element 0 therefore belongs to the first of them and back() to the last. Callers
        // that index the result count on at least one match.
        std::vector<std::string> lines;
        for (const std::string& event : host::UIScript::Events())
            if (event.find(part) != std::string::npos)
                lines.push_back(event);
        return lines;
    }

    // Reads the store and not the builder's working copy, so it shows what OK has committed. An
    // entry is name/type/number of conditions: "Check/1/2" is a rule of type 1 with two
    // conditions, the default one included.
    static std::vector<std::string> StoredRules() {
        std::vector<std::string> rules;
        const RuleSet& set = gRuleSetStore->sets[0];
        for (int32 r = 0; r < CountShownRules(set); ++r) {
            const RuleEntry& rule = RuleEntriesOf(set)[r];
            rules.push_back(::Name(rule.name) + "/" + std::to_string(rule.type) + "/" +
                            std::to_string(CountConditions(rule)));
        }
        return rules;
    }

    // A test that wants another link sets this before it opens the builder.
    std::string fField = "City";
    std::vector<int32> fCalls;
    std::unique_ptr<ScopedFakeModule<1>> fMain;
};

// The row lines the last `show` of the builder printed for the list.
std::vector<std::string> Rows(const std::string& list) {
    // `in` is true while the events read belong to the wanted list: its widget line switches it
    // on, the row lines right after it are collected, and the first other line switches it off.
    // Each row is kept from "row " onwards, without the dialog and view prefix.
    std::vector<std::string> rows;
    bool in = false;
    for (const std::string& event : host::UIScript::Events()) {
        // A new show starts over, so that rows of an earlier one do not mix with those of the
        // last.
        if (event.find("view 250: shows") != std::string::npos)
            rows.clear(), in = false;
        if (event.find("widget " + list) != std::string::npos) {
            in = true;
            continue;
        }
        if (in && event.find("row ") != std::string::npos && event.find("widget") == std::string::npos)
            rows.push_back(event.substr(event.find("row ")));
        else if (in)
            in = false;
    }
    return rows;
}

TEST_F(RulesBuilder, ShowsTheSetItsRulesAndTheSelectedRulesConditions) {
    Run({kShow, kCancel});
    OpenRulesBuilderDialog();
    // Rule types are listed as words: type 1 is "Link" and type 2 is "Box".
    EXPECT_EQ(Rows("0xE6303"),
              (std::vector<std::string>{"row 0: \"\" \"Check\" \"Link\"", "row 1: \"\" \"Other\" \"Box\""}));
    // "Check" has mode 1, so its second row begins with "else if". The extra backslashes are there
    // because the event log escapes the quotes inside a cell.
    EXPECT_EQ(Rows("0xE630C"),
              (std::vector<std::string>{"row 0: \"\" \"1\" \"If <<City>> is \\\"\\\", then No Action\"",
                                        "row 1: \"\" \"2\" \"else if Default Condition, then No Action\""}));
    // With show-all off, the text below the list holds the selected condition alone, with a line
    // break where the row has a comma.
    EXPECT_EQ(
        Lines("widget 0xE6308").back(),
        "dialog 0xE6300 view 250:   widget 0xE6308 static-text \"If <<City>> is \\\"\\\"\\nthen No Action\"");

    // The default row: its criteria cannot be edited, nor the row copied or deleted; the other rule,
    // its if/else-if box off, then on; all conditions shown.
    host::UIScript::Reset();
    Run({Select(kRulesConditionListWidgetID, 1), kShow, Select(kRulesRuleListWidgetID, 1),
         Act(DialogAction::kCheck, kRulesIfElseWidgetID, "on"),
         Act(DialogAction::kCheck, kRulesShowAllWidgetID, "on"), kShow, kCancel});
    OpenRulesBuilderDialog();
    // Element 0 comes from the first show, when the default row was selected; the second show, for
    // the other rule, must not be looked at here.
    for (const char* disabled : {"0xE630A", "0xE630E", "0xE630F"})
        EXPECT_NE(Lines(std::string("widget ") + disabled)[0].find("disabled"), std::string::npos)
            << disabled;
    EXPECT_EQ(Lines("widget 0xE630B")[0].find("disabled"), std::string::npos);
    // "Other" is stored with mode 0, so the "else if" of its second row can come only from the box
    // ticked in this run.
    EXPECT_EQ(Rows("0xE630C"),
              (std::vector<std::string>{
                  "row 0: \"\" \"1\" \"If <<Street>> is \\\"Main\\\", then Set Data to: \\\"x\\\"\"",
                  "row 1: \"\" \"2\" \"else if Default Condition, then No Action\""}));
    EXPECT_EQ(Lines("widget 0xE6308").back(), "dialog 0xE6300 view 250:   widget 0xE6308 static-text \"If "
                                              "<<Street>> is \\\"Main\\\"\\nthen Set Data to: "
                                              "\\\"x\\\"\\nelse if Default Condition\\nthen No Action\"");
    EXPECT_TRUE(gRulesShowAllConditions) << "kept for the next builder";
    EXPECT_EQ(RuleEntriesOf(gRuleSetStore->sets[0])[1].mode, 0) << "Cancel keeps the store";
    // The flag is a global that outlives the dialog. Left on, it would make later tests in the
    // same process see all conditions in the text.
    gRulesShowAllConditions = false;
}

TEST_F(RulesBuilder, NamesOfNewRulesAreCleanedCutAndAskedAboutWhenTaken) {
    // A new rule gets the default condition alone and goes to the top, so "--New" gives "New/1/1"
    // ahead of the two old rules. With "Yes", the old two-condition "Check" gives way to one with
    // a single condition. After "No" or an empty name the name dialog is still open, which is why
    // those answers end in a Cancel.
    struct Case {
        const char* name;
        std::vector<DialogAction> answers; // in the name dialog after the name is typed
        const char* alert;                 // the replace question, answered "Yes" or "No"
        const char* answer;
        std::vector<std::string> stored;
    } cases[] = {
        {"--New", {kOK}, nullptr, nullptr, {"New/1/1", "Check/1/2", "Other/2/2"}},
        {"--Check",
         {kOK},
         "That name already exists. Do you want to replace it?",
         "Yes",
         {"Check/1/1", "Other/2/2"}},
        {"Check",
         {kOK, kCancel},
         "That name already exists. Do you want to replace it?",
         "No",
         {"Check/1/2", "Other/2/2"}},
        {"", {kReturn, kCancel}, nullptr, nullptr, {"Check/1/2", "Other/2/2"}},
        {"--", {kReturn, kCancel}, nullptr, nullptr, {"Check/1/2", "Other/2/2"}},
        {"A name of forty characters, cut to 31",
         {kOK},
         nullptr,
         nullptr,
         {"A name of forty characters, cut/1/1", "Check/1/2", "Other/2/2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The builder is closed with OK in each case, so the rules one case stored have to be
        // replaced before the next.
        FillStore();
        host::UIScript::Reset();
        // Closing with OK, not Cancel, makes the refused names count: an unwanted edit of the
        // working copy would reach the store and show up in StoredRules.
        Run({Press(kRulesNewRuleWidgetID), kOK});
        std::vector<DialogAction> name{Type(kRulesGetNameTextWidgetID, c.name)};
        name.insert(name.end(), c.answers.begin(), c.answers.end());
        NameDialog(name);
        if (c.alert)
            host::UIScript::ExpectAlert(c.alert, c.answer);
        OpenRulesBuilderDialog();
        EXPECT_EQ(StoredRules(), c.stored);
        EXPECT_TRUE(host::UIScript::Failures().empty());
        // These are the two names with nothing left after cleaning, "" and "--". The name field is
        // reported invalid once.
        if (c.answers[0].kind == DialogAction::kReturn) {
            EXPECT_EQ(Lines("invalid 0xE6325").size(), 1u) << "Return with no name keeps the dialog open";
        }
    }
}

TEST_F(RulesBuilder, RenameRefusesATakenNameAndSaveAsAsksBeforeItResetsActions) {
    // Rename onto "Other": the OK-only alert, the dialog stays; onto its own name: nothing asked.
    Run({Press(kRulesRenameRuleWidgetID), Press(kRulesRenameRuleWidgetID), Select(kRulesRuleListWidgetID, 1),
         Press(kRulesRenameRuleWidgetID), kOK});
    // The alert leaves the name dialog open, so this script needs the Cancel after its OK to get
    // back to the builder.
    NameDialog({Type(kRulesGetNameTextWidgetID, "Other"), kOK, kCancel});
    host::UIScript::ExpectAlert("A rule of that name already exists.", "OK");
    // The second rename presses OK on the untouched field, which holds the rule's own name. No
    // alert is queued, because a rule does not clash with itself.
    NameDialog({kOK});
    NameDialog({Type(kRulesGetNameTextWidgetID, "Last"), kOK});
    OpenRulesBuilderDialog();
    // A renamed rule moves to the top: "Other" was second and comes back first as "Last".
    EXPECT_EQ(StoredRules(), (std::vector<std::string>{"Last/2/2", "Check/1/2"}));

    // Save As "Copy" as a page rule: No keeps everything; Yes makes the copy, whose actions are reset.
    for (const char* answer : {"No", "Yes"}) {
        SCOPED_TRACE(answer);
        host::UIScript::Reset();
        Run({Press(kRulesSaveRuleAsWidgetID), kOK});
        // Row 2 of the type list is the third type, so the copy is stored as type 3. The rule
        // being copied is "Last", a box rule of type 2, and that difference is what brings up the
        // question.
        NameDialog({Type(kRulesGetNameTextWidgetID, "Copy"),
                    Act(DialogAction::kSelect, kRulesGetNameTypeWidgetID, "2"), kOK});
        host::UIScript::ExpectAlert("Changing the rule's type resets the actions", answer);
        OpenRulesBuilderDialog();
    }
    EXPECT_EQ(StoredRules(), (std::vector<std::string>{"Copy/3/2", "Last/2/2", "Check/1/2"}));
    const RuleEntry* rules = RuleEntriesOf(gRuleSetStore->sets[0]);
    EXPECT_EQ(ConditionsOf(rules[0])[0].actions[0].type, kNoAction);
    // The source must keep its own actions; a copy that shared the condition handles would lose
    // them in both rules.
    EXPECT_EQ(ConditionsOf(rules[1])[0].actions[0].type, kSetData) << "the rule copied keeps its actions";
}

TEST_F(RulesBuilder, ConditionsAreAddedCopiedAndDeletedAndDeletingARuleAsksFirst) {
    Run({Press(kRulesAddConditionWidgetID), Select(kRulesConditionListWidgetID, 0),
         Press(kRulesDuplicateConditionWidgetID), Select(kRulesConditionListWidgetID, 1),
         Press(kRulesDeleteConditionWidgetID), kShow, Press(kRulesDeleteRuleWidgetID),
         Press(kRulesDeleteRuleWidgetID), kShow, kOK});
    // The alerts are answered in the order queued. The first press of Delete is refused, so the
    // second one asks about the same rule again.
    host::UIScript::ExpectAlert("Do you want to delete the rule \"Check\"?", "No");
    host::UIScript::ExpectAlert("Do you want to delete the rule \"Check\"?", "Yes");
    OpenRulesBuilderDialog();
    const std::vector<std::string> rows = Lines("row ");
    // Add puts a condition above the default, and the duplicate lands there too: City, added,
    // copy, default. Deleting row 1 removes the added one, so the copy moves up to row 1 and is
    // numbered 2.
    EXPECT_NE(std::find(rows.begin(), rows.end(),
                        "dialog 0xE6300 view 250:     row 1: \"\" \"2\" \"else if <<City>> is \\\"\\\", then "
                        "No Action\""),
              rows.end());
    EXPECT_EQ(StoredRules(), (std::vector<std::string>{"Other/2/2"}));
    EXPECT_NE(Lines("widget 0xE6316").back().find("disabled"), std::string::npos) << "the last rule stays";
    EXPECT_EQ(RulesChangedFlag, 1);
    EXPECT_EQ(RulesReloadedFlag, 1);
    // The 2024 call may come at any point of the run, while 2021 has to be the very last.
    EXPECT_NE(std::find(fCalls.begin(), fCalls.end(), 2024), fCalls.end());
    EXPECT_EQ(fCalls.back(), 2021) << "closing saves the definition";
}

TEST_F(RulesBuilder, EditsThatRunOutOfMemoryKeepBothSets) {
    // The allocation after the pressed button's line fails: its edit shows the alert and changes nothing.
    std::string armed;
    // The printer sees the "press" line before the button does its work, so arming the failure
    // there hits the edit and not the allocations made while the dialog opened. It holds `armed`
    // by reference, so changing the string picks the next button.
    host::UIScript::SetEventPrinter([&](const std::string& line) {
        if (!armed.empty() && line.find(armed) != std::string::npos)
            host::MemoryServiceControl::FailNthAllocation(1);
    });
    struct Case {
        std::string armed;
        DialogAction press;
    } cases[] = {{"press 0xE630D", Press(kRulesAddConditionWidgetID)},
                 {"press 0xE630E", Press(kRulesDuplicateConditionWidgetID)},
                 {"press 0xFE0101", kOK}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.armed);
        host::UIScript::Reset();
        armed = c.armed;
        // All three scripts go on after the press. A commit that fails on OK must therefore leave
        // the builder open, or its show and Cancel would have no dialog to act on.
        Run({c.press, kShow, kCancel});
        host::UIScript::ExpectAlert("There is not enough memory", "OK");
        OpenRulesBuilderDialog();
        // Disarmed before the checks, so a failure that was not used up cannot spill into the next
        // case.
        host::MemoryServiceControl::FailNthAllocation(0);
        EXPECT_EQ(Rows("0xE630C").size(), 2u);
        EXPECT_TRUE(host::UIScript::Failures().empty());
    }
    // Removed while `armed` still exists, since the printer refers to that local variable.
    host::UIScript::SetEventPrinter(nullptr);
    EXPECT_EQ(StoredRules(), (std::vector<std::string>{"Check/1/2", "Other/2/2"}));
}

TEST_F(RulesBuilder, TheViewDialogShowsTheWholeRuleAndCopiesIt) {
    Run({Press(kRulesViewRuleWidgetID), kCancel});
    host::UIScript::ExpectDialog(kGavelinPluginID, kRulesViewRuleDialogRsrcID,
                                 {kShow, Press(kRulesViewRuleCopyWidgetID), kOK});
    OpenRulesBuilderDialog();
    // The name comes first, then a line holding a single space, then both conditions, although one
    // row is selected in the builder.
    const std::string whole =
        "Check\n \nIf <<City>> is \"\"\nthen No Action\nelse if Default Condition\nthen No Action";
    std::string copied;
    ASSERT_TRUE(host::Clipboard::GetPlatformText(&copied));
    EXPECT_EQ(copied, whole);
    EXPECT_EQ(Lines("widget 0xE6329").size(), 1u);
}
TEST_F(RulesBuilder, DraggedConditionsMoveButTheDefaultConditionStaysLast) {
    // Rows: City (1), City added (2), default (3); the added one is named Zip to tell them apart.
    fField = "Zip";
    // Traced: the default row starts no drag; City below the default is refused; Drag(1, 1)
    // changes nothing; Drag(1, 0) gives Zip, City; Drag(0, 2) drops Zip just above the default and
    // gives City, Zip; the last Drag(1, 0) gives Zip, City again.
    Run({Press(kRulesAddConditionWidgetID), Drag(2, 0), Drag(0, 3), Drag(1, 1), Drag(1, 0), Drag(0, 2),
         Drag(1, 0), kShow, kOK});
    host::UIScript::ExpectAlert("The Default Condition cannot be moved.", "OK");
    host::UIScript::ExpectAlert("A condition cannot be moved below the Default Condition.", "OK");
    OpenRulesBuilderDialog();
    // Numbers and beginnings follow the new order: City was the "If" row and now reads "else if".
    EXPECT_EQ(Rows("0xE630C"),
              (std::vector<std::string>{"row 0: \"\" \"1\" \"If <<Zip>> is \\\"\\\", then No Action\"",
                                        "row 1: \"\" \"2\" \"else if <<City>> is \\\"\\\", then No Action\"",
                                        "row 2: \"\" \"3\" \"else if Default Condition, then No Action\""}));
    // The same order must be in the store after OK, not just in the list.
    const RuleEntry& rule = RuleEntriesOf(gRuleSetStore->sets[0])[0];
    EXPECT_EQ(Name(ConditionsOf(rule)[0].criteria[0].linkName), "Zip");
    EXPECT_EQ(Name(ConditionsOf(rule)[2].criteria[0].linkName), "Default Condition");
    EXPECT_EQ(Lines("drag 0xE630C: no drag").size(), 1u) << "the default row starts no drag";
}
} // namespace

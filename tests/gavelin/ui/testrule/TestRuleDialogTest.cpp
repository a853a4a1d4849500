// The test rule dialog (view 257) against a fake main plug-in of 10 records whose first is a header:
// the record numbers shown and given to the engine, the beeps of numbers out of range, the rendered
// evaluation with and without the record's data, the asking mode's answers, and the place it reopens
// at, also after a restart.
#include "ui/testrule/TestRuleDialog.h"
#include "DialogActions.h"
#include "FakeModule.h"
#include "InProgramGavelin.h"
#include "PlatformControls.h"
#include "RuleBuilding.h"
#include "UIScript.h"
#include "engine/RuleStore.h"
#include "engine/RulesPrefs.h"
#include "portability/TLWMemory.h"
#include "ui/common/RulesBuilderModel.h"
#include "ui/common/RulesDialogIDs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
// These tests script the answers to a dialog that runs until it closes, then examine what it
// printed, which records it requested and how often it beeped. The working copy in gRulesBuilder
// supplies the rule under test, and the fake module supplies the record count and the field
// values. A test therefore builds its rule first, queues the actions with Expect, and only then
// opens the dialog. One header record shifts the numbering by one: shown record 1 is record 2 for
// the module. The use-data flag, the preferences and the working copy are globals, which the
// fixture sets up or clears around each test.
constexpr PMIID kValorinModuleIID{0x1B9B08};
constexpr int16 kIs = 1, kIsNotEmpty = 10, kNoAction = 1, kSetData = 6;

using host::DialogAction;
const DialogAction kShow = Act(DialogAction::kShow);
const DialogAction kOK = Act(DialogAction::kPress, kOKButtonWidgetID);
// The dialog's Done button carries the standard cancel ID. In the asking mode this same press
// gives the answer 0, where OK gives 1.
const DialogAction kDone = Act(DialogAction::kPress, kCancelButton_WidgetID);
DialogAction Press(WidgetID widget) {
    return Act(DialogAction::kPress, widget);
}
DialogAction Type(WidgetID widget, const std::string& text) {
    return Act(DialogAction::kSet, widget, text);
}
DialogAction Check(WidgetID widget, bool on) {
    return Act(DialogAction::kCheck, widget, on ? "on" : "off");
}

CriterionSpec Link(const std::string& name, int16 op, std::vector<std::string> values = {}) {
    return CriterionSpec{1, op, std::move(values), 0, 0, 0, name};
}
const ConditionSpec kDefault{0, {Link("Default Condition", kIs)}, {{kNoAction, ""}}};

class TestRule : public InProgramGavelin {
protected:
    void SetUp() override {
        StartWithGavelin();
        ASSERT_NE(gRuleSetStore, nullptr);
        // The callback captures the fixture, so the module has to be removed before the fixture
        // goes; TearDown does that before the base class shuts down.
        fMain = std::make_unique<ScopedFakeModule<1>>(kValorinModuleIID,
                                                      [this](ModuleCallBlock* block) { Answer(block); });
        // The dialog reads this global and writes its tick box back to it, so a test that unticks
        // the box would otherwise affect the next one.
        gTestUseData = true;
        host::ResetBeepCount();
    }
    void TearDown() override {
        EndWorkingCopy();
        fMain.reset();
        gTestUseData = false;
        InProgramGavelin::TearDown();
    }

    // The builder's working copy holding one rule of `mode` with the conditions, tested.
    void Rule(int16 mode, const std::vector<ConditionSpec>& conditions) {
        // Drops the previous working copy first, since the lines below overwrite its name and
        // rules handle.
        EndWorkingCopy();
        RuleSet& set = gRulesBuilder.working;
        // The length byte stands in a literal of its own because a hex escape takes every hex
        // digit that follows: "\x07Default" would swallow "Defa" as well. The 8 bytes are the
        // length 7 and seven letters.
        std::memcpy(set.name,
                    "\x07"
                    "Default",
                    8);
        set.rules = TLWNewHandleClear(sizeof(RuleEntry));
        FillRule(*RuleEntriesOf(set), "Check", mode, kLinkRuleType, conditions);
        gRulesBuilder.testedRule = 0;
    }

    // Plays the module for the two selectors the dialog needs and logs each field request in
    // fAsked. Status and result start at 0, so only the default branch has to report a failure.
    void Answer(ModuleCallBlock* block) {
        auto* result = static_cast<ModuleResultRecord*>(block->args);
        auto* data = static_cast<ModuleDataBlock*>(block->data);
        block->status = 0;
        result->result = 0;
        switch (block->selector) {
        // The count includes the header: 10 records with the header flag set leave 9 to show, and
        // a count of 1 leaves none.
        case 529:
            result->recordCount = fCount;
            result->headerFlag = 1;
            return;
        case 525: {
            const int32 record = data->numbers[1];
            fAsked.push_back(record);
            const std::string value = record == 4 ? "Uppsala" : "Leeds";
            // The value goes back as bare bytes in slot 1 with neither length byte nor terminator,
            // so numbers[0] must carry its size: 7 for "Uppsala", 5 for "Leeds". The fake
            // allocates the block but does not free it.
            Ptr block8 = TLWNewPtr(static_cast<uint32>(value.size()));
            std::memcpy(block8, value.data(), value.size());
            SetModuleSlot(data->slots, 1, block8);
            data->numbers[0] = static_cast<int32>(value.size());
            return;
        }
        default:
            block->status = -1;
        }
    }

    static void Expect(std::vector<DialogAction> actions) {
        host::UIScript::ExpectDialog(kGavelinPluginID, kRulesTestRuleDialogRsrcID, std::move(actions));
    }

    // The last text the result (or performed-actions) widget showed.
    static std::string Shown(WidgetID widget) {
        const std::string id = "widget 0x" + [&] {
            char hex[16];
            std::snprintf(hex, sizeof hex, "%X", widget.Get());
            return std::string(hex);
        }();
        // Each kShow prints every widget again, so the last match is the state at the final show.
        // The text after the ID is returned, such as ' edit-text "1"', or an empty string if the
        // widget was never printed.
        std::string last;
        for (const std::string& event : host::UIScript::Events())
            if (event.find(id) != std::string::npos)
                last = event.substr(event.find(id) + id.size());
        return last;
    }

    // Read when the module is asked, so a test can change it any time before it opens the dialog.
    int32 fCount = 10;
    std::vector<int32> fAsked;
    std::unique_ptr<ScopedFakeModule<1>> fMain;
};

// Opening evaluates record 1 and eight presses of next reach record 9, which makes nine
// evaluations of two requests each. The four beeps are next at 9, the typed 12, the typed 0 and
// previous at 1. None of these adds a request, so the log ends with 10, 10.
TEST_F(TestRule, ShowsRecordsOneToNineAndGivesTheEngineTwoToTen) {
    Rule(1, {{0, {Link("City", kIs, {""})}, {{kNoAction, ""}}}, kDefault});
    std::vector<DialogAction> actions;
    for (int i = 0; i < 8; ++i)
        actions.push_back(Press(kRulesTestNextWidgetID));
    actions.push_back(Press(kRulesTestNextWidgetID)); // at 9: a beep, nothing evaluated
    actions.push_back(Type(kRulesTestRecordWidgetID, "12"));
    actions.push_back(Type(kRulesTestRecordWidgetID, "0"));
    actions.push_back(Press(kRulesTestPreviousWidgetID)); // at 1: a beep
    actions.push_back(kShow);
    actions.push_back(kDone);
    Expect(actions);
    OpenTestRuleDialog();
    // Each evaluation asks for the record's City twice: the engine, then the rendering of its values.
    EXPECT_EQ(fAsked, (std::vector<int32>{2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10}));
    EXPECT_EQ(host::BeepCount(), 4);
    EXPECT_EQ(Shown(kRulesTestRecordWidgetID), " edit-text \"1\"");
    EXPECT_EQ(RuleTrace, nullptr) << "the trace lives while the dialog does";
}

TEST_F(TestRule, WithoutARecordATypedNumberBeepsOnceAndNothingIsEvaluated) {
    fCount = 1;
    Rule(1, {kDefault});
    Expect({Type(kRulesTestRecordWidgetID, "2"), kOK, Press(kRulesTestNextWidgetID),
            Press(kRulesTestPreviousWidgetID), kShow, kDone});
    OpenTestRuleDialog();
    EXPECT_TRUE(fAsked.empty());
    // Opening evaluates record 1, which is out of range (one beep), then the typed 2, OK, next and
    // previous: one beep each.
    EXPECT_EQ(host::BeepCount(), 5);
    EXPECT_EQ(Shown(kRulesTestRecordWidgetID), " edit-text \"0\"");
}

// Record 1 yields "Leeds", so both City conditions are true. Capital [TRUE] marks the one that
// acts, while lower case [true] marks those that hold but come too late. Unticking the data box
// changes only the rendering, from the value to <<City>>; the outcomes stay the same.
TEST_F(TestRule, OnlyTheFirstTrueConditionOfAnIfElseRuleActs) {
    Rule(1, {{0, {Link("City", kIsNotEmpty)}, {{kSetData, "one"}}},
             {0, {Link("City", kIs, {"Leeds"})}, {{kSetData, "two"}}},
             kDefault});
    Expect({kShow, Check(kRulesTestUseDataWidgetID, false), kShow, kDone});
    OpenTestRuleDialog();
    const std::vector<std::string> events = host::UIScript::Events();
    std::vector<std::string> results, performed;
    for (const std::string& event : events) {
        if (event.find("widget 0xE638E") != std::string::npos)
            results.push_back(event.substr(event.find("static-text ") + 12));
        if (event.find("widget 0xE6390") != std::string::npos)
            performed.push_back(event.substr(event.find("static-text ") + 12));
    }
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0], "\"If \\\"Leeds\\\" is not empty , then Set Data to: \\\"one\\\" [TRUE]\\n"
                          "else if \\\"Leeds\\\" is \\\"Leeds\\\", then Set Data to: \\\"two\\\" [true]\\n"
                          "else if Default Condition, then No Action [true]\"");
    EXPECT_EQ(results[1], "\"If <<City>> is not empty , then Set Data to: \\\"one\\\" [TRUE]\\n"
                          "else if <<City>> is \\\"Leeds\\\", then Set Data to: \\\"two\\\" [true]\\n"
                          "else if Default Condition, then No Action [true]\"");
    EXPECT_EQ(performed[0], "\"Set Data to: \\\"one\\\"\"");
    EXPECT_FALSE(gTestUseData);
    EXPECT_EQ(gRulesPrefs.testRuleOption, 0);
}

TEST_F(TestRule, AskingAnswersThroughTheRecordAndItsBoxFlipsTheContextsByte) {
    Rule(0, {{0, {Link("City", kIs, {"Leeds"})}, {{kSetData, "x"}}}, kDefault});
    RuleContextRecord context{};
    // The caller passes both numbers, one apart because of the header: 4 goes to the module and 3
    // is shown.
    context.recordNumber = 4;
    context.shownRecordNumber = 3;
    context.rulesOption = 1;
    RuleAskRecord ask{RuleEntriesOf(gRulesBuilder.working), nullptr, nullptr, nullptr, &context, 7};
    struct Case {
        DialogAction answer;
        int16 expected;
    } cases[] = {{kOK, 1}, {kDone, 0}, {Press(kRulesTestSelectDataWidgetID), -2000}};
    // The same ask record serves all the runs. Each expected answer differs from the one before,
    // so an answer left over from the previous run cannot pass.
    for (const Case& c : cases) {
        Expect({c.answer});
        RunTestRuleDialog(&ask);
        EXPECT_EQ(ask.answer, c.expected);
    }
    Expect({kShow, Check(kRulesTestAskingWidgetID, false), kDone});
    RunTestRuleDialog(&ask);
    EXPECT_EQ(context.rulesOption, 0);
    EXPECT_EQ(Shown(kRulesTestRecordWidgetID), " edit-text \"3\" disabled");
    // Four runs, three in the loop and one after it, with two requests each make the eight
    // entries.
    EXPECT_EQ(fAsked, std::vector<int32>(8, 4)) << "the caller's record, for the engine and the rendering";
}

TEST_F(TestRule, ReopensWhereItClosedAlsoAfterARestart) {
    Rule(1, {kDefault});
    const auto Bounds = [] {
        return std::vector<int32>{gRulesPrefs.testRuleWindow[0], gRulesPrefs.testRuleWindow[1],
                                  gRulesPrefs.testRuleWindow[2], gRulesPrefs.testRuleWindow[3]};
    };
    // No bounds yet: centred on the screen, and those bounds kept.
    Expect({kDone});
    OpenTestRuleDialog();
    // The window is 560 by 470, so centring it on the point (960, 540) gives 680 to 1240 across
    // and 305 to 775 down.
    EXPECT_EQ(Bounds(), (std::vector<int32>{680, 305, 1240, 775}));
    // The first bounds are kept as they are. The second start at 5000, off the screen, so the
    // dialog returns to the centred place and stores that instead.
    for (const std::vector<int32>& bounds :
         {std::vector<int32>{100, 50, 660, 520}, std::vector<int32>{5000, 50, 5560, 520}}) {
        for (int i = 0; i < 4; ++i)
            gRulesPrefs.testRuleWindow[i] = bounds[static_cast<size_t>(i)];
        Expect({kDone});
        OpenTestRuleDialog();
        EXPECT_EQ(Bounds(), bounds[0] == 100 ? bounds : (std::vector<int32>{680, 305, 1240, 775}));
    }
    for (int i = 0; i < 4; ++i)
        gRulesPrefs.testRuleWindow[i] = std::vector<int32>{100, 50, 660, 520}[static_cast<size_t>(i)];
    Expect({kDone});
    OpenTestRuleDialog();
    EndWorkingCopy();
    fMain.reset();
    EndSession();
    // Clearing the record in memory means that the bounds seen after the restart can only have
    // come from what the ended session saved.
    gRulesPrefs = RulesPrefsRecord();
    StartWithGavelin();
    EXPECT_EQ(Bounds(), (std::vector<int32>{100, 50, 660, 520}));
}
} // namespace

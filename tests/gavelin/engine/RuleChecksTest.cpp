// Rule checks and link-name queries as another plug-in asks for them through the rules module
// ('AQMw'): the problems of a rule (2026), the link names it refers to (2035) and the count of link
// names the main plug-in does not know (2012), with a fake main plug-in ('ZidM') that knows City and
// Name.
#include "FakeModule.h"
#include "InProgramGavelin.h"
#include "PascalString.h"
#include "RuleBuilding.h"
#include "engine/RuleActions.h"
#include "engine/RuleStore.h"
#include "modules/ModuleCodeTables.h"
#include "modules/ModuleDispatcher.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {
// Each test swaps its own rules into the first set of the rule store, sends a module call to
// Gavelin and compares what comes back with exact lists or counts. MakeRules reaches that set by
// index while the calls reach it by name, so fSet must carry the name of sets[0], which SetUp
// reads once StartWithGavelin has run. Questions about link names come back during the call to the
// fake installed in SetUp. Outputs are passed by address in a ModuleArgRecord, so the lists and
// counters have to live until the call returns.
constexpr PMIID kValorinModuleIID{0x1B9B08};
constexpr int16 kLinkSource = 1, kRecordSource = 2;
constexpr int16 kIs = 1, kIsEmpty = 5, kIsAnyOf = 11;

// A criterion of the set's rules: its source, operator, link and values.
CriterionSpec Criterion(int16 source, int16 op, const std::string& link, std::vector<std::string> values) {
    // The two zeros open and close no parentheses and the 1 keeps case. The link goes last in the
    // aggregate though it is the third parameter here.
    return CriterionSpec{source, op, std::move(values), 0, 0, 1, link};
}

class RuleChecks : public InProgramGavelin {
protected:
    void SetUp() override {
        StartWithGavelin();
        fMain = std::make_unique<ScopedFakeModule<1>>(kValorinModuleIID, [](ModuleCallBlock* block) {
            auto* result = static_cast<ModuleResultRecord*>(block->args);
            block->status = 0;
            result->result = 0;
            // The args record serves both ways: the name asked about is read from its text field,
            // then the answer goes into result. Asking for "Zip" leaves the status at 0, meaning
            // answered, with a result of -1, meaning not known.
            const std::string name = FromPString(result->text);
            if (block->selector != 526 || (name != "City" && name != "Name"))
                result->result = -1;
        });
        TLWCopyPStringMax(fSet, gRuleSetStore->sets[0].name, 256);
    }
    void TearDown() override {
        // The fake goes before the host fixture is torn down, the reverse of the order in SetUp.
        fMain.reset();
        HostFixture::TearDown();
    }

    // Puts the rules into the first set: each a name, a type and its conditions.
    void MakeRules(const std::vector<std::tuple<std::string, int16, std::vector<ConditionSpec>>>& rules) {
        RuleSet& set = gRuleSetStore->sets[0];
        // The old rules are freed first, as overwriting set.rules would lose the handle to them.
        FreeRuleSet(&set);
        set.rules = TLWNewHandleClear(static_cast<int32>(sizeof(RuleEntry) * rules.size()));
        for (size_t r = 0; r < rules.size(); ++r) {
            const auto& [name, type, conditions] = rules[r];
            // RuleEntriesOf is asked again for each rule, so no pointer into the handle is kept
            // across FillRule. The 1 is the rule's mode.
            FillRule(RuleEntriesOf(set)[r], name, 1, type, conditions);
        }
    }

    // The Default Condition as the store makes it.
    static ConditionSpec Default(std::vector<ActionSpec> actions = {{kActionNone, ""}}) {
        // "Default Condition" stands in the link field and the fake does not know it, so the
        // checks report it and the count of unknown names includes it.
        return {0, {Criterion(kLinkSource, kIs, "Default Condition", {})}, std::move(actions)};
    }

    int32 Call(int32 selector, ModuleArgRecord& args) {
        // The status starts as kModuleNotProcessed, so a call that nobody takes up does not look
        // like an answer.
        ModuleCallBlock block = MakeModuleCallBlock(kModuleNotProcessed, selector, &args, nullptr);
        CallModule(kGavelinModuleCode, nullptr, &block);
        return block.status;
    }

    // "type:code:text" of each problem of the rule checked against `expected`.
    std::vector<std::string> Check(const std::string& rule, int16 expected, int32* status = nullptr) {
        auto list = std::make_unique<RuleProblemList>();
        // Filling with 0x5A makes whatever the call fails to clear show up as non-zero.
        std::memset(list.get(), 0x5A, sizeof *list);
        ModuleArgRecord args;
        ZeroModuleRecord(&args);
        PStr ruleName(rule);
        args.setName = fSet;
        args.ruleName = ruleName;
        args.ruleType = &expected;
        args.actionList1 = list.get();
        const int32 result = Call(kRulesSelCheckRule, args);
        if (status)
            *status = result;
        std::vector<std::string> problems;
        for (int16 i = 0; i < list->count; ++i)
            problems.push_back(std::to_string(list->problems[i].ruleType) + ":" +
                               std::to_string(list->problems[i].code) + ":" + list->problems[i].text);
        // With 33 problems the list is full, and there is no entry after the last one to look at.
        if (list->count < 33) {
            EXPECT_EQ(list->problems[list->count].ruleType, 0) << "the list is zero-filled first";
        }
        return problems;
    }

    static std::vector<std::string> Names(const LinkNameList& list) {
        std::vector<std::string> names;
        for (const RuleLinkName& name : list)
            names.push_back(FromPString(name.name));
        return names;
    }

    PStr fSet;
    std::unique_ptr<ScopedFakeModule<1>> fMain;
};

// Criteria of both conditions are reported before the actions of either. In the first condition
// "Nope" gives -1050 and the empty value -1051, while City is known and kIsEmpty needs no value,
// so that criterion adds nothing. The default's DataFromLink "City" is likewise passed over. The
// leading 2 is the rule's own type, not the type it was checked as.
TEST_F(RuleChecks, ABoxRuleCheckedAsALinkRuleListsEveryProblemInOrder) {
    MakeRules({{"Box",
                kBoxRuleType,
                {{0,
                  {Criterion(kLinkSource, kIs, "Nope", {"x"}), Criterion(kRecordSource, kIsAnyOf, "", {""}),
                   Criterion(kLinkSource, kIsEmpty, "City", {})},
                  {{kActionSetData, ""},
                   {kActionChangeCase, ""},
                   {kActionDataFromLink, "Nope"},
                   {kActionParaStyle, "Missing"},
                   {kActionCharStyle, "Missing"}}},
                 Default({{kActionRunScript, "Tidy"},
                          {kActionParentPage, "A"},
                          {kActionHideLayer, "Art"},
                          {kActionDataFromLink, "City"},
                          {kActionResizeParentPage, "[None]"}})}}});
    int32 status = 1;
    EXPECT_EQ(Check("Box", kLinkRuleType, &status),
              (std::vector<std::string>{"2:-1042:", "2:-1050:Nope", "2:-1051:", "2:-1050:Default Condition",
                                        "2:-1051:", "2:-1061:", "2:-1061:", "2:-1060:Nope", "2:-1066:Missing",
                                        "2:-1065:Missing", "2:-1063:", "2:-1067:A", "2:-1068:Art",
                                        "2:-1067:[None]"}));
    EXPECT_EQ(status, 0);
    // The leading -1042 came from the type mismatch, so with the matching type the list starts at
    // the first criterion.
    EXPECT_EQ(Check("Box", kBoxRuleType).front(), "2:-1050:Nope") << "the right type is no problem";
    // A rule that cannot be found still yields one entry, of type 0, besides the error status.
    EXPECT_EQ(Check("Gone", kBoxRuleType, &status), (std::vector<std::string>{"0:-1041:"}));
    EXPECT_EQ(status, kRulesUndefinedRule);
}

TEST_F(RuleChecks, AListOfFortyProblemsKeepsTheFirstThirtyThree) {
    std::vector<CriterionSpec> unknown;
    // kIsEmpty takes no value, so each criterion gives one problem and not a second one for a
    // missing value. Names L0 to L32 fill the 33 entries; L33 to L39 are dropped.
    for (int i = 0; i < 40; ++i)
        unknown.push_back(Criterion(kLinkSource, kIsEmpty, "L" + std::to_string(i), {}));
    MakeRules({{"Many", kLinkRuleType, {{0, unknown, {}}, Default()}}});
    const std::vector<std::string> problems = Check("Many", kLinkRuleType);
    ASSERT_EQ(problems.size(), 33u);
    EXPECT_EQ(problems.back(), "1:-1050:L32");
}

// City and Name are collected. Left out are the record criterion, the empty link names and "Zip",
// which is the text of a Set Data action and not a link.
TEST_F(RuleChecks, ReferencedLinksLeaveOutTheDefaultConditionsCriteriaButNotItsActions) {
    // Forty characters come back as 31, the longest name an entry holds.
    const std::string longName(40, 'n');
    MakeRules({{"Refs",
                kLinkRuleType,
                {{0,
                  {Criterion(kLinkSource, kIs, "City", {"x"}), Criterion(kRecordSource, kIs, "", {"1"}),
                   Criterion(kLinkSource, kIs, "", {})},
                  {{kActionDataFromLink, "Name"}, {kActionDataFromLink, ""}, {kActionSetData, "Zip"}}},
                 Default({{kActionDataFromLink, longName}})}}});
    LinkNameList criteria, actions;
    ModuleArgRecord args;
    ZeroModuleRecord(&args);
    PStr rule("Refs");
    args.setName = fSet;
    args.ruleName = rule;
    args.resultList1 = &criteria;
    args.resultList2 = &actions;
    EXPECT_EQ(Call(kRulesSelCollectReferencedLinks, args), 0);
    EXPECT_EQ(Names(criteria), (std::vector<std::string>{"City"}));
    EXPECT_EQ(Names(actions), (std::vector<std::string>{"Name", longName.substr(0, 31)}));
    EXPECT_GE(criteria.capacity(), 8u) << "a vector grows to eight names first";
    PStr gone("Gone");
    args.ruleName = gone;
    EXPECT_EQ(Call(kRulesSelCollectReferencedLinks, args), kRulesUndefinedRule);
}

// "Zip" is one and the "Default Condition" criterion of rule Two is the other, which makes 2; City
// is known. The name buffer receives the first of them, "Zip".
TEST_F(RuleChecks, UnknownLinkNamesAreCountedOverEveryRuleAndCondition) {
    MakeRules(
        {{"One",
          kLinkRuleType,
          {{0, {Criterion(kLinkSource, kIs, "Zip", {"x"}), Criterion(kLinkSource, kIs, "City", {"x"})}, {}}}},
         {"Two", kBoxRuleType, {Default()}}});
    int32 count = -1;
    Str255 first;
    ModuleArgRecord args;
    ZeroModuleRecord(&args);
    args.setName = fSet;
    args.count = &count;
    args.nameBuffer = first;
    EXPECT_EQ(Call(kRulesSelCountUnknownLinks, args), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(FromPString(first), "Zip");
    PStr missing("Missing");
    args.setName = missing;
    EXPECT_EQ(Call(kRulesSelCountUnknownLinks, args), kRulesUndefinedSet);
    // The count of 2 from the call before is reset even though the set is not found.
    EXPECT_EQ(count, 0);
}
} // namespace

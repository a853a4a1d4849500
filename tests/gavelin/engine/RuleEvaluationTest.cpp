// Rule evaluation and the link-data actions: the operators, conditions and expressions, the lists
// handed back, and the calls to the main plug-in (a fake 'ZidM') for link data, record numbers and
// references.
#include "engine/RuleEvaluation.h"
#include "FakeModule.h"
#include "InProgramGavelin.h"
#include "PascalString.h"
#include "RuleBuilding.h"
#include "UIScript.h"
#include "engine/GavelinID.h"
#include "engine/GavelinModuleCalls.h"
#include "engine/GavelinServer.h"
#include "engine/RuleActions.h"
#include "engine/RuleDialogs.h"
#include "engine/RuleStore.h"
#include "engine/RulesSupport.h"
#include "engine/SerializedRuleSet.h"
#include "modules/ModuleCodeTables.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"
#include "ui/common/RulesDialogIDs.h"

#include <cctype>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {
// The tests write a rule, evaluate it on a small block of data and compare the data, the status
// and the action lists. Some enter at a single criterion or expression, others at a whole rule,
// and most of the action tests go through RunOn, which finds the rule by the set and rule names in
// fContext. MakeRule therefore has to come before RunOn. The data travels as pointer, length and
// encoding, passed by address because actions may replace the block, so results are read from the
// same variables afterwards. Link data cannot be fetched in the plain fixture;
// RuleEvaluationWithMain adds a fake that supplies it.
constexpr PMIID kValorinModuleIID{0x1B9B08};

// Criterion sources and operators used below.
constexpr int16 kLink = 1, kRecord = 2, kRequest = 5;
constexpr int16 kIs = 1, kStartsWith = 3, kIsEmpty = 5, kIsNotEmpty = 10, kStartsWithAnyOf = 14;

// The blocks carry no terminating zero, so the length decides where the text ends. No block reads
// as the empty string.
std::string DataOf(Ptr data, int32 length) {
    return data ? std::string(data, static_cast<size_t>(length)) : std::string();
}

// The block holds exactly the bytes of the text, without a terminating zero. Whoever receives it
// has to dispose of it.
Ptr NewBlock(const std::string& text) {
    Ptr block = TLWNewPtr(static_cast<uint32>(text.size()));
    std::memcpy(block, text.data(), text.size());
    return block;
}

class RuleEvaluation : public InProgramGavelin {
protected:
    void SetUp() override {
        StartWithGavelin();
        // The store is dereferenced a few lines down, so the set-up must stop here if there is
        // none.
        ASSERT_NE(gRuleSetStore, nullptr);
        host::UIScript::Reset();
        // Module mode and the alert override are globals. With module mode at 0 an undefined link
        // is put to the user instead of ending the rule silently.
        ModuleModeByte = 0;
        AlertOverrideByte = 0;
        ZeroModuleRecord(fContext.get());
        TLWCopyPStringMax(fContext->setName, gRuleSetStore->sets[0].name, 256);
        // "R" in the first set is the rule that MakeRule writes, and RunLinkRule finds it through
        // these two names.
        TLWCopyPStringMax(fContext->ruleName, PStr("R"), 256);
        // Record 3 shows up as "City@3" in link requests and as "Ann#2" in expanded references,
        // which count from 0.
        fContext->recordNumber = 3;
        ZeroModuleRecord(fList1.get());
        ZeroModuleRecord(fList2.get());
    }
    void TearDown() override {
        // An action may have replaced the block, so this frees whichever one fData points at now.
        if (fData)
            TLWDisposePtr(fData);
        // A dialog or alert that was scripted but did not appear fails the test here, as does a
        // recorded failure.
        EXPECT_TRUE(host::UIScript::Failures().empty());
        EXPECT_EQ(host::UIScript::PendingExpectations(), 0);
        // A test may leave module mode at 1, and the global outlives the fixture.
        ModuleModeByte = 0;
        HostFixture::TearDown();
    }

    // The rule "R" of the first set, of `mode`, with the conditions given (the last is the default).
    RuleEntry& MakeRule(int16 mode, const std::vector<ConditionSpec>& conditions) {
        RuleSet& set = gRuleSetStore->sets[0];
        // The rules of the previous call are freed here, so a reference returned by an earlier
        // MakeRule must not be used after this point.
        FreeRuleSet(&set);
        set.rules = TLWNewHandleClear(sizeof(RuleEntry));
        RuleEntry& rule = *RuleEntriesOf(set);
        FillRule(rule, "R", mode, kLinkRuleType, conditions);
        return rule;
    }

    // Runs the link rule on `value` (none: an empty field, as the pulls pass it).
    int16 RunOn(const char* value, int16 encoding = kPlatformData, bool withList2 = true) {
        // The result of the previous run is released before a new block takes its place, so a test
        // can call RunOn repeatedly and read Value after each run.
        if (fData)
            TLWDisposePtr(fData);
        fData = value ? NewBlock(value) : nullptr;
        fLength = value ? static_cast<int32>(std::strlen(value)) : 0;
        fEncoding = encoding;
        int16 mode = 0;
        // The mode is received because the call has a place for it, and is not passed on. With
        // withList2 false the second list is null, which sends link-level actions to the first.
        return RunLinkRule(fContext.get(), &fData, &fLength, &fEncoding, fList1.get(),
                           withList2 ? fList2.get() : nullptr, &mode);
    }

    std::string Value() const { return DataOf(fData, fLength); }

    // Gives "type:status:text" for each listed action, such as "6:0:n/a" for a Set Data action
    // that succeeded.
    static std::vector<std::string> Entries(const RuleActionList& list) {
        std::vector<std::string> entries;
        for (int16 i = 0; i < RuleActionCount(list); ++i)
            entries.push_back(std::to_string(list.actions[i].type) + ":" +
                              std::to_string(list.actions[i].status) + ":" + list.actions[i].text);
        return entries;
    }

    std::unique_ptr<RuleContextRecord> fContext = std::make_unique<RuleContextRecord>();
    // Actions on the data, such as kActionSetData, are listed here; link-level ones, such as
    // kActionSkipLink, go to fList2 when there is one.
    std::unique_ptr<RuleActionList> fList1 = std::make_unique<RuleActionList>();
    std::unique_ptr<RuleActionList> fList2 = std::make_unique<RuleActionList>();
    // Null stands for an empty field. The fixture owns the block, and an action may exchange it
    // for another during a run.
    Ptr fData = nullptr;
    int32 fLength = 0;
    int16 fEncoding = 0;
};

// The operators on the request's data. A case of one value compares as CompareByOperator does; the
// list operators walk their values, any or all of them, each prepared as the data is (case folded unless
// the criterion keeps case).
class RuleOperators : public RuleEvaluation {};

// Operators 25 and 26 compare as numbers and 27 as text: "9" against "10" holds for 25 although
// "9" sorts after "10" as text, and 26 with the value "x" does not hold. Operators 31 to 34
// compare lengths in characters, so the four bytes of UTF-8 "Zo\xC3\xAB" count as 3, or as 4 when
// declared platform data. Numbers outside the operators, here 0, 35 and -1, do not hold even for
// equal texts.
TEST_F(RuleOperators, EachOperatorComparesAsItsNameSays) {
    constexpr uint8 kFold = 0;
    struct Case {
        const char* data;
        int16 op;
        std::vector<std::string> values;
        int16 encoding;
        bool expected;
        // 1 keeps case, so a row has to name kFold to have upper and lower case compare as equal.
        uint8 caseFlag = 1;
    } cases[] = {
        {"abc", 1, {"abc"}, 0, true},
        {"abc", 1, {"ab"}, 0, false},
        {"", 2, {""}, 0, true},
        {"abc", 2, {""}, 0, true},
        {"abc", 3, {"abcd"}, 0, false},
        {"abc", 4, {"bc"}, 0, true},
        {"", 5, {"x"}, 0, true},
        {"abc", 6, {"abd"}, 0, true},
        {"abc", 9, {"bc"}, 0, false},
        {"a", 10, {""}, 0, true},
        {"12.00", 22, {""}, 0, true},
        {"12.50", 22, {""}, 0, false},
        {"12.50", 21, {""}, 0, true},
        {"abc", 21, {""}, 0, false},
        {"abc", 22, {""}, 0, false},
        {"1,234.5", 24, {""}, 0, true},
        {"12,34", 24, {""}, 0, false},
        {"-", 24, {""}, 0, true},
        {"1,234,567", 24, {""}, 0, true},
        {".", 24, {""}, 0, false},
        {"abc", 23, {""}, 0, true},
        {"9", 25, {"10"}, 0, true},
        {"-3", 25, {"-5"}, 0, false},
        {"1.25", 26, {"1.3"}, 0, true},
        {"2", 26, {"x"}, 0, false},
        {"abc", 27, {"abd"}, 0, true},
        {"b", 28, {"abc"}, 0, true},
        {"abcd", 29, {"abc"}, 0, true},
        {"abc", 29, {"abc"}, 0, false},
        {"ab", 30, {"abc"}, 0, true},
        {"Zo\xC3\xAB", 31, {"Zo\xEB"}, 1, true}, // the same three characters, UTF-8 data and platform value
        {"Zo\xC3\xAB", 31, {"Zo\xEB"}, 0, false},
        {"Zo\xC3\xAB", 34, {"3"}, 1, true},
        {"\xC3\xC3", 34, {"2"}, 1, true}, // a byte that starts no character is one
        {"abcd", 32, {"3"}, 0, true},
        {"ab", 33, {"3"}, 0, true},
        {"abc", 0, {"abc"}, 0, false},
        {"abc", 35, {"abc"}, 0, false},
        {"abc", -1, {"abc"}, 0, false},
        {"Zo\xC3\xAB", 1, {"Zo\xEB"}, 1, true},
        {"ABC", 1, {"abc"}, 0, true, kFold},
        {"abc", 27, {"ABD"}, 0, true, kFold},
        // "is any of" against "contains", "starts with" and "ends with" any of, on the same values.
        {"abc", 11, {"x", "abc"}, 0, true},
        {"abc", 11, {"b", "ab", "bc"}, 0, false},
        {"abc", 12, {"x", "b"}, 0, true},
        {"abc", 12, {"x", "y"}, 0, false},
        {"abc", 14, {"x", "ab"}, 0, true},
        {"abc", 14, {"b", "bc"}, 0, false},
        {"abc", 15, {"x", "bc"}, 0, true},
        {"abc", 15, {"b", "ab"}, 0, false},
        // "contains all of" against "contains any of".
        {"abc", 13, {"a", "c"}, 0, true},
        {"abc", 13, {"x", "b"}, 0, false},
        {"abc", 13, {"b", "x"}, 0, false},
        // The negated ones: all items must hold, but for "doesn't contain all of", where one is enough.
        {"abc", 16, {"x", "y"}, 0, true},
        {"abc", 16, {"x", "abc"}, 0, false},
        {"abc", 16, {"abc", "x"}, 0, false},
        {"abc", 17, {"x", "y"}, 0, true},
        {"abc", 17, {"x", "b"}, 0, false},
        {"abc", 18, {"a", "x"}, 0, true},
        {"abc", 18, {"a", "b"}, 0, false},
        {"abc", 19, {"x", "bc"}, 0, true},
        {"abc", 19, {"x", "ab"}, 0, false},
        {"abc", 20, {"x", "ab"}, 0, true},
        {"abc", 20, {"x", "bc"}, 0, false},
        // An empty list holds for no operator, the negated ones included.
        {"abc", 11, {}, 0, false},
        {"abc", 13, {}, 0, false},
        {"abc", 16, {}, 0, false},
        {"abc", 18, {}, 0, false},
        // Case: kept unless folded, in the data and in every item alike.
        {"ABC", 11, {"x", "abc"}, 0, false},
        {"ABC", 11, {"x", "abc"}, 0, true, kFold},
        {"abc", 12, {"x", "B"}, 0, true, kFold},
        {"aBc", 13, {"A", "b"}, 0, true, kFold},
        {"aBc", 13, {"a", "b"}, 0, false},
        {"abc", 16, {"x", "ABC"}, 0, false, kFold},
        {"abc", 16, {"x", "ABC"}, 0, true},
        {"ABC", 19, {"ab"}, 0, false, kFold},
        {"ABC", 20, {"bc"}, 0, true},
        // Items are compared in the data's encoding.
        {"Zo\xC3\xAB", 15, {"x", "o\xEB"}, 1, true},
        {"Zo\xC3\xAB", 20, {"x", "o\xEB"}, 1, false},
    };
    for (const Case& c : cases) {
        std::string values;
        for (const std::string& value : c.values)
            values += " [" + value + "]";
        SCOPED_TRACE(std::string(c.data) + " " + std::to_string(c.op) + values +
                     (c.caseFlag ? "" : " case folded"));
        // CompareByOperator takes one value and no case flag, so rows with a list operator,
        // several values or folded case can be checked through the criterion alone. The others are
        // checked both ways and have to agree.
        if (c.values.size() == 1 && c.caseFlag && !IsListOperator(c.op)) {
            EXPECT_EQ(CompareByOperator(reinterpret_cast<const uint8*>(c.data),
                                        static_cast<int32>(std::strlen(c.data)), c.encoding,
                                        PStr(c.values[0]), c.op),
                      c.expected);
        }
        RuleEntry& rule = MakeRule(0, {{0, {{kRequest, c.op, c.values, 0, 0, c.caseFlag}}, {}}});
        Ptr data = NewBlock(c.data);
        int32 length = static_cast<int32>(std::strlen(c.data));
        // The answer is a number, not a bool. Comparing with exactly 1 or 0 makes an error code
        // fail the row instead of passing as true.
        EXPECT_EQ(
            EvaluateCriterion(ConditionsOf(rule)[0].criteria[0], &data, &length, &c.encoding, fContext.get()),
            c.expected ? 1 : 0);
        TLWDisposePtr(data);
    }
}

// Criteria on the request's data "x": T holds, F does not.
CriterionSpec T(int16 open = 0, int16 close = 0) {
    // open is the number of parentheses opened before this criterion and close the number closed
    // after it. T(2) followed by T(0, 2) therefore reads as ((T and T)).
    return {kRequest, kIsNotEmpty, {}, open, close};
}
CriterionSpec F(int16 open = 0, int16 close = 0) {
    return {kRequest, kIsEmpty, {}, open, close};
}
// Added to the open count, this joins a criterion to what stands before it by "or"; without it the
// two are joined by "and". F(kOr) has an open of 4, and T(kOr + 1, 1) has 5: an "or" and then one
// parenthesis.
constexpr int16 kOr = 4;

// There is no precedence between "and" and "or". T or F gives 1, then "and F" gives 0, where
// binding "and" first would have given 1. A parenthesis still open at the end is closed there: in
// "T or (F and F" the inner part is 0 and the whole is 1. City cannot be fetched in this fixture,
// which is what makes the criterion of the failed-fetch row fail.
TEST_F(RuleEvaluation, ExpressionsRunLeftToRightAndEndWhateverTheirParentheses) {
    struct Case {
        const char* name;
        std::vector<CriterionSpec> criteria;
        int16 expected;
    } cases[] = {
        {"T or F and F: (T or F) and F", {T(), F(kOr), F()}, 0},
        {"(T and F) or T", {T(1), F(0, 1), T(kOr)}, 1},
        {"((T and T))", {T(2), T(0, 2)}, 1},
        {"T or (F and F, left open", {T(), F(kOr + 1), F()}, 1},
        {"T) and F: a stray close counts for nothing", {T(0, 1), F()}, 0},
        {"F or (T)", {F(), T(kOr + 1, 1)}, 1},
        {"(F or T) and (T or F)", {F(1), T(kOr, 1), T(1), F(kOr, 1)}, 1},
        {"one criterion", {T(3, 0)}, 1},
        {"a failed fetch in parentheses is not true",
         {CriterionSpec{kLink, kIsEmpty, {}, 1, 0, 1, "City"}, F(kOr, 1)},
         0},
        {"T and open counts beyond reason", {T(30000), T(0, -5), T(-7, 30000)}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The last condition of a rule is its default, so an empty one follows the condition under
        // test.
        ConditionBlock& condition =
            *ConditionsOf(MakeRule(0, {{kCombineParenthesised, c.criteria, {}}, {0, {}, {}}}));
        Ptr data = NewBlock("x");
        int32 length = 1;
        EXPECT_EQ(EvaluateExpression(condition, &data, &length, nullptr, fContext.get()), c.expected);
        TLWDisposePtr(data);
    }
}

// A failed fetch in the middle of an "and" is passed over and the last T decides, giving "yes". As
// the last criterion it leaves the condition not true, although both criteria before it held, and
// the default writes "no". In an "or" it does not count as true either.
TEST_F(RuleEvaluation, AndAndOrStopWhereTheResultIsKnownAndAFailedFetchDecidesNothing) {
    // This fixture has no main plug-in to fetch City from, so the criterion ends in an error and
    // not in a plain false.
    const CriterionSpec failing{kLink, kIsEmpty, {}, 0, 0, 1, "City"};
    struct Case {
        const char* name;
        int16 combine;
        std::vector<CriterionSpec> criteria;
        const char* value;
    } cases[] = {
        {"T and failed and T", kCombineAnd, {T(), failing, T()}, "yes"},
        {"T and T and failed", kCombineAnd, {T(), T(), failing}, "no"},
        {"F or failed", kCombineOr, {F(), failing}, "no"},
        {"F or T", kCombineOr, {F(), T()}, "yes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Mode 1 stops at the first true condition. In mode 0 the default would act as well and
        // overwrite "yes" with "no".
        MakeRule(1, {{c.combine, c.criteria, {{kActionSetData, "yes"}}}, {0, {}, {{kActionSetData, "no"}}}});
        EXPECT_EQ(RunOn("x"), 0);
        EXPECT_EQ(Value(), c.value);
    }
}

// Conditions one and three hold and the default has no criteria. First-true mode therefore stops
// after "x1", while mode 0 goes through them all and arrives at "x13D".
TEST_F(RuleEvaluation, RuleModesDecideHowManyTrueConditionsActAndTestModeTracesThemAll) {
    const std::vector<ConditionSpec> conditions = {
        {kCombineAnd, {T()}, {{kActionAddSuffix, "1"}}},
        {kCombineAnd, {F()}, {{kActionAddSuffix, "2"}}},
        {kCombineAnd, {T()}, {{kActionAddSuffix, "3"}}},
        {kCombineAnd, {}, {{kActionAddSuffix, "D"}}},
    };
    MakeRule(kRuleModeFirstTrue, conditions);
    EXPECT_EQ(RunOn("x"), 0);
    EXPECT_EQ(Value(), "x1");
    MakeRule(0, conditions);
    EXPECT_EQ(RunOn("x"), 0);
    EXPECT_EQ(Value(), "x13D");
    // A rule of the default condition alone acts on every request.
    MakeRule(kRuleModeFirstTrue, {{kCombineAnd, {}, {{kActionSetData, "always"}}}});
    // With no other condition before it, the default acts even on an empty field.
    EXPECT_EQ(RunOn(nullptr), 0);
    EXPECT_EQ(Value(), "always");

    RuleEntry& rule = MakeRule(kRuleModeFirstTrue, conditions);
    // The runs above left their entries in the list, so it is cleared for the check that a test
    // evaluation lists nothing.
    fList1->count = 0;
    // The trace goes into this global handle, which has to exist before the evaluation. It starts
    // empty and gains one byte for each condition.
    RuleTrace = TLWNewHandle(0);
    Ptr data = NewBlock("x");
    int32 length = 1;
    EXPECT_EQ(EvaluateRule(&rule, &data, &length, nullptr, kEvaluateTest, fContext.get(), fList1.get(),
                           fList2.get()),
              0);
    // The bytes are the outcomes of the four conditions in order. The tracing goes on past the
    // first true one although the rule is in first-true mode. The length of 4 is given because the
    // second byte is a zero, which would otherwise end the string.
    EXPECT_EQ(std::string(*RuleTrace, TLWGetHandleSize(RuleTrace)), std::string("\1\0\1\1", 4));
    EXPECT_EQ(DataOf(data, length), "x") << "nothing is performed";
    EXPECT_EQ(fList1->count, 0);
    TLWDisposeHandle(RuleTrace);
    // The global is cleared along with the handle, or a later evaluation would find a disposed
    // handle in it.
    RuleTrace = nullptr;
    TLWDisposePtr(data);
}

// A stop ends the condition and the rule: actions after it are neither performed nor listed.
// The engine asks before a true condition acts through the test-rule dialog that start-up gave it;
// without one nobody can agree, so the evaluation is cancelled and nothing is performed.
TEST_F(RuleEvaluation, AskingGoesThroughTheDialogStartUpGaveAndIsCancelledWithoutOne) {
    RuleEntry& rule = MakeRule(kRuleModeFirstTrue, {{kCombineAnd, {T()}, {{kActionAddSuffix, "1"}}},
                                                    {kCombineAnd, {}, {{kActionAddSuffix, "D"}}}});
    Ptr data = NewBlock("x");
    int32 length = 1;
    // The dialog opens inside the evaluation, so its answer has to be scripted beforehand. Return
    // agrees to the action, and the data becomes "x1".
    host::UIScript::ExpectDialog(kGavelinPluginID, kRulesTestRuleDialogRsrcID,
                                 {host::DialogAction{host::DialogAction::kReturn}});
    EXPECT_EQ(EvaluateRuleAsking(&rule, &data, &length, nullptr, kEvaluateFull, fContext.get(), fList1.get(),
                                 fList2.get()),
              0);
    EXPECT_EQ(DataOf(data, length), "x1");

    // The dialogs in use until now are returned, so that they can be put back at the end of the
    // test.
    const RuleDialogs* started = UseRuleDialogs(nullptr);
    EXPECT_NE(started, nullptr);
    EXPECT_EQ(EvaluateRuleAsking(&rule, &data, &length, nullptr, kEvaluateFull, fContext.get(), fList1.get(),
                                 fList2.get()),
              kRulesUserAbort);
    // The data is still the result of the first evaluation. Had the suffix been added again it
    // would read "x11".
    EXPECT_EQ(DataOf(data, length), "x1") << "nothing performed";
    // Without this, later evaluations that ask would be cancelled too.
    UseRuleDialogs(started);
    TLWDisposePtr(data);
}

// The empty field becomes "n/a", then the skip ends everything: the prefix after it is not added,
// and the default's "!" is not reached although mode 0 would otherwise let it act.
TEST_F(RuleEvaluation, ASkipEndsTheRuleAndTheListsHoldOnlyTheActionsReached) {
    MakeRule(0, {{kCombineAnd,
                  {{kRequest, kIsEmpty, {}}},
                  {{kActionSetData, "n/a"}, {kActionSkipLink, ""}, {kActionAddPrefix, "x"}}},
                 {kCombineAnd, {}, {{kActionAddSuffix, "!"}}}});
    EXPECT_EQ(RunOn(nullptr), 0) << "an empty field comes as no block, and is empty";
    // The length is asserted first because the comparison reads three bytes of the block.
    ASSERT_EQ(fLength, 3);
    EXPECT_EQ(std::memcmp(fData, "n/a", 3), 0);
    ASSERT_EQ(fList1->count, 1);
    ASSERT_EQ(fList2->count, 1);
    // Starting from a zeroed record and comparing it whole also checks that the status is 0 and
    // that the text is zero-filled after "n/a".
    RuleAction expected1{};
    expected1.type = kActionSetData;
    std::memcpy(expected1.text, "n/a", 3);
    EXPECT_EQ(std::memcmp(&fList1->actions[0], &expected1, sizeof expected1), 0);
    RuleAction expected2{};
    expected2.type = kActionSkipLink;
    EXPECT_EQ(std::memcmp(&fList2->actions[0], &expected2, sizeof expected2), 0);

    // Without a second list the link-level actions go to the first; a null list is not written.
    EXPECT_EQ(RunOn(nullptr, kPlatformData, false), 0);
    // 6 is the Set Data action and 5 the Skip Link action. In a single list they stand in the
    // order they were performed.
    EXPECT_EQ(Entries(*fList1), (std::vector<std::string>{"6:0:n/a", "5:0:"}));
    int16 mode = 0;
    // fData still holds "n/a" from the run before, so the is-empty criterion fails this time. The
    // call has to succeed with neither an encoding nor a list to write to.
    EXPECT_EQ(RunLinkRule(fContext.get(), &fData, &fLength, nullptr, nullptr, nullptr, &mode), 0);
}

TEST_F(RuleEvaluation, TheRequestsDataIsNoneForFramesAndKeepsItsCaseWhenAsked) {
    MakeRule(kRuleModeFirstTrue,
             {{kCombineAnd, {{kRequest, kIsEmpty, {}}}, {{kActionSkipLink, ""}}}, {kCombineAnd, {}, {}}});
    int16 mode = 0;
    // No data at all differs from an empty field: the same is-empty criterion that holds for
    // RunOn(nullptr) does not hold here, so the skip is not listed.
    EXPECT_EQ(RunFrameRule(fContext.get(), nullptr, fList1.get(), fList2.get(), &mode), 0);
    EXPECT_EQ(fList2->count, 0) << "a frame request has no data to be empty";

    // Folded, "ABC" equals "abc" and the action writes "same". With the flag at 1 the two differ,
    // the empty default acts and the data stays as it was.
    for (const uint8 caseFlag : {0, 1}) {
        SCOPED_TRACE(caseFlag);
        CriterionSpec is{kRequest, kIs, {"abc"}};
        is.caseFlag = caseFlag;
        MakeRule(kRuleModeFirstTrue,
                 {{kCombineAnd, {is}, {{kActionSetData, "same"}}}, {kCombineAnd, {}, {}}});
        EXPECT_EQ(RunOn("ABC"), 0);
        EXPECT_EQ(Value(), caseFlag ? "ABC" : "same");
    }
}

// Action texts are kept in the platform encoding and converted to that of the data: \xE9 becomes
// \xC3\xA9 in UTF-8 data and stays a single byte in platform data. Type 19 is not an action the
// engine performs, yet the suffix after it is still added and the rule returns 0.
TEST_F(RuleEvaluation, DataActionsWriteTheDataInItsEncoding) {
    struct Case {
        const char* name;
        std::vector<ActionSpec> actions;
        const char* value;
        int16 encoding;
        const char* expected;
    } cases[] = {
        {"prefix on UTF-8 data",
         {{kActionAddPrefix, "\xC9t\xE9: "}},
         "Zo\xC3\xAB",
         1,
         "\xC3\x89t\xC3\xA9: Zo\xC3\xAB"},
        {"suffix on platform data", {{kActionAddSuffix, " \xE9"}}, "a", 0, "a \xE9"},
        {"set then empty", {{kActionSetData, "x"}, {kActionEmptyData, ""}}, "a", 0, ""},
        {"set, UTF-8", {{kActionSetData, "\xE9"}}, "a", 1, "\xC3\xA9"},
        {"no action", {{kActionNone, ""}}, "a", 0, "a"},
        {"an unnamed type fails alone", {{19, ""}, {kActionAddSuffix, "!"}}, "a", 0, "a!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The one condition is the default and has no criteria, so its actions run whatever the
        // data is.
        MakeRule(kRuleModeFirstTrue, {{kCombineAnd, {}, c.actions}});
        EXPECT_EQ(RunOn(c.value, c.encoding), 0);
        EXPECT_EQ(Value(), c.expected);
    }
    // This reads the rule left by the last row of the table, so the row with type 19 has to stay
    // last.
    EXPECT_EQ(ConditionsOf(*RuleEntriesOf(gRuleSetStore->sets[0]))->actions[0].status, -1015)
        << "the status stays in the rule";
    // With neither a block nor a length to work on, the action reports an error instead of making
    // a block.
    Ptr none = nullptr;
    EXPECT_EQ(AddPrefixToData(&none, nullptr, "x", 1), -1016);
}

// The rule set of the examples' definition, as its hex block: what SerializeRuleSet writes back from
// it byte for byte, with rules that fill an empty street and mark the zips of the UK.
TEST_F(RuleEvaluation, TheExamplesRuleSetIsWhatTheEngineWritesAndDoesWhatTheReadmeSays) {
    std::ifstream file(FixturePath("../../examples/Record Definitions"));
    std::stringstream text;
    text << file.rdbuf();
    const std::string definitions = text.str();
    // The hex digits lie between a tab, a quote and a line break at the start and the closing
    // quote before ruleSetData2 at the end. Skipping two characters passes the tab and the quote.
    const size_t begin = definitions.find("\t\"\n");
    const size_t end = definitions.find("\" ruleSetData2;");
    ASSERT_NE(begin, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    std::vector<char> bytes;
    std::string digits;
    // Line breaks and indentation inside the block are dropped, which leaves a plain run of
    // digits.
    for (size_t i = begin + 2; i < end; ++i)
        if (std::isxdigit(static_cast<unsigned char>(definitions[i])))
            digits += definitions[i];
    // Two digits make one byte, so "1F" becomes 31. The bound i + 1 keeps substr from starting a
    // pair with a single digit left.
    for (size_t i = 0; i + 1 < digits.size(); i += 2)
        bytes.push_back(static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    ASSERT_EQ(LoadRuleSet(PStr("Embedded Definition"), bytes.data(), static_cast<int32>(bytes.size())), 0);
    Ptr written = nullptr;
    int32 length = 0;
    ASSERT_EQ(SerializeRuleSet(&written, &length), 0);
    EXPECT_EQ(std::vector<char>(written, written + length), bytes);
    // SerializeRuleSet hands over a block of its own making, and the caller disposes of it.
    TLWDisposePtr(written);

    // From here on the rules come from the loaded set and not from the first set that SetUp named.
    TLWCopyPStringMax(fContext->setName, PStr("Embedded Definition"), 256);
    struct Case {
        const char* rule;
        const char* value; // none: an empty field
        const char* expected;
    } cases[] = {
        {"Street", nullptr, "Address on request"},
        {"Street", "Lindenweg 4", "Lindenweg 4"},
        {"Zip", "LS1 4AP", "LS1 4AP (UK)"},
        {"Zip", "SW1A 1AA", "SW1A 1AA (UK)"},
        {"Zip", "ls1", "ls1"},
        {"Zip", "40211", "40211"},
    };
    // Street fills in a text when the field is empty and leaves an existing one alone. Zip appends
    // " (UK)" to "LS1 4AP" but leaves "ls1" and "40211" unchanged, and a run in which nothing is
    // changed still returns 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rule) + " " + (c.value ? c.value : "(empty)"));
        TLWCopyPStringMax(fContext->ruleName, PStr(c.rule), 256);
        EXPECT_EQ(RunOn(c.value, kUTF8Data), 0);
        EXPECT_EQ(Value(), c.expected);
    }
}

// The seven bytes are "a", "b", a character of two bytes and one of three, so whole characters end
// at 1, 2, 4 and 7. A limit of 3 falls inside the third character and goes back to 2; a limit of 6
// goes back to 4. Where the text has nothing but continuation bytes there is no boundary to go
// back to, and the limit itself is used.
TEST(RuleTexts, CutsKeepWholeCharacters) {
    const char text[] = "ab\xC3\xA9\xE2\x82\xAC";
    EXPECT_EQ(WholeCharacterPrefix(text, 7, 3), 2);
    EXPECT_EQ(WholeCharacterPrefix(text, 7, 4), 4);
    EXPECT_EQ(WholeCharacterPrefix(text, 7, 6), 4);
    EXPECT_EQ(WholeCharacterPrefix(text, 7, 7), 7);
    EXPECT_EQ(WholeCharacterPrefix("\x80\x80\x80\x80\x80", 5, 3), 3)
        << "no character's bytes are cut bytewise";
}

// The main plug-in as a fake: link data by name (525), record numbers (1293) and references (1275).
class RuleEvaluationWithMain : public RuleEvaluation {
protected:
    // Status and result start at 0, so a case touches them just to refuse. A status other than 0
    // says the selector was not answered, while a result other than 0 says it was answered with an
    // error.
    void Answer(ModuleCallBlock* block) {
        auto* result = static_cast<ModuleResultRecord*>(block->args);
        auto* data = static_cast<ModuleDataBlock*>(block->data);
        block->status = 0;
        result->result = 0;
        switch (block->selector) {
        case 525: {
            // Name and record number are noted as "City@3", which lets a test check what was asked
            // and in which order.
            fAsked.push_back(FromPString(result->text) + "@" + std::to_string(data->numbers[1]));
            const std::string name = FromPString(result->text);
            if (name != "City" && name != "Street") {
                result->result = -6006;
                return;
            }
            const std::string value = name == "City" ? "Leeds" : "1 Long Lane";
            // The block passes to the caller through slot 1, so the fake does not dispose of it.
            SetModuleSlot(data->slots, 1, NewBlock(value));
            // With fOverstate the length claims 100 bytes more than the block has: 111 for the 11
            // bytes of "1 Long Lane".
            data->numbers[0] = static_cast<int32>(value.size()) + (fOverstate ? 100 : 0);
            return;
        }
        // The number is changed in place: a shown record number of 7 comes back as 47.
        case 1293:
            *static_cast<int32*>(GetModuleSlot(data->slots, 1)) += 40;
            return;
        case 1275: {
            // The text is expanded in place as well, with the record number coming in slot 2.
            auto* text = static_cast<PMString*>(GetModuleSlot(data->slots, 1));
            const int32 record = *static_cast<int32*>(GetModuleSlot(data->slots, 2));
            PMString expanded("Ann#", PMString::kNoTranslate);
            expanded.AppendNumber(record);
            const int32 at = text->IndexOfString(PMString("<$Name>", PMString::kNoTranslate));
            // The 7 is the length of "<$Name>". One reference is replaced in a call, which is as
            // many as the tests put into a text.
            if (at >= 0)
                text->Replace(at, 7, expanded);
            return;
        }
        default:
            block->status = -1;
        }
    }

    void SetUp() override {
        RuleEvaluation::SetUp();
        // The handler captures this, so the fake must not outlive the fixture; TearDown therefore
        // removes it before anything else.
        fMain = std::make_unique<ScopedFakeModule<1>>(kValorinModuleIID,
                                                      [this](ModuleCallBlock* block) { Answer(block); });
    }
    void TearDown() override {
        fMain.reset();
        RuleEvaluation::TearDown();
    }

    std::vector<std::string> fAsked;
    // Set by a test to have the fake report a longer length than it sends.
    bool fOverstate = false;
    std::unique_ptr<ScopedFakeModule<1>> fMain;
};

// "Leeds" matches "leeds" because that criterion folds case. The refused link is not taken for an
// empty one, so is-empty fails there. "<$Name>" expands to "Ann#2", which is the data itself, and
// in the list "Bob" fails but "Ann#" is a prefix.
TEST_F(RuleEvaluationWithMain, CriteriaReadLinksRecordNumbersAndExpandedValues) {
    struct Case {
        const char* name;
        CriterionSpec criterion;
        bool holds;
    } cases[] = {
        {"a link's data", {kLink, kIs, {"leeds"}, 0, 0, 0, "City"}, true},
        {"a link the main plug-in refuses", {kLink, kIsEmpty, {}, 0, 0, 1, "Nowhere"}, false},
        {"the mapped record number", {kRecord, kIs, {"47"}}, true},
        {"a reference in the value", {kRequest, kIs, {"<$Name>"}}, true},
        {"a reference in a list value", {kRequest, kStartsWithAnyOf, {"Bob", "Ann#"}}, true},
    };
    // The record criterion works from this number: 7 is mapped to 47. The fixture's recordNumber
    // of 3 would have come back as 43.
    fContext->shownRecordNumber = 7;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeRule(kRuleModeFirstTrue,
                 {{kCombineAnd, {c.criterion}, {{kActionSetData, "held"}}}, {kCombineAnd, {}, {}}});
        EXPECT_EQ(RunOn("Ann#2"), 0);
        EXPECT_EQ(Value() == "held", c.holds);
    }
    // The record and reference rows did not ask for link data, and the two link rows asked once
    // each, for record 3.
    EXPECT_EQ(fAsked, (std::vector<std::string>{"City@3", "Nowhere@3"}));
}

// Answering Yes passes over the failed action and goes on to the suffix, giving "a!". No, or
// module mode without any question, ends the rule with -1060 and leaves the data as it was.
TEST_F(RuleEvaluationWithMain, AnUndefinedLinkIsPutToTheUserUnlessInModuleMode) {
    const std::vector<ActionSpec> actions = {{kActionDataFromLink, "Nowhere"}, {kActionAddSuffix, "!"}};
    struct Case {
        const char* name;
        const char* button; // none: no alert
        uint8 moduleMode;
        int16 status;
        const char* value;
    } cases[] = {
        {"Yes goes on", "Yes", 0, 0, "a!"},
        {"No ends the rule", "No", 0, -1060, "a"},
        {"module mode ends it silently", nullptr, 1, -1060, "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeRule(kRuleModeFirstTrue, {{kCombineAnd, {}, actions}});
        // Set again for each row, as the value of the row before would otherwise stay in force.
        ModuleModeByte = c.moduleMode;
        if (c.button)
            host::UIScript::ExpectAlert("Get Data from Link Name:", c.button);
        EXPECT_EQ(RunOn("a"), c.status);
        EXPECT_EQ(Value(), c.value);
    }
    // A link the main plug-in knows replaces the data, its length held to the block it sent.
    ModuleModeByte = 0;
    // The fake now claims 111 bytes for a block of 11. The value has to come back as the 11 that
    // are there, without reading past the block.
    fOverstate = true;
    MakeRule(kRuleModeFirstTrue, {{kCombineAnd, {}, {{kActionDataFromLink, "Street"}}}});
    EXPECT_EQ(RunOn("a"), 0);
    EXPECT_EQ(Value(), "1 Long Lane");
    // References in a text are expanded with the record counted from 0.
    MakeRule(kRuleModeFirstTrue, {{kCombineAnd, {}, {{kActionSetData, "Dear <$Name>"}}}});
    EXPECT_EQ(RunOn("a"), 0);
    EXPECT_EQ(Value(), "Dear Ann#2");
}

// Without the main plug-in every stub answers as absent and leaves its outputs empty.
TEST_F(RuleEvaluation, StubsAnswerAbsentWithoutTheMainPlugin) {
    // The name starts non-empty, so an empty one afterwards shows that the stub cleared it.
    // Element 0 of a Pascal string is its length.
    PStr name("stale");
    EXPECT_EQ(GetRecordFieldName(0, name), -1);
    EXPECT_EQ(name[0], 0);
    EXPECT_FALSE(IsLinkNameKnown(PStr("City")));
    EXPECT_EQ(GetCurrentRecordDefinitionName(name), kModuleNotAnswered);
    // The 5 has to become 0: an output is cleared even when nobody answers, so a caller does not
    // go on with an old count.
    int32 count = 5;
    EXPECT_EQ(GetRecordCountInfo(&count, nullptr, nullptr), kModuleNotAnswered);
    EXPECT_EQ(count, 0);
    Ptr data = nullptr;
    int32 length = 0;
    EXPECT_EQ(GetLinkDataByName(PStr("City"), 1, nullptr, nullptr, UIDRef(), UIDRef(), &data, &length),
              -1000);
    EXPECT_EQ(data, nullptr);
    // This number is input as well as output. Without a mapping it keeps its value, so the caller
    // carries on with the unmapped record.
    int32 record = 4;
    EXPECT_EQ(MapRecordNumber(&record, nullptr), kModuleNotAnswered);
    EXPECT_EQ(record, 4);
    EXPECT_EQ(FlagRecordEntry(1, 0, nullptr), -1018);
    EXPECT_EQ(RunExternalScript(PStr("x"), IDFile("/nowhere")), -1);
    // Unlike the other stubs here, this one answers true when there is nothing to ask about.
    EXPECT_TRUE(ParentSpreadHasTaggedItems(nullptr));
    EXPECT_EQ(GetDataSourceName(nullptr), -1);
}
} // namespace

// The rows and view texts of the rules builder, byte for byte: criteria in the three combine modes,
// values and lists (also ones whose last string runs past its handle), the 255 cut and the "..." at
// 253, and the beginnings an if/else-if rule gives its rows.
#include "ui/common/RuleRowText.h"
#include "RuleBuilding.h"
#include "RuleStoreFixture.h"
#include "portability/TLWMemory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
constexpr int16 kIs = 1, kIsEmpty = 5, kIsAnyOf = 11, kIsOdd = 21;
constexpr int16 kNoAction = 1, kSetData = 6, kDataFromLink = 7, kSkipLink = 5, kChangeCase = 33;

// In the parenthesised mode `open` gives both the brackets and the joining word, as the cases
// below show: 1 writes "(", 2 writes "((", 4 joins with "or" and 0 joins with "and". A `close` of
// 1 writes ")" after the criterion.
CriterionSpec Link(const std::string& name, int16 op, std::vector<std::string> values, int16 open = 0,
                   int16 close = 0) {
    return CriterionSpec{1, op, std::move(values), open, close, 0, name};
}
const ConditionSpec kDefault{0, {Link("Default Condition", kIs, {})}, {{kNoAction, ""}}};

std::string Text(ConstStringPtr text) {
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

class RuleRows : public RuleStoreFixture {
protected:
    // fRule is not part of the store, so the base class does not free its handles; this has to.
    void TearDown() override {
        FreeRuleEntries(&fRule, 1);
        RuleStoreFixture::TearDown();
    }

    // Leaves fRule filled, and several tests call it for that effect alone before they format
    // single blocks. The rule of the previous call is freed first; on the first call the zeroed
    // fRule has no handles to free.
    std::vector<std::string> Rows(int16 mode, const std::vector<ConditionSpec>& conditions) {
        FreeRuleEntries(&fRule, 1);
        FillRule(fRule, "Check", mode, 1, conditions);
        std::vector<Str255> rows(conditions.size());
        FormatRuleRows(fRule, rows.data(), static_cast<int32>(rows.size()));
        std::vector<std::string> texts;
        for (const Str255& row : rows)
            texts.push_back(Text(row));
        return texts;
    }

    // The condition is followed by the default one, as in a real rule, and its row is the first.
    // Mode 0 makes it begin with "If".
    std::string Row(const ConditionSpec& condition) { return Rows(0, {condition, kDefault})[0]; }

    RuleEntry fRule{};
};

TEST_F(RuleRows, ConditionsRenderAsTheirRows) {
    // Besides the combine modes, the cases fix what missing values look like: an empty list is []
    // for "any of" and "" for "is". Operators that take no value, such as "is odd number (#)",
    // leave out the one they are given. Several actions are joined with "and".
    struct Case {
        ConditionSpec condition;
        const char* row;
    } cases[] = {
        {{kCombineAnd, {Link("Region", kIs, {"North"}), Link("Amount", kIsEmpty, {})}, {{kSetData, "n/a"}}},
         "If <<Region>> is \"North\" and <<Amount>> is empty, then Set Data to: \"n/a\""},
        {{kCombineParenthesised,
          {Link("A", kIs, {"x"}, 1), Link("B", kIsAnyOf, {"1", "2"}, 4, 1)},
          {{kSkipLink, ""}}},
         "If (<<A>> is \"x\" or <<B>> is any of [\"1\",\"2\"]), then Skip Link"},
        {{kCombineOr, {Link("A", kIsAnyOf, {}), Link("B", kIs, {})}, {{kNoAction, ""}}},
         "If <<A>> is any of [] or <<B>> is \"\", then No Action"},
        {{kCombineAnd, {Link("A", kIsOdd, {"ignored"})}, {{kDataFromLink, "City"}, {kChangeCase, "upper"}}},
         "If <<A>> is odd number (#), then Get Data from Link Name: <<City>> and Change Case to: \"upper\""},
        {{kCombineParenthesised,
          {Link("A", kIs, {"1"}, 2), Link("B", kIs, {"2"}, 0, 1), Link("C", kIs, {"3"}, 4, 1)},
          {{kNoAction, ""}}},
         "If ((<<A>> is \"1\" and <<B>> is \"2\") or <<C>> is \"3\"), then No Action"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(Row(c.condition), c.row);
    }
}

TEST_F(RuleRows, TheDefaultConditionShowsItsSourceAloneAndIfElseRulesBeginLaterRowsWithElseIf) {
    const ConditionSpec city{kCombineAnd, {Link("City", kIs, {})}, {{kNoAction, ""}}};
    // The first row begins with "If" even in mode 1, so a rule with nothing but its default
    // condition never starts with "else if".
    EXPECT_EQ(Rows(1, {kDefault}), std::vector<std::string>{"If Default Condition, then No Action"});
    EXPECT_EQ(Rows(1, {city, city, kDefault}),
              (std::vector<std::string>{"If <<City>> is \"\", then No Action",
                                        "else if <<City>> is \"\", then No Action",
                                        "else if Default Condition, then No Action"}));
    EXPECT_EQ(Rows(0, {city, kDefault}), (std::vector<std::string>{"If <<City>> is \"\", then No Action",
                                                                   "If Default Condition, then No Action"}));

    Str255 row;
    // Passing true goes with the default block: its link name is written without << >> and without
    // an operator or value.
    FormatConditionRow(ConditionsOf(fRule)[1], true, row);
    // Only the beginning is exchanged and the rest of the row stays, so rows can change between
    // "If" and "else if" without being formatted again.
    SetConditionRowBeginning(row, true);
    EXPECT_EQ(Text(row), "else if Default Condition, then No Action");
    SetConditionRowBeginning(row, true);
    EXPECT_EQ(Text(row), "else if Default Condition, then No Action") << "a row that has it already stays";
    SetConditionRowBeginning(row, false);
    EXPECT_EQ(Text(row), "If Default Condition, then No Action");
}

TEST_F(RuleRows, LongRowsAreCutAt255AndLongActionTextsEndInDotsAt253) {
    const std::string longValue(300, 'v');
    // The text before the value, up to its opening quote, is 13 characters, so 13 + 250 is already
    // past 255. The row ends after 242 of the v's, and the closing quote and the action are lost
    // without dots.
    const std::string cut =
        Row({kCombineAnd, {Link("A", kIs, {longValue.substr(0, 250)})}, {{kNoAction, ""}}});
    EXPECT_EQ(cut.size(), 255u);
    EXPECT_EQ(cut, ("If <<A>> is \"" + longValue.substr(0, 250) + "\", then No Action").substr(0, 255));

    const std::string dotted =
        Row({kCombineAnd, {Link("A", kIs, {"x"})}, {{kSetData, std::string(400, 'd')}}});
    EXPECT_EQ(dotted.size(), 253u);
    // The text up to the opening quote of the action is 36 characters. With 3 for the dots, 253 -
    // 36 - 3 = 214 d's remain, and the closing quote is dropped.
    EXPECT_EQ(dotted, "If <<A>> is \"x\", then Set Data to: \"" + std::string(253 - 36 - 3, 'd') + "...");

    // A short text that still fits keeps its closing quote.
    EXPECT_EQ(Row({kCombineAnd, {Link("A", kIs, {"x"})}, {{kSetData, "ok"}}}),
              "If <<A>> is \"x\", then Set Data to: \"ok\"");
}

TEST_F(RuleRows, ValueListsAreReadOnlyWithinTheirHandles) {
    ConditionSpec condition{
        kCombineAnd, {Link("A", kIsAnyOf, {"ab", "cd"}), Link("B", kIs, {"xyz"})}, {{kNoAction, ""}}};
    // A value list is a run of Pascal strings in one handle. "ab" takes bytes 0 to 2, so byte 3 is
    // the length of "cd"; the single value "xyz" has its length in byte 0. Both lengths are
    // overwritten below, and the reader has to stop at the end of the handle, which still gives
    // "cd" and "xyz".
    Rows(0, {condition, kDefault});
    // The last string of each list claims more bytes than its handle holds.
    ConditionBlock& block = ConditionsOf(fRule)[0];
    (*block.criteria[0].valueList)[3] = static_cast<char>(200);
    (*block.criteria[1].valueList)[0] = static_cast<char>(250);
    Str255 row;
    FormatConditionRow(block, false, row);
    EXPECT_EQ(Text(row), "If <<A>> is any of [\"ab\",\"cd\"] and <<B>> is \"xyz\", then No Action");

    // A handle of one byte or none gives an empty value.
    TLWSetHandleSize(block.criteria[1].valueList, 1);
    // The pointer is cleared right after the handle is disposed, because the formatter and later
    // TearDown would otherwise use a freed handle.
    TLWDisposeHandle(block.criteria[0].valueList);
    block.criteria[0].valueList = nullptr;
    // The one byte left of the second list is its false length of 250 with no text behind it, so
    // the value comes out empty.
    FormatConditionRow(block, false, row);
    EXPECT_EQ(Text(row), "If <<A>> is any of [] and <<B>> is \"\", then No Action");
}

TEST_F(RuleRows, TheViewTextShowsTheSelectedConditionOrTheWholeRuleWithItsName) {
    const ConditionSpec city{kCombineAnd, {Link("City", kIs, {})}, {{kNoAction, ""}}};
    Rows(1, {city, kDefault});
    PMString whole;
    // The arguments ask for all conditions and for the name. The name is followed by a line with
    // one space, and the conditions keep the "else if" of a mode 1 rule.
    FormatRuleViewText(fRule, true, 0, true, whole);
    EXPECT_EQ(whole.GetPlatformString(),
              "Check\n \nIf <<City>> is \"\"\nthen No Action\nelse if Default Condition\nthen No Action");
    PMString one;
    FormatRuleViewText(fRule, false, 1, false, one);
    // A condition shown alone begins with "If", although it is the second one of an if/else-if
    // rule and its row would read "else if".
    EXPECT_EQ(one.GetPlatformString(), "If Default Condition\nthen No Action");

    const ConditionSpec grouped{
        kCombineParenthesised, {Link("A", kIs, {"1"}, 1), Link("B", kIs, {"2"}, 4, 1)}, {{kSetData, "n"}}};
    // Refills fRule with a rule of mode 0; the text formatted before is a copy and does not change
    // with it.
    Rows(0, {grouped, kDefault});
    PMString parenthesised;
    FormatRuleViewText(fRule, false, 0, false, parenthesised);
    EXPECT_EQ(parenthesised.GetPlatformString(),
              "If (<<A>> is \"1\" or <<B>> is \"2\")\nthen Set Data to: \"n\"");
}
} // namespace

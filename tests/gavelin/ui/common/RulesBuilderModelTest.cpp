// The builder's edits of its working copy: conditions added, copied, deleted and moved around the
// default one, rules made, renamed, saved as and deleted, and the commit to the store; every edit that
// runs out of memory leaves both the working copy and the store as they were.
#include "ui/common/RulesBuilderModel.h"
#include "MemoryServiceControl.h"
#include "RuleBuilding.h"
#include "RuleStoreFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {
constexpr int16 kIs = 1, kNoAction = 1, kSetData = 6;

// Without values the criterion gets an empty value list. All criteria here use the same operator,
// since these tests look at the order and the ownership of blocks and not at their wording.
CriterionSpec Link(const std::string& name, std::vector<std::string> values = {}) {
    return CriterionSpec{1, kIs, std::move(values), 0, 0, 0, name};
}
const ConditionSpec kDefault{0, {Link("Default Condition")}, {{kNoAction, ""}}};

// Reads a Pascal string: the length is in byte 0 and the text follows it.
std::string Name(const uint8* field) {
    return std::string(reinterpret_cast<const char*>(field + 1), field[0]);
}

class RulesBuilderModel : public RuleStoreFixture {
protected:
    void SetUp() override {
        // The base class comes first, because the lines below write into the store.
        RuleStoreFixture::SetUp();
        // Set 0: "Check" (a condition on City that sets data, then the default) and "Other" (box).
        RuleSet& set = gRuleSetStore->sets[0];
        FreeRuleSet(&set);
        set.rules = TLWNewHandleClear(2 * sizeof(RuleEntry));
        FillRule(RuleEntriesOf(set)[0], "Check", 1, kLinkRuleType,
                 {{0, {Link("City", {"Leeds"})}, {{kSetData, "x"}}}, kDefault});
        FillRule(RuleEntriesOf(set)[1], "Other", 0, kBoxRuleType, {kDefault});
        // The set is filled and made current before the working copy is begun, so that the copy
        // starts with the same two rules as the store.
        gCurrentRuleSetIndex = 0;
        ASSERT_EQ(BeginWorkingCopy(), 0);
    }
    void TearDown() override {
        // A failure still armed by a test that stopped early is switched off before anything is
        // released, and the working copy ends while the store still exists.
        host::MemoryServiceControl::FailNthAllocation(0);
        EndWorkingCopy();
        RuleStoreFixture::TearDown();
    }

    // A reference to the global working set, so the edits under test change what the next
    // Describe(Working()) reads.
    static RuleSet& Working() { return gRulesBuilder.working; }

    // "name(type): condition links…" for every shown rule of the set.
    static std::vector<std::string> Describe(const RuleSet& set) {
        // A condition is given by the link of its first criterion and the type of its first
        // action. "Check(1): City/6 Default Condition/1" is a rule of type 1 whose City condition
        // sets data and whose default does nothing.
        std::vector<std::string> rules;
        for (int32 r = 0; r < CountShownRules(set); ++r) {
            const RuleEntry& rule = RuleEntriesOf(set)[r];
            std::string text = Name(rule.name) + "(" + std::to_string(rule.type) + "):";
            for (int32 c = 0; c < CountConditions(rule); ++c) {
                const ConditionBlock& condition = ConditionsOf(rule)[c];
                text += " " + Name(condition.criteria[0].linkName) + "/" +
                        std::to_string(condition.actions[0].type);
            }
            rules.push_back(text);
        }
        return rules;
    }
};

TEST_F(RulesBuilderModel, ConditionsAreAddedCopiedDeletedAndMovedAboveTheDefault) {
    int32 added = -1;
    const uint8 field[] = "\x06Region";
    ASSERT_EQ(AddCondition(Working(), 0, field, &added), 0);
    // The rule had City at 0 and the default at 1. The new condition takes index 1 and pushes the
    // default to 2.
    EXPECT_EQ(added, 1);
    ASSERT_EQ(DuplicateCondition(Working(), 0, 0, &added), 0);
    // The copy goes right above the default, at index 2, and not next to its source at index 0.
    EXPECT_EQ(added, 2);
    EXPECT_EQ(Describe(Working())[0], "Check(1): City/6 Region/1 City/6 Default Condition/1");
    // The copy has value lists of its own.
    const ConditionBlock* conditions = ConditionsOf(RuleEntriesOf(Working())[0]);
    EXPECT_NE(conditions[2].criteria[0].valueList, conditions[0].criteria[0].valueList);

    // The last argument is the index the condition ends up at. With the default at 3, index 2 is
    // the lowest place allowed.
    ASSERT_EQ(MoveCondition(Working(), 0, 0, 2), 0);
    EXPECT_EQ(Describe(Working())[0], "Check(1): Region/1 City/6 City/6 Default Condition/1");
    ASSERT_EQ(MoveCondition(Working(), 0, 2, 0), 0);
    // A move onto its own place succeeds and changes nothing.
    ASSERT_EQ(MoveCondition(Working(), 0, 1, 1), 0);
    EXPECT_EQ(Describe(Working())[0], "Check(1): City/6 Region/1 City/6 Default Condition/1");
    ASSERT_EQ(DeleteCondition(Working(), 0, 1), 0);
    EXPECT_EQ(Describe(Working())[0], "Check(1): City/6 City/6 Default Condition/1");

    // The default condition is never duplicated, deleted or moved, nor anything moved below it.
    EXPECT_NE(DuplicateCondition(Working(), 0, 2, &added), 0);
    EXPECT_NE(DeleteCondition(Working(), 0, 2), 0);
    EXPECT_NE(MoveCondition(Working(), 0, 2, 0), 0);
    EXPECT_NE(MoveCondition(Working(), 0, 0, 2), 0);
    EXPECT_EQ(Describe(Working())[0], "Check(1): City/6 City/6 Default Condition/1");
}

TEST_F(RulesBuilderModel, RulesAreMadeRenamedSavedAsAndDeleted) {
    const uint8 street[] = "\x06Street";
    // The literal is split because C is a hex digit: written in one piece, the escape would run on
    // into the name. "\x06Street" needs no split, as S is not one.
    const uint8 check[] = "\x05"
                          "Check";
    ASSERT_EQ(NewRule(Working(), street, kPageRuleType), 0);
    EXPECT_EQ(Describe(Working()), (std::vector<std::string>{"Street(3): Default Condition/1",
                                                             "Check(1): City/6 Default Condition/1",
                                                             "Other(2): Default Condition/1"}));
    // A new rule onto a name replaces that rule, at the top.
    ASSERT_EQ(NewRule(Working(), check, kBoxRuleType), 0);
    EXPECT_EQ(Describe(Working())[0], "Check(2): Default Condition/1");
    EXPECT_EQ(CountShownRules(Working()), 3);

    // Index 2 is "Other". Renaming brings it to the top, so the delete below, at index 0, removes
    // the rule just renamed.
    ASSERT_EQ(RenameRule(Working(), 2, (const uint8*)"\x04Last"), 0);
    EXPECT_EQ(Describe(Working())[0], "Last(2): Default Condition/1");
    ASSERT_EQ(DeleteRule(Working(), 0), 0);
    EXPECT_EQ(Describe(Working()),
              (std::vector<std::string>{"Check(2): Default Condition/1", "Street(3): Default Condition/1"}));
}

TEST_F(RulesBuilderModel, SaveAsCopiesAndOnlyTheRuleThatChangesTypeLosesItsActions) {
    int32 saved = -1;
    // The copy goes to the top and becomes a box rule, so its City action falls from 6 to 1. The
    // source moves down to index 1 and keeps its 6.
    ASSERT_EQ(SaveRuleAs(Working(), 0,
                         (const uint8*)"\x04"
                                       "Copy",
                         kBoxRuleType, &saved),
              0);
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(Describe(Working()), (std::vector<std::string>{"Copy(2): City/1 Default Condition/1",
                                                             "Check(1): City/6 Default Condition/1",
                                                             "Other(2): Default Condition/1"}));
    ASSERT_EQ(SaveRuleAs(Working(), 1,
                         (const uint8*)"\x05"
                                       "Check",
                         kLinkRuleType, &saved),
              0);
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(Describe(Working())[1], "Check(1): City/6 Default Condition/1") << "its own name and type";
    // Saving under the rule's own name makes no second rule. It changes in place at index 1, and
    // as its type goes from 1 to 3 its own actions are reset.
    ASSERT_EQ(SaveRuleAs(Working(), 1,
                         (const uint8*)"\x05"
                                       "Check",
                         kPageRuleType, &saved),
              0);
    EXPECT_EQ(Describe(Working())[1], "Check(3): City/1 Default Condition/1");
}

TEST_F(RulesBuilderModel, NamesThatCleanToNothingAreRefused) {
    // The three are an empty name, dashes alone, and dashes around a carriage return. All of them
    // are empty once cleaned.
    for (const char* name : {"\x00", "\x02--", "\x03-\r-"}) {
        // Skips the length byte. For the first name this lands on the terminator, so the trace is
        // an empty text.
        SCOPED_TRACE(name + 1);
        const auto* pascal = reinterpret_cast<const uint8*>(name);
        int32 saved = -1;
        EXPECT_NE(NewRule(Working(), pascal, kLinkRuleType), 0);
        EXPECT_NE(RenameRule(Working(), 0, pascal), 0);
        EXPECT_NE(SaveRuleAs(Working(), 0, pascal, kLinkRuleType, &saved), 0);
    }
    // Three refused edits for each name must leave neither an extra rule nor a renamed one.
    EXPECT_EQ(CountShownRules(Working()), 2);
    EXPECT_EQ(Name(RuleEntriesOf(Working())[0].name), "Check");

    // Leading dashes go and so does the carriage return, while the dash between letters stays: 7
    // characters become "Ab-c". The result tells whether the name was changed, so a second call on
    // the cleaned name returns false.
    Str255 typed = "\x07--A\rb-c";
    EXPECT_TRUE(CleanRuleName(typed));
    EXPECT_EQ(Name(typed), "Ab-c");
    EXPECT_FALSE(CleanRuleName(typed));
}

TEST_F(RulesBuilderModel, EditsThatRunOutOfMemoryLeaveBothSetsAsTheyWere) {
    const uint8 field[] = "\x06Region";
    // All the edits work on one working copy, and each starts from what the successful ones before
    // it left there. The commit comes first, while the working copy still equals the store, so its
    // success does not change what the store describes.
    const std::vector<std::pair<std::string, std::function<int16()>>> edits = {
        {"commit", [] { return CommitWorkingCopy(); }},
        {"add", [&] { return AddCondition(Working(), 0, field, nullptr); }},
        {"duplicate", [] { return DuplicateCondition(Working(), 0, 0, nullptr); }},
        {"new", [] { return NewRule(Working(), (const uint8*)"\x03New", kLinkRuleType); }},
        {"save as", [] { return SaveRuleAs(Working(), 0, (const uint8*)"\x03New", kLinkRuleType, nullptr); }},
    };
    for (const auto& edit : edits) {
        SCOPED_TRACE(edit.first);
        // Fail each allocation of the edit in turn until it succeeds.
        for (int32 n = 1;; ++n) {
            const std::vector<std::string> working = Describe(Working());
            const std::vector<std::string> stored = Describe(gRuleSetStore->sets[0]);
            // Comparing the handle as well as the contents shows that a failed commit did not swap
            // in other rules that merely read the same.
            const Handle storedRules = gRuleSetStore->sets[0].rules;
            const int32 blocks = host::MemoryServiceControl::LiveBlocks();
            host::MemoryServiceControl::FailNthAllocation(n);
            const int16 status = edit.second();
            // Switched off right after the edit, so that the checks and the next round start with
            // working memory.
            host::MemoryServiceControl::FailNthAllocation(0);
            if (status == 0)
                break;
            EXPECT_EQ(status, kRulesMemoryFull) << "allocation " << n;
            EXPECT_EQ(Describe(Working()), working);
            EXPECT_EQ(Describe(gRuleSetStore->sets[0]), stored);
            EXPECT_EQ(gRuleSetStore->sets[0].rules, storedRules);
            // The block count must be back where it was: a failed edit has to dispose of the
            // partial copies it made before the allocation that failed.
            EXPECT_EQ(host::MemoryServiceControl::LiveBlocks(), blocks);
            // Ends the test if an edit keeps failing, since the loop has no other bound.
            ASSERT_LT(n, 50);
        }
    }
    // The four edits after the commit did succeed in the working copy, but without another commit
    // the store must still hold the two original rules.
    EXPECT_EQ(
        Describe(gRuleSetStore->sets[0]),
        (std::vector<std::string>{"Check(1): City/6 Default Condition/1", "Other(2): Default Condition/1"}));
}
} // namespace

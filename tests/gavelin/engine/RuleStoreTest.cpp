// The rule-set store: the default set and rule, creating, copying, renaming, deleting and selecting
// sets, lookups by name and by index (another plug-in's -1 included), and copies that fail for want
// of memory.
#include "FakeModule.h"
#include "MemoryServiceControl.h"
#include "RuleStoreFixture.h"
#include "engine/RulesSupport.h"
#include "portability/TLWMemory.h"

#include <cstring>
#include <string>

namespace {
using Strings = std::vector<std::string>;

using RuleStore = RuleStoreFixture;

// Gives the value list as raw bytes, taking the length from the handle size so that zero bytes
// inside the list are kept. A missing handle reads as "(null)" and an empty one as "", so a test
// can tell the two apart.
std::string ValueListBytes(const RuleCriterion& criterion) {
    if (!criterion.valueList)
        return "(null)";
    return std::string(*criterion.valueList, TLWGetHandleSize(criterion.valueList));
}

TEST_F(RuleStore, StartsWithTheSetDefaultHoldingTheDefaultRule) {
    EXPECT_EQ(SetNames(), Strings{"Default"});
    EXPECT_EQ(gCurrentRuleSetIndex, 0);
    // An ASSERT, since RuleAt(0, 0) below needs a rule to refer to.
    ASSERT_EQ(CountRuleEntries(gRuleSetStore->sets[0]), 1);
    const RuleEntry& rule = RuleAt(0, 0);
    // Without the plug-in's string table the name is its key, cut to 31 characters.
    EXPECT_EQ(FromPString(rule.name), std::string("0xE6300kLVTRRulesDefaultRuleNameKey").substr(0, 31));
    EXPECT_EQ(rule.mode, 1);
    EXPECT_EQ(rule.type, 1);
    ASSERT_EQ(CountConditions(rule), 1);
    const ConditionBlock& condition = ConditionsOf(rule)[0];
    EXPECT_EQ(condition.criteriaCount, 1);
    EXPECT_EQ(condition.combineMode, 0);
    EXPECT_EQ(condition.name[0], 0);
    const RuleCriterion& criterion = condition.criteria[0];
    EXPECT_EQ(criterion.source, 1);
    EXPECT_EQ(criterion.op, 1);
    EXPECT_EQ(FromPString(criterion.linkName), "Default Condition");
    EXPECT_EQ(ValueListBytes(criterion), "") << "an empty handle, not none";
    EXPECT_EQ(condition.actionCount, 1);
    EXPECT_EQ(condition.actions[0].type, 1);
    EXPECT_STREQ(condition.actions[0].text, "");
}

TEST_F(RuleStore, HoldsAHundredSetsAndRecreatingOneReplacesItsRules) {
    // The loop starts at 1 because "Default" already holds index 0. "Set i" therefore lands at
    // index i, and 99 creations bring the store to its limit of 100.
    for (int i = 1; i < 100; ++i)
        ASSERT_EQ(CreateRuleSet(PStr("Set " + std::to_string(i))), 0) << i;
    EXPECT_EQ(CreateRuleSet(PStr("One too many")), kRulesTooManySets);
    // The source "Set 1" exists, so it is the new name that needs a free place and gets the
    // refusal.
    EXPECT_EQ(CopyRuleSet(PStr("Set 1"), PStr("One too many")), kRulesTooManySets);
    EXPECT_EQ(gRuleSetStore->count, 100);

    // Three rules in place of one, so that replacing them with the single default rule must lower
    // the number of live blocks.
    GiveRules(5, {"A", "B", "C"});
    const int32 blocks = host::MemoryServiceControl::LiveBlocks();
    EXPECT_EQ(CreateRuleSet(PStr("Set 5")), 0) << "a name in the store is replaced even when it is full";
    EXPECT_EQ(gRuleSetStore->count, 100);
    EXPECT_EQ(CountRuleEntries(gRuleSetStore->sets[5]), 1);
    EXPECT_LT(host::MemoryServiceControl::LiveBlocks(), blocks) << "the old rules were freed";
}

// Renaming onto a name that another set bears removes that other set, and the indexes behind it
// move down by one. Each case starts from the sets A, B, C and D with C current.
TEST_F(RuleStore, RenamesOntoAnotherSetsNameAndOntoItsOwn) {
    struct Case {
        const char* what;
        const char* oldName;
        const char* newName;
        int16 status;
        Strings names;
        int16 currentAfter; // the current set, which was "C" (2)
    };
    // For C to A, the set A at 0 goes, the renamed set slides from 2 to 1 and the current index
    // follows it. For A to D, the set removed is at 3, behind the current one, so 2 stays. For D
    // to C, the current set itself is removed and the index falls back to 0.
    const Case cases[] = {
        {"a free name", "B", "X", 0, {"A", "X", "C", "D"}, 2},
        {"its own name", "B", "B", 0, {"A", "B", "C", "D"}, 2},
        {"a name taken before it", "C", "A", 0, {"B", "A", "D"}, 1},
        {"a name taken after it", "A", "D", 0, {"D", "B", "C"}, 2},
        {"the current set's name", "D", "C", 0, {"A", "B", "C"}, 0},
        {"an unknown set", "Q", "A", kRulesUndefinedSet, {"A", "B", "C", "D"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetRuleStore(PStr("A"), true);
        for (const char* name : {"B", "C", "D"})
            ASSERT_EQ(CreateRuleSet(PStr(name)), 0);
        // The rule "Kept" marks the set about to be renamed, so that it can be told from the one
        // it displaces. The unknown name "Q" has a negative index, and set 0 takes the rule
        // instead.
        GiveRules(FindRuleSetIndex(PStr(c.oldName)) >= 0 ? FindRuleSetIndex(PStr(c.oldName)) : 0, {"Kept"});
        // Set after the store is built, so that the index checked below starts from 2 whatever the
        // setup calls did.
        gCurrentRuleSetIndex = 2;
        EXPECT_EQ(RenameRuleSet(PStr(c.oldName), PStr(c.newName)), c.status);
        EXPECT_EQ(SetNames(), c.names);
        EXPECT_EQ(gCurrentRuleSetIndex, c.currentAfter);
        if (c.status == 0) {
            const int16 renamed = FindRuleSetIndex(PStr(c.newName));
            ASSERT_GE(renamed, 0);
            EXPECT_EQ(FromPString(RuleAt(renamed, 0).name), "Kept") << "the old set itself bears the name";
        }
    }
}

// The current index follows its set when an earlier one goes: with C current at 2, deleting
// "Default" gives 1. Deleting the current set itself puts both the set index and the rule index
// back to 0.
TEST_F(RuleStore, DeletingKeepsTheCurrentSetOnItsSet) {
    EXPECT_EQ(DeleteRuleSet(PStr("Nothing")), kRulesUndefinedSet);
    for (const char* name : {"B", "C"})
        ASSERT_EQ(CreateRuleSet(PStr(name)), 0);
    gCurrentRuleSetIndex = 2;
    // A marker rather than a real rule, as C holds just its default one. It shows whether a
    // deletion keeps the rule index or resets it.
    gCurrentRuleIndex = 3;
    EXPECT_EQ(DeleteRuleSet(PStr("Default")), 0);
    EXPECT_EQ(SetNames(), (Strings{"B", "C"}));
    EXPECT_EQ(gCurrentRuleSetIndex, 1);
    EXPECT_EQ(gCurrentRuleIndex, 3);
    EXPECT_EQ(DeleteRuleSet(PStr("C")), 0);
    EXPECT_EQ(gCurrentRuleSetIndex, 0);
    EXPECT_EQ(gCurrentRuleIndex, 0);
    EXPECT_EQ(DeleteRuleSet(PStr("B")), 0);
    EXPECT_EQ(DeleteRuleSet(PStr("B")), 0) << "an empty store answers 0 without looking";
}

TEST_F(RuleStore, CopiesAreDeepAndAMissingSourceGivesADefaultSet) {
    GiveRules(0, {"First"});
    RuleCriterion& original = ConditionsOf(RuleAt(0, 0))[0].criteria[0];
    SetValueList(original, {"a", "bb"});
    ASSERT_EQ(CopyRuleSet(PStr("Default"), PStr("Copy")), 0);
    const int16 copy = FindRuleSetIndex(PStr("Copy"));
    ASSERT_EQ(copy, 1);
    RuleCriterion& copied = ConditionsOf(RuleAt(copy, 0))[0].criteria[0];
    EXPECT_EQ(FromPString(RuleAt(copy, 0).name), "First");
    // Different handles with equal bytes show a deep copy at both levels, the conditions and the
    // value list inside a criterion.
    EXPECT_NE(RuleAt(copy, 0).conditions, RuleAt(0, 0).conditions);
    EXPECT_NE(copied.valueList, original.valueList);
    EXPECT_EQ(ValueListBytes(copied), ValueListBytes(original));

    // An unknown source is no error for a copy: the call answers 0 and the new set gets the
    // default rule.
    ASSERT_EQ(CopyRuleSet(PStr("Absent"), PStr("Fresh")), 0);
    const int16 fresh = FindRuleSetIndex(PStr("Fresh"));
    ASSERT_EQ(CountRuleEntries(gRuleSetStore->sets[fresh]), 1);
    EXPECT_EQ(FromPString(ConditionsOf(RuleAt(fresh, 0))[0].criteria[0].linkName), "Default Condition");
}

// Fails the first allocation, then the second and so on, until n passes the number the copy needs
// and it succeeds. Every point of failure is thus tried once.
TEST_F(RuleStore, ACopyThatRunsOutOfMemoryLeavesNothing) {
    GiveRules(0, {"A", "B"});
    SetValueList(ConditionsOf(RuleAt(0, 0))[0].criteria[0], {"x"});
    SetValueList(ConditionsOf(RuleAt(0, 1))[0].criteria[0], {"y"});
    // Starts as a failure so that the loop is entered. The limit of 100 ends the loop if the copy
    // never succeeds.
    int16 status = kRulesMemoryFull;
    for (int32 n = 1; status == kRulesMemoryFull && n < 100; ++n) {
        SCOPED_TRACE(n);
        const int32 blocks = host::MemoryServiceControl::LiveBlocks();
        RuleSet copy;
        // Cleared on each pass, so that DuplicateRuleSet never gets a struct with stray pointers.
        std::memset(&copy, 0, sizeof copy);
        host::MemoryServiceControl::FailNthAllocation(n);
        status = DuplicateRuleSet(gRuleSetStore->sets[0], &copy);
        // Disarmed before the checks, since on the last pass the failure has not struck yet and
        // would hit a later allocation.
        host::MemoryServiceControl::FailNthAllocation(0);
        if (status == kRulesMemoryFull) {
            EXPECT_EQ(copy.rules, nullptr);
            EXPECT_EQ(host::MemoryServiceControl::LiveBlocks(), blocks);
        } else {
            // This copy never enters the store, so the test owns it and has to free it.
            FreeRuleSet(&copy);
        }
    }
    EXPECT_EQ(status, 0);
}

TEST_F(RuleStore, IndexesOutsideTheSetsOrRulesAreRefusedWithAnEmptyName) {
    GiveRules(0, {"A", "B"});
    struct Case {
        int32 index;
        int16 setStatus;
        int16 ruleStatus;
        const char* setName;
        const char* ruleName;
    };
    // The same index is used for a set and for a rule. With one set and two rules, 1 is refused as
    // a set but gives "B" as a rule, while 2 is outside both.
    const Case cases[] = {{0, 0, 0, "Default", "A"},
                          {1, kRulesUndefinedSet, 0, "", "B"},
                          {2, kRulesUndefinedSet, kRulesUndefinedRule, "", ""},
                          {-1, kRulesUndefinedSet, kRulesUndefinedRule, "", ""},
                          {-32768, kRulesUndefinedSet, kRulesUndefinedRule, "", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // Filled beforehand, so that an empty name after a refusal must have been written by the
        // call.
        PStr name("stale");
        EXPECT_EQ(GetRuleSetName(name, c.index), c.setStatus);
        EXPECT_EQ(name.Text(), c.setName);
        PStr rule("stale");
        // Unlike the name, the type is left alone on a refusal, so -5 must survive.
        int16 type = -5;
        EXPECT_EQ(GetRuleEntryAt(PStr("Default"), rule, &type, c.index), c.ruleStatus);
        EXPECT_EQ(rule.Text(), c.ruleName);
        EXPECT_EQ(type, c.ruleStatus == 0 ? 1 : -5);
    }
    PStr rule;
    EXPECT_EQ(GetRuleEntryAt(PStr("Absent"), rule, nullptr, 0), kRulesUndefinedSet);
    // Null names and buffers get a status, never a nameless set.
    EXPECT_EQ(CreateRuleSet(nullptr), kRulesUndefinedSet);
    EXPECT_EQ(CopyRuleSet(PStr("Default"), nullptr), kRulesUndefinedSet);
    EXPECT_EQ(RenameRuleSet(PStr("Default"), nullptr), kRulesUndefinedSet);
    EXPECT_EQ(RenameRuleSet(nullptr, PStr("X")), kRulesUndefinedSet);
    EXPECT_EQ(DeleteRuleSet(nullptr), kRulesUndefinedSet);
    // The outputs are optional: with a valid index and no buffer the call still answers 0.
    EXPECT_EQ(GetRuleSetName(nullptr, 0), 0);
    EXPECT_EQ(GetRuleEntryAt(PStr("Default"), nullptr, nullptr, 0), 0);
    EXPECT_EQ(SetNames(), Strings{"Default"});
}

TEST_F(RuleStore, RuleScansStopAtAnEmptyNameAndNamesAreCutTo31Characters) {
    GiveRules(0, {"A", "", "C"});
    RuleEntry found;
    EXPECT_EQ(FindRuleInSet(PStr("Default"), PStr("A"), &found), 0);
    // "C" is in the set but stands behind the empty name, which ends the scan.
    EXPECT_EQ(FindRuleInSet(PStr("Default"), PStr("C"), &found), kRulesUndefinedRule);
    EXPECT_EQ(FindRuleInSet(PStr("Nowhere"), PStr("A"), &found), kRulesUndefinedSet);
    // Without the main plug-in no record definition is current: no set bears the empty name.
    EXPECT_EQ(FindRuleInSet(PStr(""), PStr("A"), &found), kRulesUndefinedSet);

    const std::string longName(40, 'n');
    ASSERT_EQ(CreateRuleSet(PStr(longName)), 0);
    EXPECT_EQ(SetNames().back(), longName.substr(0, 31));
    // The name looked up is cut like the stored one, so 40 and 31 characters both match. The match
    // is on the whole name, not a prefix, so 30 characters find nothing.
    EXPECT_EQ(RuleSetExists(PStr(longName)), 0) << "a set is found by the name it was created under";
    EXPECT_EQ(RuleSetExists(PStr(longName.substr(0, 31))), 0);
    EXPECT_EQ(RuleSetExists(PStr(longName.substr(0, 30))), kRulesUndefinedSet);
}

// The main plug-in as a test module gives it: the current record definition is "People".
void AnswerCurrentDefinition(ModuleCallBlock* block) {
    // Any other selector leaves the block untouched.
    if (block->selector != 528)
        return;
    auto* result = static_cast<ModuleResultRecord*>(block->args);
    // A Pascal string: the length byte 6 and six letters make 7 bytes, without the closing zero of
    // the literal.
    std::memcpy(result->text, "\x06People", 7);
    result->result = 0;
    block->status = 0;
}

// With the fake module answering "People", an empty or null set name leads to that set at index 1.
TEST_F(RuleStore, AnEmptySetNameIsTheCurrentRecordDefinitionsSet) {
    ASSERT_EQ(CreateRuleSet(PStr("People")), 0);
    GiveRules(1, {"Town", "Zip"});
    RuleAt(1, 1).type = kPageRuleType;
    ScopedFakeModule<1> valorin(PMIID(0x1B9B08), &AnswerCurrentDefinition);
    RuleEntry found;
    EXPECT_EQ(FindRuleInSet(PStr(""), PStr("Zip"), &found), 0);
    EXPECT_EQ(FindRuleInSet(nullptr, PStr("Town"), &found), 0);
    PStr name;
    EXPECT_EQ(GetRuleEntryAt(nullptr, name, nullptr, 1), 0);
    EXPECT_EQ(name.Text(), "Zip");
    // GetRuleType is given no set name. "Zip" stands only in "People", and a rule that is not
    // found gives type 0.
    EXPECT_EQ(GetRuleType(PMString("Zip", PMString::kNoTranslate)), kPageRuleType);
    EXPECT_EQ(GetRuleType(PMString("Street", PMString::kNoTranslate)), 0);
}

TEST_F(RuleStore, SelectingCreatesAMissingSetAndFindsTheRule) {
    GiveRules(0, {"A", "B", "C"});
    EXPECT_EQ(SelectRuleSet(PStr("Default"), PStr("C")), 0);
    EXPECT_EQ(gCurrentRuleSetIndex, 0);
    EXPECT_EQ(gCurrentRuleIndex, 2);
    // "New" is created with only the default rule, so "C" is not in it. The call still answers 0
    // and the rule index falls back to 0.
    EXPECT_EQ(SelectRuleSet(PStr("New"), PStr("C")), 0);
    EXPECT_EQ(SetNames(), (Strings{"Default", "New"}));
    EXPECT_EQ(gCurrentRuleSetIndex, 1);
    EXPECT_EQ(gCurrentRuleIndex, 0);
    EXPECT_EQ(SelectRuleSet(PStr("Default"), nullptr), 0);
    EXPECT_EQ(gCurrentRuleIndex, 0);
}

TEST_F(RuleStore, WithoutAStoreEveryOperationAnswersNoStore) {
    FreeAllRuleSets();
    PStr name("Default");
    PStr out;
    RuleEntry rule;
    EXPECT_EQ(CreateRuleSet(name), kRulesNoStore);
    EXPECT_EQ(DeleteRuleSet(name), kRulesNoStore);
    EXPECT_EQ(CopyRuleSet(name, name), kRulesNoStore);
    EXPECT_EQ(RenameRuleSet(name, name), kRulesNoStore);
    EXPECT_EQ(RuleSetExists(name), kRulesNoStore);
    EXPECT_EQ(GetRuleSetName(out, 0), kRulesNoStore);
    EXPECT_EQ(GetRuleEntryAt(name, out, nullptr, 0), kRulesNoStore);
    EXPECT_EQ(SelectRuleSet(name, nullptr), kRulesNoStore);
    EXPECT_EQ(FindRuleInSet(name, name, &rule), kRulesNoStore);
    // Resetting does not bring a store into being; it needs one that exists.
    EXPECT_EQ(ResetRuleStore(name, true), kRulesNoStore);
    // The answer here is a type and not a status, so a missing store reads as 0, like an unknown
    // rule.
    EXPECT_EQ(GetRuleType(PMString("A", PMString::kNoTranslate)), 0);
}

TEST_F(RuleStore, InitFailsWithoutMemoryForTheStore) {
    // The fixture's store has to go first, or the null pointer checked at the end would say
    // nothing about InitRuleStore.
    FreeAllRuleSets();
    host::MemoryServiceControl::FailAllAllocations(true);
    EXPECT_EQ(InitRuleStore(), kRulesNoStore);
    // Switched off right after the call, so that the failure does not reach allocations made
    // later.
    host::MemoryServiceControl::FailAllAllocations(false);
    EXPECT_EQ(gRuleSetStore, nullptr);
}
} // namespace

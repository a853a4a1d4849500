// The records of the rule model: a rule set is a named list of rules, a rule a named, typed list of
// conditions, a condition a list of criteria (tests on data) and of up to five actions. They are held
// in handles of the memory service; the store owns every handle reachable from it.
#pragma once

#include "modules/RulesModuleRecords.h"
#include "portability/TLWTypes.h"

// Names are Pascal strings in fields of these sizes (length byte included).
constexpr int32 kRuleNameFieldSize = 32;      // set, rule and link names: at most 31 characters
constexpr int32 kConditionNameFieldSize = 36; // at most 35 characters
constexpr int16 kMaxCriteria = 100;
constexpr int16 kMaxConditionActions = 5;
constexpr int16 kMaxRuleSets = 100;

// Combine modes of a condition's criteria.
constexpr int16 kCombineAnd = 0;
constexpr int16 kCombineOr = 1;
constexpr int16 kCombineParenthesised = 2;

// An open count of this much or more joins the criterion to the one before by "or".
constexpr int16 kOrJoinOffset = 4;

// Rule statuses of the store and the exchange format.
constexpr int16 kRulesMemoryFull = -108;
constexpr int16 kRulesDamagedRuleSet = -1010; // a serialised set that ends inside a field
constexpr int16 kRulesUndefinedSet = -1007;
constexpr int16 kRulesNoStore = -1008;
constexpr int16 kRulesTooManySets = -1009;
constexpr int16 kRulesUnsupportedVersion = -1024;

struct RuleCriterion {
    int16 source;     // 1 link data, 2 record number, 3 page number, 4 page count, 5 the request's data
    int16 op;         // 0 none, 1 to 34
    int16 openCount;  // "(" before it, plus kOrJoinOffset when joined by "or"
    int16 closeCount; // ")" after it
    uint8 caseFlag;   // 0: ASCII case ignored
    int32 reserved;   // kept and exchanged, never read
    uint8 linkName[kRuleNameFieldSize];
    Handle valueList; // consecutive Pascal strings filling the handle; may be null
};

struct ConditionBlock {
    int16 criteriaCount; // 0 to 100
    int16 combineMode;
    uint8 name[kConditionNameFieldSize];
    RuleCriterion criteria[kMaxCriteria];
    int16 actionCount; // 0 to 5
    RuleAction actions[kMaxConditionActions];
};

struct RuleEntry {
    uint8 name[kRuleNameFieldSize]; // an empty name ends the scans by name
    int16 mode;                     // 1: if / else if / else; otherwise every true condition acts
    int16 type;                     // kLinkRuleType, kBoxRuleType, kPageRuleType
    Handle conditions;              // ConditionBlocks back to back; may be null
};

struct RuleSet {
    uint8 name[kRuleNameFieldSize];
    Handle rules; // RuleEntries back to back; may be null
};

struct RuleSetStore {
    int16 count; // used slots, from the first without gaps
    RuleSet sets[kMaxRuleSets];
};

// Records in a handle: how many its size holds, and the first of them.
int32 CountRuleEntries(const RuleSet& set);
RuleEntry* RuleEntriesOf(const RuleSet& set);
int32 CountConditions(const RuleEntry& rule);
ConditionBlock* ConditionsOf(const RuleEntry& rule);

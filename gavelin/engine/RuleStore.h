// The rule-set store: every rule set the plug-in holds, the current set and rule, and the operations
// that create, copy, rename, delete and look them up. Each returns a rule status (0 or negative); without
// a store (before start-up, after shutdown) every one answers -1008.
//
// Names are compared bytewise and case-sensitively, and stored cut to 31 characters; a name asked for is
// cut the same way, so that a set is found by the name it was created under. A null name is no set's
// (-1007).
#pragma once

#include "PMString.h"
#include "engine/RuleModel.h"

// The store, null before start-up and after shutdown.
extern RuleSetStore* gRuleSetStore;
// The set and rule the rules builder works on.
extern int16 gCurrentRuleSetIndex;
extern int16 gCurrentRuleIndex;

// Allocates the store with the set "Default"; -1008 without memory.
int16 InitRuleStore();
// Frees every set and empties the store; with `create` set, then creates one set named `name` ("Default"
// when null or empty). The current set and rule become 0.
int16 ResetRuleStore(ConstStringPtr name, bool create);
// Frees every set and the store.
void FreeAllRuleSets();

// The index of the first set of that name; -1007 when none.
int16 FindRuleSetIndex(ConstStringPtr name);
// 0 when a set of that name exists, -1007 otherwise.
int16 RuleSetExists(ConstStringPtr name);
// The set's index into `*index` (-1007 when absent) and, with `copy`, a deep copy of it the caller
// frees (FreeRuleSet).
int16 FindRuleSet(ConstStringPtr name, int16* index, RuleSet* copy);
// The name of the set at `index` into the 256-byte buffer, emptied first; -1007 for an index outside
// the sets.
int16 GetRuleSetName(StringPtr name, int32 index);

// A set of one default rule under `name`, replacing a set of that name; -1009 when the name is new and
// 100 sets exist.
int16 CreateRuleSet(ConstStringPtr name);
// A deep copy of the source (one default rule when there is no source) under the destination's name.
int16 CopyRuleSet(ConstStringPtr sourceName, ConstStringPtr destinationName);
// A set that already bears the new name is deleted first; renaming a set to its own name changes
// nothing.
int16 RenameRuleSet(ConstStringPtr oldName, ConstStringPtr newName);
// 0 at once for an empty store; the current set stays on its set, or becomes 0 when it is deleted.
int16 DeleteRuleSet(ConstStringPtr name);
// Puts `set` (whose handles the store then owns) at `index`, freeing the set there, or appends it for a
// negative index (-1009 when 100 sets exist). On failure the caller keeps the set.
int16 StoreRuleSetAt(RuleSet* set, int32 index);

// Makes the set (created when missing) and the rule (null or not found: the first) current and opens
// the rules builder.
int16 SelectRuleSet(ConstStringPtr setName, ConstStringPtr ruleName);

// The rule of that name in the set (null or empty: the current record definition's set), copied
// shallowly into `*rule` when given: its conditions stay the store's. The scan ends at the first rule
// with an empty name. -1007 without the set, -1014 without the rule.
int16 FindRuleInSet(ConstStringPtr setName, ConstStringPtr ruleName, RuleEntry* rule);
int16 FindRuleByName(ConstStringPtr setName, ConstStringPtr ruleName, RuleEntry& rule);
// Name (256-byte buffer, emptied first) and type (or null) of the rule at `index` of the set; -1014 for
// an index outside its rules.
int16 GetRuleEntryAt(ConstStringPtr setName, StringPtr name, int16* type, int32 index);
// The type (1 to 3) of the named rule in the current record definition's set; 0 when not found.
int16 GetRuleType(const PMString& ruleName);

// The default rule: the translated default name, mode 1, type 1 and one default condition.
int16 CreateDefaultRule(RuleEntry* rule);
// One criterion on the link "Default Condition" with an empty value list, and one "No Action".
int16 InitDefaultCondition(ConditionBlock* condition);
// A deep copy; on a memory failure nothing of it is left and the target's rules are null.
int16 DuplicateRuleSet(const RuleSet& source, RuleSet* target);
// Frees every handle of the set and nulls its rules.
void FreeRuleSet(RuleSet* set);
// Frees the value lists and conditions of `count` rules, not the block that holds them.
void FreeRuleEntries(RuleEntry* rules, int32 count);

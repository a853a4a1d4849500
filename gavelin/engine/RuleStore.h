// The rule-set store: every rule set the plug-in holds, the current set and rule, and the operations
// that create, copy, rename, delete and look them up. Each returns a rule status (0 or negative).
#pragma once

#include "portability/TLWTypes.h"

// Allocates the store with the empty set "Default"; -1008 without memory.
int16 InitRuleStore();
// Frees every set and the store.
void FreeAllRuleSets();

// Makes the set (created when missing) and the rule (null: the first) current and opens the rules
// builder.
int16 SelectRuleSet(ConstStringPtr setName, ConstStringPtr ruleName);
int16 CreateRuleSet(ConstStringPtr name);
int16 DeleteRuleSet(ConstStringPtr name);
int16 CopyRuleSet(ConstStringPtr sourceName, ConstStringPtr destinationName);
int16 RenameRuleSet(ConstStringPtr oldName, ConstStringPtr newName);
// 0 when a set of that name exists, -1007 otherwise.
int16 RuleSetExists(ConstStringPtr name);
// The name of the set at `index` into the 256-byte buffer.
int16 GetRuleSetName(StringPtr name, int32 index);
// Name (256-byte buffer) and type (or null) of the rule at `index` of the set; -1014 past the last.
int16 GetRuleEntryAt(ConstStringPtr setName, StringPtr name, int16* type, int32 index);

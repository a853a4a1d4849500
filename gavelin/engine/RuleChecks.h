// Checks of a rule against the current record definition, and the link names rules refer to.
#pragma once

#include "UIDRef.h"
#include "modules/RulesModuleRecords.h"
#include "portability/TLWTypes.h"

// Problem codes CheckRule records besides the action statuses.
constexpr int16 kProblemRuleMissing = -1041;
constexpr int16 kProblemWrongRuleType = -1042;
constexpr int16 kProblemUnknownLink = -1050;
constexpr int16 kProblemMissingValue = -1051;
constexpr int16 kProblemMissingParameter = -1061;
constexpr int16 kProblemScriptUnchecked = -1063;

// The number of link names the set's rules use that the main plug-in does not know, and the first of
// them (256-byte buffer). -1008 without a store, -1007 without the set.
int16 CountUnknownLinkNames(ConstStringPtr setName, int32* count, StringPtr firstName);
// The problems of the rule (empty set name: the current set) into the list, emptied first; at most 33,
// the rest dropped. The lookup's error when the rule is missing (also recorded), else 0.
int16 CheckRule(ConstStringPtr setName, ConstStringPtr ruleName, int16 expectedType,
                RuleProblemList* problems);
// Appends the link names the rule's criteria read (not the Default Condition's) and those its actions
// fetch data from (cut to 31 characters).
int16 CollectReferencedLinkNames(ConstStringPtr setName, ConstStringPtr ruleName, LinkNameList* criteriaLinks,
                                 LinkNameList* actionLinks);

// Whether the front document (without one, the application) has a character or paragraph style of
// that name; its UID into `style` and the number of styles into `count`, each when given.
bool FindCharStyleByName(ConstStringPtr name, UIDRef* style, int32* count);
bool FindParaStyleByName(ConstStringPtr name, UIDRef* style, int32* count);

// Checks of a rule against the current record definition, and the link names rules refer to.
#pragma once

#include "portability/TLWTypes.h"

// The caller's lists: the problems found in a rule, and vectors of 32-byte Pascal link names.
struct RuleProblemList;
struct LinkNameList;

// The number of link names the set's rules use that the current definition does not know, and the
// first of them (256-byte buffer).
int16 CountUnknownLinkNames(ConstStringPtr setName, int32* count, StringPtr firstName);
int16 CheckRule(ConstStringPtr setName, ConstStringPtr ruleName, int16 expectedType,
                RuleProblemList* problems);
int16 CollectReferencedLinkNames(ConstStringPtr setName, ConstStringPtr ruleName, LinkNameList* criteriaLinks,
                                 LinkNameList* actionLinks);

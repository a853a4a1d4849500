// The serialised rule set: the form in which the main plug-in keeps a record definition's rules.
#pragma once

#include "portability/TLWTypes.h"

// The first set of the store in a memory-service block the caller owns afterwards.
int16 SerializeRuleSet(Ptr* buffer, int32* length);
// Replaces the whole store by the set in the buffer; without a buffer, by the empty set "Default".
int16 LoadRuleSet(ConstStringPtr name, Ptr buffer, int32 length);

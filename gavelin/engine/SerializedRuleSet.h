// The serialised rule set: the form in which the main plug-in keeps a record definition's rules, in its
// definitions file and in documents, and hands them over (selectors 2014 and 2015).
//
// A contiguous run of fields without padding: int32 version, then the set's name, int16 rule count and
// every rule (name, int16 mode, type and condition count, then every condition: int16 criteria count and
// combine mode, name, the criteria (int16 source, operator, open and close counts, a case byte, int32
// reserved, link name, int32 value-list length and its bytes), int16 action count and the actions
// (int16 type and status and the text)). Names are Pascal strings. Version 4, the one written, is
// big-endian with NUL-terminated action texts; 0, 1 and 3 are big-endian with Pascal action texts; a
// buffer whose first four bytes are 2 in this machine's order is version 2 in that order throughout.
// The written length has two spare zero bytes for every criterion after the last rule.
#pragma once

#include "portability/TLWTypes.h"

// The version written.
constexpr int32 kSerializedRuleSetVersion = 4;

// The first set of the store in a memory-service block the caller owns afterwards; both outputs are
// reset first. A first set without rules gives 0 with no block.
int16 SerializeRuleSet(Ptr* buffer, int32* length);
// Replaces the whole store by the set in the buffer, named `name` unless that is null or empty. Without
// a buffer or with a length of 0, by one default set of that name ("Default" when none). A version above
// 4 (-1024) or a buffer that ends inside a field or has a negative length (-1010) leaves one default set
// of that name too. Out of memory (-108) leaves the store as it was. Texts and counts beyond what the
// records hold are read whole and cut.
int16 LoadRuleSet(ConstStringPtr name, Ptr buffer, int32 length);

// The link key table of the merge state: the distinct link key numbers of the document in ascending
// order, 0 after the last one (kLinkKeyTableSize slots), and their count. The document-parameters pass
// empties it and the link parameter callbacks add every numeric key they meet.
#pragma once

#include "portability/TLWTypes.h"

// Empties the table.
void ClearLinkKeyTable();
// Inserts the key in order: true when inserted; false for a key already there, a key below 1 (0 ends
// the table) or a full table.
bool AddLinkKeyNumber(int32 key);
// Entry i for 0 <= i < kLinkKeyTableSize, else 0.
int32 GetLinkKeyNumberAt(int32 i);
// *count (when given) = the number of non-zero entries. True when, up to the first 0, some key is
// followed by a key that is not one greater.
bool LinkKeysHaveGaps(int32* count);

/*
 * Keeps distinct link keys sorted in a fixed array of the merge state by inserting each at its
 * place, with zeros filling the unused end. The table is global, so it must be cleared before keys
 * of another document are added.
 */
#include "walkers/callbacks/counting/LinkKeyTable.h"

#include "data/access/MergeState.h"

#include <algorithm>
#include <iterator>

void ClearLinkKeyTable() {
    std::fill(std::begin(gMergeState.linkKeys), std::end(gMergeState.linkKeys), 0);
    gMergeState.linkKeyCount = 0;
}

bool AddLinkKeyNumber(int32 key) {
    // A zero slot ends the table: zero itself can never be a key.
    if (key == 0)
        return false;
    int32* const keys = gMergeState.linkKeys;
    for (int32 i = 0; i < kLinkKeyTableSize; ++i) {
        if (keys[i] == key)
            return false;
        if (keys[i] != 0 && keys[i] < key)
            continue;
        if (keys[i] != 0) {
            // Moving up would push the last key out of a full table.
            if (keys[kLinkKeyTableSize - 1] != 0)
                return false;
            // Adding 5 to 3, 7, 0 stops at index 1, moves 7 up one slot and leaves 3, 5, 7;
            // copying backward keeps the overlapping ranges intact.
            std::copy_backward(keys + i, keys + kLinkKeyTableSize - 1, keys + kLinkKeyTableSize);
        }
        keys[i] = key;
        ++gMergeState.linkKeyCount;
        return true;
    }
    return false;
}

int32 GetLinkKeyNumberAt(int32 i) {
    return i >= 0 && i < kLinkKeyTableSize ? gMergeState.linkKeys[i] : 0;
}

bool LinkKeysHaveGaps(int32* count) {
    const int32* const keys = gMergeState.linkKeys;
    if (count)
        *count = static_cast<int32>(
            std::count_if(keys, keys + kLinkKeyTableSize, [](int32 key) { return key != 0; }));
    // Keys 1, 2, 4 have a gap, while 4, 5, 6 have none, as the start does not matter. The sum is
    // made in 64 bits so the largest int32 cannot overflow.
    for (int32 i = 0; i + 1 < kLinkKeyTableSize && keys[i] != 0; ++i)
        if (keys[i + 1] != 0 && int64(keys[i + 1]) != int64(keys[i]) + 1)
            return true;
    return false;
}

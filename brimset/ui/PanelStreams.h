// The streams of the panel's detail levels and of the actions' tables. A count below 0, or one the
// stream runs out before, reads as an empty table: nothing is allocated from a count read.
#pragma once

#include "PMTypes.h"

#include <utility>
#include <vector>

class IPMStream;

struct DetailLevelState {
    int16 current = 0;
    int16 second = 0;
    // Per level, the widget IDs it shows.
    std::vector<std::vector<int32>> levels;
};

// int16 current level, int32 number of levels, per level int32 count and the int32 IDs, int16 second
// value. Reading replaces `state` (levels empty when the table is damaged).
void XferDetailLevels(IPMStream* stream, DetailLevelState* state);

// int32 number of pairs, then each pair's two int32 values.
void XferInt32Pairs(IPMStream* stream, std::vector<std::pair<int32, int32>>* pairs);

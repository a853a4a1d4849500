// Two parts of the preference record that are used without the rest of it: the entries of a
// substitute-text block and the record range. They live apart so that data access and the record
// ranges need not read the whole record (foundation/prefs/MergePrefsRecord.h, which includes this header).
#pragma once

#include "portability/TLWByteOrder.h"
#include "portability/TLWTypes.h"

// The entries of a substitute-text block, in stored order.
enum SubstituteTextIndex {
    kSubstituteNoData = 0,
    kSubstituteNoMatch = 1,
    kSubstituteBadTag = 2,
    // A missing article in the text block, a missing picture in the picture block.
    kSubstituteMissingItem = 3,
    kSubstituteEndOfFile = 4,
    kSubstituteStackPadding = 5,
    kSubstituteTextCount = 6,
};

// A record range of a merge: one of the recent ranges, or the merge dialog's current one.
struct RecentRecordRange {
    // 1 when the slot holds a range.
    LEInt32 used;
    // From 0 to 0 means all records.
    LEInt32 from;
    LEInt32 to;
    // Every n-th record.
    LEInt32 step;
    // The header option when the range was stored.
    LEInt32 skipFirst;
    // 0 and 1 are described with their step, 3 cut and stack, 4 stack range, 5 stack subset, 6 label
    // Sort.
    LEInt32 mode;
};

TLW_PIN(RecentRecordRange, used, 0, 4);
TLW_PIN(RecentRecordRange, from, 4, 4);
TLW_PIN(RecentRecordRange, to, 8, 4);
TLW_PIN(RecentRecordRange, step, 12, 4);
TLW_PIN(RecentRecordRange, skipFirst, 16, 4);
TLW_PIN(RecentRecordRange, mode, 20, 4);
static_assert(sizeof(RecentRecordRange) == 24, "a record range is 24 bytes");

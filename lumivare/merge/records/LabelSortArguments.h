// The label-sort values another module hands over (selector 611), applied to the document's label-sort
// block: columns, rows, the 1-based start position and the two order options, each only when given.
#pragma once

#include "UIDRef.h"
#include "merge/records/RecordOrder.h"
#include "portability/TLWTypes.h"

// The document's 20-byte label-sort record: the settings, then the merge dialog's label-sort flag and a
// reserved word.
struct LabelSortBlock {
    LabelSortSettings settings;
    LEInt16 labelSortFlag;
    LEInt16 reserved;
};
TLW_PIN(LabelSortBlock, settings, 0, 16);
TLW_PIN(LabelSortBlock, labelSortFlag, 16, 2);
TLW_PIN(LabelSortBlock, reserved, 18, 2);
static_assert(sizeof(LabelSortBlock) == 20, "the document's label-sort record is 20 bytes");

struct LabelSortArguments {
    const UIDRef* document = nullptr;
    const int32* columns = nullptr;
    const int32* rows = nullptr;
    const int32* startPosition = nullptr; // 1-based
    const int16* firstOption = nullptr;
    const int16* secondOption = nullptr;
};

// Copies the values given into the settings: columns to across, rows to down, the start position less
// one to the int32 at +8, the options to the two int16. The second option, or 0 when it is absent.
int16 ApplyLabelSortArguments(LabelSortSettings* settings, const LabelSortArguments& arguments);

// The merge request as the merge dialog's confirmation leaves it, beside the merge state's range and
// its request to open the record definition: whether all records were chosen. The menu entries that
// merge without the dialog put it into the same state (merge/MergeMenu.h); what the confirmation asks
// of document processing is in merge/ProcessState.h.
#pragma once

#include "portability/TLWTypes.h"

struct MergeRequest {
    // The merge dialog's all-records choice: 1 all records, 0 the range in the merge state.
    int16 allRecords = 1;
};

extern MergeRequest gMergeRequest;

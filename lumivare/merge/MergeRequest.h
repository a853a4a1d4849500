// The merge request as the merge dialog's confirmation leaves it, beside the merge state's range and
// its request to open the record definition: whether all records were chosen, and whether the data
// are applied or only reported. The menu entries that merge without the dialog put it into the same
// state (merge/MergeMenu.h).
#pragma once

#include "portability/TLWTypes.h"

struct MergeRequest {
    // The merge dialog's all-records choice: 1 all records, 0 the range in the merge state.
    int16 allRecords = 1;
    // Process-document flags: apply the record's data, write a report, run the batch list.
    uint8 processApplyData = 1;
    uint8 processReport = 0;
    uint8 processBatchList = 0;
};

extern MergeRequest gMergeRequest;

/*
 * Resets the shared record of a prepared output and its working copy, and reports pagesPerSlot.
 */
#include "merge/pages/MergeTables.h"

#include "data/access/MergeState.h"

void ResetOutputPreparation() {
    gMergeTables.outputPrepared = 0;
    gMergeState.workingCopyFile = IDFile();
    gMergeState.workingCopySaved = 0;
}

int32 GetPagesPerSlot(int32* out) {
    if (out)
        *out = gMergeTables.pagesPerSlot;
    return 1;
}

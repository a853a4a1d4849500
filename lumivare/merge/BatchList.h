// What the reports read of the batch processor's list: its items' file names and the item being
// processed. The batch processor owns the list.
#pragma once

#include "portability/TLWTypes.h"

int32 GetBatchItemCount();
// The file name (platform text) of item `index`, 0-based; empty past the end.
void GetBatchItemName(int32 index, StringPtr name);
// The 0-based position of the item being processed; -1 when none is.
int32 GetBatchCurrentIndex();

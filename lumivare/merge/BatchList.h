// What the reports read of the batch processor's list: its items' file names and the item being
// processed. The batch processor owns the list and hands over its readers as the module loads
// (merge/batch/LVTRBatchProcessor.cpp), so they are there before any code runs.
#pragma once

#include "portability/TLWTypes.h"

int32 GetBatchItemCount();
// The file name (platform text) of item `index`, 0-based; empty past the end.
void GetBatchItemName(int32 index, StringPtr name);
// The 0-based position of the item being processed; -1 when none is.
int32 GetBatchCurrentIndex();

// The batch processor's answers to the three questions above.
struct BatchListReaders {
    int32 (*itemCount)();
    void (*itemName)(int32 index, StringPtr name);
    int32 (*currentIndex)();
};
// Makes `readers` (which must outlive every call) the ones the questions above ask.
void UseBatchListReaders(const BatchListReaders* readers);

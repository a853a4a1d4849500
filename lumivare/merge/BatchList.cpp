/*
 * Forwards each question about the batch list to a table of function pointers, which must be set
 * first: no call tests for null.
 */
#include "merge/BatchList.h"

namespace {
const BatchListReaders* gBatchListReaders = nullptr;
} // namespace

int32 GetBatchItemCount() {
    return gBatchListReaders->itemCount();
}

void GetBatchItemName(int32 index, StringPtr name) {
    gBatchListReaders->itemName(index, name);
}

int32 GetBatchCurrentIndex() {
    return gBatchListReaders->currentIndex();
}

void UseBatchListReaders(const BatchListReaders* readers) {
    gBatchListReaders = readers;
}

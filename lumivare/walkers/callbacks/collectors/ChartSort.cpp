/*
 * Copies chart-tag records between memory blocks and a caller's struct, and keeps the two global
 * lists of the sort pass. Both copy helpers take the status of the step before and hand a non-zero
 * one straight back, touching nothing, so a block passed in with such a status is not freed.
 */
#include "walkers/callbacks/collectors/ChartSort.h"

#include "portability/TLWMemory.h"

#include <algorithm>
#include <cstring>

ChartSortLists gChartSortLists;

int16 TakeChartTagRecord(Ptr block, int16 freeBlock, scrivelTagRec* record, int16 status) {
    if (status != 0)
        return status;
    if (!block || !record)
        return 0;
    int16 result = 0;
    if (TLWGetPtrSize(block) == kChartTagRecordSize)
        std::memcpy(record, block, kChartTagRecordSize);
    else
        result = kChartTagBlockSizeErr;
    if (freeBlock)
        TLWDisposePtr(block);
    return result;
}

int16 NewChartTagRecordBlock(const scrivelTagRec* record, Ptr* block, int16 status) {
    if (status != 0)
        return status;
    if (!block)
        return 0;
    *block = nullptr;
    if (!record)
        return 0;
    Ptr made = TLWNewPtr(kChartTagRecordSize);
    if (!made)
        return kChartTagMemoryErr;
    std::memcpy(made, record, kChartTagRecordSize);
    *block = made;
    return 0;
}

void ClearChartSortLists() {
    gChartSortLists.frames.clear();
    gChartSortLists.numbers.clear();
}

void AddChartTagNumber(int32 pageIndex, int32 number) {
    std::vector<ChartTagNumber>& numbers = gChartSortLists.numbers;
    const ChartTagNumber pair{pageIndex, number};
    const auto before = [](const ChartTagNumber& a, const ChartTagNumber& b) {
        return a.pageIndex != b.pageIndex ? a.pageIndex < b.pageIndex : a.number < b.number;
    };
    // With (1, 5) and (2, 3) listed, (1, 7) finds (2, 3) as the first pair not before it and goes
    // in ahead of it; a second (1, 5) finds itself and is dropped.
    const auto at = std::lower_bound(numbers.begin(), numbers.end(), pair, before);
    if (at == numbers.end() || !(*at == pair))
        numbers.insert(at, pair);
}

// Chart tags: the record kept on a chart-tagged frame ('AQMq'), the two helpers that copy it in and out
// of memory blocks, and the two lists of the chart-tag sort pass.
#pragma once

#include "PMString.h"
#include "UIDRef.h"
#include "portability/TLWByteOrder.h"
#include "portability/TLWTypes.h"

#include <vector>

class IDocument;

// The chart-tag record, stored as it lies in memory (machine byte order), exactly 268 bytes.
struct scrivelTagRec {
    int32 builtByPalette; // 1 when the palette built it
    int32 state;          // -1 none, 0 once read
    Str255 tagName;
    int32 popupChoice; // the label position, 0 to 3
};
TLW_PIN(scrivelTagRec, builtByPalette, 0, 4);
TLW_PIN(scrivelTagRec, state, 4, 4);
TLW_PIN(scrivelTagRec, tagName, 8, 256);
TLW_PIN(scrivelTagRec, popupChoice, 264, 4);
constexpr uint32 kChartTagRecordSize = 268;
static_assert(sizeof(scrivelTagRec) == kChartTagRecordSize, "a chart-tag record is 268 bytes");

// A block that does not hold one whole record.
constexpr int16 kChartTagBlockSizeErr = 95;
constexpr int16 kChartTagMemoryErr = 312;

// Copies the record out of a memory-service block and frees the block when freeBlock is set. A
// non-zero incoming status is returned at once; a null block or record gives 0 and changes nothing.
// The block comes from a document: one of any other size than a record is not taken
// (kChartTagBlockSizeErr, *record unchanged, the block still freed when asked).
int16 TakeChartTagRecord(Ptr block, int16 freeBlock, scrivelTagRec* record, int16 status);
// A new memory-service block holding a copy of the record, in *block (null on failure). A non-zero
// incoming status is returned at once; kChartTagMemoryErr when memory runs out.
int16 NewChartTagRecordBlock(const scrivelTagRec* record, Ptr* block, int16 status);

// A chart-tagged frame whose tag names a number, by its page.
struct ChartTagNumber {
    int32 pageIndex;
    int32 number;
    friend bool operator==(const ChartTagNumber& a, const ChartTagNumber& b) {
        return a.pageIndex == b.pageIndex && a.number == b.number;
    }
};

// The sort pass clears both before its walk and reads them afterwards: the untagged chart frames in
// reading order (page, then row, then left to right) and the tag numbers, sorted by page and number.
struct ChartSortLists {
    std::vector<UIDRef> frames;
    std::vector<ChartTagNumber> numbers;
};
extern ChartSortLists gChartSortLists;

void ClearChartSortLists();
// Inserts the pair in its sorted place; a pair already listed is not inserted again.
void AddChartTagNumber(int32 pageIndex, int32 number);

// The chart-tag settings: an effort code and a page list (page names separated by commas).
struct ChartTagSettings {
    Str255 effortCode;
    Str255 pageList;
};
// Remembered after a confirmed prompt; while both are set the prompt is not shown again.
extern ChartTagSettings gChartTagSettings;
// What the settings dialog shows and edits.
extern ChartTagSettings gChartTagDialogFields;

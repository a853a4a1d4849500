// Which data record lands on which page position: label sorting rewrites the active record index
// before the merge; during the merge the page table turns a page into its record number, and in the
// stack modes a label position into the first record of its stack. The keyword links of page-set
// positions, sheet and job-sheet counters ask the same tables. Every query takes a pair index (a page
// of the output document) and reads a missing table or list as empty.
#pragma once

#include "data/access/RecordRanges.h"
#include "portability/TLWByteOrder.h"
#include "portability/TLWTypes.h"

// How labels are cut and stacked: kept in the preference record at 26188 and on documents.
struct LabelSortSettings {
    LEInt32 across;            // labels per row of a sheet
    LEInt32 down;              // rows per sheet
    LEInt32 byRows;            // 0: stacks are cut as columns; non-zero: as rows
    LEInt16 blanksOnLastSheet; // non-zero: the padding blanks go on the last sheet; 0: at the end of the last
                               // strip
    LEInt16 reverse;           // non-zero: sheets in reverse order, each strip read backwards
};
TLW_PIN(LabelSortSettings, across, 0, 4);
TLW_PIN(LabelSortSettings, down, 4, 4);
TLW_PIN(LabelSortSettings, byRows, 8, 4);
TLW_PIN(LabelSortSettings, blanksOnLastSheet, 12, 2);
TLW_PIN(LabelSortSettings, reverse, 14, 2);
static_assert(sizeof(LabelSortSettings) == 16, "the label-sort settings are 16 bytes");

// The preference record's label-sort settings.
LabelSortSettings GetPreferenceLabelSortSettings();

// BuildImpositionOrder's failures; the index and the range are then as they were.
constexpr OSErr kImpositionSettingsErr = -50;      // across or down below 1, or a sheet run beyond int32
constexpr OSErr kImpositionMemoryErr = memFullErr; // a list could not grow

// Rewrites the active record index into sheet order for cut-and-stack labels (the preference
// settings when `settings` is null). An empty index is first filled from the merge range (and the
// range then starts at 1); the padded index becomes the range's last record and the merge's record
// count.
OSErr BuildImpositionOrder(const LabelSortSettings* settings);

// The active record index, or while it is empty the range's positions first - 1 .. last - 1 put into
// `filled`: what record duplication and label sorting expand. False when `filled` cannot grow.
bool ActiveIndexOrRange(RecordNumberList* filled, const RecordNumberList** source);
// Makes `list` (its storage taken over, the list left empty) the active record index; the range is
// then 1 .. its count, as is the merge's record count.
void TakeAsActiveIndex(RecordNumberList* list);

// The record number page n of the output document holds, or -1.
int32 RecordNumberForPageSlot(int32 n);
// The first record of the stack at label position a (1-based), or -1.
int32 FirstRecordOfStack(int32 a);

// Replaces the 1-based list position by the 1-based record number at it. An excluded entry is left
// behind by `step` until one that is not is found, unless *keepExcluded is set (it then answers
// kBlankRecordSlot); running off the list, or a step of 0 on an excluded entry, answers -1. While the
// index is empty the position is its own record number. Returns 0.
int16 MapPositionSkippingExcluded(int32* position, int32 step, const int16* keepExcluded);

// The sheet counters of page n: the copies of the counted pages 0 .. n (a page counts when it is not
// skipped and its slot is not flagged) after the counter's base; the base alone for a page outside
// the tables.
int32 SheetCounterForSlot(int32 n);
int32 JobSheetCounterForSlot(int32 n);
// After an output module processed a chunk: both bases move on by the copies of every counted page,
// so that the counters of the next chunk go on from there.
void AdvanceOutputPageTotals();

// 1 and the number of pages of page n's set that are not skipped; 0 for a page outside the tables.
int32 CountActivePagesInSlot(int32 n, int32* count);
// The place of page n in its set among the pages not skipped (-2 for a skipped page, -1 for a page
// outside the pairs) and its place among all pages of the set; both n without a pair table. Returns 1.
int32 PageSetPositionOfSlot(int32 n, int32* position, int32* pageInSet);

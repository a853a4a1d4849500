/*
 * Reorders the active record index so that labels come out in sequence after the sheets are cut
 * and stacked, and answers which record, sheet number or page position belongs to an entry of the
 * page tables. The reordering runs in fixed steps: the records are taken from the index or the
 * merge range, cells are chosen for the blanks, the list is padded in stack order, then read out
 * sheet by sheet and installed as the new index. The lookups share the page and pair tables and
 * the copies list; AdvanceOutputPageTotals carries their sheet counts over into the running bases.
 */
#include "merge/records/RecordOrder.h"

#include "data/access/MergeState.h"
#include "data/access/RecordRanges.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "merge/pages/MergeTables.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

// Saturates at the int32 limits, so a sum that grows too large stays at the limit instead of
// wrapping to a negative number.
int32 ClampToInt32(int64_t value) {
    return static_cast<int32>(std::min<int64_t>(std::max<int64_t>(value, INT32_MIN), INT32_MAX));
}

// The cells of one run of sheets and where each lies in the stack-ordered list: a strip (a row across
// every sheet when cut by rows, else a column) holds consecutive records, so that the stacks come out
// in order once the sheets are cut.
struct SheetRun {
    int64_t across;
    int64_t down;
    int64_t sheets;
    bool byRows;

    // Position in the stack-ordered list of column x, row y on sheet s. With 3 across, 2 down, 2
    // sheets and cutting by rows, row 0 holds positions 0 to 5 over both sheets and row 1 starts
    // at 6, so sheet 1, column 2, row 1 is 2 + 3 * (1 + 2 * 1) = 11.
    int64_t At(int64_t s, int64_t x, int64_t y) const {
        return byRows ? x + across * (s + sheets * y) : y + down * (s + sheets * x);
    }
};

// The cells the padding blanks take, ascending; at most `blanks` of them. With the blanks off the last
// sheet the candidate cells (the last cell of every strip) may be fewer than the blanks: the padded
// list then ends in blanks.
bool ChooseBlankCells(const SheetRun& run, bool blanksOnLastSheet, int64_t blanks, RecordNumberList* cells) {
    bool grown = true;
    // Testing grown here ends both nested loops as soon as an append fails.
    auto wanted = [&] { return grown && cells->count < blanks; };
    auto take = [&](int64_t position) { grown = AppendRecordNumber(cells, static_cast<int32>(position)); };
    const int64_t last = run.sheets - 1;
    // Takes the last sheet's columns from the right, each from the bottom up. On the 3 by 2 layout
    // with 2 sheets, 10 records leave 2 blanks, which go to positions 11 and 5: the right-hand
    // column of the last sheet.
    if (blanksOnLastSheet && run.byRows) {
        for (int64_t x = run.across - 1; x >= 0 && wanted(); --x)
            for (int64_t y = run.down - 1; y >= 0 && wanted(); --y)
                take(run.At(last, x, y));
    } else if (blanksOnLastSheet) {
        for (int64_t y = run.down - 1; y >= 0 && wanted(); --y)
            for (int64_t x = run.across - 1; x >= 0 && wanted(); --x)
                take(run.At(last, x, y));
    } else if (run.byRows) {
        // Only the bottom row of each sheet is used, from the last sheet backwards. In the same
        // layout the 2 blanks take positions 11 and 10, the tail of the stack-ordered list.
        for (int64_t s = last; s >= 0 && wanted(); --s)
            for (int64_t x = run.across - 1; x >= 0 && wanted(); --x)
                take(run.At(s, x, run.down - 1));
    } else {
        for (int64_t s = last; s >= 0 && wanted(); --s)
            for (int64_t y = run.down - 1; y >= 0 && wanted(); --y)
                take(run.At(s, run.across - 1, y));
    }
    if (!grown)
        return false;
    // Cells are gathered in order of preference, such as 11 before 5, but PadWithBlanks walks them
    // with a single forward cursor and would miss a cell that is out of order.
    int32* entries = RecordNumberListEntries(cells);
    std::sort(entries, entries + cells->count);
    return true;
}

// The records in stack order with the blanks at their cells: `total` entries.
bool PadWithBlanks(const RecordNumberList* records, const RecordNumberList* blankCells, int64_t total,
                   RecordNumberList* padded) {
    const int32* record = RecordNumberListEntries(records);
    const int32* blank = RecordNumberListEntries(blankCells);
    int32 nextRecord = 0;
    int32 nextBlank = 0;
    for (int64_t position = 0; position < total; ++position) {
        // The entry stays blank both at a chosen cell and once the records have run out. With
        // blanks at 5 and 11, records 0 to 4 fill positions 0 to 4 and records 5 to 9 fill
        // positions 6 to 10.
        int32 entry = kBlankRecordSlot;
        if (nextBlank < blankCells->count && blank[nextBlank] == position)
            ++nextBlank;
        else if (nextRecord < records->count)
            entry = record[nextRecord++];
        if (!AppendRecordNumber(padded, entry))
            return false;
    }
    return true;
}

// The padded list read sheet by sheet, each sheet strip by strip.
bool ReadInSheetOrder(const RecordNumberList* padded, const SheetRun& run, bool reverse,
                      RecordNumberList* sheets) {
    const int32* entries = RecordNumberListEntries(padded);
    // Reversal turns round the order of the sheets and of the cells within a strip, while the
    // strips of a sheet keep their order. Records 0 to 9 with blanks at 5 and 11 read 0 1 2 5 6 7,
    // then 3 4 blank 8 9 blank; reversed, they read blank 4 3 blank 9 8, then 2 1 0 7 6 5.
    auto backwardsIf = [reverse](int64_t i, int64_t count) { return reverse ? count - 1 - i : i; };
    for (int64_t si = 0; si < run.sheets; ++si) {
        const int64_t s = backwardsIf(si, run.sheets);
        const int64_t outer = run.byRows ? run.down : run.across;
        const int64_t inner = run.byRows ? run.across : run.down;
        for (int64_t o = 0; o < outer; ++o)
            for (int64_t ii = 0; ii < inner; ++ii) {
                const int64_t i = backwardsIf(ii, inner);
                const int64_t at = run.byRows ? run.At(s, i, o) : run.At(s, o, i);
                if (!AppendRecordNumber(sheets, entries[at]))
                    return false;
            }
    }
    return true;
}

// The counts are compared first, which keeps the element comparison from running past the end of
// the shorter list.
bool SameEntries(const RecordNumberList* a, const RecordNumberList* b) {
    return a->count == b->count &&
           std::equal(RecordNumberListEntries(a), RecordNumberListEntries(a) + a->count,
                      RecordNumberListEntries(b));
}

// The copies a slot prints: its entry of the copies list; a slot past the list prints what the slot
// before it does, so the list's last entry, and 1 before any.
int64_t CopiesOfSlot(int32 slot) {
    const RecordNumberList* copies = &gMergeState.copiesList;
    if (copies->count <= 0 || slot < 0)
        return 1;
    const int32* entries = RecordNumberListEntries(copies);
    return slot < copies->count ? entries[slot] : entries[copies->count - 1];
}

// What a page adds to the sheet counters: nothing when it is skipped or its slot is flagged.
int64_t CountedCopiesOfPair(const RecordPagePair& pair) {
    if (pair.skipFlags != 0)
        return 0;
    const PageTableEntry* entry = GetPageTableEntry(pair.slot);
    if (entry && (entry->pageFlagged & 1))
        return 0;
    return CopiesOfSlot(pair.slot);
}

// The last pair is included, and -1 gives 0, as happens for an empty pair table.
int64_t CountedCopiesThrough(int32 lastPair) {
    int64_t total = 0;
    for (int32 n = 0; n <= lastPair; ++n)
        if (const RecordPagePair* pair = GetRecordPagePair(n))
            total += CountedCopiesOfPair(*pair);
    return total;
}

// Without the page table no slot's flag can be read, so no page is known to count.
int32 SheetCounter(int32 n, int32 base) {
    if (!gMergeTables.pageTable || !GetRecordPagePair(n))
        return base;
    return ClampToInt32(base + CountedCopiesThrough(n));
}

// Covers from up to but not including to, clipped to the pair table; the unchecked dereference in
// the loop relies on that clipping.
int32 CountUnskippedPairs(int64_t from, int64_t to) {
    int32 count = 0;
    for (int64_t n = std::max<int64_t>(from, 0); n < std::min<int64_t>(to, gMergeTables.pairCount); ++n)
        if (GetRecordPagePair(static_cast<int32>(n))->skipFlags == 0)
            ++count;
    return count;
}

} // namespace

LabelSortSettings GetPreferenceLabelSortSettings() {
    LabelSortSettings settings;
    settings.across = gMergePrefs.labelSortAcross;
    settings.down = gMergePrefs.labelSortDown;
    settings.byRows = gMergePrefs.labelSortByRows;
    settings.blanksOnLastSheet = gMergePrefs.labelSortBlanksOnLastSheet;
    settings.reverse = gMergePrefs.labelSortReverse;
    return settings;
}

// The source points either at the active index or at the caller's own list, so that list must
// outlive its use; callers compare the pointer to learn which one they got. The 1-based merge
// range is turned into zero-based ends, so records 3 to 5 become 2 to 4.
bool ActiveIndexOrRange(RecordNumberList* filled, const RecordNumberList** source) {
    if (gActiveRecordList.count > 0) {
        *source = &gActiveRecordList;
        return true;
    }
    const int32 from = std::max(gMergeState.firstRecord, 1) - 1;
    if (AppendRecordNumberRange(filled, from, gMergeState.lastRecord - 1) != kRangeOK)
        return false;
    *source = filled;
    return true;
}

// The range is set from the active list after the move, so it always spans the whole new index.
void TakeAsActiveIndex(RecordNumberList* list) {
    MoveRecordNumberList(list, &gActiveRecordList);
    gMergeState.firstRecord = 1;
    gMergeState.lastRecord = gActiveRecordList.count;
    gMergeState.mergeRecordCount = gActiveRecordList.count;
}

OSErr BuildImpositionOrder(const LabelSortSettings* settings) {
    const LabelSortSettings chosen = settings ? *settings : GetPreferenceLabelSortSettings();
    if (chosen.across < 1 || chosen.down < 1)
        return kImpositionSettingsErr;

    ScopedRecordNumberList filled;
    const RecordNumberList* records = nullptr;
    if (!ActiveIndexOrRange(filled.get(), &records))
        return kImpositionMemoryErr;

    SheetRun run{chosen.across, chosen.down, 0, chosen.byRows != 0};
    const int64_t perSheet = run.across * run.down;
    // Rounds up to whole sheets: 10 records at 6 per sheet give (10 + 5) / 6 = 2 sheets and 12
    // padded cells.
    run.sheets = (records->count + perSheet - 1) / perSheet;
    const int64_t padded = run.sheets * perSheet;
    // Has to come before the cells are chosen, since their positions are stored as int32.
    if (perSheet > INT32_MAX || padded > INT32_MAX)
        return kImpositionSettingsErr;

    ScopedRecordNumberList blankCells, stackOrder, sheetOrder;
    if (!ChooseBlankCells(run, chosen.blanksOnLastSheet != 0, padded - records->count, blankCells.get()) ||
        !PadWithBlanks(records, blankCells.get(), padded, stackOrder.get()) ||
        !ReadInSheetOrder(stackOrder.get(), run, chosen.reverse != 0, sheetOrder.get()))
        return kImpositionMemoryErr;

    // An index that is already in sheet order is kept, and firstRecord with it; a list filled from
    // the merge range is not the active index yet and must be installed even if its order is
    // unchanged.
    if (records == &gActiveRecordList && SameEntries(sheetOrder.get(), &gActiveRecordList)) {
        gMergeState.lastRecord = gActiveRecordList.count;
        gMergeState.mergeRecordCount = gActiveRecordList.count;
        return noErr;
    }
    TakeAsActiveIndex(sheetOrder.get());
    return noErr;
}

// Here n indexes the pair table, and the pair leads to the page entry. With 4 records per slot,
// slot index 2, reserved 1, header offset 1 and cursor 10, the result is 4 * 2 + 1 + 1 + 10 = 20.
// A missing table or entry, or a sum outside int32, gives -1.
int32 RecordNumberForPageSlot(int32 n) {
    if (!gMergeTables.pageTable)
        return -1;
    const RecordPagePair* pair = GetRecordPagePair(n);
    const PageTableEntry* entry = pair ? GetPageTableEntry(pair->slot) : nullptr;
    if (!entry)
        return -1;
    int32 recordsPerSlot = 1;
    GetRecordsPerPage(&recordsPerSlot);
    const int64_t record = static_cast<int64_t>(recordsPerSlot) * entry->slotIndex + entry->reserved +
                           gMergeState.headerOffset + gMergeState.recordCursor;
    return record >= INT32_MIN && record <= INT32_MAX ? static_cast<int32>(record) : -1;
}

int32 FirstRecordOfStack(int32 a) {
    const ImpositionMode mode = gMergeState.impositionMode;
    if (mode == kImposeNUp)
        return a;
    if (mode != kImposeCutAndStack && mode != kImposeStackRange && mode != kImposeStackSubset)
        return -1;
    const int64_t perSheet = gMergeState.recordsPerPage;
    const int64_t length = static_cast<int64_t>(gMergeState.stackEnd) - gMergeState.stackStart;
    if (perSheet < 1 || length < 0 || a < 1)
        return -1;
    // The stack height rounds up: a length of 10 at 4 per sheet gives 3, so stack 3 begins at 3 *
    // 2 + 1 = 7.
    const int64_t stackHeight = (length + perSheet - 1) / perSheet;
    const int64_t record = stackHeight * (a - 1) + 1;
    return record <= INT32_MAX ? static_cast<int32>(record) : -1;
}

// Takes a 1-based index position and replaces it with a 1-based record number, moving by step over
// blank entries. With entries 4, blank, 7, position 2 becomes 8 with step 1 and 5 with step -1. An
// empty index leaves the position as it is, and running off either end gives -1.
int16 MapPositionSkippingExcluded(int32* position, int32 step, const int16* keepExcluded) {
    if (!position)
        return 0;
    const RecordNumberList* index = &gActiveRecordList;
    if (index->count <= 0)
        return 0;
    const int32* entries = RecordNumberListEntries(index);
    int64_t at = static_cast<int64_t>(*position) - 1;
    if (at < 0 || at >= index->count) {
        *position = -1;
        return 0;
    }
    if (entries[at] == kBlankRecordSlot && keepExcluded && *keepExcluded) {
        *position = kBlankRecordSlot;
        return 0;
    }
    // Without a step an excluded entry would be looked at for ever.
    while (entries[at] == kBlankRecordSlot) {
        at += step;
        if (step == 0 || at < 0 || at >= index->count) {
            *position = -1;
            return 0;
        }
    }
    *position = entries[at] + 1;
    return 0;
}

int32 SheetCounterForSlot(int32 n) {
    return SheetCounter(n, gMergeState.sheetCounterBase);
}

int32 JobSheetCounterForSlot(int32 n) {
    return SheetCounter(n, gMergeState.jobSheetCounterBase);
}

// Adds the copies of the whole pair table to both bases, so that the next set of pages numbers on
// from there. It must run once per set, as a second call would count the same pages again.
void AdvanceOutputPageTotals() {
    if (!gMergeTables.pairTable)
        return;
    const int64_t printed = CountedCopiesThrough(gMergeTables.pairCount - 1);
    gMergeState.sheetCounterBase = ClampToInt32(gMergeState.sheetCounterBase + printed);
    gMergeState.jobSheetCounterBase = ClampToInt32(gMergeState.jobSheetCounterBase + printed);
}

int32 CountActivePagesInSlot(int32 n, int32* count) {
    const RecordPagePair* pair = GetRecordPagePair(n);
    if (!pair || !gMergeTables.pageTable)
        return 0;
    // Stepping back by the page's place in its set finds the set's first pair: pair 7 with
    // pageInSet 1 and 3 pages per slot covers pairs 6 to 8.
    const int64_t first = static_cast<int64_t>(n) - pair->pageInSet;
    if (count)
        *count = CountUnskippedPairs(first, first + gMergeTables.pagesPerSlot);
    return 1;
}

// The position is zero-based and counts the unskipped pages before this one in its set: for pair 7
// with pageInSet 2 and pair 5 skipped, only pair 6 counts and the position is 1. A skipped page
// gets -2. A missing pair gets -1 and leaves pageInSet untouched, though the result is still 1.
int32 PageSetPositionOfSlot(int32 n, int32* position, int32* pageInSet) {
    if (!gMergeTables.pairTable) {
        if (position)
            *position = n;
        if (pageInSet)
            *pageInSet = n;
        return 1;
    }
    const RecordPagePair* pair = GetRecordPagePair(n);
    if (!pair) {
        if (position)
            *position = -1;
        return 1;
    }
    if (position)
        *position =
            pair->skipFlags != 0 ? -2 : CountUnskippedPairs(static_cast<int64_t>(n) - pair->pageInSet, n);
    if (pageInSet)
        *pageInSet = pair->pageInSet;
    return 1;
}

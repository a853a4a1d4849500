// Record ranges of a merge: range strings ("1-3,5,9-12", counted from 1) parsed into and formatted
// from record number lists, and the ten recent ranges of the preferences with their descriptions.
#pragma once

#include "PMString.h"
#include "foundation/prefs/MergePrefsParts.h"
#include "portability/TLWTypes.h"

struct MergePrefsRecord;

constexpr int32 kRecordListInlineEntries = 8;
// The most entries a list holds: as many records as an index can number (its section D, whose length
// is an int32, holds 8 bytes a record). A list past every record a source can have would only be cut
// back to the source's records, and a range typed by a user must not ask for gigabytes first.
constexpr int32 kMaxRecordListEntries = 0x7FFFFFFF / 8;
// An entry that stands for a blank slot (padding of n-up and cut-and-stack orders).
constexpr int32 kBlankRecordSlot = -2;

// A growable list of int32 record numbers in merge order. A fresh list uses its inline block; a grown
// one owns a heap block. Zero-initialise (or ClearRecordNumberList after FreeRecordNumberList).
struct RecordNumberList {
    int32 capacity; // of the heap block; the inline block holds kRecordListInlineEntries
    int32 count;
    int32* entries; // null while the inline block is in use
    int32 inlineEntries[kRecordListInlineEntries];
};

// Results of ParseRecordRange and AppendRecordNumberRange.
constexpr int16 kRangeOK = 0;
constexpr int16 kRangeEmpty = 1;
constexpr int16 kRangeInvalidCharacters = 2;
constexpr int16 kRangeIncompleteSequence = 3;
constexpr int16 kRangeOrder = 4;
constexpr int16 kRangeInvalidNumber = 5;
constexpr int16 kRangeDuplicate = 6;
constexpr int16 kRangeNoNumbers = 7;
constexpr int16 kRangeRecordZero = 8;
// The list could not grow: the operation failed rather than going on with a short list.
constexpr int16 kRangeListMemory = 9;

// The entries in use (inline or heap).
int32* RecordNumberListEntries(RecordNumberList* list);
const int32* RecordNumberListEntries(const RecordNumberList* list);
// Frees *to and moves *from into it (a list on its inline block moves with the record, a grown one
// hands its block over); *from is left empty.
void MoveRecordNumberList(RecordNumberList* from, RecordNumberList* to);
// Appends one entry; false (the list unchanged) when the list cannot grow.
bool AppendRecordNumber(RecordNumberList* list, int32 number);
void ClearRecordNumberList(RecordNumberList* list);
// Frees a grown block and empties the list.
void FreeRecordNumberList(RecordNumberList* list);
// A temporary record number list, freed whichever way the routine that holds it leaves.
class ScopedRecordNumberList {
public:
    ScopedRecordNumberList() = default;
    ~ScopedRecordNumberList() { FreeRecordNumberList(&fList); }
    ScopedRecordNumberList(const ScopedRecordNumberList&) = delete;
    ScopedRecordNumberList& operator=(const ScopedRecordNumberList&) = delete;
    RecordNumberList* get() { return &fList; }

private:
    RecordNumberList fList = {};
};

// kRangeOK, kRangeOrder (from below the last entry), kRangeDuplicate (equal to it) or kRangeListMemory;
// the list is unchanged unless the result is kRangeOK.
int16 AppendRecordNumberRange(RecordNumberList* list, int32 from, int32 to);
// Drops entries from the end while they are >= limit; returns how many were dropped.
int32 TruncateRecordList(RecordNumberList* list, int32 limit);

// Parses a range string. With a comma in the text or *forceList set, the list holds the zero-based
// record numbers, *first is 1 and *last the entry count; otherwise the list is emptied and first and
// last are the range's own (one-based) numbers. A non-zero result shows its error alert. `list` and
// `forceList` may be null. With the data's `recordCount` known (above 0), every part is cut to the last
// record and a part that starts beyond it lists nothing; otherwise kMaxRecordListEntries bounds a list.
int16 ParseRecordRange(const PMString& text, int32* first, int32* last, RecordNumberList* list,
                       const uint8* forceList, int32 recordCount = 0);
// Appends the list as a range string; an empty list appends nothing.
void FormatRecordNumberList(const RecordNumberList* list, PMString& text);
// The current merge's range as the user gave it: the range string when the merge uses one, else its
// first record, "-" and its last record.
void GetRecordRangeText(PMString& text);
// Whether the text is a valid range and, while no record list is active, covers the records first..last
// (one-based): a list range is compared with the smallest and largest record it holds, not with its
// positions.
bool RecordRangeCovers(const PMString& text, const int32* first, const int32* last);

// The recent ranges (most recent first).
void AddRecentRecordRange(const RecentRecordRange& entry, MergePrefsRecord& preferences);
void RecordRangeModeText(const RecentRecordRange& entry, PMString& text);
// 1 when slot n is used and its description is not empty, else 0; the text is cleared first.
int16 GetRecentRecordRangeText(int32 n, PMString& text, const MergePrefsRecord& preferences);

// The data record of a merge position through the active record list: the position itself while the
// list is empty, for a negative position, or outside the list; else the entry (zero-based) plus base,
// and a blank slot stays kBlankRecordSlot. `base` is 1 with the header option, else 0.
int32 MapRecordThroughIndex(int32 position, int32 base);

// The records a merge takes: the source's records less `skip` (*remaining), and the active list's count
// while a list is active, else *remaining (*mergeCount).
struct OpenSource;
OSErr GetMergeRecordCounts(OpenSource* source, int32 skip, int32* mergeCount, int32* remaining, OSErr status);

// Filter kinds of TLWGetFilteredRecordRange.
constexpr int16 kFilterEmptyValues = 0;
constexpr int16 kFilterPresentValues = 1;
constexpr int16 kFilterContainsText = 2;

// The range of the current definition's records whose value of the named variable link is empty
// (kind 0), present (kind 1) or contains the search text ignoring case (kind 2), as a range string of
// the numbers the user sees. Returns the number of records found, at most 32767; 0 after an error
// alert, or with *cancelled set when the user cancelled the verify-data-file dialog.
int16 TLWGetFilteredRecordRange(ConstStringPtr linkName, int16 kind, const PMString& searchText,
                                uint8 startAfterHeader, PMString& rangeText, uint8* cancelled);

// The active record list: merge positions mapped to data record numbers; empty (count 0) when merge
// positions are data record numbers.
extern RecordNumberList gActiveRecordList;

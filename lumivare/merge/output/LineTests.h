// The longest and shortest line tests: for every variable link of the record definition, the record of
// the merge range whose value is the widest (narrowest) when set in Helvetica at 9 points, or the
// longest (shortest) in bytes. Page building then places, for each link, the value of the record chosen
// for it (LineTestRecordForField, merge/MergeState.h); the record list dialog shows the chosen records,
// one per record number.
//
// Record numbers here are data positions as FetchLinkValue takes them (0-based, the field-name line
// counted when the data has one).
#pragma once

#include "PMString.h"
#include "portability/TLWTypes.h"

struct RecordDefinition;
struct OpenSource;

// Status of a failed translation-table load.
constexpr OSErr kLineTestTranslationTableError = 262;

// Runs the search over `count` records from the data position `firstRecord`, one result per variable
// link in the definition's order (emptied first). `textEncoding` 1: values arrive as UTF-8. *failed is
// 1 unless the whole search ran. A non-zero status is returned at once. A data error of one link ends
// that link only; the results found so far stay in every case.
OSErr FindLongestShortestValues(const RecordDefinition* definition, OpenSource* source, int16 textEncoding,
                                int32 firstRecord, int32 count, int16 measureWidth, int16 longest,
                                int16* failed, OSErr status);

// The width in points, truncated, of the value set in Helvetica (else the font manager's default font)
// at 9 points; 0 for a length that is not positive or when no font is available.
int32 MeasureTextWidth(const uint8* value, int32 length, int16 textEncoding);

// The record chosen for the variable link of that Pascal name, or -1.
int32 FindLineTestRecord(ConstStringPtr linkName);
void ClearLineTestResults();

// The list the record list dialog shows: the results by record number, one per record number.
void BuildLineTestRecordList();
int32 CountLineTestRecords();
// 0, or 1 (the outputs untouched) when the index is out of range.
int16 GetLineTestRecordEntry(int32 index, PMString& name, int32* measure, int32* recordNumber);

// The record the line test uses for the field of the extraction record (a Pascal name); -1 for none.
int32 LineTestRecordForField(ConstStringPtr extractionRecordName);

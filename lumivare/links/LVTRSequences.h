// Sequences: many placeholders turned into variable links at once. The selection suites lay the
// selected text (tab-separated lines) or table cells out as a grid of rows and cells, and ApplySequence
// tags the rows: the text sequence gives each row a link keyed by the text of one of its cells; the
// aux-key taggers gather the keys already placed in some cells and store them as the aux keys of a new
// link on the cells that have none. Also the key rules every key typed, pasted or read from a cell goes
// through.
#pragma once

#include "WideString.h"
#include "links/LVTRLinkRecord.h"
#include "portability/TLWTypes.h"

class ITextModel;
class ITableModel;
struct GridArea;

// A cell's text is [start, end), less its last character when separator is not 0 (TAB or U+0008 in
// text, CR or LF at a row's end, 1 for a table cell's closing character; 0 when the cell ended with the
// range). A table position that is not the anchor of its cell stays all 0.
struct SequenceCell {
    int32 start;
    int32 end;
    int32 separator;
};
struct SequenceRow {
    int32 cellCount;
    SequenceCell* cells;
};
struct SequenceGrid {
    int32 rowCount;
    SequenceRow* rows;
};

// ApplySequence's types.
enum : int32 {
    kSequenceText = 1,
    kSequenceAuxKeyRows = 2,
    // 3 tags every row of the column, 4 to 7 only its first 1 to 4 rows.
    kSequenceAuxKeyColumn = 3,
    kSequenceAuxKeyColumnLast = 7
};

constexpr OSErr kSequenceNoMemory = 102;
// The buffer in which the aux-key taggers gather their comma list.
constexpr int32 kSequenceKeyListSize = 65536;

// The rows and cells of [start, start + length) of the story, clipped to it; the text of tables inside
// the range is passed over. A non-zero incoming status is returned at once; no output: -1. A story
// thread that cannot be found alerts and leaves *grid null (0); memory: 102 and null.
OSErr BuildTextSequenceGrid(ITextModel* model, int32 start, int32 length, SequenceGrid** grid, OSErr status);
// One row per row of the area and one cell per column. A position outside the table or a cell without
// text leaves *grid null (0).
OSErr BuildTableSequenceGrid(ITableModel* table, const GridArea& area, SequenceGrid** grid, OSErr status);
void FreeSequenceGrid(SequenceGrid*& grid);

// Tags the grid's rows of the story with links made from the template (see kSequenceText…). keyColumn
// and targetColumn count from 0, -1 naming a row's last cell; the aux-key taggers read only
// targetColumn. An unknown type returns the incoming status; a failed tag is alerted and the sequence
// goes on; a failed encoding ends it and is returned.
OSErr ApplySequence(ITextModel* model, const SequenceGrid* grid, const dbLinkRec* link, int32 type,
                    int32 keyColumn, int32 targetColumn, OSErr status);

// Rewrites the Pascal key in place by the key preferences (prefix, suffix, kept characters), the
// result cut to fieldSize - 1 bytes (a link's key field: sizeof dbLinkRec::key).
void NormalizeLinkKey(StringPtr key, int32 fieldSize = 256);
// Narrows [*start, *start + *length) of the text (clipped to it) past what a placeholder's range does
// not hold: line ends, tabs, U+0008, white space (with whiteSpaceToo), '$' and non-numeric text by the
// trimming preferences. Returns 0.
int16 TrimSequenceRange(const WideString& text, int32* start, int32* length, uint8 whiteSpaceToo);
// Adds the key to the comma list of *listLength bytes (no terminator) unless an item equals it: true
// when the list holds it afterwards, false when there was no room in bufferSize bytes.
bool AppendUniqueKeyToList(char* list, int32 bufferSize, int32* listLength, ConstStringPtr key);
// Stores the comma list's non-empty items, trimmed, as consecutive Pascal strings into the handle. 0;
// -1 when the handle cannot be sized; an item of 63 or more bytes: its 1-based number in the high 16
// bits, the handle untouched.
int32 StoreAuxKeyList(const char* list, int32 length, Handle auxKeys);

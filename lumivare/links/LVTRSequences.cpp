/*
 * Cuts a run of text or an area of a table into rows and cells of text positions, then lays link
 * tags over chosen cells. A grid comes from one of the two builders, goes to ApplySequence and is
 * freed with FreeSequenceGrid; as it holds positions and not text, it fits the story only until
 * the text is edited. Keys are read from a key column or gathered from tags already in the grid,
 * and gMergePrefs steers how keys are shaped and ranges trimmed. A build can answer 0 and still
 * leave a null grid, so callers must test both.
 */
#include "links/LVTRSequences.h"

#include "ISession.h"
#include "ITableModel.h"
#include "ITextModel.h"
#include "ITextStoryThread.h"
#include "InterfacePtr.h"
#include "PMString.h"
#include "TableTypes.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "foundation/text/LVTRTextHelpers.h"
#include "links/ILVTRDataTagManager.h"
#include "links/LVTRLinkTagCodec.h"
#include "links/LVTRTagIdentity.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWStringUtils.h"

#include <cstring>

namespace {
constexpr char kApplyFailedKey[] = "0x1B9B00kLVTRErrorApplySequenceFailed";
constexpr char kBuildFailedKey[] = "0x1B9B00kLVTRErrorInsertSequenceFailed";
constexpr int32 kMaxPString = 255;
// A list item this long is no key: the walk over a comma list ends there.
constexpr int32 kLongestListItem = 64;
// Aux keys are stored as Pascal strings of at most 62 bytes.
constexpr int32 kLongestAuxKey = 62;
constexpr int32 kMaxAffixEntries = 32;
constexpr int32 kMaxAffixEntryLength = 15;

bool IsAsciiLetter(uint8 c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(UTF16TextChar c) {
    return c >= u'0' && c <= u'9';
}

bool IsLineEnd(UTF16TextChar c) {
    return c == u'\r' || c == u'\n';
}

bool IsCellSeparator(UTF16TextChar c) {
    return c == u'\t' || c == 0x08;
}

// The item of a comma list that begins at `at`: its text less white space in [*first, *last); answers
// the index of the comma (or the list's end) after it.
int32 ListItem(const char* list, int32 length, int32 at, int32* first, int32* last) {
    // For the list " ab , c" from 0 this gives first 1, last 3 and answers 4; the caller goes on
    // at 5. An item of white space alone gives first equal to last.
    int32 itemEnd = at;
    while (itemEnd < length && list[itemEnd] != ',')
        ++itemEnd;
    *first = at;
    *last = itemEnd;
    while (*first < *last && IsWhiteSpaceChar(static_cast<uint8>(list[*first])))
        ++*first;
    while (*last > *first && IsWhiteSpaceChar(static_cast<uint8>(list[*last - 1])))
        --*last;
    return itemEnd;
}

// Grows an array of the memory service by one entry, doubling its block when full.
template <typename T> T* GrowByOne(T* array, int32 count) {
    // The capacity is not stored but read back from the block's size, so an array grows to 4, 8,
    // 16 entries. Growing moves the entries and frees the old block, which makes pointers into it
    // stale; on failure the old block stays valid and still belongs to the caller.
    const uint32 capacity = array ? TLWGetPtrSize(reinterpret_cast<Ptr>(array)) / sizeof(T) : 0;
    if (static_cast<uint32>(count) < capacity)
        return array;
    const uint32 newCapacity = capacity ? capacity * 2 : 4;
    T* grown = reinterpret_cast<T*>(TLWNewPtr(static_cast<uint32>(newCapacity * sizeof(T))));
    if (!grown)
        return nullptr;
    if (array) {
        std::memcpy(grown, array, count * sizeof(T));
        TLWDisposePtr(reinterpret_cast<Ptr>(array));
    }
    return grown;
}

// What both grid builders check first: false, with the answer in *status, when there is nothing to
// build (an incoming status, no output: -1, no source: 0 and a null grid).
bool BeginGrid(const void* source, SequenceGrid** grid, OSErr* status) {
    if (*status != 0)
        return false;
    if (!grid) {
        *status = -1;
        return false;
    }
    *grid = nullptr;
    return source != nullptr;
}

SequenceGrid* NewGrid() {
    auto* grid = reinterpret_cast<SequenceGrid*>(TLWNewPtr(sizeof(SequenceGrid)));
    if (grid) {
        grid->rowCount = 0;
        grid->rows = nullptr;
    }
    return grid;
}

bool AddRow(SequenceGrid* grid) {
    SequenceRow* rows = GrowByOne(grid->rows, grid->rowCount);
    if (!rows)
        return false;
    // Stored before the count goes up, because the old rows block may already be gone. Each row's
    // cells live in a block of their own, so cell pointers survive a move of the rows.
    grid->rows = rows;
    grid->rows[grid->rowCount++] = SequenceRow{0, nullptr};
    return true;
}

SequenceCell* AddCell(SequenceRow* row, const SequenceCell& cell) {
    SequenceCell* cells = GrowByOne(row->cells, row->cellCount);
    if (!cells)
        return nullptr;
    row->cells = cells;
    row->cells[row->cellCount] = cell;
    // The pointer holds only until the next cell is added to this row.
    return &row->cells[row->cellCount++];
}

int32 CellLength(const SequenceCell& cell) {
    // A cell's end lies past its separator, so a separator takes one character off: "A" and a tab
    // at [0, 2) have length 1. The empty cells that stand for covered table positions have length
    // 0.
    const int32 length = cell.end - cell.start - (cell.separator != 0 ? 1 : 0);
    return length > 0 ? length : 0;
}

const SequenceCell* CellAt(const SequenceRow& row, int32 column) {
    // Column -1 means the last cell of this very row, so in rows of uneven length it names
    // different columns. A column the row lacks gives null, which callers take as a row to skip.
    if (column == -1)
        column = row.cellCount - 1;
    if (column < 0 || column >= row.cellCount)
        return nullptr;
    return &row.cells[column];
}

// The placeholder range of a cell: its text less the separator, narrowed; length 0 when nothing is
// left.
void TrimmedCellRange(ITextModel* model, const SequenceCell& cell, int32* start, int32* length) {
    WideString text;
    const int32 copied = model->CopyText(cell.start, CellLength(cell), &text);
    int32 front = 0;
    int32 size = copied;
    // The trimmer works on offsets within the copied text, so its front has to be added to the
    // cell's start to become a story position again.
    TrimSequenceRange(text, &front, &size, 1);
    *start = cell.start + front;
    *length = size;
}

// Strips every "<xxxx>" code from bytes [0, *length) of the buffer, as TLWStripHexCodesFromPString does
// for a Pascal string.
void StripCodes(uint8* buffer, int32* length) {
    constexpr int32 kCodeLength = 6;
    for (int32 i = 0; i + kCodeLength <= *length;) {
        // Only the two brackets are compared; whatever four bytes stand between them go too.
        if (buffer[i] == '<' && buffer[i + kCodeLength - 1] == '>') {
            std::memmove(buffer + i, buffer + i + kCodeLength,
                         static_cast<size_t>(*length - i - kCodeLength));
            *length -= kCodeLength;
            // Joining the two sides can form a new code, so the scan starts over: "<00<0041>41>"
            // loses its inner code, becomes "<0041>" and is then removed as well.
            i = 0;
        } else {
            ++i;
        }
    }
}

// The entries of a mode-3 affix list: split at ',', spaces dropped, each cut at 15 bytes.
int32 SplitAffixList(ConstStringPtr list, uint8 entries[kMaxAffixEntries][kMaxAffixEntryLength],
                     int32 lengths[kMaxAffixEntries]) {
    int32 count = 0;
    int32 current = 0;
    bool open = false;
    // Runs one step past the last byte, so the end of the list closes the last entry just as a
    // comma would. "SKU, P N,," gives "SKU" and "PN": spaces vanish inside entries too, and empty
    // entries are not counted.
    for (int32 i = 1; i <= list[0] + 1; ++i) {
        const bool atEnd = i > list[0];
        const uint8 c = atEnd ? 0 : list[i];
        if (atEnd || c == ',') {
            if (open && current > 0) {
                lengths[count++] = current;
                // Leaves before another byte could be written to entries[count], which would lie
                // outside the array.
                if (count == kMaxAffixEntries)
                    break;
            }
            current = 0;
            open = false;
            continue;
        }
        open = true;
        if (c == ' ' || current == kMaxAffixEntryLength)
            continue;
        entries[count][current++] = c;
    }
    return count;
}

bool StartsWith(const uint8* buffer, int32 length, const uint8* text, int32 textLength) {
    // An empty affix matches nothing, so an unset preference removes nothing.
    return textLength > 0 && textLength <= length &&
           std::memcmp(buffer, text, static_cast<size_t>(textLength)) == 0;
}

bool EndsWith(const uint8* buffer, int32 length, const uint8* text, int32 textLength) {
    return textLength > 0 && textLength <= length &&
           std::memcmp(buffer + length - textLength, text, static_cast<size_t>(textLength)) == 0;
}

// Removes the affix (mode 2) or the longest entry of the affix list (mode 3) from the front or the end.
void RemoveAffix(uint8* buffer, int32* length, int16 mode, ConstStringPtr affix, bool front) {
    int32 removed = 0;
    if (mode == 2) {
        if (front ? StartsWith(buffer, *length, affix + 1, affix[0])
                  : EndsWith(buffer, *length, affix + 1, affix[0]))
            removed = affix[0];
    } else if (mode == 3) {
        uint8 entries[kMaxAffixEntries][kMaxAffixEntryLength];
        int32 lengths[kMaxAffixEntries];
        const int32 count = SplitAffixList(affix, entries, lengths);
        for (int32 i = 0; i < count; ++i) {
            const bool matches = front ? StartsWith(buffer, *length, entries[i], lengths[i])
                                       : EndsWith(buffer, *length, entries[i], lengths[i]);
            // The longest match wins whatever the order of the list: with "A,AB" the key "ABC1"
            // loses two bytes and becomes "C1". One affix is removed at most, even if the rest
            // begins with another.
            if (matches && lengths[i] > removed)
                removed = lengths[i];
        }
    }
    if (removed == 0)
        return;
    if (front)
        std::memmove(buffer, buffer + removed, static_cast<size_t>(*length - removed));
    *length -= removed;
}

// Looks for the data tag of this module mode that the range holds: true when there is one; with
// `record`, its link is decoded into it (whose aux-key handle receives its aux keys), and false answered
// when it cannot be.
bool FindTag(ITextModel* model, ILVTRDataTagManager* manager, int32 start, int32 length, dbLinkRec* record) {
    tagDataRec identity;
    InitTagDataRec(&identity, gOperatingMode);
    Ptr blob = nullptr;
    int32 tagStart = -1;
    int32 tagLength = -1;
    manager->GetDataTagAt(model, &identity, &start, &length, &blob, &tagStart, &tagLength);
    const bool ours =
        tagStart >= 0 && identity.owner == PMString(GetActiveModuleName(), PMString::kNoTranslate);
    // The owner has been compared by now; the identity must not be read after this.
    DestroyTagDataRec(&identity);
    // The blob is ours to free on each way out: here when nobody wants its contents, below through
    // the decoder, which frees it even when decoding fails.
    if (!ours || !record) {
        if (blob)
            TLWDisposePtr(blob);
        return ours;
    }
    return blob && DecodeLinkTag(blob, 1, record, 0) == 0;
}

// Lays a new tag holding the encoded link over the range. The encoder's error; a failed tag is
// alerted and answers 0.
OSErr TagRange(ITextModel* model, ILVTRDataTagManager* manager, const dbLinkRec* link, int32 start,
               int32 length) {
    Ptr blob = nullptr;
    const OSErr encoded = EncodeLinkTag(link, &blob, 0);
    if (encoded != 0)
        return encoded;
    if (!blob)
        return 0;
    tagDataRec identity;
    InitTagDataRec(&identity, gOperatingMode);
    // A failure here does not stop the caller's loop: the remaining rows are still tried, and the
    // aux-key taggers count this cell as tagged.
    if (manager->ReplaceDataTag(model, &identity, blob, start, length) != 0)
        ShowErrorByKey(kApplyFailedKey);
    DestroyTagDataRec(&identity);
    return 0;
}

// The keys of the aux-key taggers: the first key apart, the others in a comma list.
struct KeyGathering {
    // Not set by construction, so Restart has to run before the first Add.
    Str255 firstKey;
    bool haveFirst = false;
    char* list = nullptr;
    int32 listLength = 0;
    // Tells only whether anything was gathered. A key already in the list adds to it again, since
    // AppendUniqueKeyToList answers true for a duplicate, so it is no number of distinct keys.
    int32 count = 0;

    void Restart() {
        firstKey[0] = 0;
        haveFirst = false;
        listLength = 0;
        count = 0;
    }
    void Add(ConstStringPtr key) {
        if (!haveFirst) {
            TLWCopyPString(firstKey, key);
            haveFirst = true;
            ++count;
        } else if (PStringsDiffer(key, firstKey) &&
                   AppendUniqueKeyToList(list, kSequenceKeyListSize, &listLength, key)) {
            ++count;
        }
    }
};

// Adds the keys of the placeholder a cell holds. false on a memory failure.
bool GatherCell(ITextModel* model, ILVTRDataTagManager* manager, const SequenceCell& cell,
                KeyGathering* keys) {
    // Table positions covered by a merged cell have an empty range and hold no tag to read.
    if (cell.end <= cell.start)
        return true;
    dbLinkRec record;
    std::memset(&record, 0, sizeof record);
    // The decoder drops aux keys when the record has no handle, so an empty one is supplied for it
    // to fill; it is freed below whether or not a tag was found.
    record.auxKeys = TLWNewHandle(0);
    if (!record.auxKeys)
        return false;
    if (FindTag(model, manager, cell.start, cell.end - cell.start, &record)) {
        const int16 source = gMergePrefs.sequenceAuxKeySource;
        const uint32 auxSize = TLWGetHandleSize(record.auxKeys);
        const bool hasAuxKeys = auxSize > 1;
        // With source 1 a placeholder that has aux keys of its own adds nothing, and one without
        // them adds its key. With source 2 just the key counts. With other values the key is
        // followed by the aux keys.
        if (!(source == 1 && hasAuxKeys)) {
            keys->Add(record.key);
            if (source != 2 && hasAuxKeys) {
                const uint8* bytes = reinterpret_cast<const uint8*>(*record.auxKeys);
                // The decoder copies these bytes without looking at the lengths inside, so each
                // string is checked against the block before it is used. Bytes 2 'A' 'B' 1 'C' are
                // read at 0 and 3 and end at 5; an empty string moves the walk on by one.
                for (uint32 at = 0; at < auxSize && at + 1 + bytes[at] <= auxSize; at += 1u + bytes[at]) {
                    if (bytes[at] > 0 && PStringsDiffer(bytes + at, keys->firstKey))
                        keys->Add(bytes + at);
                }
            }
        }
    }
    TLWDisposeHandle(record.auxKeys);
    return true;
}

// Tags the cell with the gathered keys when it holds no tag yet: 1 when it was tagged, 0 when not, the
// encoder's error negated.
int32 TagUnassignedCell(ITextModel* model, ILVTRDataTagManager* manager, const dbLinkRec* link,
                        const SequenceCell& cell, OSErr* error) {
    const int32 length = CellLength(cell);
    // The existing tag is looked for over the cell's text before trimming, while the new tag
    // covers only what trimming leaves. A cell trimmed to nothing stays untagged and is no error.
    if (length == 0 || FindTag(model, manager, cell.start, length, nullptr))
        return 0;
    int32 start = 0;
    int32 size = 0;
    TrimmedCellRange(model, cell, &start, &size);
    if (size == 0)
        return 0;
    *error = TagRange(model, manager, link, start, size);
    return *error == 0 ? 1 : 0;
}

// The new link of the aux-key taggers: the template with the first key and the list as aux keys.
void MakeAuxKeyLink(const dbLinkRec* link, const KeyGathering& keys, Handle auxKeys, dbLinkRec* out) {
    *out = *link;
    TLWCopyPStringMax(out->key, keys.firstKey, sizeof out->key);
    StoreAuxKeyList(keys.list, keys.listLength, auxKeys);
    // The record borrows the handle: it must outlive the tagging, and the function that created it
    // frees it.
    out->auxKeys = auxKeys;
}

OSErr ApplyTextSequence(ITextModel* model, ILVTRDataTagManager* manager, const SequenceGrid* grid,
                        const dbLinkRec* link, int32 keyColumn, int32 targetColumn) {
    // From the last row to the first, so that a change of length at one target would leave the
    // positions of the rows still to come as the grid recorded them.
    for (int32 r = grid->rowCount - 1; r >= 0; --r) {
        const SequenceRow& row = grid->rows[r];
        const SequenceCell* keyCell = CellAt(row, keyColumn);
        const SequenceCell* targetCell = CellAt(row, targetColumn);
        if (!keyCell || !targetCell || (gMergePrefs.skipSingleCellRows && row.cellCount <= 1))
            continue;
        // A fresh copy of the template for each row, so no key carries over from the row before.
        dbLinkRec work = *link;
        WideString keyText;
        model->CopyText(keyCell->start, CellLength(*keyCell), &keyText);
        Str255 key;
        TLWPMStringToPlatformPString(PMString(keyText, PMString::kNoTranslate), key, kLinkKeyMaxLength);
        TLWCutPStringAtLineEnd(key);
        TLWStripHexCodesFromPString(key);
        TrimPStringWhiteSpace(key, nullptr);
        // Tested before normalizing as well as after: with a prefix or suffix to add, an empty key
        // cell would otherwise turn into a key made of the affix alone.
        if (key[0] == 0)
            continue;
        NormalizeLinkKey(key, sizeof work.key);
        // Normalizing can use up the key, as when only digits are kept and the cell reads "ABC".
        if (key[0] == 0)
            continue;
        TLWCopyPStringMax(work.key, key, sizeof work.key);
        int32 start = 0;
        int32 length = 0;
        TrimmedCellRange(model, *targetCell, &start, &length);
        if (length == 0)
            continue;
        const OSErr error = TagRange(model, manager, &work, start, length);
        if (error != 0)
            return error;
    }
    return 0;
}

OSErr ApplyAuxKeyColumn(ITextModel* model, ILVTRDataTagManager* manager, const SequenceGrid* grid,
                        const dbLinkRec* link, int32 column, int32 rowLimit, KeyGathering* keys) {
    // All keys are gathered before the first tag is laid, so tags made by this run cannot feed
    // their own keys back. Rows beyond rowLimit still contribute keys; the limit applies to
    // tagging alone.
    for (int32 r = 0; r < grid->rowCount; ++r) {
        const SequenceCell* cell = CellAt(grid->rows[r], column);
        if (cell && !GatherCell(model, manager, *cell, keys))
            return kSequenceNoMemory;
    }
    if (keys->count == 0) {
        ShowErrorByKey("0x1B9E00kLVTRErrorAuxKeyColTaggerNoPlaceholders");
        return 0;
    }
    Handle auxKeys = TLWNewHandle(0);
    if (!auxKeys)
        return kSequenceNoMemory;
    dbLinkRec work;
    MakeAuxKeyLink(link, *keys, auxKeys, &work);
    OSErr error = 0;
    int32 tagged = 0;
    for (int32 r = grid->rowCount - 1; r >= 0 && error == 0; --r) {
        // A limit of 3 tags rows 0 to 2, and 0 means no limit. Since the loop comes from the end,
        // rows above the limit are passed over, not a reason to stop.
        if (rowLimit != 0 && r + 1 > rowLimit)
            continue;
        const SequenceCell* cell = CellAt(grid->rows[r], column);
        if (cell)
            tagged += TagUnassignedCell(model, manager, &work, *cell, &error);
    }
    TLWDisposeHandle(auxKeys);
    if (error == 0 && tagged == 0)
        ShowErrorByKey("0x1B9E00kLVTRErrorAuxKeyColTaggerNoUnassignedCells");
    return error;
}

OSErr ApplyAuxKeyRows(ITextModel* model, ILVTRDataTagManager* manager, const SequenceGrid* grid,
                      const dbLinkRec* link, int32 column, KeyGathering* keys) {
    // One handle serves all rows: each row's keys are stored over those of the row before.
    Handle auxKeys = TLWNewHandle(0);
    if (!auxKeys)
        return kSequenceNoMemory;
    OSErr error = 0;
    bool anyGathered = false;
    int32 tagged = 0;
    for (int32 r = grid->rowCount - 1; r >= 0 && error == 0; --r) {
        const SequenceRow& row = grid->rows[r];
        const SequenceCell* target = CellAt(row, column);
        if (!target)
            continue;
        // Keys belong to one row; without this the target would also receive those of the rows
        // below.
        keys->Restart();
        for (int32 c = 0; c < row.cellCount; ++c) {
            // The target is told apart by its address, as its column may have been given as -1.
            if (&row.cells[c] != target && !GatherCell(model, manager, row.cells[c], keys)) {
                error = kSequenceNoMemory;
                break;
            }
        }
        // After an error this leads back to the loop's condition, which ends it, so the handle is
        // freed below in every case.
        if (error != 0 || keys->count == 0)
            continue;
        anyGathered = true;
        dbLinkRec work;
        MakeAuxKeyLink(link, *keys, auxKeys, &work);
        tagged += TagUnassignedCell(model, manager, &work, *target, &error);
    }
    TLWDisposeHandle(auxKeys);
    // Two kinds of nothing done get their own alerts: no row had a placeholder to take keys from,
    // or keys were found but each target was already tagged or empty.
    if (error == 0 && !anyGathered)
        ShowErrorByKey("0x1B9E00kLVTRErrorAuxKeyRowTaggerNoPlaceholders");
    else if (error == 0 && tagged == 0)
        ShowErrorByKey("0x1B9E00kLVTRErrorAuxKeyRowTaggerNoUnassignedCells");
    return error;
}
} // namespace

OSErr BuildTextSequenceGrid(ITextModel* model, int32 start, int32 length, SequenceGrid** grid, OSErr status) {
    if (!BeginGrid(model, grid, &status))
        return status;
    const int32 total = model->TotalLength();
    const int32 from = start < 0 ? 0 : (start > total ? total : start);
    // Compared with the room left instead of adding first, so a huge length cannot overflow: with
    // 100 characters, start 90 and length 50 end at 100.
    const int32 to = length < 0 ? from : (length > total - from ? total : from + length);
    SequenceGrid* built = NewGrid();
    if (!built)
        return kSequenceNoMemory;
    bool newRow = true;
    bool newCell = true;
    SequenceCell* cell = nullptr;
    for (int32 at = from; at < to;) {
        TextIndex threadStart = 0;
        int32 threadSpan = 0;
        const int32 thread = model->FindStoryThread(at, &threadStart, &threadSpan);
        if (thread < 0 || threadSpan <= 0) {
            // The failure has been alerted already, so the answer is 0 and the null grid alone
            // tells the caller that nothing was built.
            ShowErrorByKey(kBuildFailedKey);
            FreeSequenceGrid(built);
            return 0;
        }
        const int32 threadEnd = threadStart + threadSpan;
        UID table = kInvalidUID;
        int32 row = 0;
        int32 column = 0;
        // A thread that belongs to a table cell is skipped whole; only text outside tables forms
        // rows here.
        if (model->GetStoryThreadCell(thread, &table, &row, &column)) {
            at = threadEnd;
            continue;
        }
        for (; at < to && at < threadEnd; ++at) {
            // Rows and cells are opened only when a character arrives for them. A line end on the
            // range's last character therefore leaves no empty row behind, and an empty range
            // gives a grid without rows.
            if (newRow) {
                if (!AddRow(built)) {
                    FreeSequenceGrid(built);
                    return kSequenceNoMemory;
                }
                newRow = false;
                newCell = true;
            }
            if (newCell) {
                cell = AddCell(&built->rows[built->rowCount - 1], SequenceCell{at, at, 0});
                if (!cell) {
                    FreeSequenceGrid(built);
                    return kSequenceNoMemory;
                }
                newCell = false;
            }
            const UTF16TextChar c = model->GetChar(at);
            // The end moves along with each character, separator included. "A", tab, "B", return
            // from 0 gives one row with the cells [0, 2) and [2, 4); a last cell without a
            // separator keeps separator 0 and its full length.
            cell->end = at + 1;
            if (IsCellSeparator(c) || IsLineEnd(c)) {
                cell->separator = c;
                newCell = true;
                newRow = IsLineEnd(c);
            }
        }
    }
    *grid = built;
    return 0;
}

OSErr BuildTableSequenceGrid(ITableModel* table, const GridArea& area, SequenceGrid** grid, OSErr status) {
    if (!BeginGrid(table, grid, &status))
        return status;
    SequenceGrid* built = NewGrid();
    if (!built)
        return kSequenceNoMemory;
    // The area's bottom row and right column are exclusive.
    for (int32 r = area.topRow; r < area.bottomRow; ++r) {
        if (!AddRow(built)) {
            FreeSequenceGrid(built);
            return kSequenceNoMemory;
        }
        SequenceRow* row = &built->rows[built->rowCount - 1];
        for (int32 c = area.leftCol; c < area.rightCol; ++c) {
            const GridAddress at(r, c);
            SequenceCell cell{0, 0, 0};
            const GridID id =
                table->IsValidRow(r) && table->IsValidColumn(c) ? table->GetGridID(at) : kInvalidGridID;
            // One position outside the table discards the whole grid, with 0 as the answer; no
            // partial grid is handed out.
            if (id == kInvalidGridID) {
                FreeSequenceGrid(built);
                return 0;
            }
            // Only an anchor has text of its own. Positions covered by a merged cell keep the
            // empty cell, so that column numbers in the grid still match those of the table.
            if (table->IsAnchor(at)) {
                InterfacePtr<ITextStoryThread> text(table->QueryTextStoryThread(id));
                int32 span = 0;
                const TextIndex start = text ? text->GetTextStart(&span) : -1;
                if (start < 0) {
                    FreeSequenceGrid(built);
                    return 0;
                }
                // The separator of 1 is no character from the text: it makes CellLength leave out
                // the last character of the cell's thread.
                cell = SequenceCell{start, start + span, 1};
            }
            if (!AddCell(row, cell)) {
                FreeSequenceGrid(built);
                return kSequenceNoMemory;
            }
        }
    }
    *grid = built;
    return 0;
}

void FreeSequenceGrid(SequenceGrid*& grid) {
    if (!grid)
        return;
    // Cells go before the rows that point to them. A row counts from the moment it is added, so a
    // half-built grid is freed in full too.
    for (int32 r = 0; r < grid->rowCount; ++r)
        TLWDisposePtr(reinterpret_cast<Ptr>(grid->rows[r].cells));
    TLWDisposePtr(reinterpret_cast<Ptr>(grid->rows));
    TLWDisposePtr(reinterpret_cast<Ptr>(grid));
    grid = nullptr;
}

OSErr ApplySequence(ITextModel* model, const SequenceGrid* grid, const dbLinkRec* link, int32 type,
                    int32 keyColumn, int32 targetColumn, OSErr status) {
    if (status != 0)
        return status;
    const bool auxKeys = type >= kSequenceAuxKeyRows && type <= kSequenceAuxKeyColumnLast;
    // An unknown type does nothing and answers 0.
    if (type != kSequenceText && !auxKeys)
        return status;
    // A missing grid is an error for the aux-key types but not for plain text, where a build that
    // found nothing may be passed straight on.
    if (!grid || !link || !model)
        return auxKeys ? -1 : 0;
    InterfacePtr<ILVTRDataTagManager> manager(GetExecutionContextSession(), UseDefaultIID());
    if (!manager)
        return 0;
    if (type == kSequenceText)
        return ApplyTextSequence(model, manager.get(), grid, link, keyColumn, targetColumn);

    KeyGathering keys;
    keys.Restart();
    // This one buffer is used for all rows; Restart only sets its length back to 0.
    keys.list = reinterpret_cast<char*>(TLWNewPtr(kSequenceKeyListSize));
    if (!keys.list)
        return kSequenceNoMemory;
    // For the column types the distance from kSequenceAuxKeyColumn is the row limit, so
    // kSequenceAuxKeyColumn itself tags all rows.
    const OSErr error = type == kSequenceAuxKeyRows
                            ? ApplyAuxKeyRows(model, manager.get(), grid, link, targetColumn, &keys)
                            : ApplyAuxKeyColumn(model, manager.get(), grid, link, targetColumn,
                                                type - kSequenceAuxKeyColumn, &keys);
    TLWDisposePtr(reinterpret_cast<Ptr>(keys.list));
    return error;
}

void NormalizeLinkKey(StringPtr key, int32 fieldSize) {
    if (!key || fieldSize < 1)
        return;
    // Prefix, key and suffix of up to 255 bytes each.
    uint8 buffer[3 * kMaxPString];
    int32 length = 0;
    const int16 prefixMode = gMergePrefs.keyPrefixMode;
    const int16 suffixMode = gMergePrefs.keySuffixMode;
    const uint8* prefix = gMergePrefs.keyPrefixText;
    const uint8* suffix = gMergePrefs.keySuffixText;
    // In mode 1 the affix is added; modes 2 and 3 remove one further down, where RemoveAffix
    // ignores mode 1.
    if (prefixMode == 1) {
        std::memcpy(buffer, prefix + 1, prefix[0]);
        length = prefix[0];
    }
    const bool digits = gMergePrefs.keyKeepDigits != 0;
    const bool letters = gMergePrefs.keyKeepLetters != 0;
    // A key longer than its field is read only as far as the field goes.
    const int32 keyLength = key[0] < fieldSize ? key[0] : fieldSize - 1;
    for (int32 i = 1; i <= keyLength; ++i) {
        const uint8 c = key[i];
        // With neither preference set every byte is kept. The filter sees the key only, never the
        // added affixes: prefix "A-" with digits kept turns "No. 12" into "A-12".
        if ((!digits && !letters) || (digits && IsAsciiDigit(c)) || (letters && IsAsciiLetter(c)))
            buffer[length++] = c;
    }
    if (suffixMode == 1) {
        std::memcpy(buffer + length, suffix + 1, suffix[0]);
        length += suffix[0];
    }
    // Affixes are compared with the filtered key, so a removable "SKU" is no longer found once
    // only digits are kept. The prefix goes first, and the suffix can match only in what is left.
    RemoveAffix(buffer, &length, prefixMode, prefix, true);
    RemoveAffix(buffer, &length, suffixMode, suffix, false);
    StripCodes(buffer, &length);
    // Platform text has one byte a character, so any cut is on a character boundary.
    int32 limit = fieldSize - 1 < kMaxPString ? fieldSize - 1 : kMaxPString;
    // Cut last, so that bytes removed above take no room from the key: a field of 65 bytes holds
    // 64 characters beside its length byte.
    if (length > limit)
        length = limit;
    std::memcpy(key + 1, buffer, static_cast<size_t>(length));
    key[0] = static_cast<uint8>(length);
}

// Narrows a range from both ends and always answers 0. With numericTrimming 4 and dollars kept,
// "ca. $1.50 ea" from 0 with length 12 becomes start 4 and length 5, "$1.50". Modes 2 and 3 apply
// the number rule to the front or the end alone. A range with nothing to keep, such as "Size" in
// mode 2, ends with length 0, and its cell then gets no tag.
int16 TrimSequenceRange(const WideString& text, int32* start, int32* length, uint8 whiteSpaceToo) {
    const std::u16string& units = text.GetUTF16();
    const int32 size = static_cast<int32>(units.size());
    int32 front = *start < 0 ? 0 : (*start > size ? size : *start);
    int32 end = *length < 0 ? front : (*length > size - front ? size : front + *length);
    const int16 numeric = gMergePrefs.numericTrimming;
    const bool frontDollar = gMergePrefs.skipDollarWhenTrimming != 0;
    // Dollars at the end are dropped only when the front ones are and both price preferences are
    // set.
    const bool backDollar = frontDollar && gMergePrefs.priceTrim && gMergePrefs.priceTrim2;
    const int32 rangeEnd = end;
    auto common = [&](UTF16TextChar c) {
        return IsLineEnd(c) || IsCellSeparator(c) || (whiteSpaceToo && IsWhiteSpaceChar(c));
    };
    while (front < end) {
        const UTF16TextChar c = units[static_cast<size_t>(front)];
        // A '.' on the range's last character has no digit after it within the range.
        const bool numberStart =
            c == u'$' || IsDigit(c) ||
            (c == u'.' && front + 1 < rangeEnd && IsDigit(units[static_cast<size_t>(front + 1)]));
        const bool skipped =
            common(c) || (frontDollar && c == u'$') || ((numeric == 2 || numeric == 4) && !numberStart);
        if (!skipped)
            break;
        ++front;
    }
    while (end > front) {
        const UTF16TextChar c = units[static_cast<size_t>(end - 1)];
        // The end must be a digit in modes 3 and 4, so a closing '.' or '$' is dropped there even
        // when dollars are otherwise kept.
        const bool skipped =
            common(c) || (backDollar && c == u'$') || ((numeric == 3 || numeric == 4) && !IsDigit(c));
        if (!skipped)
            break;
        --end;
    }
    *start = front;
    *length = end - front;
    return 0;
}

bool AppendUniqueKeyToList(char* list, int32 bufferSize, int32* listLength, ConstStringPtr key) {
    if (!list || !listLength || !key)
        return false;
    // The list has no terminator; this length alone says where it ends, and it is held within the
    // buffer before anything is read.
    const int32 length = *listLength < 0 ? 0 : (*listLength > bufferSize ? bufferSize : *listLength);
    const int32 keyLength = key[0];
    for (int32 at = 0; at < length;) {
        int32 first = 0;
        int32 last = 0;
        const int32 itemEnd = ListItem(list, length, at, &first, &last);
        if (last - first >= kLongestListItem + 1)
            break;
        // Whole items are compared byte for byte, so "1" does not match "12". A key already
        // present answers true and leaves the list alone.
        if (last - first == keyLength &&
            std::memcmp(list + first, key + 1, static_cast<size_t>(keyLength)) == 0)
            return true;
        at = itemEnd + 1;
    }
    // Later keys need two bytes more for the comma and space: adding "45" to "12, 7" takes 5 + 2 +
    // 2 = 9 bytes. A key that does not fit changes nothing.
    const int32 room = length == 0 ? keyLength : length + keyLength + 2;
    if (room > bufferSize)
        return false;
    int32 at = length;
    if (length > 0) {
        list[at++] = ',';
        list[at++] = ' ';
    }
    std::memcpy(list + at, key + 1, static_cast<size_t>(keyLength));
    *listLength = at + keyLength;
    return true;
}

// Turns a comma list into consecutive Pascal strings: "12, 7" becomes the five bytes 2 '1' '2' 1
// '7'. Empty items are left out, and a null list empties the handle.
int32 StoreAuxKeyList(const char* list, int32 length, Handle auxKeys) {
    if (!auxKeys)
        return -1;
    if (!list || length < 0)
        length = 0;
    // Two walks: the first checks every item and counts the bytes, the second fills the handle.
    uint32 total = 0;
    int32 item = 0;
    for (int32 at = 0; at <= length; ++item) {
        int32 first = 0;
        int32 last = 0;
        const int32 itemEnd = ListItem(list, length, at, &first, &last);
        // The answer carries the item's number, counted from 1 with empty items included, in its
        // upper half: 3 gives 196608. The handle has not been touched yet.
        if (last - first > kLongestAuxKey)
            return static_cast<int32>(static_cast<uint32>(item + 1) << 16);
        if (last > first)
            total += 1u + static_cast<uint32>(last - first);
        at = itemEnd + 1;
    }
    TLWSetHandleSize(auxKeys, total);
    if (TLWGetHandleSize(auxKeys) != total)
        return -1;
    // Taken only after resizing, which may move the block.
    uint8* out = reinterpret_cast<uint8*>(*auxKeys);
    for (int32 at = 0; at <= length && total > 0;) {
        int32 first = 0;
        int32 last = 0;
        const int32 itemEnd = ListItem(list, length, at, &first, &last);
        if (last > first) {
            *out++ = static_cast<uint8>(last - first);
            std::memcpy(out, list + first, static_cast<size_t>(last - first));
            out += last - first;
        }
        at = itemEnd + 1;
    }
    return 0;
}

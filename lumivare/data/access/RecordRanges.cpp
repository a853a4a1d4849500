/*
 * Turns range texts such as "2-4,7" into ascending lists of zero-based record numbers, and lists
 * of numbers back into text. A list starts in its inline entries and moves to a heap block when it
 * outgrows them, so whoever fills one frees it or hands it on. The active list is shared state:
 * while it holds entries, merge positions are looked up in it and its count replaces the data's
 * record count. The rest keeps and words the recently used ranges, and builds a range text by
 * testing one link's value in record after record.
 */
#include "data/access/RecordRanges.h"

#include "data/access/DataAccess.h"
#include "data/access/LVTRCurrentDefinition.h"
#include "data/access/MergeState.h"
#include "data/definitions/DefinitionStore.h"
#include "data/delimited/TransTable.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/interfaces/LVTRDialogs.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "portability/TLWMemory.h"

#include <climits>
#include <cstring>
#include <string>
#include <vector>

// Entries are zero-based and leave the header record out of the count; kBlankRecordSlot marks a
// position without a record. A count of 0 switches the list off, and positions are then record
// numbers themselves.
RecordNumberList gActiveRecordList = {};

// Fetch this pointer again after anything that may grow the list: growing frees the old block, or
// moves the numbers out of the inline entries.
int32* RecordNumberListEntries(RecordNumberList* list) {
    return list->entries ? list->entries : list->inlineEntries;
}

const int32* RecordNumberListEntries(const RecordNumberList* list) {
    return list->entries ? list->entries : list->inlineEntries;
}

static_assert(kMaxRecordListEntries == INT32_MAX / kRecordNumberEntrySize,
              "a list holds what an index numbers");

namespace {

// Without a block the inline size counts, whatever the capacity field holds.
int64_t RecordListCapacity(const RecordNumberList* list) {
    return list->entries ? list->capacity : kRecordListInlineEntries;
}

// Makes room for `extra` more entries at once; false, the list unchanged, when it cannot.
bool ReserveRecordNumbers(RecordNumberList* list, int64_t extra) {
    // Summed in 64 bits, so a nearly full list plus a large `extra` cannot wrap round to a small
    // number and pass the test below.
    const int64_t needed = static_cast<int64_t>(list->count) + extra;
    if (needed <= RecordListCapacity(list))
        return true;
    if (needed > kMaxRecordListEntries || needed > INT32_MAX)
        return false;
    // Growth is by half in whole numbers: a block of 4 that needs 10 goes 4, 6, 9, 13. Very small
    // sizes must not seed the loop, since 1 * 3 / 2 is 1 again and it would never end.
    int64_t capacity = list->entries && list->capacity >= 4 ? list->capacity : kRecordListInlineEntries;
    while (capacity < needed)
        capacity = capacity * 3 / 2;
    if (capacity > kMaxRecordListEntries)
        capacity = kMaxRecordListEntries;
    if (capacity > INT32_MAX)
        capacity = INT32_MAX;
    auto* block = reinterpret_cast<int32*>(TLWNewPtr(static_cast<uint32>(capacity * sizeof(int32))));
    if (!block)
        return false;
    // The copy has to come before the old block is freed and before `entries` is set, because the
    // numbers are still read from wherever the list keeps them now.
    if (list->count > 0)
        std::memcpy(block, RecordNumberListEntries(list), static_cast<size_t>(list->count) * sizeof(int32));
    if (list->entries)
        TLWDisposePtr(reinterpret_cast<Ptr>(list->entries));
    list->entries = block;
    list->capacity = static_cast<int32>(capacity);
    return true;
}

// Indexed by the range result code, so the order must follow the codes; a new code needs its key
// at the same place.
const char* const kRangeErrorKeys[] = {
    nullptr,
    "0x1B9E00kTRRecordRangeEmptyErrorMsgKey",
    "0x1B9E00kTRRecordRangeInvalidCharactersErrorMsgKey",
    "0x1B9E00kTRRecordRangeIncompleteSequenceErrorMsgKey",
    "0x1B9E00kTRRecordRangeOrderErrorMsgKey",
    "0x1B9E00kTRRecordRangeInvalidNumberErrorMsgKey",
    "0x1B9E00kTRRecordRangeDuplicateRecordsErrorMsgKey",
    "0x1B9E00kTRRecordRangeNoRecordNumbersErrorMsgKey",
    "0x1B9E00kTRRecordRangeRecordZeroErrorMsgKey",
    "0x1B9E00kTRRecordRangeMemoryErrorMsgKey",
};

// Passes the result on after showing its message, so callers of ParseRecordRange get a failure
// that the user has already been told about.
int16 RangeResult(int16 result) {
    if (result != kRangeOK)
        ShowErrorByKey(kRangeErrorKeys[result]);
    return result;
}

bool IsRangeSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// The piece's number through the host's conversion; false on a conversion error.
bool PieceNumber(const std::string& digits, int32* number) {
    // Blanks around the digits, as in "3 - 7", reach the conversion as they are, since only the
    // ends of the whole text are trimmed.
    int32 error = 0;
    *number = PMString(digits.c_str(), PMString::kNoTranslate).GetAsNumber(&error);
    return error == 0;
}

// Checks a piece's start against the last number of the list, or in range mode against the last
// record of the piece before (`previousLast`, zero-based; -1 for none).
int16 CheckOrder(int32 previousLast, int32 from) {
    // Both numbers count from zero. After a piece ending at 4, a start of 5 passes, 4 is a
    // duplicate and 2 is an order error, even though 2 may also repeat a record.
    if (previousLast < 0)
        return kRangeOK;
    if (from < previousLast)
        return kRangeOrder;
    if (from == previousLast)
        return kRangeDuplicate;
    return kRangeOK;
}

} // namespace

// Adds the number without comparing it with the last entry, so keeping the list ascending is up to
// the caller. On failure the list is as it was.
bool AppendRecordNumber(RecordNumberList* list, int32 number) {
    if (!ReserveRecordNumbers(list, 1))
        return false;
    RecordNumberListEntries(list)[list->count++] = number;
    return true;
}

// Keeps a heap block for the next filling; only FreeRecordNumberList gives it back.
void ClearRecordNumberList(RecordNumberList* list) {
    list->count = 0;
}

// Hands over the block instead of copying the numbers. Resetting `from` keeps the two lists from
// freeing the same block later. They must be two different lists, as the target is emptied first.
void MoveRecordNumberList(RecordNumberList* from, RecordNumberList* to) {
    FreeRecordNumberList(to);
    *to = *from;
    *from = RecordNumberList{};
}

// Leaves a usable empty list that is back on its inline entries, so freeing it again does no harm.
void FreeRecordNumberList(RecordNumberList* list) {
    if (list->entries)
        TLWDisposePtr(reinterpret_cast<Ptr>(list->entries));
    list->entries = nullptr;
    list->capacity = kRecordListInlineEntries;
    list->count = 0;
}

// Both ends are included. Order and memory are settled before the first number is written, so a
// refused range leaves the list untouched.
int16 AppendRecordNumberRange(RecordNumberList* list, int32 from, int32 to) {
    if (list->count > 0) {
        const int16 order = CheckOrder(RecordNumberListEntries(list)[list->count - 1], from);
        if (order != kRangeOK)
            return order;
    }
    // A range that ends before it starts adds nothing and is no error here; ParseRecordRange
    // refuses such a piece itself.
    if (to < from)
        return kRangeOK;
    // 0 to 2147483647 is 2147483648 numbers, one more than an int32 holds, hence the 64-bit count.
    if (!ReserveRecordNumbers(list, static_cast<int64_t>(to) - from + 1))
        return kRangeListMemory;
    int32* entries = RecordNumberListEntries(list);
    // The counter is 64 bits wide because an int32 could never pass a `to` of INT32_MAX, and the
    // loop would not end.
    for (int64_t n = from; n <= to; ++n)
        entries[list->count++] = static_cast<int32>(n);
    return kRangeOK;
}

// Cuts from the end and stops at the first entry below the limit, which is enough only for an
// ascending list. Entries 0, 4, 9, 12 with a limit of 10 lose the 12, and 1 is returned.
int32 TruncateRecordList(RecordNumberList* list, int32 limit) {
    int32 dropped = 0;
    const int32* entries = RecordNumberListEntries(list);
    while (list->count > 0 && entries[list->count - 1] >= limit) {
        --list->count;
        ++dropped;
    }
    return dropped;
}

// Writes `first` and `last` only on success; either may be null. An empty text, a wrong character
// or a text without digits is refused before the list is touched, while a later error can leave it
// partly filled. A comma or a set `forceList` selects list mode; otherwise the list comes back
// empty and the two ends alone carry the range.
int16 ParseRecordRange(const PMString& text, int32* first, int32* last, RecordNumberList* list,
                       const uint8* forceList, int32 recordCount) {
    if (text.empty())
        return RangeResult(kRangeEmpty);
    const std::string bytes = text.GetUTF8String();
    bool hasComma = false;
    bool hasDigit = false;
    for (unsigned char c : bytes) {
        if (c == ' ' || c == '-')
            continue;
        if (c == ',')
            hasComma = true;
        else if (c >= '0' && c <= '9')
            hasDigit = true;
        else
            return RangeResult(kRangeInvalidCharacters);
    }
    if (!hasDigit)
        return RangeResult(kRangeNoNumbers);

    // The numbers are only kept in list mode: a single from-to range never needs them, however large.
    const bool listMode = hasComma || (forceList && *forceList);
    // A caller without a list still needs the count for `last` in list mode, so the numbers then
    // go into a private list that is freed at the end.
    RecordNumberList privateList{};
    RecordNumberList* numbers = list ? list : &privateList;
    ClearRecordNumberList(numbers);

    size_t begin = 0, end = bytes.size();
    while (begin < end && IsRangeSpace(bytes[begin]))
        ++begin;
    while (end > begin && IsRangeSpace(bytes[end - 1]))
        --end;
    const std::string trimmed = bytes.substr(begin, end - begin);

    int32 smallest = 0, largest = 0;
    int32 previousLast = -1; // zero-based last record of the piece before
    int16 result = kRangeOK;
    size_t position = 0;
    // The position may equal the size once, after a closing comma; that gives an empty piece and
    // then moves past the end.
    while (result == kRangeOK && position <= trimmed.size()) {
        size_t comma = trimmed.find(',', position);
        if (comma == std::string::npos)
            comma = trimmed.size();
        const std::string piece = trimmed.substr(position, comma - position);
        position = comma + 1;
        // Leading, doubled and closing commas are passed over: "1,,3," reads like "1,3".
        if (piece.empty())
            continue;
        int32 from = 0, to = 0;
        const size_t dash = piece.find('-');
        if (dash != std::string::npos) {
            // Refuses "-5", "5-" and "1-2-3", which lack an end or have one too many.
            if (dash == 0 || piece.back() == '-' || piece.find('-', dash + 1) != std::string::npos) {
                result = kRangeIncompleteSequence;
                break;
            }
            if (!PieceNumber(piece.substr(0, dash), &from) || !PieceNumber(piece.substr(dash + 1), &to)) {
                result = kRangeInvalidNumber;
                break;
            }
            if (to < from) {
                result = kRangeOrder;
                break;
            }
        } else {
            if (!PieceNumber(piece, &from)) {
                result = kRangeInvalidNumber;
                break;
            }
            to = from;
        }
        // Records count from 1 in the text, and taking 1 off a zero would put -1 into the list.
        if (from == 0 || to == 0) {
            result = kRangeRecordZero;
            break;
        }
        // A negative number cannot come through: "-" splits the piece.
        result = CheckOrder(previousLast, from - 1);
        if (result != kRangeOK)
            break;
        // Noted before the cut below, so order is judged by the numbers as typed: with 10 records,
        // "8-20,15" is an order error although the first piece is cut to 8-10.
        previousLast = to - 1;
        // Records the data does not have are never listed: "2-268435455" would otherwise ask for a
        // gigabyte before the merge cuts it back. A piece that starts beyond the data keeps its start,
        // so that the merge reports it as it reports any range beyond the data.
        if (recordCount > 0 && to > recordCount)
            to = from > recordCount ? from : recordCount;
        // With 10 records, "8-12,50" lists 7, 8 and 9: the first piece is cut at the data's end
        // and the second, starting beyond it, adds nothing.
        if (listMode && (recordCount <= 0 || from <= recordCount)) {
            result = AppendRecordNumberRange(numbers, from - 1, to - 1);
            if (result != kRangeOK)
                break;
        }
        // 0 can mean "none yet" because a record zero never gets this far.
        if (smallest == 0 || from < smallest)
            smallest = from;
        if (to > largest)
            largest = to;
    }
    if (result == kRangeOK) {
        // In list mode the ends are positions in the list, not records: "5,8,9" gives 1 and 3,
        // with 4, 7 and 8 as entries. In range mode "5-9" gives 5 and 9.
        if (listMode) {
            if (first)
                *first = 1;
            if (last)
                *last = numbers->count;
        } else {
            ClearRecordNumberList(numbers);
            if (first)
                *first = smallest;
            if (last)
                *last = largest;
        }
    }
    FreeRecordNumberList(&privateList);
    return RangeResult(result);
}

// A stored range string takes precedence; without one the text is made from the merge state's
// first and last record, such as "1-250".
void GetRecordRangeText(PMString& text) {
    text = PMString("", PMString::kNoTranslate);
    if (gMergePrefs.mergeUsesRangeString) {
        // The stored string is cut at its field whatever its bytes say.
        const char* stored = gMergePrefs.mergeRangeString;
        text.Append(std::string(stored, strnlen(stored, sizeof gMergePrefs.mergeRangeString)).c_str());
        return;
    }
    int32 first = 0, last = 0;
    GetRangeFirstRecord(&first);
    GetRangeLastRecord(&last);
    text.AppendNumber(first);
    text.Append("-");
    text.AppendNumber(last);
}

// Writes the entries as they stand, adding no 1, so a list meant for the user must already hold
// one-based numbers. The result is appended to `text`. Entries 1, 2, 3, 5, 6, 9 become
// "1-3,5,6,9": a dash is used from three in a row on.
void FormatRecordNumberList(const RecordNumberList* list, PMString& text) {
    if (!list || list->count <= 0)
        return;
    const int32* entries = RecordNumberListEntries(list);
    auto writeRun = [&text](int32 start, int32 length, bool separator) {
        if (separator)
            text.Append(",");
        text.AppendNumber(start);
        if (length >= 3) {
            text.Append("-");
            text.AppendNumber(static_cast<int32>(start + length - 1));
        } else if (length == 2) {
            text.Append(",");
            text.AppendNumber(static_cast<int32>(start + 1));
        }
    };
    int32 runStart = entries[0];
    int32 runLength = 1;
    bool separator = false;
    for (int32 i = 1; i < list->count; ++i) {
        // The sum is 64 bits wide so that a run up to INT32_MAX does not overflow. A repeated
        // number does not continue a run but starts a new one.
        if (static_cast<int64_t>(entries[i]) == static_cast<int64_t>(runStart) + runLength) {
            ++runLength;
            continue;
        }
        writeRun(runStart, runLength, separator);
        separator = true;
        runStart = entries[i];
        runLength = 1;
    }
    // The loop writes a run only when the next one begins, so the last is still open here.
    writeRun(runStart, runLength, separator);
}

// Compares only the outer ends: "2-4,8" covers a merge of records 5 to 6, as gaps are not looked
// at. While a list is active, it is enough that the text parses. A text that does not parse shows
// its message; an empty text or a null pointer gives false silently.
bool RecordRangeCovers(const PMString& text, const int32* first, const int32* last) {
    if (text.empty() || !first || !last)
        return false;
    const bool listActive = gActiveRecordList.count > 0;
    RecordNumberList numbers{};
    const uint8 force = listActive ? 1 : 0;
    int32 parsedFirst = 0, parsedLast = 0;
    bool covers = ParseRecordRange(text, &parsedFirst, &parsedLast, &numbers, &force) == kRangeOK;
    // While a list is active the merge's first and last are positions in it, not records.
    if (covers && !listActive) {
        int32 smallest = parsedFirst, largest = parsedLast;
        if (numbers.count > 0) {
            // The list ascends; its records are zero-based, the merge's one-based.
            smallest = RecordNumberListEntries(&numbers)[0] + 1;
            largest = RecordNumberListEntries(&numbers)[numbers.count - 1] + 1;
        }
        covers = !(*first < smallest || *last > largest);
    }
    FreeRecordNumberList(&numbers);
    return covers;
}

// Keeps the ten slots newest first and without repeats. An entry found in slot 3 moves to the
// front and slots 0 to 2 shift down by one; a new entry shifts slots 0 to 8, and the tenth is
// lost.
void AddRecentRecordRange(const RecentRecordRange& entry, MergePrefsRecord& preferences) {
    RecentRecordRange* slots = preferences.recentRanges;
    constexpr int32 kSlots = 10;
    int32 found = -1;
    for (int32 k = 0; k < kSlots && found < 0; ++k) {
        // The first four bytes are left out of the comparison, all others count, padding included.
        // Entries therefore match only if they were filled alike byte for byte.
        if (std::memcmp(reinterpret_cast<const uint8*>(&slots[k]) + 4,
                        reinterpret_cast<const uint8*>(&entry) + 4, sizeof(RecentRecordRange) - 4) == 0)
            found = k;
    }
    if (found != 0) {
        const int32 moved = found > 0 ? found : kSlots - 1;
        // Copied before the shift, which overwrites the slot it was found in.
        const RecentRecordRange newest = found > 0 ? slots[found] : entry;
        std::memmove(&slots[1], &slots[0], static_cast<size_t>(moved) * sizeof(RecentRecordRange));
        slots[0] = newest;
    }
    // Set here for a new entry and a found one alike, because GetRecentRecordRangeText takes a
    // slot with `used` 0 as empty.
    slots[0].used = 1;
}

// Appends up to three translated parts to `text`: the range, the mode and the treatment of the
// first record. It does not clear `text` first.
void RecordRangeModeText(const RecentRecordRange& entry, PMString& text) {
    auto appendKey = [&text](const char* key, const PMString* argument0, const PMString* argument1) {
        PMString part(key);
        // Translation comes first: it swaps the key for the wording whose placeholders are then
        // filled.
        part.Translate();
        if (argument0)
            ReplacePlaceholders(part, argument0, argument1);
        text.Append(part);
    };
    const int32 from = entry.from, to = entry.to;
    // 0 and 0 stand for all records; one end other than 0 is enough for the from-to wording.
    if (from != 0 || to != 0) {
        PMString fromText, toText;
        fromText.AppendNumber(from);
        toText.AppendNumber(to);
        appendKey("0x1B9E00kLVTRRecordRangeFromTo", &fromText, &toText);
    } else {
        appendKey("0x1B9E00kLVTRRecordRangeAllRecords", nullptr, nullptr);
    }
    // 1, 3, 4 and 5 are the imposition modes of MergeState.h. 0 is worded like N-up, and a mode
    // not listed adds no text.
    switch (static_cast<int32>(entry.mode)) {
    case 0:
    case 1: {
        PMString stepText;
        stepText.AppendNumber(static_cast<int32>(entry.step));
        appendKey("0x1B9E00kLVTRRecordRangeStepBy", &stepText, nullptr);
        break;
    }
    case 3:
        appendKey("0x1B9E00kLVTRRecordRangeCutAndStack", nullptr, nullptr);
        break;
    case 4:
        appendKey("0x1B9E00kLVTRRecordRangeStackRange", nullptr, nullptr);
        break;
    case 5:
        appendKey("0x1B9E00kLVTRRecordRangeStackSubset", nullptr, nullptr);
        break;
    case 6:
        appendKey("0x1B9E00kLVTRRecordRangeLabelSort", nullptr, nullptr);
        break;
    default:
        break;
    }
    appendKey(entry.skipFirst != 0 ? "0x1B9E00kLVTRRecordRangeSkipFirstRecord"
                                   : "0x1B9E00kLVTRRecordRangeIncludeFirstRecord",
              nullptr, nullptr);
}

// `n` counts from 0. Whenever 0 is returned the text is empty, as it is cleared before the slot is
// checked.
int16 GetRecentRecordRangeText(int32 n, PMString& text, const MergePrefsRecord& preferences) {
    text.Clear();
    if (n < 0 || n > 9 || preferences.recentRanges[n].used == 0)
        return 0;
    RecordRangeModeText(preferences.recentRanges[n], text);
    return text.empty() ? 0 : 1;
}

// `base` is the number of header records ahead of the data, taken off before the lookup and added
// again after it. With base 1 and entries 4 and 7, position 1 gives record 5 and position 2 gives
// 8. Position 0, the header, and position 3, past the list, come back unchanged.
int32 MapRecordThroughIndex(int32 position, int32 base) {
    const RecordNumberList* list = &gActiveRecordList;
    if (list->count <= 0 || position < 0)
        return position;
    const int64_t index = static_cast<int64_t>(position) - base;
    if (index < 0 || index >= list->count)
        return position;
    const int32 entry = RecordNumberListEntries(list)[index];
    // The blank mark must be tested before the base is added, or it would turn into some other
    // number.
    return entry == kBlankRecordSlot ? kBlankRecordSlot : entry + base;
}

// `remaining` is what the data holds after the skipped records, `mergeCount` what the merge goes
// through. With 101 records, a skip of 1 and 3 active entries they are 100 and 3. Either pointer
// may be null, and neither is written on an error.
OSErr GetMergeRecordCounts(OpenSource* source, int32 skip, int32* mergeCount, int32* remaining,
                           OSErr status) {
    if (status != noErr)
        return status;
    int32 count = 0;
    status = CountRecords(source, 1, &count, status);
    if (status != noErr)
        return status;
    const int32 left = count - skip;
    if (remaining)
        *remaining = left;
    if (mergeCount)
        *mergeCount = gActiveRecordList.count > 0 ? gActiveRecordList.count : left;
    return noErr;
}

namespace {

void ShowFilterError(const char* text) {
    ShowErrorString(PMString(text, PMString::kNoTranslate));
}

// The value of the extraction record for one merge position, as a link without key, criteria, style
// or page would get it. A blank slot gets the stack-padding text.
OSErr FetchFilterValue(const RecordDefinition* definition, OpenSource* source, const ExtractionRecord* record,
                       int32 position, uint8 utf8Wanted, Ptr* value, int32* length, int16* fetchStatus) {
    FetchRequest request{};
    request.definitionName = definition->fixed.name;
    request.extractionRecordName = record->name;
    request.extractionRecord = record;
    request.recordNumber = MapRecordThroughIndex(position, gMergePrefs.headerOption ? 1 : 0);
    *fetchStatus = kFetchFound;
    // There is no record to read for a blank slot. The fetch status stays at kFetchFound, so the
    // padding text counts as a present value in the filter.
    if (request.recordNumber == kBlankRecordSlot)
        return CopySubstituteText(0, kSubstituteStackPadding, utf8Wanted, value, length, noErr);
    return FetchRecordFields(source, &request, utf8Wanted, value, length, fetchStatus, noErr);
}

} // namespace

// Returns the number of matching records and writes them to `rangeText` as a one-based range. A
// return of 0 can mean no match, an error already shown, or a cancel; only `cancelled` tells the
// last apart. The text is cleared at once, so the early exits leave it empty.
int16 TLWGetFilteredRecordRange(ConstStringPtr linkName, int16 kind, const PMString& searchText,
                                uint8 startAfterHeader, PMString& rangeText, uint8* cancelled) {
    rangeText.Clear();
    if (cancelled)
        *cancelled = 0;
    if (!linkName || linkName[0] == 0) {
        ShowFilterError("The variable link name is empty.");
        return 0;
    }
    ConstStringPtr definitionName = GetCurrentDefinitionName();
    RecordDefinition* definition = nullptr;
    if (FindDefinitionByName(definitionName, &definition, noErr) != noErr || !definition) {
        ShowFilterError("The DDF was not found.");
        return 0;
    }
    ExtractionRecord* record = nullptr;
    // Checks the name before any data file is opened. The pointer itself is not used for fetching:
    // it is looked up again after the sync.
    if (FindExtractionRecordByName(definition, linkName, &record, noErr) != noErr || !record) {
        ShowFilterError("The specified variable link name was not found.");
        return 0;
    }
    if (RelinkDataFileFromFullPath(definitionName, &definition, noErr) != noErr || !definition) {
        ShowFilterError(
            "Error in ReindexAttachedDataIfNeeded() during call from TLWGetFilteredRecordRange().");
        return 0;
    }

    // A local copy, so what the dialog changes goes to the opening of the source below and not
    // into the preferences.
    uint8 locate = gMergePrefs.locateDataFile;
    if (locate) {
        PMString sourceName;
        GetCurrentDataSourceName(sourceName, nullptr);
        if (!sourceName.empty()) {
            if (LVTRDialogs().RunVerifyDataFileDialog(&locate)) {
                if (cancelled)
                    *cancelled = 1;
                return 0;
            }
        }
    }

    OpenSource* source = nullptr;
    int16 answer = 0;
    int16 dataType = 0;
    if (OpenDataSourceForDefinition(definition, 0, 0, locate, &source, &answer, &dataType, nullptr, noErr,
                                    nullptr) != noErr ||
        !source) {
        ShowFilterError("The specified database file was not found.");
        return 0;
    }
    if (SyncDefinitionWithDataSource(definitionName, source, &definition, noErr) != noErr || !definition) {
        ShowFilterError("The DDF could not be loaded.");
        return 0;
    }
    int32 count = 0;
    if (CountRecords(source, 1, &count, noErr) != noErr) {
        ShowFilterError("Unable to get the database record count.");
        return 0;
    }
    const FlaggedStr255& table = definition->fixed.transTableImport;
    if (LoadTransTable(table.on ? table.text : nullptr) != 0) {
        ShowFilterError("Unable to load the import transtable.");
        return 0;
    }
    // Syncing may have replaced the definition, and with it the extraction record.
    if (FindExtractionRecordByName(definition, linkName, &record, noErr) != noErr || !record) {
        ShowFilterError("The specified variable link name was not found.");
        return 0;
    }
    // Decides both how the values are asked for and how their bytes are read in the text
    // comparison; the two must agree.
    const uint8 utf8Wanted = dataType != 0 ? 1 : 0;
    // Search text and field value are both put in lower case, so "Red" finds "RED". Doing it here
    // spares a conversion per record.
    PMString search(searchText);
    search.SetTranslatable(kFalse);
    search.ToLower();

    RecordNumberList found{};
    bool failed = false;
    for (int32 i = startAfterHeader ? 1 : 0; i < count && !failed; ++i) {
        Ptr value = nullptr;
        int32 length = 0;
        int16 fetchStatus = kFetchFound;
        const OSErr status =
            FetchFilterValue(definition, source, record, i, utf8Wanted, &value, &length, &fetchStatus);
        // An empty field with its substitute text off yields no value at all: that is still an empty
        // value, and a filter for empty values must go on past it.
        if (status != noErr || (!value && fetchStatus != kFetchNoData)) {
            TLWDisposePtr(value);
            ShowFilterError("Unable to get the database record.");
            break;
        }
        bool matches = false;
        switch (kind) {
        case kFilterEmptyValues:
            // The fetch status decides, not the text: an empty field that shows a substitute text
            // still counts as empty.
            matches = fetchStatus == kFetchNoData;
            break;
        case kFilterPresentValues:
            matches = fetchStatus != kFetchNoData;
            break;
        case kFilterContainsText: {
            // A null value is a legal empty field here and is compared as an empty string.
            const std::string bytes = value ? std::string(value, static_cast<size_t>(length)) : std::string();
            PMString text = utf8Wanted ? PMString::FromUTF8(bytes, PMString::kNoTranslate)
                                       : PMString(bytes.c_str(), PMString::kNoTranslate);
            text.ToLower();
            matches = text.IndexOfString(search) >= 0;
            break;
        }
        default:
            break;
        }
        TLWDisposePtr(value);
        // Both forms number the data records from 1. With a header the scan starts at index 1,
        // which is already data record 1; without one, index 0 becomes 1.
        if (matches && !AppendRecordNumber(&found, startAfterHeader ? i : i + 1)) {
            ShowErrorByKey(kRangeErrorKeys[kRangeListMemory]);
            FreeRecordNumberList(&found);
            return 0;
        }
    }
    FormatRecordNumberList(&found, rangeText);
    // Read before the list is freed, which sets its count to 0.
    const int32 matched = found.count;
    FreeRecordNumberList(&found);
    // Capped to fit the return type: 40000 matches return 32767, while the range text still names
    // every one.
    return static_cast<int16>(matched > INT16_MAX ? INT16_MAX : matched);
}

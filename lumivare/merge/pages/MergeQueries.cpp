/*
 * Turns the state of a running merge into figures, texts and field values that a caller can take.
 * The page-table queries first pass CanAnswer, then reach an entry through the bounds-checked
 * getters or walk the tables up to their counts; a pair leads to its slot, and the slot to record
 * numbers, flags and control boxes. Frame links and preview values take another path, from a
 * definition to one of its extraction records. Optional outputs go through Give and SetPascal,
 * which skip a null pointer. The preview relies on the caller for its place: the index goes in and
 * comes back, and firstCall has the translation table loaded.
 */
#include "merge/pages/MergeQueries.h"

#include "ITextModel.h"
#include "data/access/LVTRDocumentDefinition.h"
#include "data/access/MergeState.h"
#include "data/definitions/DefinitionStore.h"
#include "data/definitions/RecordDefinition.h"
#include "data/delimited/FieldText.h"
#include "data/delimited/TransTable.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "foundation/text/LVTRTextQueries.h"
#include "links/LVTRLinkRecord.h"
#include "links/keywords/FieldValues.h"
#include "links/keywords/LVTRKeywordLinks.h"
#include "links/suites/LVTRSelectionWrappers.h"
#include "merge/pages/MergeTables.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"
#include "walkers/document/LVTRLinkTests.h"
#include "walkers/document/LVTRStoryText.h"
#include "walkers/layout/LVTRMasterPages.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {
constexpr int32 kNoAnswer = 1;
constexpr OSErr kTranslationTableError = 262;
constexpr int16 kFetchFlagged = -6;
constexpr int16 kFetchEmpty = -3;

// The page table answers only while a merge builds into a working document.
bool CanAnswer() {
    return gMergeState.stage != kMergeIdle && gMergeState.workingDocument.IsValid();
}

// A record number of the slot as the data counts it. Worked in 64 bits, since the lowest record of an
// untouched slot is the largest int32; that one reads as it is.
int32 DataRecordNumber(int32 recordNumber) {
    if (recordNumber == INT32_MAX)
        return INT32_MAX;
    // With a headerOffset of 2, record 5 of the table reads as 5 - 2 + 1 = 4. A result outside
    // int32 is held at the nearest limit, so the cast cannot change it.
    const int64 number = static_cast<int64>(recordNumber) - gMergeState.headerOffset + 1;
    return static_cast<int32>(std::max<int64>(INT32_MIN, std::min<int64>(INT32_MAX, number)));
}

// Both parameters share T, so the value must have exactly the pointer's type, or T must be named
// in the call: a bare 1 for an int16 output would be deduced as int and not compile.
template <typename T> void Give(T* out, T value) {
    if (out)
        *out = value;
}

bool IsUsed(const PageTableEntry& slot) {
    return (slot.recordUsed & 1) != 0;
}

bool IsFlagged(const PageTableEntry& slot) {
    return (slot.pageFlagged & 1) != 0;
}

void SetPascal(StringPtr out, const char* text) {
    if (out)
        TLWCStringToPString(out, text);
}

// "KWD" or "FNC" for a keyword link without a field, else the field number in at least three digits.
void FieldCode(const ExtractionRecord* record, int16 fieldNumber, StringPtr code) {
    if (!code)
        return;
    if (fieldNumber == -1 && IsKeywordLink(record)) {
        // A non-zero type gives KWD whatever the function name holds; FNC needs type 0 and a
        // function name that is not empty.
        SetPascal(code, record->type != 0 || record->dataFunction[0] == 0 ? "KWD" : "FNC");
        return;
    }
    Str255 digits;
    TLWNumToString(fieldNumber, digits);
    code[0] = 0;
    // code[0] is the length byte of the Pascal string and grows with each zero, so the digits land
    // right behind the padding: 7 becomes 007, while 1234 gets no padding and keeps its four
    // digits.
    for (int32 pad = digits[0]; pad < 3; ++pad)
        code[++code[0]] = '0';
    std::memcpy(code + 1 + code[0], digits + 1, digits[0]);
    code[0] = static_cast<uint8>(code[0] + digits[0]);
}
} // namespace

int32 GetSlotInfo(int32 slot, SlotInfo* info) {
    const PageTableEntry* entry = CanAnswer() ? GetPageTableEntry(slot) : nullptr;
    if (!entry)
        return kNoAnswer;
    // A valid slot answers 0 even without a place for the figures, so a null info turns the call
    // into a test of whether the slot exists.
    if (!info)
        return 0;
    info->pageFlagged = IsFlagged(*entry) ? 1 : 0;
    info->lowestRecord = DataRecordNumber(entry->lowestRecord);
    info->highestRecord = DataRecordNumber(entry->highestRecord);
    info->oversetCount = entry->oversetCount;
    info->missingPictureCount = entry->missingPictureCount;
    // The lookup above has ruled out negative slots. That matters here, because
    // CountFilledRecordSlots takes -1 as a request to count over the whole table.
    info->filledRecordSlots = CountFilledRecordSlots(slot);
    info->damagedPictureCount = entry->damagedPictureCount;
    return 0;
}

int32 GetPairInfo(int32 pair, int32* slot, int32* pageInSet, int32* lowestRecord, int32* highestRecord) {
    const RecordPagePair* entry = CanAnswer() ? GetRecordPagePair(pair) : nullptr;
    const PageTableEntry* owner = entry ? GetPageTableEntry(entry->slot) : nullptr;
    if (!owner)
        return kNoAnswer;
    Give(slot, entry->slot);
    Give(pageInSet, entry->pageInSet);
    // The range belongs to the slot, not to the page, so pairs that share a slot report the same
    // two numbers.
    Give(lowestRecord, DataRecordNumber(owner->lowestRecord));
    Give(highestRecord, DataRecordNumber(owner->highestRecord));
    return 0;
}

int32 CollectSlotPairs(UIDRef* document, int32 first, int32 count, int32** pairs, int32** flags,
                       int32* kept) {
    if (!CanAnswer() || !pairs || !flags)
        return kNoAnswer;
    // Both arrays start with room for every pair, the most the loop can keep, so it needs no
    // bounds check of its own. The minimum of 1 avoids asking for zero bytes when there are no
    // pairs.
    const int32 room = std::max<int32>(gMergeTables.pairCount, 1);
    int32* indices = reinterpret_cast<int32*>(TLWAllocPtr(static_cast<uint32>(room) * sizeof(int32)));
    int32* marks = reinterpret_cast<int32*>(TLWAllocPtr(static_cast<uint32>(room) * sizeof(int32)));
    // One of the two requests may have succeeded, so both blocks are given back before failing;
    // the caller's pointers have not been written yet.
    if (!indices || !marks) {
        TLWDisposePtr(reinterpret_cast<Ptr>(indices));
        TLWDisposePtr(reinterpret_cast<Ptr>(marks));
        return kNoAnswer;
    }
    // The sum is taken in 64 bits, so a large count meaning "to the end" cannot wrap round. The
    // end is exclusive: first 2 and count 3 cover slots 2, 3 and 4.
    const int64 end = static_cast<int64>(first) + count;
    int32 found = 0;
    for (int32 index = 0; index < gMergeTables.pairCount; ++index) {
        const RecordPagePair& pair = gMergeTables.pairTable[index];
        const PageTableEntry* slot = GetPageTableEntry(pair.slot);
        if (!slot || pair.slot < first || pair.slot >= end || !IsUsed(*slot))
            continue;
        indices[found] = index;
        // The flags add up: a skipped pair in a flagged slot whose reserved word is 0 gets 1 + 2 =
        // 3.
        marks[found] = (pair.skipFlags != 0 ? kSlotPairSkipped : 0) |
                       (IsFlagged(*slot) ? kSlotPairFlagged : 0) |
                       (slot->reserved != 0 ? kSlotPairReserved : 0);
        ++found;
    }
    TLWSetPtrSize(reinterpret_cast<Ptr>(indices), static_cast<uint32>(found) * sizeof(int32));
    TLWSetPtrSize(reinterpret_cast<Ptr>(marks), static_cast<uint32>(found) * sizeof(int32));
    *pairs = indices;
    *flags = marks;
    Give(kept, found);
    Give(document, gMergeState.workingDocument);
    return 0;
}

int32 CountSlots(int32 first, int32 limit, int32* considered, int32* fromFirst, int32* unflagged) {
    if (!CanAnswer() || first < 0 || first >= gMergeTables.entryCount)
        return kNoAnswer;
    int32 consideredCount = 0, fromFirstCount = 0, unflaggedCount = 0;
    for (int32 index = 0; index < gMergeTables.entryCount; ++index) {
        const PageTableEntry& slot = gMergeTables.pageTable[index];
        if (!IsUsed(slot) && gMergePrefs.option8775)
            continue;
        ++consideredCount;
        // Reaching the limit stops the last two counts, but the loop goes on because considered
        // covers the whole table. With both preferences on, slot 1 unused, slot 2 flagged and
        // slots 0, 3 and 4 used and unflagged, first 1 and limit 1 give considered 4, fromFirst 2
        // (slots 2 and 3) and unflagged 1.
        if (index < first || unflaggedCount >= limit)
            continue;
        ++fromFirstCount;
        if (!IsFlagged(slot) || !gMergePrefs.option8776)
            ++unflaggedCount;
    }
    Give(considered, consideredCount);
    Give(fromFirst, fromFirstCount);
    Give(unflagged, unflaggedCount);
    return 0;
}

int32 GetControlBoxText(UIDRef* document, int32 pair, int32 kind, char** text, int16* duplication) {
    const RecordPagePair* entry = CanAnswer() ? GetRecordPagePair(pair) : nullptr;
    const PageTableEntry* slot = entry ? GetPageTableEntry(entry->slot) : nullptr;
    if (!slot || !text || (kind != 0 && kind != 1))
        return kNoAnswer;
    Give(document, gMergeState.workingDocument);
    std::string utf8;
    if (kind == 1 && gMergeState.printStreamDuplication) {
        Give<int16>(duplication, 1);
    } else {
        // kind was checked to be 0 or 1 above, which keeps the index inside the two control boxes.
        InterfacePtr<ITextModel> story = QueryTextFrameStory(slot->controlBoxes[kind]);
        if (!story)
            return kNoAnswer;
        PMString content;
        GetStoryText(story.get(), &content, 0, 0);
        utf8 = content.GetUTF8String();
    }
    char* copy = TLWAllocPtr(static_cast<uint32>(utf8.size() + 1));
    if (!copy)
        return kNoAnswer;
    std::memcpy(copy, utf8.c_str(), utf8.size() + 1);
    *text = copy;
    return 0;
}

int32 GetFrameLinkType(const UIDRef& item, int16* type, StringPtr name) {
    dbLinkRec link{};
    // Starting from -1 means that a read which reports success without setting the status is still
    // taken as no link.
    link.status = -1;
    if (ReadFrameLink(item, &link) != noErr || link.status != 0)
        return kNoAnswer;
    RecordDefinition* definition = nullptr;
    ExtractionRecord* record = nullptr;
    // The order of the tests matters: the record lookup needs the definition that the first lookup
    // delivers, and is not reached without one.
    if (FindDefinitionByName(GetEffectiveDefinitionName(), &definition, noErr) != noErr || !definition ||
        FindExtractionRecordByName(definition, link.extractionRecord, &record, noErr) != noErr || !record)
        return kNoAnswer;
    Give(type, record->type);
    if (name)
        TLWCopyPStringMax(name, record->name, sizeof(Str31));
    return 0;
}

int32 ParentPageHasTags(const UID* spread, uint8* hasTags) {
    if (!hasTags)
        return 0;
    *hasTags = 0;
    // Unlike the page-table queries, this one needs just a merge in progress, not a valid working
    // document.
    if (gMergeState.stage != kMergeIdle && MasterHasLinks(spread))
        *hasTags = 1;
    return 0;
}

OSErr GetFieldValueText(int32* index, StringPtr name, StringPtr code, PMString* value, OSErr status,
                        int16* closeRequest, uint8 firstCall) {
    if (status != noErr)
        return status;
    // The outputs are emptied before the index is looked at, so an early return cannot leave the
    // previous link's text in them.
    SetPascal(name, "");
    SetPascal(code, "");
    if (value)
        *value = PMString("", PMString::kNoTranslate);
    if (!index || *index < 0)
        return noErr;

    const RecordDefinition* definition = gMergeState.definition;
    // The index is set to -1 before the lookup and gets its number back once a record is found, so
    // a caller counting upwards can stop at -1.
    const int32 wanted = *index;
    *index = -1;
    ExtractionRecord* record = nullptr;
    if (!definition)
        return noErr;
    status = GetExtractionRecordByIndex(definition, wanted, &record, noErr);
    if (status != noErr || !record)
        return status;
    *index = wanted;
    if (name)
        TLWCopyPStringMax(name, record->name, sizeof(Str31));

    // FieldCode reads -1 as "no field", so a keyword link keeps its letter code unless the lookup
    // puts a field number here.
    int16 fieldNumber = -1;
    status = FindFieldIndexInTable(definition->fixed.fieldName, record->field, &fieldNumber, noErr);
    if (status != noErr)
        return status;
    FieldCode(record, fieldNumber, code);

    if (IsKeywordLink(record)) {
        if (value) {
            PMString popupKey;
            // A zero answer from GetKeywordLinkPopupKey counts as found. Without a function name
            // or a key, the link's own name is shown, cut out of the Pascal string by its length
            // byte.
            const bool found =
                record->dataFunction[0] != 0 && !GetKeywordLinkPopupKey(record->dataFunction, popupKey);
            *value =
                found ? popupKey
                      : PMString(std::string(reinterpret_cast<const char*>(record->name + 1), record->name[0])
                                     .c_str(),
                                 PMString::kNoTranslate);
        }
        return noErr;
    }
    if (firstCall) {
        const FlaggedStr255& table = definition->fixed.transTableImport;
        if (LoadTransTable(table.on ? table.text : nullptr) != 0)
            return kTranslationTableError;
    }

    dbLinkRec link{};
    TLWCopyPStringMax(link.extractionRecord, record->name, sizeof(link.extractionRecord));
    Ptr text = nullptr;
    int32 length = 0;
    int16 fetchState = 0;
    // The fetch gets the address of this local copy, so anything it writes there leaves the
    // merge's own cursor alone. A cursor of 5 with a headerOffset of 1 asks for position 6.
    int32 position = gMergeState.recordCursor + gMergeState.headerOffset;
    ExtractionRecord* extraction = nullptr;
    StyleRecord* style = nullptr;
    status = FetchLinkValue(definition, gMergeState.dataSource, &link, gMergeState.textEncoding == 1 ? 1 : 0,
                            0, nullptr, &text, &length, &fetchState, nullptr, &extraction, &style, &position,
                            UIDRef(), noErr);
    if (text && value && length > 0) {
        const std::string bytes(text, static_cast<size_t>(length));
        *value = gMergeState.textEncoding == 1 ? PMString::FromUTF8(bytes, PMString::kNoTranslate)
                                               : PMString(bytes.c_str(), PMString::kNoTranslate);
    }
    TLWDisposePtr(text);
    // The bit is ORed in and never cleared here, so a request raised by one link survives the
    // calls for the links after it.
    if (fetchState == kFetchFlagged && closeRequest)
        *closeRequest |= 1;
    // This comes after the text was stored, so the empty state wins over any bytes the fetch
    // delivered.
    if (fetchState == kFetchEmpty && value)
        *value = PMString("", PMString::kNoTranslate);
    return status;
}

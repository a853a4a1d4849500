#include "merge/reports/ReportRecords.h"

#include "data/access/LVTRDocumentDefinition.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "links/LVTRLinkRecord.h"
#include "merge/ProcessState.h"
#include "portability/TLWFileLayer.h"
#include "portability/TLWMemory.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace {
// Document entries come from the memory service, zeroed, as every fixed-size engine record does.
struct DocumentFree {
    void operator()(ReportDocument* document) const { TLWDisposePtr(reinterpret_cast<Ptr>(document)); }
};

// Records live in blocks of a fixed number of them, made as records come in and freed only when the
// lists are cleared, so that a record keeps its address for its lifetime; their texts and key flag
// words go back to back into large pieces. A long document's hundred thousand records then take a few
// hundred allocations instead of three each, and the records added one after another lie one after
// another in memory, where the passes over them (the sort's keys, the rows of the report) go forward.
class RecordStore {
public:
    size_t Count() const { return fCount; }
    ReportRecord& At(size_t index) { return fBlocks[index / kRecordsPerBlock][index % kRecordsPerBlock]; }
    // The slot of the next record and room for `bytes` bytes beside it (an even count), made now so
    // that Commit cannot fail. Throws std::bad_alloc, the store as it was but for spare room.
    ReportRecord& Reserve(size_t bytes) {
        if (fCount == fBlocks.size() * kRecordsPerBlock) {
            fBlocks.reserve(fBlocks.size() + 1);
            fBlocks.emplace_back(new ReportRecord[kRecordsPerBlock]);
        }
        if (bytes > fRoom) {
            const size_t size = std::max(bytes, kPieceSize);
            fPieces.reserve(fPieces.size() + 1);
            fPieces.emplace_back(new uint8[size]);
            fFree = fPieces.back().get();
            fRoom = size;
        }
        return At(fCount);
    }
    // The room reserved for the next record's bytes.
    uint8* Room() const { return fFree; }
    // The reserved slot becomes the last record and `bytes` of the room its own.
    void Commit(size_t bytes) {
        ++fCount;
        fFree += bytes;
        fRoom -= bytes;
    }
    void Clear() {
        fBlocks.clear();
        fPieces.clear();
        fCount = 0;
        fFree = nullptr;
        fRoom = 0;
    }

private:
    static constexpr size_t kRecordsPerBlock = 256;
    static constexpr size_t kPieceSize = 64 * 1024;

    std::vector<std::unique_ptr<ReportRecord[]>> fBlocks;
    std::vector<std::unique_ptr<uint8[]>> fPieces;
    size_t fCount = 0;
    uint8* fFree = nullptr;
    size_t fRoom = 0;
};

// A record in reading order (its place in the store), with the first bytes of what it is sorted by: two
// records whose prefixes differ compare as their prefixes do, and two whose prefixes hold all that is
// compared are equal when their prefixes are, so the sort reads the records themselves only for
// values alike in their first bytes that go on past them.
struct PlacedRecord {
    uint64 prefix;
    uint32 record;
    int16 kind;
    bool whole;
};

// Records are kept in the order they came in and put in reading order when they are first read: one
// sort of the newcomers and a merge with the records read before, in place of a walk of the whole list
// for every record a pass adds.
struct ReportLists {
    std::vector<std::unique_ptr<ReportDocument, DocumentFree>> documents;
    // Every record in the order it was added; those past order.size() are not placed yet.
    RecordStore records;
    // The prefixes are those of the sort type the records are ordered by (orderedBy) while it is not 0.
    std::vector<PlacedRecord> order;
    // The sort type the records not placed yet came with.
    int16 pendingSortType = 1;
    // The sort type the placed records are in order of with one comparison throughout; 0 when they are
    // not (records of another type were placed after them, or keys compared with and without case).
    int16 orderedBy = 0;
    // Which key comparisons the records asked for: bit 0 letter case aside, bit 1 exact.
    uint8 keyCases = 0;
    ReportDocument* current = nullptr;
};

ReportLists& Lists() {
    static ReportLists lists;
    return lists;
}

void CopyPString(uint8* destination, size_t size, ConstStringPtr source) {
    destination[0] = 0;
    if (!source)
        return;
    const size_t length = std::min<size_t>(source[0], size - 1);
    std::memcpy(destination + 1, source + 1, length);
    destination[0] = static_cast<uint8>(length);
}

int32 CompareBytes(const uint8* a, int32 lengthA, const uint8* b, int32 lengthB) {
    const int32 common = std::min(lengthA, lengthB);
    const int result = common > 0 ? std::memcmp(a, b, static_cast<size_t>(common)) : 0;
    if (result != 0)
        return result;
    return lengthA < lengthB ? -1 : lengthA > lengthB ? 1 : 0;
}

// Negative when `a` reads before `b` under the sort type; records that compare 0 keep their order.
int32 CompareForSort(const ReportRecord& a, const ReportRecord& b, int16 sortType) {
    switch (sortType) {
    case 2:
        return CompareReportNames(a.key, b.key, a.keyCompareExact != 0);
    case 3:
        return CompareBytes(a.NewText(), a.newLength, b.NewText(), b.newLength);
    case 4:
        return CompareBytes(a.OldText(), a.oldLength, b.OldText(), b.oldLength);
    case 5:
        return CompareReportNames(a.extractionRecord, b.extractionRecord, true);
    case 6:
        return CompareReportNames(a.ruleName, b.ruleName, true);
    case 7:
        return CompareReportNames(a.searchCriteria, b.searchCriteria, true);
    case 8:
        return CompareReportNames(a.priceStyle, b.priceStyle, true);
    case 9:
        return CompareBytes(a.Notes(0), a.notesLength[0], b.Notes(0), b.notesLength[0]);
    case 10:
        return CompareReportNames(a.owner->name, b.owner->name, true);
    case 11:
        return CompareReportNames(a.page, b.page, true);
    case 12: // deleted, changed, unchanged
        return static_cast<int32>(b.changeMark) - static_cast<int32>(a.changeMark);
    case 13:
        return static_cast<int32>(a.status) - static_cast<int32>(b.status);
    default:
        return 0;
    }
}

bool IsSortedType(int16 sortType) {
    return sortType >= 2 && sortType <= 13;
}

// The first eight bytes of a name as CompareReportNames reads them (nothing past a zero byte, letters
// upper-cased unless exact), most significant first; whole when the name ends within them.
uint64 NamePrefix(ConstStringPtr name, bool exact, bool* whole) {
    const int32 length = name ? name[0] : 0;
    uint64 prefix = 0;
    bool ended = false;
    for (int32 i = 1; i <= 8; ++i) {
        uint8 c = ended || i > length ? 0 : name[i];
        ended = c == 0;
        if (!exact && c >= 'a' && c <= 'z')
            c = static_cast<uint8>(c - 'a' + 'A');
        prefix = prefix << 8 | c;
    }
    *whole = ended || length <= 8;
    return prefix;
}

// The first eight bytes of a text as CompareBytes reads them, zeros past its end: a text that ends
// there compares before a longer one with the same bytes, or equal to one with zeros, and equal
// prefixes leave the comparison to the whole texts.
uint64 BytesPrefix(const uint8* bytes, int32 length) {
    uint64 prefix = 0;
    for (int32 i = 0; i < 8; ++i)
        prefix = prefix << 8 | (i < length ? bytes[i] : 0);
    return prefix;
}

// A value whose order agrees with CompareForSort wherever two values differ; *whole when it holds all
// that the comparison reads of the record. Texts compared as bytes are never whole: their prefixes
// cannot tell a text that ends from one that goes on with zeros.
uint64 SortPrefix(const ReportRecord& r, int16 sortType, bool* whole) {
    *whole = false;
    switch (sortType) {
    case 2:
        return NamePrefix(r.key, r.keyCompareExact != 0, whole);
    case 3:
        return BytesPrefix(r.NewText(), r.newLength);
    case 4:
        return BytesPrefix(r.OldText(), r.oldLength);
    case 5:
        return NamePrefix(r.extractionRecord, true, whole);
    case 6:
        return NamePrefix(r.ruleName, true, whole);
    case 7:
        return NamePrefix(r.searchCriteria, true, whole);
    case 8:
        return NamePrefix(r.priceStyle, true, whole);
    case 9:
        return BytesPrefix(r.Notes(0), r.notesLength[0]);
    case 10:
        return NamePrefix(r.owner->name, true, whole);
    case 11:
        return NamePrefix(r.page, true, whole);
    case 12: // the highest mark first
        *whole = true;
        return static_cast<uint64>(32767 - static_cast<int32>(r.changeMark));
    case 13:
        *whole = true;
        return static_cast<uint64>(static_cast<int32>(r.status) + 32768);
    default:
        return 0;
    }
}

// Places the records added since the last read. Each goes after every record that reads before or with
// it, as a walk back from the end of the list would place it, so ties keep the order they came in.
// While one comparison orders every record, sorting the newcomers stably and merging them after their
// equals gives that order at once; otherwise (a sort type changed on the way, or keys that compare
// with and without letter case mixed under sort type 2) each newcomer walks back from the end.
void PlacePendingRecords(ReportLists& lists) {
    const size_t placed = lists.order.size();
    const size_t count = lists.records.Count();
    if (placed == count)
        return;
    const int16 sortType = lists.pendingSortType;
    const bool sorted = IsSortedType(sortType);
    // Room was made as the records came in.
    for (size_t i = placed; i < count; ++i) {
        const ReportRecord& record = lists.records.At(i);
        PlacedRecord entry{0, static_cast<uint32>(i), record.kind, false};
        if (sorted)
            entry.prefix = SortPrefix(record, sortType, &entry.whole);
        lists.order.push_back(entry);
    }
    if (!sorted) {
        lists.orderedBy = 0;
        return;
    }
    const auto begin = lists.order.begin();
    const auto middle = begin + static_cast<std::ptrdiff_t>(placed);
    const bool oneComparison = sortType != 2 || lists.keyCases != 3;
    if (oneComparison && (placed == 0 || lists.orderedBy == sortType)) {
        RecordStore& records = lists.records;
        const auto before = [sortType, &records](const PlacedRecord& a, const PlacedRecord& b) {
            if (a.prefix != b.prefix)
                return a.prefix < b.prefix;
            return !(a.whole && b.whole) &&
                   CompareForSort(records.At(a.record), records.At(b.record), sortType) < 0;
        };
        std::stable_sort(middle, lists.order.end(), before);
        std::inplace_merge(begin, middle, lists.order.end(), before);
        lists.orderedBy = sortType;
        return;
    }
    for (size_t i = placed; i < lists.order.size(); ++i) {
        const PlacedRecord record = lists.order[i];
        const ReportRecord& added = lists.records.At(record.record);
        size_t at = i;
        while (at > 0 && CompareForSort(added, lists.records.At(lists.order[at - 1].record), sortType) < 0)
            --at;
        std::move_backward(begin + static_cast<std::ptrdiff_t>(at), begin + static_cast<std::ptrdiff_t>(i),
                           begin + static_cast<std::ptrdiff_t>(i + 1));
        lists.order[at] = record;
    }
    lists.orderedBy = 0;
}

// Makes room for one more record in the reading order, growing it by half again at a time, so that
// placing the records cannot fail.
void ReserveOneMore(std::vector<PlacedRecord>& order, size_t count) {
    const size_t wanted = count + 1;
    if (wanted > order.capacity())
        order.reserve(std::max<size_t>(wanted, order.capacity() + order.capacity() / 2 + 8));
}

int32 CountAdditionalKeys(const uint8* block, int32 length) {
    int32 count = 0;
    for (int32 at = 0; at < length; at += 1 + block[at])
        ++count;
    return count;
}

int32 HandleLength(Handle handle) {
    return handle && *handle ? static_cast<int32>(TLWGetHandleSize(handle)) : 0;
}

// The file name of a picture path, unless the report keeps full paths.
void ReducePicturePath(ConstStringPtr path, const uint8** bytes, int32* length) {
    *bytes = path ? path + 1 : nullptr;
    *length = path ? path[0] : 0;
    if (!path || gMergePrefs.reportFullPath)
        return;
    const char separator = TLWGetDirectorySeparator();
    for (int32 i = path[0]; i >= 1; --i)
        if (path[i] == static_cast<uint8>(separator) || path[i] == '/') {
            *bytes = path + i + 1;
            *length = path[0] - i;
            return;
        }
}
} // namespace

const uint8* ReportRecord::Notes(int32 n) const {
    int32 offset = oldLength + newLength;
    for (int32 i = 0; i < n; ++i)
        offset += notesLength[i];
    return data + offset;
}

int32 CompareReportNames(ConstStringPtr a, ConstStringPtr b, bool exact) {
    const int32 lengthA = a ? a[0] : 0;
    const int32 lengthB = b ? b[0] : 0;
    for (int32 i = 1;; ++i) {
        uint8 x = i <= lengthA ? a[i] : 0;
        uint8 y = i <= lengthB ? b[i] : 0;
        if (!exact) {
            if (x >= 'a' && x <= 'z')
                x = static_cast<uint8>(x - 'a' + 'A');
            if (y >= 'a' && y <= 'z')
                y = static_cast<uint8>(y - 'a' + 'A');
        }
        if (x != y)
            return x < y ? -1 : 1;
        if (x == 0)
            return 0;
    }
}

bool IsMergeReportOpen() {
    return Lists().current != nullptr;
}

int16 OpenReportDocument(ConstStringPtr documentName, int16 status) {
    if (status != noErr)
        return status;
    if (!gProcessState.processReport && !gMergePrefs.reportAlwaysCollect)
        return noErr;
    ReportLists& lists = Lists();
    uint8 name[256];
    CopyPString(name, sizeof name, documentName);
    for (auto& document : lists.documents)
        if (document->name[0] == name[0] && std::memcmp(document->name + 1, name + 1, name[0]) == 0) {
            lists.current = document.get();
            return noErr;
        }
    lists.current = nullptr;
    std::unique_ptr<ReportDocument, DocumentFree> document(
        reinterpret_cast<ReportDocument*>(TLWNewPtr(sizeof(ReportDocument))));
    if (!document)
        return kReportOutOfMemory;
    std::memset(static_cast<void*>(document.get()), 0, sizeof(ReportDocument));
    std::memcpy(document->name, name, sizeof name);
    CopyPString(document->definitionName, sizeof document->definitionName, GetEffectiveDefinitionName());
    try {
        lists.documents.push_back(std::move(document));
    } catch (const std::bad_alloc&) {
        return kReportOutOfMemory;
    }
    lists.current = lists.documents.back().get();
    return noErr;
}

int16 AddReportRecord(const ReportRecordInput& input, int16 sortType, int16 status) {
    if (status != noErr)
        return status;
    ReportLists& lists = Lists();
    if (!lists.current)
        return noErr;
    const dbLinkRec* link = input.link;
    const int32 keysLength = link ? HandleLength(link->auxKeys) : 0;
    const int32 extraLength = HandleLength(input.extraData);
    const int32 oldLength = input.oldText ? input.oldLength : 0;
    const int32 newLength = input.newText ? input.newLength : 0;
    const uint8* notes[3] = {nullptr, nullptr, nullptr};
    if (link) {
        notes[0] = link->match1;
        notes[1] = link->match2;
        notes[2] = link->match3;
    }
    int32 notesLength[3];
    for (int32 i = 0; i < 3; ++i)
        notesLength[i] = notes[i] ? notes[i][0] : 0;
    const auto dataLength = static_cast<size_t>(oldLength + newLength + notesLength[0] + notesLength[1] +
                                                notesLength[2] + keysLength + extraLength);
    // A block whose last length byte runs past its end counts that key, and the export reads only what
    // is there.
    const uint8* keys = keysLength ? reinterpret_cast<const uint8*>(*link->auxKeys) : nullptr;
    const auto words = static_cast<size_t>(CountAdditionalKeys(keys, keysLength) + 2);
    // The words first, where the room is even, then the bytes, rounded up to keep the next words even.
    const size_t bytes = words * sizeof(uint16) + ((dataLength + 1) & ~static_cast<size_t>(1));
    try {
        ReportRecord& r = lists.records.Reserve(bytes);
        // Records of another sort type are placed before this one comes in.
        if (sortType != lists.pendingSortType) {
            PlacePendingRecords(lists);
            lists.pendingSortType = sortType;
        }
        ReserveOneMore(lists.order, lists.records.Count());
        r = ReportRecord();
        r.owner = lists.current;
        r.kind = input.kind;
        r.ordinalA = input.ordinalA;
        r.ordinalB = input.ordinalB;
        r.pageItem = input.pageItem;
        r.status = input.status;
        r.pictureStatus = input.pictureStatus;
        r.changeMark = input.changeMark;
        r.locked = input.locked;
        r.associate = input.associate;
        r.keyCompareExact = input.kind == kReportTextRecord ? input.keyCompareExact : 0;
        std::memcpy(r.callerValue, input.callerValue, sizeof r.callerValue);
        CopyPString(r.page, sizeof r.page, input.page);
        if (link) {
            r.variant = link->variant;
            CopyPString(r.key, sizeof r.key, link->key);
            CopyPString(r.searchCriteria, sizeof r.searchCriteria, link->searchCriteria);
            CopyPString(r.priceStyle, sizeof r.priceStyle, link->styleRecord);
            CopyPString(r.extractionRecord, sizeof r.extractionRecord, link->extractionRecord);
            CopyPString(r.ruleName, sizeof r.ruleName, link->ruleName);
        }
        r.oldLength = oldLength;
        r.newLength = newLength;
        for (int32 i = 0; i < 3; ++i)
            r.notesLength[i] = notesLength[i];
        r.additionalKeysLength = keysLength;
        r.extraLength = extraLength;
        uint8* room = lists.records.Room();
        auto* flags = reinterpret_cast<uint16*>(room);
        std::fill(flags, flags + words, static_cast<uint16>(0));
        r.keyFlags = ReportKeyFlags(flags, static_cast<int32>(words));
        uint8* data = room + words * sizeof(uint16);
        r.data = data;
        const auto append = [&data](const uint8* from, int32 length) {
            if (length > 0) {
                std::memcpy(data, from, static_cast<size_t>(length));
                data += length;
            }
        };
        append(input.oldText, oldLength);
        append(input.newText, newLength);
        for (int32 i = 0; i < 3; ++i)
            append(notes[i] ? notes[i] + 1 : nullptr, notesLength[i]);
        append(keys, keysLength);
        if (extraLength)
            append(reinterpret_cast<const uint8*>(*input.extraData), extraLength);
        if (IsSortedType(sortType))
            lists.keyCases |= r.keyCompareExact ? 2 : 1;
        lists.records.Commit(bytes);
    } catch (const std::bad_alloc&) {
        return kReportOutOfMemory;
    }
    return noErr;
}

int16 AddTextLinkReportRecord(const dbLinkRec* link, uint8 changeKind, const uint8* newText, int32 newLength,
                              const uint8* oldText, int32 oldLength, int16 valueStatus,
                              ConstStringPtr pageName, uint8 applied, uint8 locked, uint8 associated,
                              Handle tags, int32 linkStart, const UIDRef& linkFrame, uint8 useKeyfieldCase,
                              int16 status) {
    if (status != noErr || !IsMergeReportOpen())
        return status;
    ReportRecordInput input;
    input.link = link;
    input.kind = kReportTextRecord;
    input.changeMark = changeKind;
    input.oldText = oldText;
    input.oldLength = oldLength;
    input.newText = newText;
    input.newLength = newLength;
    input.status = valueStatus;
    input.callerValue[0] = applied;
    input.page = pageName;
    input.locked = locked;
    input.associate = associated;
    input.extraData = tags;
    input.ordinalB = linkStart;
    input.pageItem = linkFrame;
    input.keyCompareExact = useKeyfieldCase;
    return AddReportRecord(input, gMergePrefs.reportSortType, status);
}

int16 AddFrameLinkReportRecord(const dbLinkRec* link, uint8 changeKind, ConstStringPtr oldText,
                               ConstStringPtr newText, int16 valueStatus, int32 placeResult, ConstStringPtr,
                               ConstStringPtr pageName, uint8 applied, uint8 locked, uint8 associated,
                               Handle tags, const UIDRef& item, uint8, int16, int16 status) {
    if (status != noErr || !IsMergeReportOpen())
        return status;
    ReportRecordInput input;
    input.link = link;
    input.kind = kReportFrameRecord;
    input.changeMark = changeKind;
    ReducePicturePath(oldText, &input.oldText, &input.oldLength);
    ReducePicturePath(newText, &input.newText, &input.newLength);
    input.status = valueStatus;
    input.pictureStatus = static_cast<int16>(placeResult);
    input.callerValue[0] = applied;
    input.page = pageName;
    input.locked = locked;
    input.associate = associated;
    input.extraData = tags;
    input.pageItem = item;
    return AddReportRecord(input, gMergePrefs.reportSortType, status);
}

int16 CountReportRecords(int32* count, int16 status) {
    if (status != noErr)
        return status;
    *count = static_cast<int32>(Lists().records.Count());
    return noErr;
}

ReportRecord* GetReportRecord(int32 index) {
    ReportLists& lists = Lists();
    PlacePendingRecords(lists);
    const auto& order = lists.order;
    if (index < 0 || index >= static_cast<int32>(order.size()))
        return nullptr;
    // The writers read the rows in turn, each record somewhere else in the store once sorted: the record
    // a few places on is asked for from memory now, and the texts of a nearer one (whose record came in
    // by now), so that they are at hand when their rows are read. (Here, not in a function of their own,
    // which the compiler would drop as doing nothing.)
    constexpr size_t kRecordAhead = 8;
    constexpr size_t kTextsAhead = 4;
    constexpr size_t kLine = 64;
    const auto at = static_cast<size_t>(index);
    if (at + kRecordAhead < order.size()) {
        const auto* ahead = reinterpret_cast<const char*>(&lists.records.At(order[at + kRecordAhead].record));
        for (size_t offset = 0; offset < sizeof(ReportRecord); offset += kLine)
            __builtin_prefetch(ahead + offset);
        __builtin_prefetch(ahead + sizeof(ReportRecord) - 1);
    }
    if (at + kTextsAhead < order.size()) {
        const ReportRecord& nearer = lists.records.At(order[at + kTextsAhead].record);
        __builtin_prefetch(nearer.keyFlags.data());
        __builtin_prefetch(nearer.data + nearer.oldLength + nearer.newLength);
    }
    return &lists.records.At(order[at].record);
}

bool GetReportRecordKind(int32 index, int16* kind) {
    ReportLists& lists = Lists();
    PlacePendingRecords(lists);
    const auto& order = lists.order;
    if (index < 0 || index >= static_cast<int32>(order.size()))
        return false;
    *kind = order[static_cast<size_t>(index)].kind;
    return true;
}

int16 CopyReportRecordToRow(ReportRow* row, const ReportRecord* record, int16 status) {
    if (status != noErr)
        return status;
    const Handle keys = row->additionalKeys;
    const Handle extra = row->extraData;
    std::memset(static_cast<void*>(row), 0, sizeof *row);
    row->additionalKeys = keys;
    row->extraData = extra;
    std::memcpy(row->documentName, record->owner->name, sizeof row->documentName);
    std::memcpy(row->definitionName, record->owner->definitionName, sizeof row->definitionName);
    auto* self = const_cast<ReportRecord*>(record);
    row->keyFlags = self->keyFlags.data();
    row->keyFlagCount = static_cast<int32>(record->keyFlags.size());
    row->ordinalA = record->ordinalA;
    row->ordinalB = record->ordinalB;
    row->pageItem = record->pageItem;
    row->kind = record->kind;
    row->variant = record->variant;
    row->locked = record->locked;
    row->associate = record->associate;
    row->keyCompareExact = record->keyCompareExact;
    std::memcpy(row->key, record->key, sizeof row->key);
    std::memcpy(row->searchCriteria, record->searchCriteria, sizeof row->searchCriteria);
    std::memcpy(row->priceStyle, record->priceStyle, sizeof row->priceStyle);
    std::memcpy(row->extractionRecord, record->extractionRecord, sizeof row->extractionRecord);
    std::memcpy(row->ruleName, record->ruleName, sizeof row->ruleName);
    for (int32 i = 0; i < 3; ++i) {
        row->notes[i][0] = static_cast<uint8>(record->notesLength[i]);
        if (record->notesLength[i] > 0)
            std::memcpy(row->notes[i] + 1, record->Notes(i), static_cast<size_t>(record->notesLength[i]));
    }
    row->status = record->status;
    row->pictureStatus = record->pictureStatus;
    std::memcpy(row->callerValue, record->callerValue, sizeof row->callerValue);
    std::memcpy(row->page, record->page, sizeof row->page);
    row->changeMark = record->changeMark;
    row->oldLength = record->oldLength;
    row->oldText = record->oldLength ? record->OldText() : nullptr;
    row->newLength = record->newLength;
    row->newText = record->newLength ? record->NewText() : nullptr;
    if (keys) {
        TLWSetHandleSize(keys, static_cast<uint32>(record->additionalKeysLength));
        if (HandleLength(keys) != record->additionalKeysLength)
            return kReportKeysHandleFailed;
        if (record->additionalKeysLength)
            std::memcpy(*keys, record->AdditionalKeys(), static_cast<size_t>(record->additionalKeysLength));
    }
    if (extra) {
        TLWSetHandleSize(extra, static_cast<uint32>(record->extraLength));
        if (HandleLength(extra) != record->extraLength)
            return kReportExtraHandleFailed;
        if (record->extraLength)
            std::memcpy(*extra, record->Extra(), static_cast<size_t>(record->extraLength));
    }
    return noErr;
}

int16 ReadReportRow(int32 index, ReportRow* row, uint8* found, int16 status) {
    if (found)
        *found = 0;
    if (status != noErr)
        return status;
    const ReportRecord* record = GetReportRecord(index);
    if (!record)
        return noErr;
    status = CopyReportRecordToRow(row, record, status);
    if (found && status == noErr)
        *found = 1;
    return status;
}

const ReportDocument* GetReportDocument(int32 index) {
    const auto& documents = Lists().documents;
    const auto count = static_cast<int32>(documents.size());
    if (index < 0 || index >= count)
        return nullptr;
    return index == 0 ? documents.back().get() : documents[static_cast<size_t>(index - 1)].get();
}

void SetReportKeyFlag(uint16 value, int32* record, int32* word, uint16* old) {
    ReportRecord* r = GetReportRecord(*record);
    if (!r) {
        *record = -1;
        return;
    }
    if (*word < 0 || *word >= static_cast<int32>(r->keyFlags.size())) {
        *word = -1;
        return;
    }
    uint16& flag = r->keyFlags[static_cast<size_t>(*word)];
    if (old)
        *old = flag;
    flag = value;
}

void ClearReportLists() {
    ReportLists& lists = Lists();
    lists.order.clear();
    lists.records.Clear();
    lists.documents.clear();
    lists.pendingSortType = 1;
    lists.orderedBy = 0;
    lists.keyCases = 0;
    lists.current = nullptr;
}

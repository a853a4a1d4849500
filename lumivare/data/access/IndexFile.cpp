// Opening an index file and the lookups on it. An index is loaded whole and checked once, on opening,
// against its own file and the data file's bytes: every section, entry and field length. A file that
// does not hold together is treated as foreign (the caller rebuilds it), so that the lookups, which run
// millions of times in a merge, can trust the offsets they follow; they still never serve a byte
// outside the window that holds it.
#include "data/access/IndexFile.h"

#include "data/access/DataAccess.h"
#include "portability/TLWFileLayer.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPoolAllocator.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// ---- key order ----

struct KeyFoldTables {
    uint8 exact[256];
    uint8 upper[256];
};

constexpr KeyFoldTables MakeKeyFoldTables() {
    KeyFoldTables tables{};
    for (int byte = 0; byte < 256; ++byte) {
        tables.exact[byte] = static_cast<uint8>(byte);
        tables.upper[byte] = static_cast<uint8>(byte >= 'a' && byte <= 'z' ? byte - 'a' + 'A' : byte);
    }
    return tables;
}

constexpr KeyFoldTables kKeyFold = MakeKeyFoldTables();

inline uint64 LoadWord(const uint8* bytes) {
    uint64 word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

inline bool HasZeroByte(uint64 word) {
    return ((word - 0x0101010101010101ull) & ~word & 0x8080808080808080ull) != 0;
}

// ---- little-endian reads of entries the window bounds-checked ----

inline int32 GetInt32(const uint8* bytes) {
    return static_cast<int32>(static_cast<uint32>(TLWGetLittleEndian(bytes, 4)));
}

// ---- windows ----

// The `length` bytes at `start` of the section. Outside the window, the window moves to the block of
// its capacity that holds them and that block is read from the file; null when they lie outside the
// section or the read fails (the window is then emptied, so it never serves a short block).
const uint8* SectionBytes(int16 refNum, IndexSectionWindow* window, int32 start, int32 length) {
    if (const uint8* bytes = IndexWindowBytes(*window, start, length))
        return bytes;
    if (start < 0 || length <= 0 || length > window->sectionLength - start || length > window->capacity ||
        !window->buffer)
        return nullptr;
    int64 newStart = static_cast<int64>(start) / window->capacity * window->capacity;
    if (newStart + window->capacity < static_cast<int64>(start) + length)
        newStart = static_cast<int64>(start) + length - window->capacity;
    int64 newEnd = newStart + window->capacity;
    if (newEnd > window->sectionLength)
        newEnd = window->sectionLength;
    window->windowStart = 0;
    window->windowEnd = 0;
    const int64 filePosition = static_cast<int64>(window->sectionOffset) + newStart;
    if (filePosition > INT32_MAX)
        return nullptr;
    int32 count = static_cast<int32>(newEnd - newStart);
    const int32 wanted = count;
    OSErr status = TLWSetFPos(refNum, kTLWFromStart, static_cast<int32>(filePosition), nullptr, noErr);
    status = TLWReadFile(refNum, window->buffer, &count, nullptr, status);
    if (status != noErr || count != wanted)
        return nullptr;
    window->windowStart = static_cast<int32>(newStart);
    window->windowEnd = static_cast<int32>(newEnd);
    return window->buffer + (start - window->windowStart);
}

struct KeyGroupView {
    int32 entriesOffset;
    int32 entriesLength;
    const uint8* key; // Pascal string inside section B
};

OSErr KeyIndexAt(int16 refNum, IndexSectionWindow* sectionA, int32 index, int32* groupOffset,
                 int32* groupLength) {
    if (index < 0 || index >= sectionA->sectionLength / kKeyIndexEntrySize)
        return kIndexSectionAReadErr;
    const uint8* bytes = SectionBytes(refNum, sectionA, index * kKeyIndexEntrySize, kKeyIndexEntrySize);
    if (!bytes)
        return kIndexSectionAReadErr;
    *groupOffset = GetInt32(bytes + offsetof(KeyIndexEntry, groupOffset));
    *groupLength = GetInt32(bytes + offsetof(KeyIndexEntry, groupLength));
    return noErr;
}

OSErr KeyGroupAt(int16 refNum, IndexSectionWindow* sectionB, int32 offset, int32 length,
                 KeyGroupView* group) {
    if (length < kKeyGroupHeadSize)
        return kIndexSectionBReadErr;
    const uint8* bytes = SectionBytes(refNum, sectionB, offset, length);
    if (!bytes || kKeyGroupHeadSize + bytes[kKeyGroupHeadSize - 1] > length)
        return kIndexSectionBReadErr;
    group->entriesOffset = GetInt32(bytes);
    group->entriesLength = GetInt32(bytes + 4);
    group->key = bytes + kKeyGroupHeadSize - 1;
    return noErr;
}

// The key group at position `index` of section A.
OSErr KeyGroupByIndex(OpenDatabase* database, int32 index, KeyGroupView* group) {
    int32 groupOffset = 0;
    int32 groupLength = 0;
    const OSErr status = KeyIndexAt(database->refNum, &database->sectionA, index, &groupOffset, &groupLength);
    if (status != noErr)
        return status;
    return KeyGroupAt(database->refNum, &database->sectionB, groupOffset, groupLength, group);
}

void CopyKey(StringPtr destination, const uint8* key) {
    if (destination)
        std::memcpy(destination, key, static_cast<size_t>(key[0]) + 1);
}

// Joins prefix, key and suffix into `joined`, cut at 255 bytes.
void JoinSearchKey(Str255 joined, ConstStringPtr prefix, ConstStringPtr key, ConstStringPtr suffix) {
    joined[0] = 0;
    for (ConstStringPtr part : {prefix, key, suffix}) {
        if (!part)
            continue;
        const int32 room = 255 - joined[0];
        const int32 taken = part[0] < room ? part[0] : room;
        std::memcpy(joined + 1 + joined[0], part + 1, static_cast<size_t>(taken));
        joined[0] = static_cast<uint8>(joined[0] + taken);
    }
}

// ---- opening ----

// The header's sections lie one after the other from the end of the header to the end of the file,
// each a whole number of entries; a 0-length section D may keep the offset the build gave it.
bool HeaderSectionsFit(const IndexFileHeader& header, int32 fileLength) {
    const int64 lengthA = header.sectionALength;
    const int64 lengthB = header.sectionBLength;
    const int64 lengthC = header.sectionCLength;
    const int64 lengthD = header.sectionDLength;
    if (lengthA < 0 || lengthB < 0 || lengthC < 0 || lengthD < 0)
        return false;
    if (lengthA % kKeyIndexEntrySize != 0 || lengthD % kRecordNumberEntrySize != 0)
        return false;
    const int64 offsetB = kIndexHeaderSize + lengthA;
    const int64 offsetC = offsetB + lengthB;
    const int64 endC = offsetC + lengthC;
    if (header.sectionAOffset != kIndexHeaderSize || header.sectionBOffset != offsetB ||
        header.sectionCOffset != offsetC)
        return false;
    const int64 offsetD = header.sectionDOffset;
    if (lengthD > 0 ? offsetD != endC : offsetD != 0 && offsetD != endC)
        return false;
    return endC + lengthD == fileLength;
}

bool HeaderHoldsTogether(const IndexFileHeader& header, int32 fileLength) {
    if (std::memchr(header.dataFilePath, 0, sizeof header.dataFilePath) == nullptr)
        return false;
    const int16 dataType = header.dataType;
    if (dataType != 0 && dataType != 1)
        return false;
    return HeaderSectionsFit(header, fileLength);
}

bool HasIndexSignature(const IndexFileHeader& header) {
    return std::memcmp(header.signature, "\003r14", 4) == 0;
}

uint8 StoredKeyCase(const IndexFileHeader& header) {
    return header.definition[offsetof(DefinitionFixedPart, useKeyfieldCase)];
}

// Reads one section whole into a window of its length; nothing for an empty section.
OSErr LoadSection(Ptr* pool, int16 refNum, int32 offset, int32 length, int32 elementSize, OSErr memErr,
                  OSErr readErr, IndexSectionWindow* window) {
    window->sectionOffset = offset;
    window->sectionLength = length;
    if (length == 0)
        return noErr;
    window->buffer = reinterpret_cast<uint8*>(TLWPoolNewPtr(TLWSectionBlockSize(length, elementSize), pool));
    if (!window->buffer)
        return memErr;
    window->capacity = length;
    int32 count = length;
    OSErr status = TLWSetFPos(refNum, kTLWFromStart, offset, nullptr, noErr);
    status = TLWReadFile(refNum, window->buffer, &count, nullptr, status);
    if (status != noErr || count != length)
        return readErr;
    window->windowStart = 0;
    window->windowEnd = length;
    return noErr;
}

OSErr LoadSections(Ptr* pool, OpenDatabase* database) {
    const IndexFileHeader& header = database->header;
    const int16 refNum = database->refNum;
    OSErr status = LoadSection(pool, refNum, header.sectionAOffset, header.sectionALength, kKeyIndexEntrySize,
                               kIndexSectionAMemErr, kIndexSectionAReadErr, &database->sectionA);
    if (status == noErr)
        status = LoadSection(pool, refNum, header.sectionBOffset, header.sectionBLength, 1,
                             kIndexSectionBMemErr, kIndexSectionBReadErr, &database->sectionB);
    if (status == noErr)
        status = LoadSection(pool, refNum, header.sectionCOffset, header.sectionCLength, 1,
                             kIndexSectionCMemErr, kIndexSectionCReadErr, &database->sectionC);
    if (status == noErr && header.sectionDLength != 0)
        status =
            LoadSection(pool, refNum, header.sectionDOffset, header.sectionDLength, kRecordNumberEntrySize,
                        kIndexSectionDMemErr, kIndexSectionDReadErr, &database->sectionD);
    return status;
}

// The data file's bytes, read whole and the file closed again. A data file that cannot be opened
// leaves the database without a data image. An empty file still gets a buffer, so that having an
// image means having a buffer.
OSErr LoadDataImage(Ptr* pool, OpenDatabase* database) {
    IndexDataImage& data = database->data;
    int16 refNum = 0;
    if (TLWOpenFile(database->header.dataFilePath, kTLWPermissionRead, &refNum, nullptr, noErr) != noErr)
        return noErr;
    data.refNum = refNum;
    int32 length = 0;
    OSErr status = TLWGetEOF(refNum, &length, nullptr, noErr) == noErr ? noErr : kIndexDataReadErr;
    if (status == noErr) {
        data.buffer = reinterpret_cast<uint8*>(TLWPoolNewPtr(length > 0 ? length : 1, pool));
        if (!data.buffer)
            status = kIndexDataMemErr;
    }
    if (status == noErr) {
        data.capacity = length;
        data.fileLength = length;
        int32 count = length;
        if (TLWReadFile(refNum, data.buffer, &count, nullptr, noErr) != noErr || count != length)
            status = kIndexDataReadErr;
        else
            data.windowEnd = length;
    }
    TLWCloseFile(refNum);
    data.refNum = 0;
    return status;
}

// ---- the check of a loaded index ----

// Walks sections A, B and C together (and D through them), once. Section A lists the B entries in
// order; B's entries are packed, each key at most 64 bytes, in strictly ascending key order, and their
// runs tile section C in order; each run is made of whole entries whose fields fit their records,
// whose records lie inside the data file, and whose data offsets ascend. Record numbers are distinct:
// with section D, entry n of D leads to the entry numbered n, so D and C pair one to one.
class IndexCheck {
public:
    IndexCheck(const OpenDatabase* database, uint8* seen, int32 seenLimit)
        : fDatabase(database), fSeen(seen), fSeenLimit(seenLimit),
          fRecordLimit(database->sectionD.sectionLength > 0 ? IndexRecordCount(database) : seenLimit) {}

    bool Run() {
        const int32 groupCount = IndexKeyGroupCount(fDatabase);
        const uint8 caseSensitive = StoredKeyCase(fDatabase->header);
        const uint8* previousKey = nullptr;
        for (int32 index = 0; index < groupCount; ++index) {
            const uint8* key = nullptr;
            if (!CheckKeyGroup(index, &key))
                return false;
            if (previousKey &&
                IndexKeyCompare(previousKey + 1, previousKey[0], key + 1, key[0], caseSensitive) >= 0)
                return false;
            previousKey = key;
        }
        if (fGroupEnd != fDatabase->sectionB.sectionLength || fRunEnd != fDatabase->sectionC.sectionLength)
            return false;
        if (fDatabase->sectionD.sectionLength > 0)
            return fRecordCount == IndexRecordCount(fDatabase);
        return fRecordCount == 0 || fHighestNumber < fRecordCount;
    }

private:
    bool CheckKeyGroup(int32 index, const uint8** key) {
        const uint8* entry = fDatabase->sectionA.buffer + index * kKeyIndexEntrySize;
        const int32 groupOffset = GetInt32(entry + offsetof(KeyIndexEntry, groupOffset));
        const int32 groupLength = GetInt32(entry + offsetof(KeyIndexEntry, groupLength));
        const int32 sectionBLength = fDatabase->sectionB.sectionLength;
        if (groupOffset != fGroupEnd || groupLength < kKeyGroupHeadSize ||
            groupLength > sectionBLength - groupOffset)
            return false;
        const uint8* group = fDatabase->sectionB.buffer + groupOffset;
        const int32 keyLength = group[kKeyGroupHeadSize - 1];
        if (keyLength > kMaxRecordKeyLength || groupLength != kKeyGroupHeadSize + keyLength)
            return false;
        fGroupEnd += groupLength;
        *key = group + kKeyGroupHeadSize - 1;
        const int32 runOffset = GetInt32(group);
        const int32 runLength = GetInt32(group + 4);
        if (runOffset != fRunEnd || runLength <= 0 ||
            runLength > fDatabase->sectionC.sectionLength - runOffset)
            return false;
        fRunEnd = runOffset + runLength;
        return CheckRun(index, runOffset, runLength);
    }

    bool CheckRun(int32 groupIndex, int32 runOffset, int32 runLength) {
        const uint8* run = fDatabase->sectionC.buffer + runOffset;
        int64 previousDataOffset = -1;
        for (int32 position = 0; position < runLength;) {
            RecordEntryView view;
            if (!ReadIndexRecordEntry(run + position, runLength - position, &view))
                return false;
            if (view.recordOffset <= previousDataOffset || !RecordFits(view) ||
                !NumberFits(view.recordNumber, groupIndex, position))
                return false;
            previousDataOffset = view.recordOffset;
            position += view.entrySize;
            ++fRecordCount;
        }
        return true;
    }

    // Inside the data file (or, without a data image, where int32 offsets can reach), and its fields
    // with their delimiters inside the record.
    bool RecordFits(const RecordEntryView& view) const {
        const int64 end = static_cast<int64>(view.recordOffset) + view.recordLength;
        if (view.recordOffset < 0 || view.recordLength < 0 || end > INT32_MAX)
            return false;
        if (HasDataImage(fDatabase) && end > fDatabase->data.fileLength)
            return false;
        if (view.fieldDelimiterWidth < 0 || view.fieldDelimiterWidth > kMaxRecordKeyLength)
            return false;
        int64 used = static_cast<int64>(view.fieldCount - 1) * view.fieldDelimiterWidth;
        for (int32 field = 0; field < view.fieldCount; ++field) {
            const int32 length = RecordEntryFieldLength(view, field);
            if (length < 0)
                return false;
            used += length;
        }
        return used <= view.recordLength;
    }

    bool NumberFits(int32 number, int32 groupIndex, int32 offsetInGroup) {
        if (number < 0 || number >= fRecordLimit || number >= fSeenLimit)
            return false;
        uint8& bits = fSeen[number >> 3];
        const uint8 bit = static_cast<uint8>(1u << (number & 7));
        if (bits & bit)
            return false;
        bits |= bit;
        if (number > fHighestNumber)
            fHighestNumber = number;
        if (fDatabase->sectionD.sectionLength == 0)
            return true;
        const uint8* entry = fDatabase->sectionD.buffer + number * kRecordNumberEntrySize;
        return GetInt32(entry + offsetof(RecordNumberEntry, keyGroupIndex)) == groupIndex &&
               GetInt32(entry + offsetof(RecordNumberEntry, offsetInGroup)) == offsetInGroup;
    }

    const OpenDatabase* fDatabase;
    uint8* fSeen;
    int32 fSeenLimit;
    int32 fRecordLimit;
    int32 fGroupEnd = 0;
    int32 fRunEnd = 0;
    int32 fRecordCount = 0;
    int32 fHighestNumber = -1;
};

// True when the index holds together; its memory status otherwise stays in *status.
bool IndexHoldsTogether(const OpenDatabase* database, OSErr* status) {
    // Every entry takes at least 32 bytes of C, which bounds the record numbers a valid index can hold.
    const int32 seenLimit = database->sectionC.sectionLength / (kIndexRecordEntryFixedSize + 4);
    Ptr seen = TLWNewPtr(static_cast<uint32>(seenLimit / 8 + 1));
    if (!seen) {
        *status = kIndexDatabaseMemErr;
        return false;
    }
    TLWZeroBytes(seen, static_cast<uint32>(seenLimit / 8 + 1));
    const bool holds = IndexCheck(database, reinterpret_cast<uint8*>(seen), seenLimit).Run();
    TLWDisposePtr(seen);
    return holds;
}

// The index file's header into a new database attached to the source; false (nothing attached, the
// file closed) when the file is short or not an index.
OSErr ReadHeader(Ptr* pool, OpenSource* source, int16 refNum, bool* isIndex) {
    *isIndex = false;
    auto* database = reinterpret_cast<OpenDatabase*>(TLWPoolNewPtr(sizeof(OpenDatabase), pool));
    if (!database) {
        TLWCloseFile(refNum);
        return kIndexDatabaseMemErr;
    }
    TLWZeroBytes(database, sizeof *database);
    database->refNum = refNum;
    source->database = database;
    int32 count = kIndexHeaderSize;
    if (TLWReadFile(refNum, &database->header, &count, nullptr, noErr) != noErr)
        return kIndexHeaderReadErr;
    int32 fileLength = 0;
    if (TLWGetEOF(refNum, &fileLength, nullptr, noErr) != noErr)
        return kIndexHeaderReadErr;
    *isIndex = count == kIndexHeaderSize && HasIndexSignature(database->header) &&
               HeaderHoldsTogether(database->header, fileLength);
    return noErr;
}

} // namespace

int IndexKeyCompare(const uint8* a, int32 aLength, const uint8* b, int32 bLength, uint8 caseSensitive) {
    if (!a || aLength < 0)
        aLength = 0;
    if (!b || bLength < 0)
        bLength = 0;
    const uint8* fold = caseSensitive ? kKeyFold.exact : kKeyFold.upper;
    const int32 common = aLength < bLength ? aLength : bLength;
    int32 i = 0;
    // Words equal byte for byte and free of NUL are equal under either folding.
    for (; i + 8 <= common; i += 8) {
        const uint64 word = LoadWord(a + i);
        if (word != LoadWord(b + i) || HasZeroByte(word))
            break;
    }
    for (; i < common; ++i) {
        const int ca = fold[a[i]];
        const int cb = fold[b[i]];
        if (ca != cb)
            return ca - cb;
        if (ca == 0)
            return 0;
    }
    // The shorter text has ended: the longer one sorts after it unless a NUL ends it there too.
    if (aLength > common)
        return a[common];
    if (bLength > common)
        return -static_cast<int>(b[common]);
    return 0;
}

bool ReadIndexRecordEntry(const uint8* bytes, int32 available, RecordEntryView* view) {
    if (!bytes || !view || available < kIndexRecordEntryFixedSize)
        return false;
    IndexRecordEntryHead head;
    std::memcpy(&head, bytes, sizeof head);
    const int32 size = head.entrySize;
    const int32 fieldCount = head.fieldCount;
    if (fieldCount < 1 || fieldCount > kMaxFieldsPerRecord ||
        size != kIndexRecordEntryFixedSize + 4 * fieldCount || size > available)
        return false;
    view->entrySize = size;
    view->flags = head.flags;
    view->recordOffset = head.recordOffset;
    view->recordLength = head.recordLength;
    view->recordNumber = head.recordNumber;
    view->key = nullptr;
    view->fieldCount = fieldCount;
    view->fieldDelimiterWidth = head.fieldDelimiterWidth;
    view->fieldLengths = bytes + kIndexRecordEntryFixedSize;
    return true;
}

OSErr OpenDatabaseFile(Ptr* pool, OpenSource* source, const RecordDefinition* definition,
                       OpenDatabase** database, OSErr status) {
    if (status != noErr)
        return status;
    if (database)
        *database = nullptr;
    if (!source)
        return noErr;
    if (source->database) {
        if (database)
            *database = source->database;
        return noErr;
    }
    char path[kSourcePathSize];
    TLWCopyTextToCString(path, sizeof path, source->indexPath, strnlen(source->indexPath, sizeof path));
    int16 refNum = 0;
    // An index that cannot be opened is built again; one that could not be opened for want of memory
    // stops the caller, which would otherwise rebuild it over a good one.
    const OSErr opened = TLWOpenFile(path, kTLWPermissionRead, &refNum, nullptr, noErr);
    if (opened != noErr)
        return opened == memFullErr ? memFullErr : noErr;
    bool isIndex = false;
    status = ReadHeader(pool, source, refNum, &isIndex);
    if (status == noErr && isIndex)
        status = LoadSections(pool, source->database);
    if (status == noErr && isIndex)
        status = LoadDataImage(pool, source->database);
    if (status == noErr && isIndex)
        isIndex = IndexHoldsTogether(source->database, &status);
    if (status != noErr || !isIndex)
        return CloseDatabaseFile(pool, source, status);
    if (definition)
        source->database->definition = *definition;
    if (database)
        *database = source->database;
    return noErr;
}

OSErr CloseDatabaseFile(Ptr* pool, OpenSource* source, OSErr status) {
    if (!source || !source->database)
        return status;
    OpenDatabase* database = source->database;
    if (database->data.refNum > 0)
        TLWCloseFile(database->data.refNum);
    TLWPoolDisposePtr(reinterpret_cast<Ptr>(database->data.buffer), pool);
    for (IndexSectionWindow* window :
         {&database->sectionA, &database->sectionB, &database->sectionC, &database->sectionD})
        TLWPoolDisposePtr(reinterpret_cast<Ptr>(window->buffer), pool);
    if (database->refNum > 0)
        TLWCloseFile(database->refNum);
    TLWPoolDisposePtr(reinterpret_cast<Ptr>(database), pool);
    source->database = nullptr;
    return status;
}

OSErr ReadKeyIndexEntry(int16 refNum, IndexSectionWindow* sectionA, int32 index, KeyIndexEntry* entry,
                        OSErr status) {
    if (status != noErr)
        return status;
    if (!sectionA || !entry)
        return kIndexSectionAReadErr;
    int32 groupOffset = 0;
    int32 groupLength = 0;
    status = KeyIndexAt(refNum, sectionA, index, &groupOffset, &groupLength);
    if (status != noErr)
        return status;
    entry->groupOffset = groupOffset;
    entry->groupLength = groupLength;
    return noErr;
}

OSErr ReadKeyGroup(int16 refNum, IndexSectionWindow* sectionB, int32 offset, int32 length,
                   KeyGroupEntry* entry, OSErr status) {
    if (status != noErr)
        return status;
    if (!sectionB || !entry)
        return kIndexSectionBReadErr;
    KeyGroupView group;
    status = KeyGroupAt(refNum, sectionB, offset, length, &group);
    if (status != noErr)
        return status;
    entry->entriesOffset = group.entriesOffset;
    entry->entriesLength = group.entriesLength;
    CopyKey(entry->key, group.key);
    return noErr;
}

OSErr LookupByRecordNumber(OpenDatabase* database, int32 recordNumber, int32* cOffset, int32* remainingLength,
                           int32* offsetInGroup, StringPtr key, OSErr status) {
    if (status != noErr)
        return status;
    if (cOffset)
        *cOffset = 0;
    if (remainingLength)
        *remainingLength = 0;
    if (offsetInGroup)
        *offsetInGroup = -1;
    if (key)
        key[0] = 0;
    if (!database || recordNumber < 0 || recordNumber >= IndexRecordCount(database))
        return noErr;
    const uint8* entry = SectionBytes(database->refNum, &database->sectionD,
                                      recordNumber * kRecordNumberEntrySize, kRecordNumberEntrySize);
    if (!entry)
        return kIndexSectionDLookupErr;
    KeyGroupView group;
    status = KeyGroupByIndex(database, GetInt32(entry + offsetof(RecordNumberEntry, keyGroupIndex)), &group);
    if (status != noErr)
        return status;
    if (cOffset)
        *cOffset = group.entriesOffset;
    if (remainingLength)
        *remainingLength = group.entriesLength;
    if (offsetInGroup)
        *offsetInGroup = GetInt32(entry + offsetof(RecordNumberEntry, offsetInGroup));
    CopyKey(key, group.key);
    return noErr;
}

OSErr LookupByKey(OpenDatabase* database, ConstStringPtr key, ConstStringPtr prefix, ConstStringPtr suffix,
                  int32* cOffset, int32* groupLength, OSErr status) {
    if (status != noErr)
        return status;
    if (cOffset)
        *cOffset = 0;
    if (groupLength)
        *groupLength = 0;
    if (!database)
        return noErr;
    Str255 joined;
    ConstStringPtr searchKey = key;
    if (prefix || suffix || !key) {
        JoinSearchKey(joined, prefix, key, suffix);
        searchKey = joined;
    }
    const uint8 caseSensitive = database->definition.fixed.useKeyfieldCase;
    int32 low = 0;
    int32 high = IndexKeyGroupCount(database);
    while (low != high) {
        const int32 middle = low + (high - low) / 2;
        KeyGroupView group;
        status = KeyGroupByIndex(database, middle, &group);
        if (status != noErr)
            return status;
        const int order =
            IndexKeyCompare(searchKey + 1, searchKey[0], group.key + 1, group.key[0], caseSensitive);
        if (order < 0) {
            high = middle;
        } else if (order > 0) {
            low = middle + 1;
        } else {
            if (cOffset)
                *cOffset = group.entriesOffset;
            if (groupLength)
                *groupLength = group.entriesLength;
            return noErr;
        }
    }
    return noErr;
}

namespace {
// Reads the data bytes [first, end) into the data image from the data file, for a run outside it.
OSErr RereadDataBytes(OpenDatabase* database, int32 first, int32 end) {
    IndexDataImage& data = database->data;
    if (!data.buffer || end - first > data.capacity)
        return kIndexDataReadErr;
    data.windowStart = 0;
    data.windowEnd = 0;
    int16 refNum = 0;
    if (TLWOpenFile(database->header.dataFilePath, kTLWPermissionRead, &refNum, nullptr, noErr) != noErr)
        return kIndexDataReadErr;
    data.refNum = refNum;
    int32 count = end - first;
    OSErr status = TLWSetFPos(refNum, kTLWFromStart, first, nullptr, noErr);
    status = TLWReadFile(refNum, data.buffer, &count, nullptr, status);
    TLWCloseFile(refNum);
    data.refNum = 0;
    if (status != noErr || count != end - first)
        return kIndexDataReadErr;
    data.windowStart = first;
    data.windowEnd = end;
    return noErr;
}
} // namespace

OSErr ReadRecordEntryRun(OpenDatabase* database, int32 cOffset, int32 remainingLength, int16 mode,
                         int32* runLength, OSErr status) {
    if (status != noErr)
        return status;
    if (runLength)
        *runLength = 0;
    if (!database || !runLength)
        return kIndexSectionCReadErr;
    if (remainingLength <= 0)
        return noErr;
    const uint8* entries = SectionBytes(database->refNum, &database->sectionC, cOffset, remainingLength);
    RecordEntryView view;
    if (!entries || !ReadIndexRecordEntry(entries, remainingLength, &view))
        return kIndexSectionCReadErr;
    const int32 first = view.recordOffset;
    int64 end = static_cast<int64>(first) + view.recordLength;
    if (first < 0 || view.recordLength < 0 || end > INT32_MAX)
        return kIndexDataReadErr;
    int32 length = view.entrySize;
    if (mode == kRecordRunGroup) {
        const int64 room = database->data.capacity;
        while (length < remainingLength &&
               ReadIndexRecordEntry(entries + length, remainingLength - length, &view)) {
            if (view.recordOffset != end || view.recordLength < 0 || end + view.recordLength - first > room)
                break;
            end += view.recordLength;
            length += view.entrySize;
        }
    }
    const int32 end32 = static_cast<int32>(end);
    if (!DataImageBytes(database->data, first, end32 - first)) {
        status = RereadDataBytes(database, first, end32);
        if (status != noErr)
            return status;
    }
    *runLength = length;
    return noErr;
}

OSErr GetIndexKeyAt(OpenSource* source, int32 position, StringPtr key, uint8* found, OSErr status) {
    if (status != noErr)
        return status;
    if (found)
        *found = 0;
    if (key)
        key[0] = 0;
    OpenDatabase* database = source ? source->database : nullptr;
    if (!database || position < 0 || position >= IndexKeyGroupCount(database))
        return noErr;
    KeyGroupView group;
    status = KeyGroupByIndex(database, position, &group);
    if (status != noErr)
        return status;
    CopyKey(key, group.key);
    if (found)
        *found = 1;
    return noErr;
}

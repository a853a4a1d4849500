// Index files: the binary file built from a delimited data file (the user's "database file") that
// finds a record by key or by record number without splitting the data file again, and the
// in-memory form of an open one.
//
// Little-endian. A 76096-byte header, then four sections: A (one 8-byte entry per distinct key, in
// key order, pointing into B), B (key groups: {int32 offset in C, int32 length of the group's entries
// in C, key as a Pascal string of at most 64 bytes}, packed), C (the record entries of the splitter
// without their keys, in key order and for equal keys in data-file order), D (one 8-byte entry per
// record number: {int32 index of its key group in A, int32 offset of its entry within the group's
// run in C}; absent when its length is 0).
//
// Every routine that takes a status follows the chained convention: a non-zero incoming status is
// returned at once, nothing done.
#pragma once

#include "data/definitions/RecordDefinition.h"
#include "data/delimited/DelimitedData.h"

#include "portability/TLWByteOrder.h"

constexpr int32 kIndexHeaderSize = 76096;
constexpr int32 kIndexDefinitionOffset = 1320;
constexpr int32 kIndexDataPathSize = 1024;
// The Pascal signature of an index file.
constexpr char kIndexSignature[] = "r14";

struct IndexFileHeader {
    uint8 signature[256];                  // Pascal "r14", the rest zero
    char dataFilePath[kIndexDataPathSize]; // UTF-8, NUL-terminated
    LittleEndianField<uint32> dataFileDate;
    LEInt16 dataType; // 0 platform text, 1 UTF-8
    LEInt16 reserved;
    LEInt32 sectionAOffset; // always kIndexHeaderSize
    LEInt32 sectionALength;
    LEInt32 sectionBOffset;
    LEInt32 sectionBLength;
    LEInt32 sectionCOffset;
    LEInt32 sectionCLength;
    LEInt32 sectionDOffset; // 0 without section D
    LEInt32 sectionDLength; // 0 without section D
    // The RecordDefinition image (PackRecordDefinitionImage) the index was built with, its
    // databasePath cleared and its passwords blank.
    uint8 definition[kRecordDefinitionImageSize];
};
TLW_PIN(IndexFileHeader, signature, 0, 256);
TLW_PIN(IndexFileHeader, dataFilePath, 256, 1024);
TLW_PIN(IndexFileHeader, dataFileDate, 1280, 4);
TLW_PIN(IndexFileHeader, dataType, 1284, 2);
TLW_PIN(IndexFileHeader, reserved, 1286, 2);
TLW_PIN(IndexFileHeader, sectionAOffset, 1288, 4);
TLW_PIN(IndexFileHeader, sectionALength, 1292, 4);
TLW_PIN(IndexFileHeader, sectionBOffset, 1296, 4);
TLW_PIN(IndexFileHeader, sectionBLength, 1300, 4);
TLW_PIN(IndexFileHeader, sectionCOffset, 1304, 4);
TLW_PIN(IndexFileHeader, sectionCLength, 1308, 4);
TLW_PIN(IndexFileHeader, sectionDOffset, 1312, 4);
TLW_PIN(IndexFileHeader, sectionDLength, 1316, 4);
TLW_PIN(IndexFileHeader, definition, kIndexDefinitionOffset, kRecordDefinitionImageSize);
static_assert(sizeof(IndexFileHeader) == kIndexHeaderSize, "an index header is 76096 bytes");

// Section A entry.
struct KeyIndexEntry {
    LEInt32 groupOffset; // in section B
    LEInt32 groupLength; // of the B entry
};
TLW_PIN(KeyIndexEntry, groupOffset, 0, 4);
TLW_PIN(KeyIndexEntry, groupLength, 4, 4);
static_assert(sizeof(KeyIndexEntry) == 8, "a key index entry is 8 bytes");

// Section B entry, as read: the key copied out.
struct KeyGroupEntry {
    int32 entriesOffset; // in section C
    int32 entriesLength;
    Str255 key; // at most 64 bytes in a valid index
};

// Section D entry.
struct RecordNumberEntry {
    LEInt32 keyGroupIndex;
    LEInt32 offsetInGroup;
};
TLW_PIN(RecordNumberEntry, keyGroupIndex, 0, 4);
TLW_PIN(RecordNumberEntry, offsetInGroup, 4, 4);
static_assert(sizeof(RecordNumberEntry) == 8, "a record number entry is 8 bytes");

// Section C entry: the RecordEntry of the splitter without its key.
//   +0 int32 entry size (28 + 4n)   +4 uint32 flags   +8 int32 record offset   +12 int32 record length
//   +16 int32 record number          +20 int32 field count n   +24 int32 field delimiter width
//   +28 n x int32 field lengths
constexpr int32 kIndexRecordEntryFixedSize = 28;
struct IndexRecordEntryHead {
    LEInt32 entrySize;
    LittleEndianField<uint32> flags;
    LEInt32 recordOffset;
    LEInt32 recordLength;
    LEInt32 recordNumber;
    LEInt32 fieldCount;
    LEInt32 fieldDelimiterWidth;
};
TLW_PIN(IndexRecordEntryHead, entrySize, 0, 4);
TLW_PIN(IndexRecordEntryHead, flags, 4, 4);
TLW_PIN(IndexRecordEntryHead, recordOffset, 8, 4);
TLW_PIN(IndexRecordEntryHead, recordLength, 12, 4);
TLW_PIN(IndexRecordEntryHead, recordNumber, 16, 4);
TLW_PIN(IndexRecordEntryHead, fieldCount, 20, 4);
TLW_PIN(IndexRecordEntryHead, fieldDelimiterWidth, 24, 4);
static_assert(sizeof(IndexRecordEntryHead) == kIndexRecordEntryFixedSize,
              "a section C entry head is 28 bytes");

// Section B entry head; the key's length byte and bytes follow.
constexpr int32 kKeyGroupHeadSize = 9;
// Section A and D entries.
constexpr int32 kKeyIndexEntrySize = sizeof(KeyIndexEntry);
constexpr int32 kRecordNumberEntrySize = sizeof(RecordNumberEntry);

// Key order: bytes compared as unsigned C strings (ending at the shorter text or a NUL byte; a prefix
// sorts first), a-z read as A-Z unless `caseSensitive`. <0, 0 or >0.
int IndexKeyCompare(const uint8* a, int32 aLength, const uint8* b, int32 bLength, uint8 caseSensitive);

// One section held in memory (capacity = the section's length, so a section is read whole).
struct IndexSectionWindow {
    int32 sectionOffset;
    int32 sectionLength;
    uint8* buffer;
    int32 capacity;
    int32 windowStart; // section-relative
    int32 windowEnd;
};

// The data file's bytes held in memory.
struct IndexDataImage {
    int16 refNum;     // open only while reading
    int32 fileOffset; // always 0
    int32 fileLength;
    uint8* buffer;
    int32 capacity;
    int32 windowStart; // file offsets
    int32 windowEnd;
};

// An open index file.
struct OpenDatabase {
    IndexFileHeader header;
    // The current record definition, copied in by the data access after every open or refresh: field
    // numbers, key case, qualifier and line-break settings used while reading come from it.
    RecordDefinition definition;
    int16 refNum; // the index file, open for reading while the database is open
    IndexSectionWindow sectionA, sectionB, sectionC, sectionD;
    IndexDataImage data;
};

struct OpenSource;

// The `length` bytes at `offset` of the section when the window holds them, else null. An open
// database's windows hold their whole sections, checked when it was opened.
inline const uint8* IndexWindowBytes(const IndexSectionWindow& window, int32 offset, int32 length) {
    if (!window.buffer || offset < window.windowStart || length < 0 || offset > window.windowEnd - length)
        return nullptr;
    return window.buffer + (offset - window.windowStart);
}
// The data file's bytes [offset, offset + length) when the data image holds them, else null.
inline const uint8* DataImageBytes(const IndexDataImage& image, int32 offset, int32 length) {
    if (!image.buffer || offset < image.windowStart || length < 0 || offset > image.windowEnd - length)
        return nullptr;
    return image.buffer + (offset - image.windowStart);
}
// The data file could be read when the database was opened (an empty data file has an image too).
inline bool HasDataImage(const OpenDatabase* database) {
    return database && database->data.buffer != nullptr;
}
// The number of records section D lists; 0 without section D.
inline int32 IndexRecordCount(const OpenDatabase* database) {
    return database ? database->sectionD.sectionLength / kRecordNumberEntrySize : 0;
}
// The number of distinct keys (section A entries).
inline int32 IndexKeyGroupCount(const OpenDatabase* database) {
    return database ? database->sectionA.sectionLength / kKeyIndexEntrySize : 0;
}

// Reads the section C entry at `bytes`, of which `available` bytes may be read, into a view whose key
// is null. False when it does not fit them or its size and field count disagree or lie outside their
// ranges. Field lengths come through RecordEntryFieldLength.
bool ReadIndexRecordEntry(const uint8* bytes, int32 available, RecordEntryView* view);

// Status codes.
constexpr OSErr kIndexSectionAReadErr = 1;
constexpr OSErr kIndexSectionAMemErr = 2;
constexpr OSErr kIndexSectionBReadErr = 3;
constexpr OSErr kIndexSectionBMemErr = 4;
constexpr OSErr kIndexSectionCReadErr = 5;
constexpr OSErr kIndexSectionCMemErr = 6;
constexpr OSErr kIndexDataReadErr = 7;
constexpr OSErr kIndexDataMemErr = 8;
constexpr OSErr kIndexHeaderReadErr = 9;
constexpr OSErr kIndexDatabaseMemErr = 10;
constexpr OSErr kIndexSectionDLookupErr = 179;
constexpr OSErr kIndexSectionDReadErr = 180;
constexpr OSErr kIndexSectionDMemErr = 181;

// Opens the index file the source names and loads it whole (sections and the data file's bytes).
// Returns 0 without a database when the file is missing, short, not an index, or fails the checks of
// its sections, entries and fields against the file and the data (the caller then rebuilds it). When
// the source already has a database, that is returned. A new database gets a copy of `definition`
// when one is given. On a failure status nothing stays attached to the source.
OSErr OpenDatabaseFile(Ptr* pool, OpenSource* source, const RecordDefinition* definition,
                       OpenDatabase** database, OSErr status);
// Frees everything of the source's database and closes its files; returns the incoming status.
OSErr CloseDatabaseFile(Ptr* pool, OpenSource* source, OSErr status);

// The key group of record number `recordNumber`: its run in C, the record's offset in it (-1 and a
// length of 0 when nothing is found) and, when `key` (a Str255) is not null, the key. The record's
// entry lies at cOffset + offsetInGroup, remainingLength - offsetInGroup bytes of the run from there.
// 179, 1 or 3 when a section cannot be read.
OSErr LookupByRecordNumber(OpenDatabase* database, int32 recordNumber, int32* cOffset, int32* remainingLength,
                           int32* offsetInGroup, StringPtr key, OSErr status);
// The run in C of the key group whose key equals prefix + key + suffix (prefix and suffix may be
// null; the joined key is cut at 255 bytes), in key order with the database's current definition's
// `useKeyfieldCase`; both outputs 0 when none does (a group length above 0 means found). 1 or 3 when a
// section cannot be read.
OSErr LookupByKey(OpenDatabase* database, ConstStringPtr key, ConstStringPtr prefix, ConstStringPtr suffix,
                  int32* cOffset, int32* groupLength, OSErr status);
OSErr ReadKeyIndexEntry(int16 refNum, IndexSectionWindow* sectionA, int32 index, KeyIndexEntry* entry,
                        OSErr status);
OSErr ReadKeyGroup(int16 refNum, IndexSectionWindow* sectionB, int32 offset, int32 length,
                   KeyGroupEntry* entry, OSErr status);
// Makes a run of record entries and their data bytes available: mode 0 one record, mode -1 the
// records from `cOffset` on whose data follow each other without a gap. `runLength` is the byte length
// of the run's entries (0 when `remainingLength` is not above 0): IndexWindowBytes(sectionC, cOffset,
// runLength) gives them, DataImageBytes the data bytes of each. 5 when the entries cannot be read, 7
// when the data bytes cannot (always so without a data image).
constexpr int16 kRecordRunOne = 0;
constexpr int16 kRecordRunGroup = -1;
OSErr ReadRecordEntryRun(OpenDatabase* database, int32 cOffset, int32 remainingLength, int16 mode,
                         int32* runLength, OSErr status);
// The key of the position-th key group in key order; `found` only for a position inside the index.
OSErr GetIndexKeyAt(OpenSource* source, int32 position, StringPtr key, uint8* found, OSErr status);

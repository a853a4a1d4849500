// Delimited data files at byte level: the delimiter set of a record definition, and the record splitter
// the index build drives. The splitter measures records and their fields without copying them; what it
// emits per record (a RecordEntry) is what the index stores, so later reads go straight to a field.
//
// Every routine that takes a status follows the chained convention: a non-zero incoming status is
// returned at once, nothing done; so is a null required pointer.
#pragma once

#include "data/definitions/RecordDefinition.h"
#include "data/delimited/BufferedFile.h"

#include "portability/TLWByteOrder.h"

constexpr OSErr kRecordTooManyFieldsErr = 67;
constexpr OSErr kCustomFieldDelimiterEmptyErr = 96;
// A record reaching past 2 GiB of the data file: its offset or length would not fit the int32 of the
// index. It stops the build as a read error of the data file does, under the same number, since the
// file cannot be indexed past that point.
constexpr OSErr kDataFileTooLargeErr = 16;

constexpr int32 kMaxFieldsPerRecord = 1500;
// The longest field, qualifiers included: 1 MiB. A field's value becomes the text of a frame or the name
// of a file; a megabyte of text is hundreds of pages, far beyond any frame, while a file read as one
// field (a missing line end, a qualifier never closed) would otherwise be merged as one value of its
// whole size. A longer field stops the build as a file that cannot be indexed does (its number), and
// the scan state tells why (RecordScanState::fieldTooLong).
constexpr int32 kMaxFieldLength = 1 << 20;
constexpr int32 kMaxRecordKeyLength = 64;
// A delimiter or qualifier: a Pascal string of at most 64 bytes.
constexpr int32 kDelimiterTextSize = 65;
using DelimiterText = unsigned char[kDelimiterTextSize];
// Bytes read ahead while a delimiter may still match; room for the longest delimiter.
constexpr int16 kParseRingSize = 65;

// ---- RecordEntry: what the splitter emits per record ----
//
// A persisted, variable-length little-endian record (the index build's temporary files keep it whole,
// the index file without its key):
//   +0      int32  entry size: 29 + k + 4n
//   +4      uint32 flags: bit 0 set when the record has content
//   +8      int32  offset of the record's first byte in the data file
//   +12     int32  length of the record in the file, record delimiter included
//   +16     int32  record number, 0 for the file's first record
//   +20     key: length byte k (0..64), then k bytes
//   +21+k   int32  field count n (1..1500)
//   +25+k   int32  field delimiter width
//   +29+k   n x int32 field lengths (qualifiers included, delimiters excluded)
// Field i starts at the record offset plus the lengths of the fields before it, each with one
// delimiter width.
struct RecordEntryHead {
    LEInt32 entrySize;
    LittleEndianField<uint32> flags;
    LEInt32 recordOffset;
    LEInt32 recordLength;
    LEInt32 recordNumber;
    uint8 keyLength;
};
TLW_PIN(RecordEntryHead, entrySize, 0, 4);
TLW_PIN(RecordEntryHead, flags, 4, 4);
TLW_PIN(RecordEntryHead, recordOffset, 8, 4);
TLW_PIN(RecordEntryHead, recordLength, 12, 4);
TLW_PIN(RecordEntryHead, recordNumber, 16, 4);
TLW_PIN(RecordEntryHead, keyLength, 20, 1);
static_assert(sizeof(RecordEntryHead) == 21, "a record entry's head is 21 bytes");

// Follows the key's bytes; the field lengths follow it.
struct RecordEntryFieldsHead {
    LEInt32 fieldCount;
    LEInt32 fieldDelimiterWidth;
};
TLW_PIN(RecordEntryFieldsHead, fieldCount, 0, 4);
TLW_PIN(RecordEntryFieldsHead, fieldDelimiterWidth, 4, 4);
static_assert(sizeof(RecordEntryFieldsHead) == 8, "a record entry's field head is 8 bytes");

constexpr uint32 kRecordHasContent = 1;
constexpr int32 kRecordEntryFixedSize = sizeof(RecordEntryHead) + sizeof(RecordEntryFieldsHead);
constexpr int32 kMaxRecordEntrySize = kRecordEntryFixedSize + kMaxRecordKeyLength + 4 * kMaxFieldsPerRecord;

constexpr int32 RecordEntrySize(int32 keyLength, int32 fieldCount) {
    return kRecordEntryFixedSize + keyLength + 4 * fieldCount;
}

// An entry read back: its values, and where its key and field lengths lie in the entry's bytes.
struct RecordEntryView {
    int32 entrySize;
    uint32 flags;
    int32 recordOffset;
    int32 recordLength;
    int32 recordNumber;
    const uint8* key; // a Pascal string inside the entry
    int32 fieldCount;
    int32 fieldDelimiterWidth;
    const uint8* fieldLengths; // fieldCount little-endian int32
};

// Reads the entry at `bytes`, of which `available` bytes may be read. False when the entry does not
// fit them or does not hold together (its size, key length and field count disagree or lie outside
// their ranges).
bool ReadRecordEntry(const uint8* bytes, int32 available, RecordEntryView* view);
// The length of field `index` (0-based, below the view's field count).
int32 RecordEntryFieldLength(const RecordEntryView& view, int32 index);

// ---- the splitter's states ----

// One per file being split: the delimiters, and the token being matched against them. Zeroed before
// use (SetUpParseState does it). The byte tables are derived from the delimiters on the first split.
struct DelimiterParseState {
    DelimiterText fieldDelimiter;
    DelimiterText qualifier; // empty: no qualifier
    DelimiterText recordDelimiter;
    int16 keyFieldNumber; // from 1; -1 when the definition has no key field
    // Bytes of the current token (from tokenStart) and bytes read ahead (up to writePosition); the
    // read position walks from one to the other.
    uint8 ring[kParseRingSize];
    int16 tokenStart;
    int16 readPosition;
    int16 writePosition;
    // How many bytes of each the token has matched; a pattern stays in the running only while its
    // count equals the token's length.
    int16 recordDelimiterMatch;
    int16 fieldDelimiterMatch;
    int16 qualifierMatch;
    int16 qualifierPairs;
    uint8 fieldHasContent;
    uint8 insideQualifiedText;

    uint8 byteOrderMarkState;
    uint8 tablesReady;
    // What each byte does when it starts a token, outside ([0]) and inside ([1]) qualified text, and the
    // bytes that do anything (at most three: one per pattern).
    uint8 byteAction[2][256];
    uint8 actionByteCount[2];
    uint8 actionBytes[2][3];
};

// One per split, kept as the state block of the output file: the record being measured.
struct RecordScanState {
    uint8 recordComplete;
    uint8 inputEnded;   // the input had no more data when the record completed
    uint8 fieldTooLong; // the split stopped at a field longer than kMaxFieldLength
    uint8 reserved1;
    int32 entrySize;
    uint32 flags;
    int32 recordOffset;
    int32 recordLength;
    int32 recordNumber;
    uint8 key[kMaxRecordKeyLength + 1]; // Pascal string
    uint8 reserved2[3];
    int32 fieldCount; // completed fields
    int32 fieldDelimiterWidth;
    int32 fieldLengths[kMaxFieldsPerRecord]; // the current field's length grows at [fieldCount]
    uint8 reserved3[4];
};
static_assert(sizeof(RecordScanState) == 6104, "the scan state block is 6104 bytes");

// The split has emitted the file's last record.
inline bool SplitFinished(const RecordScanState* scan) {
    return scan->inputEnded && !scan->recordComplete;
}

// The entries of the current output block, in file order, as the build sorts them.
constexpr int32 kBlockEntrySlots = 512;
struct RecordEntryList {
    int32 count;
    uint8* entries[kBlockEntrySlots];
};

// ---- routines ----

// The definition's field delimiter and qualifier (65-byte buffers each). 96 when the field delimiter is
// the custom text and that is empty: the qualifier is filled, the field delimiter left alone.
OSErr BuildDelimiterSet(const RecordDefinition* definition, StringPtr fieldDelimiter, StringPtr qualifier,
                        OSErr status);

// Zeroes the parse state and prepares it for splitting the data file at `path`: delimiters, record
// delimiter (sniffed from the file when the definition says to detect it) and key field number.
// `dataType` receives 0 (platform text) or 1 (UTF-8), detected from the file when the definition says
// so; the index header stores it.
OSErr SetUpParseState(Ptr* pool, const RecordDefinition* definition, const char* path,
                      DelimiterParseState* state, int16* dataType, OSErr status);

// Reads the input block until one record is complete or the block is used up; a complete record's
// entry is appended to the output block (whose state block is the RecordScanState) and listed in
// `entries`. When the entry does not fit, or the list is full, the output block is marked full and the
// record waits for the next call; an empty output block must hold kMaxRecordEntrySize bytes.
// At the start of the file a UTF-8 byte order mark is passed over when `skipByteOrderMark` is set.
// After the input's no-more-data flag, the bytes left form the last record (an empty one after a final
// record delimiter); SplitFinished tells when that was emitted. 67 for a record of more than 1500
// fields, kDataFileTooLargeErr for one reaching past 2 GiB of the file or for a field longer than
// kMaxFieldLength (then with the scan state's fieldTooLong set).
OSErr SplitNextRecord(DelimiterParseState* parse, BufferedFile* input, BufferedFile* output,
                      RecordEntryList* entries, uint8 skipByteOrderMark, OSErr status);

// SplitNextRecord, then the records that follow while the input block has bytes, up to `maxEntries`
// entries in all (at least one call's worth, as SplitNextRecord) and as many as the list has slots for.
// A record after the first whose entry does not fit the output block waits, complete, for the next
// call, which emits it first or marks the block full: the block fills as it does record by record.
OSErr SplitRecords(DelimiterParseState* parse, BufferedFile* input, BufferedFile* output,
                   RecordEntryList* entries, int32 maxEntries, uint8 skipByteOrderMark, OSErr status);

// At least three bytes lie between `first` and `end`, and they begin with EF BB BF.
bool HasUtf8Bom(const uint8* first, const uint8* end);

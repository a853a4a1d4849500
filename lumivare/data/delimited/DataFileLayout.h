// What a delimited data file's own bytes say of its layout (record delimiter, field delimiter, fields
// per record, encoding), and the check of that layout against a record definition before indexing.
#pragma once

#include "data/definitions/RecordDefinition.h"

// Record delimiters as `osType` numbers them, and field delimiters as `fileType` does; -1 for none.
constexpr int16 kNoDelimiterFound = -1;

// The result of one scan over a data file.
struct SniffedLayout {
    int16 recordDelimiter; // 0 CR, 1 CRLF, 2 LF, or kNoDelimiterFound
    int16 fieldDelimiter;  // 0 tab .. 5 custom text, or kNoDelimiterFound
    int32 fieldsPerRecord;
    int16 dataType; // what the encoding detector finds in the bytes scanned: 1 UTF-8, else 0
};

// Status codes of the scan and of the check.
constexpr OSErr kSniffReadErr = 16;
constexpr OSErr kSniffBufferMemoryErr = 14; // as the buffered reader reports a buffer it cannot get
constexpr OSErr kLayoutSnifferMemoryErr = 111;
constexpr OSErr kLayoutCheckCopyMemoryErr = 112;

// Scans the data file at `path` (UTF-8) against the layout the definition configures; a custom field
// delimiter the definition names is looked for beside the five fixed ones. Status 111 when the sniffer
// cannot be allocated, 14 when the file's buffer cannot, 16 on a read error; errors of the file layer
// are passed on.
OSErr SniffDataFileLayout(Ptr* pool, const RecordDefinition* definition, const char* path,
                          SniffedLayout* layout, OSErr status);

// The layout check before indexing, done only while the preference asks for it: the file is sniffed
// and every difference from the definition raises a flag (1 record delimiter, 2 field delimiter,
// 4 more than 1500 fields per record, 8 a field numbered beyond the fields per record), each asked
// about with Continue or Abort when `ask` is set. `*goOn` ends clear only after an Abort (or a prompt
// closed without an answer), after which nothing more is asked; No Prompt goes on and asks nothing
// more. When a flag was raised `*answer` is 1
// (went on) or -4 (stopped) and `report` (may be null) gets one sentence per flag; otherwise `*answer`
// is left alone.
OSErr CheckDataFileLayout(Ptr* pool, const RecordDefinition* definition, uint8 ask, const char* path,
                          uint8* goOn, int16* answer, StringPtr report, OSErr status);

// Layout check flags.
constexpr int32 kLayoutRecordDelimiterFlag = 1;
constexpr int32 kLayoutFieldDelimiterFlag = 2;
constexpr int32 kLayoutTooManyFieldsFlag = 4;
constexpr int32 kLayoutFieldTableFlag = 8;
constexpr int16 kLayoutCheckWentOn = 1;
constexpr int16 kLayoutCheckStopped = -4;

// The sniffer itself: every candidate delimiter is matched in parallel against the bytes held in a
// small ring, and the longest complete match at a position is the one counted there, so CR LF is never
// taken for a CR and an LF.
constexpr int32 kSniffRingSize = 65;
constexpr int32 kSniffPatternMaxLength = kSniffRingSize - 2; // room for the byte that ends a match
constexpr int32 kSniffFieldCandidates = 6; // tab, comma, space, semicolon, caret, custom text
constexpr int32 kSniffPatternSlots = 10;

// Pattern indices: the five fixed field delimiters in `fileType` order, the record delimiters in
// `osType` order, the quote, and the definition's custom field delimiter when it is none of the five.
constexpr int16 kSniffTab = 0;
constexpr int16 kSniffComma = 1;
constexpr int16 kSniffSpace = 2;
constexpr int16 kSniffSemicolon = 3;
constexpr int16 kSniffCaret = 4;
constexpr int16 kSniffCR = 5;
constexpr int16 kSniffCRLF = 6;
constexpr int16 kSniffLF = 7;
constexpr int16 kSniffQuote = 8;
constexpr int16 kSniffCustom = 9;

constexpr int16 kSniffFieldDelimiterKind = 1;
constexpr int16 kSniffRecordDelimiterKind = 2;
constexpr int16 kSniffQuoteKind = 3;

// How often one field delimiter occurred between two consecutive ends of records (outside quotes).
struct SniffFieldCounts {
    int32 atPreviousEnd; // the field delimiter's count at the previous record end
    int32 smallest;      // 2147483647 until a record ended
    int32 largest;
};

struct SniffPattern {
    uint8 text[kSniffPatternMaxLength + 1]; // Pascal
    int16 matchPosition;                    // bytes matched since the token's start
    int16 kind;
    int32 total;
    int32 outsideQuotes;
    // Record delimiters only: per field delimiter candidate, in pattern order (the custom text last).
    SniffFieldCounts fieldCounts[kSniffFieldCandidates];
};

struct LayoutSniffer {
    int32 scanLimit;
    int32 consumed;
    uint8 endOfFile;
    uint8 stop;
    uint8 ring[kSniffRingSize];
    int16 start;           // the first byte of the token being matched
    int16 read;            // the next byte to match
    int16 write;           // where the next byte from the file goes
    int16 lastCompleted;   // 1-based pattern index, 0 for none
    int16 patternCount;    // 9, or 10 with a custom text
    int16 customCandidate; // the pattern that counts the custom text, -1 for none
    SniffPattern patterns[kSniffPatternSlots];
    uint8 insideQuotes;
    // Bit i stands for pattern i. The patterns still matching the token (a pattern that failed, or that
    // is complete, is out); and per byte, the patterns that begin with it: any other byte at a token's
    // start is passed over at once.
    uint16 matching;
    uint16 startMask[256];
};
static_assert(kSniffPatternSlots <= 16, "a pattern mask has 16 bits");

// Allocates the sniffer from the pool when *sniffer is null (111 when that fails), zeroes it, fills the
// nine fixed patterns and sets the scan limit from the file's size (10000 when the size is unknown or
// 0).
OSErr InitLayoutSniffer(Ptr* pool, LayoutSniffer** sniffer, const char* path, OSErr status);
// Adds a custom field delimiter as its own candidate, unless it is empty, too long or one of the five.
void AddCustomSniffPattern(LayoutSniffer* sniffer, ConstStringPtr text);
// Runs the bytes (at most the scan limit) through the patterns; the end of the bytes ends the scan.
void RunLayoutSniffer(LayoutSniffer* sniffer, const uint8* bytes, int32 count);

// The verdicts of a finished scan. `osType` and `fileType` are the definition's; `wholeFile` tells
// whether the scan saw the file's last byte.
int16 SniffedRecordDelimiter(const LayoutSniffer* sniffer, int16 osType, bool wholeFile);
int16 SniffedFieldDelimiter(const LayoutSniffer* sniffer, int16 fileType, ConstStringPtr customText);
int32 SniffedFieldsPerRecord(const LayoutSniffer* sniffer, int16 recordDelimiter, int16 fieldDelimiter);

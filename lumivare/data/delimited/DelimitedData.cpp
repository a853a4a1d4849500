#include "data/delimited/DelimitedData.h"

#include "data/delimited/DataFileLayout.h"
#include "data/delimited/FieldText.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The record's running values stay in registers only while nothing takes their address: the helpers
// of the hot loop are folded into it.
#if defined(__GNUC__)
#define HOT_INLINE [[gnu::always_inline]] inline
#else
#define HOT_INLINE inline
#endif

// ---- the delimiter set ----

constexpr int16 kFieldDelimiterComma = 1;
constexpr int16 kFieldDelimiterSpace = 2;
constexpr int16 kFieldDelimiterSemicolon = 3;
constexpr int16 kFieldDelimiterCaret = 4;
constexpr int16 kFieldDelimiterCustom = 5;

constexpr int16 kRecordDelimiterCRLF = 1;
constexpr int16 kRecordDelimiterLF = 2;
constexpr int16 kRecordDelimiterDetect = 3;

constexpr int16 kDataTypeUtf8 = 1;
constexpr int16 kDataTypeDetect = 2;

void SetDelimiterText(StringPtr destination, const char* text) {
    destination[0] = static_cast<uint8>(std::strlen(text));
    std::memcpy(destination + 1, text, destination[0]);
}

// A text of the definition, cut to what its 32-byte field can hold whatever its length byte says.
void CopyDefinitionText(StringPtr destination, const unsigned char (&field)[32]) {
    TLWCopyPStringMax(destination, field, sizeof field);
}

// Kinds as osType numbers them; anything else is CR.
void SetRecordDelimiter(StringPtr destination, int16 kind) {
    if (kind == kRecordDelimiterCRLF)
        SetDelimiterText(destination, "\r\n");
    else if (kind == kRecordDelimiterLF)
        SetDelimiterText(destination, "\n");
    else
        SetDelimiterText(destination, "\r");
}

// ---- the ring ----

int16 RingNext(int16 position) {
    return position + 1 == kParseRingSize ? 0 : static_cast<int16>(position + 1);
}

int16 RingDistance(int16 from, int16 to) {
    return static_cast<int16>((to - from + kParseRingSize) % kParseRingSize);
}

// Nothing is being matched and nothing was read ahead.
bool RingIsEmpty(const DelimiterParseState* parse) {
    return parse->tokenStart == parse->readPosition && parse->readPosition == parse->writePosition;
}

void PushIntoRing(DelimiterParseState* parse, uint8 byte) {
    parse->ring[parse->writePosition] = byte;
    parse->writePosition = RingNext(parse->writePosition);
}

// The token is used up: the next token starts at the read position, matched by nothing yet.
void StartNextToken(DelimiterParseState* parse) {
    parse->tokenStart = parse->readPosition;
    parse->recordDelimiterMatch = parse->fieldDelimiterMatch = parse->qualifierMatch = 0;
}

// ---- byte tables ----

// What a token is: a qualifier, a record delimiter, a field delimiter, an ordinary byte, or not known
// yet (its first byte begins a longer pattern and the bytes that decide have not been read).
enum ByteAction : uint8 {
    kOrdinaryByte = 0,
    kQualifierByte,
    kRecordDelimiterByte,
    kFieldDelimiterByte,
    kPatternStartByte,
};

// Delimiters are a byte or two: a call to memcmp would cost more than the comparison.
bool SameBytes(const uint8* a, const uint8* b, int32 count) {
    for (int32 i = 0; i < count; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

// The token starting at `at`, from the bytes up to `end`: the shortest pattern it begins with (the
// qualifier, then the record delimiter, then the field delimiter among equal lengths; only the
// qualifier inside qualified text) and its width, an ordinary byte when it begins none, or
// kPatternStartByte when the bytes end before that is known. This is what matching the token byte by
// byte in the ring comes to: a pattern that matches whole stays in the running up to its length, so
// the first to complete is the shortest.
ByteAction ResolveToken(const DelimiterParseState* parse, bool inside, const uint8* at, const uint8* end,
                        int32* width) {
    const struct {
        const uint8* text;
        ByteAction completes;
    } patterns[] = {{parse->qualifier, kQualifierByte},
                    {inside ? nullptr : parse->recordDelimiter, kRecordDelimiterByte},
                    {inside ? nullptr : parse->fieldDelimiter, kFieldDelimiterByte}};
    const int32 available = static_cast<int32>(end - at);
    ByteAction found = kOrdinaryByte;
    bool open = false;
    for (const auto& pattern : patterns) {
        if (!pattern.text || pattern.text[0] == 0)
            continue;
        const int32 length = pattern.text[0];
        if (length > available) {
            open = open || SameBytes(at, pattern.text + 1, available);
        } else if ((found == kOrdinaryByte || length < *width) && SameBytes(at, pattern.text + 1, length)) {
            found = pattern.completes;
            *width = length;
        }
    }
    if (found == kOrdinaryByte && open)
        return kPatternStartByte;
    return found;
}

void PrepareByteTables(DelimiterParseState* parse) {
    // A hand-filled text longer than its buffer is cut to it.
    for (StringPtr text : {parse->fieldDelimiter, parse->qualifier, parse->recordDelimiter})
        if (text[0] > kDelimiterTextSize - 1)
            text[0] = kDelimiterTextSize - 1;
    for (int32 side = 0; side < 2; ++side) {
        parse->actionByteCount[side] = 0;
        for (int32 byte = 0; byte < 256; ++byte) {
            const uint8 first = static_cast<uint8>(byte);
            int32 width = 0;
            const ByteAction action = ResolveToken(parse, side == 1, &first, &first + 1, &width);
            parse->byteAction[side][byte] = action;
            if (action != kOrdinaryByte && parse->actionByteCount[side] < 3)
                parse->actionBytes[side][parse->actionByteCount[side]++] = static_cast<uint8>(byte);
        }
    }
    parse->tablesReady = 1;
}

// Finds the bytes of one side of the qualifier that are not ordinary. Ordinary bytes are the bulk of a
// data file, so runs of them are skipped a vector at a time where the machine allows, and the action
// bytes of a 16-byte window come as one bit mask.
class ActionByteFinder {
public:
    static constexpr int32 kWindow = 16;

    ActionByteFinder(const DelimiterParseState* parse, int32 side)
        : fTable(parse->byteAction[side]), fCount(parse->actionByteCount[side]),
          fFirst(parse->actionBytes[side][0]) {
#if defined(__SSE2__)
        for (int32 i = 0; i < 3; ++i)
            fNeedles[i] = _mm_set1_epi8(static_cast<char>(parse->actionBytes[side][i < fCount ? i : 0]));
#endif
    }

    // The first action byte in [p, end), or end.
    const uint8* Next(const uint8* p, const uint8* end) const {
        if (fCount == 0 || p >= end)
            return end;
        // Most fields are short: the first window is looked at before anything costlier.
        if (end - p >= kWindow) {
            const uint32 mask = Mask(p, kWindow);
            if (mask != 0)
                return p + __builtin_ctz(mask);
            p += kWindow;
        }
        if (fCount == 1) {
            const void* found = std::memchr(p, fFirst, static_cast<size_t>(end - p));
            return found ? static_cast<const uint8*>(found) : end;
        }
        for (; end - p >= kWindow; p += kWindow) {
            const uint32 mask = Mask(p, kWindow);
            if (mask != 0)
                return p + __builtin_ctz(mask);
        }
        while (p < end && fTable[*p] == kOrdinaryByte)
            ++p;
        return p;
    }

    // Bit i set for each action byte among the kChunk bytes at p. Fields are short: a chunk holds
    // several delimiters, which then cost one look at their bytes between them.
    static constexpr int32 kChunk = 4 * kWindow;
    bool HasActionBytes() const {
        return fCount > 0;
    }
    uint64 ChunkMask(const uint8* p) const {
        uint64 mask = 0;
        for (int32 i = 0; i < kChunk / kWindow; ++i)
            mask |= static_cast<uint64>(Mask(p + i * kWindow, kWindow)) << (i * kWindow);
        return mask;
    }

    // Bit i set for each action byte among the `count` (at most kWindow) bytes at p.
    uint32 Mask(const uint8* p, int32 count) const {
#if defined(__SSE2__)
        if (count == kWindow) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i hits = _mm_or_si128(
                _mm_or_si128(_mm_cmpeq_epi8(bytes, fNeedles[0]), _mm_cmpeq_epi8(bytes, fNeedles[1])),
                _mm_cmpeq_epi8(bytes, fNeedles[2]));
            return static_cast<uint32>(_mm_movemask_epi8(hits));
        }
#endif
        uint32 mask = 0;
        for (int32 i = 0; i < count; ++i)
            mask |= static_cast<uint32>(fTable[p[i]] != kOrdinaryByte) << i;
        return mask;
    }

private:
    const uint8* fTable;
    int32 fCount;
    uint8 fFirst;
#if defined(__SSE2__)
    __m128i fNeedles[3];
#endif
};

// ---- what a token does to the record ----

// The record being measured as a call works on it. What changes with nearly every token is held here,
// apart from the two states (taken from them when the call starts, put back when it ends), so that it
// can stay in registers; what changes rarely stays in the states.
struct RecordCursor {
    DelimiterParseState* parse;
    RecordScanState* scan;
    // Offsets and lengths are int32 in the index: a record reaching past 2 GiB of the file is refused
    // rather than given an offset that wrapped. This is the most its length may reach.
    int32 limit;
    int32 length;
    int32 fieldCount;
    int32 fieldLength; // of the current field
    uint32 flags;
    int16 pairs;
    bool fieldHasContent;
    bool inside;
    bool keyField; // the current field is the key field
    bool complete;
};

RecordCursor OpenCursor(DelimiterParseState* parse, RecordScanState* scan) {
    RecordCursor r;
    r.parse = parse;
    r.scan = scan;
    r.limit = INT32_MAX - scan->recordOffset;
    r.length = scan->recordLength;
    r.fieldCount = scan->fieldCount;
    r.fieldLength = scan->fieldCount < kMaxFieldsPerRecord ? scan->fieldLengths[scan->fieldCount] : 0;
    r.flags = scan->flags;
    r.pairs = parse->qualifierPairs;
    r.fieldHasContent = parse->fieldHasContent != 0;
    r.inside = parse->insideQualifiedText != 0;
    r.keyField = parse->keyFieldNumber == scan->fieldCount + 1;
    r.complete = scan->recordComplete != 0;
    return r;
}

void CloseCursor(const RecordCursor& r) {
    RecordScanState* scan = r.scan;
    scan->recordLength = r.length;
    scan->fieldCount = r.fieldCount;
    // The current field's length lies at [fieldCount] between calls; a complete record has none, and
    // 1500 completed fields leave no slot for one (nor bytes to put there).
    if (!r.complete && r.fieldCount < kMaxFieldsPerRecord)
        scan->fieldLengths[r.fieldCount] = r.fieldLength;
    scan->flags = r.flags;
    scan->recordComplete = r.complete ? 1 : 0;
    if (r.complete)
        scan->entrySize = RecordEntrySize(scan->key[0], r.fieldCount);
    r.parse->qualifierPairs = r.pairs;
    r.parse->fieldHasContent = r.fieldHasContent ? 1 : 0;
    r.parse->insideQualifiedText = r.inside ? 1 : 0;
}

HOT_INLINE bool GrowRecord(RecordCursor& r, int32 count) {
    if (count > r.limit - r.length)
        return false;
    r.length += count;
    return true;
}

// Keys are a few bytes: a copy sized at run time would be made with a string instruction whose start
// costs more than the bytes. Overlapping words cover every length up to 64.
HOT_INLINE void CopyKeyBytes(uint8* to, const uint8* from, int32 count) {
    if (count >= 8) {
        uint64 word;
        for (int32 i = 0; i < count - 8; i += 8) {
            std::memcpy(&word, from + i, 8);
            std::memcpy(to + i, &word, 8);
        }
        std::memcpy(&word, from + count - 8, 8);
        std::memcpy(to + count - 8, &word, 8);
    } else if (count >= 4) {
        uint32 head;
        uint32 tail;
        std::memcpy(&head, from, 4);
        std::memcpy(&tail, from + count - 4, 4);
        std::memcpy(to, &head, 4);
        std::memcpy(to + count - 4, &tail, 4);
    } else {
        for (int32 i = 0; i < count; ++i)
            to[i] = from[i];
    }
}

HOT_INLINE void AppendToKey(RecordScanState* scan, const uint8* bytes, int32 count) {
    const int32 room = kMaxRecordKeyLength - scan->key[0];
    const int32 taken = count < room ? count : room;
    if (taken <= 0)
        return;
    CopyKeyBytes(scan->key + 1 + scan->key[0], bytes, taken);
    scan->key[0] = static_cast<uint8>(scan->key[0] + taken);
}

// The field may take `count` more bytes.
HOT_INLINE bool GrowField(RecordCursor& r, int32 count) {
    if (count <= kMaxFieldLength - r.fieldLength)
        return true;
    r.scan->fieldTooLong = 1;
    return false;
}

HOT_INLINE OSErr TakeOrdinaryBytes(RecordCursor& r, const uint8* bytes, int32 count) {
    if (!GrowField(r, count) || !GrowRecord(r, count))
        return kDataFileTooLargeErr;
    r.fieldLength += count;
    r.flags |= kRecordHasContent;
    r.pairs = 0;
    r.fieldHasContent = true;
    if (r.keyField)
        AppendToKey(r.scan, bytes, count);
    return noErr;
}

// A qualifier opens or closes qualified text; one that follows another at once is a literal qualifier
// for the key. Its bytes belong to the field and to the record.
HOT_INLINE OSErr TakeQualifier(RecordCursor& r) {
    const int32 width = r.parse->qualifier[0];
    if (!GrowField(r, width) || !GrowRecord(r, width))
        return kDataFileTooLargeErr;
    r.fieldLength += width;
    if (r.fieldHasContent)
        ++r.pairs;
    if (r.pairs > 1) {
        if (r.keyField)
            AppendToKey(r.scan, r.parse->qualifier + 1, width);
        r.pairs -= 2;
    }
    r.inside = !r.inside;
    r.fieldHasContent = true;
    r.flags |= kRecordHasContent;
    return noErr;
}

HOT_INLINE OSErr TakeFieldDelimiter(RecordCursor& r) {
    const int32 width = r.parse->fieldDelimiter[0];
    if (!GrowRecord(r, width))
        return kDataFileTooLargeErr;
    r.scan->fieldDelimiterWidth = width;
    r.scan->fieldLengths[r.fieldCount] = r.fieldLength;
    r.fieldLength = 0;
    ++r.fieldCount;
    r.keyField = r.parse->keyFieldNumber == r.fieldCount + 1;
    r.flags |= kRecordHasContent;
    r.fieldHasContent = false;
    r.pairs = 0;
    return noErr;
}

// The record ends (at its delimiter, or at the end of the file): its last field is complete.
HOT_INLINE OSErr CompleteRecord(RecordCursor& r) {
    if (r.fieldCount >= kMaxFieldsPerRecord)
        return kRecordTooManyFieldsErr;
    r.scan->fieldLengths[r.fieldCount] = r.fieldLength;
    r.fieldLength = 0;
    ++r.fieldCount;
    r.complete = true;
    r.fieldHasContent = false;
    r.inside = false;
    r.pairs = 0;
    return noErr;
}

HOT_INLINE OSErr TakeRecordDelimiter(RecordCursor& r) {
    if (!GrowRecord(r, r.parse->recordDelimiter[0]))
        return kDataFileTooLargeErr;
    return CompleteRecord(r);
}

// Every byte taken while 1500 fields are complete stops the split.
bool FieldsLeft(const RecordCursor& r) {
    return r.fieldCount < kMaxFieldsPerRecord;
}

// ---- scanning ----

// Takes the ordinary bytes from *run up to `upTo`, and moves *run there.
HOT_INLINE OSErr TakeRun(RecordCursor& r, const uint8** run, const uint8* upTo) {
    if (upTo == *run)
        return noErr;
    if (!FieldsLeft(r))
        return kRecordTooManyFieldsErr;
    const OSErr result = TakeOrdinaryBytes(r, *run, static_cast<int32>(upTo - *run));
    *run = upTo;
    return result;
}

// The token's first byte matches nothing after all: it is an ordinary byte, and the bytes read after
// it are read again.
OSErr TakeTokenStartAsOrdinary(RecordCursor& r) {
    DelimiterParseState* parse = r.parse;
    const uint8 byte = parse->ring[parse->tokenStart];
    const OSErr result = TakeOrdinaryBytes(r, &byte, 1);
    parse->readPosition = RingNext(parse->tokenStart);
    StartNextToken(parse);
    return result;
}

// Advances one pattern over the token's next byte: true while the pattern is still in the running.
bool Advance(const uint8* pattern, int16* match, int16 tokenLength, uint8 byte) {
    if (pattern[0] == 0 || *match != tokenLength || pattern[tokenLength + 1] != byte)
        return false;
    ++*match;
    return true;
}

// Matches the token in the ring byte by byte, reading input bytes into the ring as needed, until the
// token is resolved and nothing read ahead is left, a record completes, or the input is used up.
OSErr ScanRing(RecordCursor& r, BufferedFile* input) {
    DelimiterParseState* parse = r.parse;
    while (!RingIsEmpty(parse)) {
        if (parse->readPosition == parse->writePosition) {
            if (input->position < input->count) {
                PushIntoRing(parse, input->buffer[input->position++]);
            } else if (!input->noMoreData) {
                return noErr;
            } else {
                // No byte will follow, so no pattern the token began can complete.
                const OSErr result = TakeTokenStartAsOrdinary(r);
                if (result != noErr)
                    return result;
                continue;
            }
        }
        if (!FieldsLeft(r))
            return kRecordTooManyFieldsErr;
        const uint8 byte = parse->ring[parse->readPosition];
        const int16 tokenLength = RingDistance(parse->tokenStart, parse->readPosition);
        parse->readPosition = RingNext(parse->readPosition);

        bool running = false;
        if (Advance(parse->qualifier, &parse->qualifierMatch, tokenLength, byte)) {
            if (parse->qualifierMatch == parse->qualifier[0]) {
                StartNextToken(parse);
                const OSErr result = TakeQualifier(r);
                if (result != noErr)
                    return result;
                continue;
            }
            running = true;
        }
        if (!r.inside) {
            if (Advance(parse->recordDelimiter, &parse->recordDelimiterMatch, tokenLength, byte)) {
                if (parse->recordDelimiterMatch == parse->recordDelimiter[0]) {
                    StartNextToken(parse);
                    return TakeRecordDelimiter(r);
                }
                running = true;
            }
            if (Advance(parse->fieldDelimiter, &parse->fieldDelimiterMatch, tokenLength, byte)) {
                if (parse->fieldDelimiterMatch == parse->fieldDelimiter[0]) {
                    StartNextToken(parse);
                    const OSErr result = TakeFieldDelimiter(r);
                    if (result != noErr)
                        return result;
                    continue;
                }
                running = true;
            }
        }
        if (!running) {
            const OSErr result = TakeTokenStartAsOrdinary(r);
            if (result != noErr)
                return result;
        }
    }
    return noErr;
}

// Reads the input block straight, while the ring is empty: runs of ordinary bytes in one step, and
// tokens that lie whole in the block at once. Stops when a record completes, at a token the block cuts
// (its bytes go to the ring), or when the block is used up. It takes the tokens ScanRing would take,
// with the same effect.
OSErr ScanBlock(RecordCursor& cursor, const ActionByteFinder (&finders)[2], BufferedFile* input) {
    // A copy whose address never leaves this routine, so that it can live in registers.
    RecordCursor r = cursor;
    const DelimiterParseState* parse = r.parse;
    const uint8* const buffer = input->buffer;
    const uint8* const end = buffer + input->count;
    const uint8* p = buffer + input->position;
    const uint8* run = p; // ordinary bytes read but not yet taken
    // While the record cannot reach its limit with all the block's bytes, a field that ends at a
    // one-byte delimiter, and holds no more than a field may, is taken at once, without the checks of
    // each token.
    const bool roomy = end - p <= r.limit - r.length;
    const int16 keyFieldNumber = parse->keyFieldNumber;
    OSErr result = noErr;
    while (result == noErr && !r.complete) {
        const int32 side = r.inside ? 1 : 0;
        const ActionByteFinder& finder = finders[side];
        const uint8* window;
        uint64 mask;
        if (end - p >= ActionByteFinder::kChunk && finder.HasActionBytes()) {
            window = p;
            mask = finder.ChunkMask(p);
            p += ActionByteFinder::kChunk;
        } else {
            window = finder.Next(p, end);
            if (window == end) {
                p = end;
                result = TakeRun(r, &run, end);
                break;
            }
            const int32 span =
                static_cast<int32>(std::min<ptrdiff_t>(ActionByteFinder::kWindow, end - window));
            mask = finder.Mask(window, span);
            p = window + span;
        }
        // Every byte of the window that is not in the mask is ordinary while the side stays.
        for (; mask != 0; mask &= mask - 1) {
            const uint8* const byte = window + __builtin_ctzll(mask);
            if (roomy && side == 0 && parse->byteAction[0][*byte] == kFieldDelimiterByte &&
                byte - run <= kMaxFieldLength - r.fieldLength) {
                if (!FieldsLeft(r)) {
                    result = kRecordTooManyFieldsErr;
                    break;
                }
                // The run's bytes and the delimiter, as TakeRun and TakeFieldDelimiter take them.
                const int32 count = static_cast<int32>(byte - run);
                if (r.keyField)
                    AppendToKey(r.scan, run, count);
                r.length += count + 1;
                r.scan->fieldLengths[r.fieldCount] = r.fieldLength + count;
                r.fieldLength = 0;
                ++r.fieldCount;
                r.keyField = keyFieldNumber == r.fieldCount + 1;
                r.flags |= kRecordHasContent;
                r.fieldHasContent = false;
                r.pairs = 0;
                r.scan->fieldDelimiterWidth = 1;
                run = byte + 1;
                continue;
            }
            result = TakeRun(r, &run, byte);
            if (result == noErr && !FieldsLeft(r))
                result = kRecordTooManyFieldsErr;
            if (result != noErr)
                break;
            ByteAction action = static_cast<ByteAction>(parse->byteAction[side][*byte]);
            int32 width = 1;
            if (action == kPatternStartByte) {
                action = ResolveToken(parse, side == 1, byte, end, &width);
                if (action == kOrdinaryByte)
                    continue; // it stays in the run
                if (action == kPatternStartByte) {
                    // The block ends first: the ring keeps the token's bytes until the next one.
                    PushIntoRing(r.parse, *byte);
                    input->position = static_cast<int32>(byte + 1 - buffer);
                    cursor = r;
                    return ScanRing(cursor, input);
                }
            }
            run = byte + width;
            if (action == kFieldDelimiterByte && width == 1) {
                result = TakeFieldDelimiter(r);
                if (result != noErr)
                    break;
                continue;
            }
            // The side changes, the record ends, or the token covers bytes of the mask: search again
            // after it.
            p = run;
            if (action == kQualifierByte)
                result = TakeQualifier(r);
            else if (action == kRecordDelimiterByte)
                result = TakeRecordDelimiter(r);
            else
                result = TakeFieldDelimiter(r);
            break;
        }
    }
    input->position = static_cast<int32>(p - buffer);
    cursor = r;
    return result;
}

// Reads until the record is complete or the input is used up (short of its end).
OSErr ScanRecord(RecordCursor& r, const ActionByteFinder (&finders)[2], BufferedFile* input) {
    while (!r.complete) {
        if (!RingIsEmpty(r.parse)) {
            const OSErr result = ScanRing(r, input);
            if (result != noErr || !RingIsEmpty(r.parse))
                return result;
            continue;
        }
        if (input->position >= input->count) {
            r.scan->inputEnded = input->noMoreData;
            return input->noMoreData ? CompleteRecord(r) : noErr;
        }
        const OSErr result = ScanBlock(r, finders, input);
        if (result != noErr)
            return result;
    }
    return noErr;
}

// ---- the byte order mark ----

enum ByteOrderMarkState : uint8 { kMarkUndecided = 0, kMarkGathering, kMarkDecided };
constexpr uint8 kUtf8Bom[3] = {0xEF, 0xBB, 0xBF};

// At the start of the file, gathers up to three bytes in the ring (however the blocks cut them) and
// drops them when they are a byte order mark; otherwise they stay there to be read as data. False while
// more bytes are needed to decide.
bool PassByteOrderMark(DelimiterParseState* parse, RecordScanState* scan, BufferedFile* input,
                       uint8 skipByteOrderMark) {
    if (parse->byteOrderMarkState == kMarkUndecided) {
        const bool atFileStart = input->filePosition == 0 && input->position == 0 && RingIsEmpty(parse);
        parse->byteOrderMarkState = skipByteOrderMark && atFileStart ? kMarkGathering : kMarkDecided;
    }
    while (parse->byteOrderMarkState == kMarkGathering) {
        int16 held = RingDistance(parse->readPosition, parse->writePosition);
        if (held < 3 && input->position < input->count) {
            const uint8 byte = input->buffer[input->position++];
            PushIntoRing(parse, byte);
            if (byte == kUtf8Bom[held])
                continue;
            ++held;
        } else if (held < 3 && !input->noMoreData) {
            return false;
        }
        uint8 gathered[3] = {0, 0, 0};
        for (int16 i = 0, at = parse->readPosition; i < held; ++i, at = RingNext(at))
            gathered[i] = parse->ring[at];
        if (HasUtf8Bom(gathered, gathered + held)) {
            parse->readPosition = parse->writePosition;
            StartNextToken(parse);
            scan->recordOffset += 3;
        }
        parse->byteOrderMarkState = kMarkDecided;
    }
    return true;
}

// ---- the output ----

// The entry's parts are made in place in the output block, each typed as the layout has it.
void WriteRecordEntry(const RecordScanState* scan, uint8* destination) {
    const int32 keyLength = scan->key[0];
    RecordEntryHead* head = new (destination) RecordEntryHead;
    head->entrySize = scan->entrySize;
    head->flags = scan->flags;
    head->recordOffset = scan->recordOffset;
    head->recordLength = scan->recordLength;
    head->recordNumber = scan->recordNumber;
    head->keyLength = static_cast<uint8>(keyLength);
    destination += sizeof *head;
    CopyKeyBytes(destination, scan->key + 1, keyLength);
    destination += keyLength;
    RecordEntryFieldsHead* fields = new (destination) RecordEntryFieldsHead;
    fields->fieldCount = scan->fieldCount;
    fields->fieldDelimiterWidth = scan->fieldDelimiterWidth;
    destination += sizeof *fields;
    for (int32 i = 0; i < scan->fieldCount; ++i, destination += sizeof(LEInt32))
        new (destination) LEInt32(scan->fieldLengths[i]);
}

bool EntryFits(const RecordScanState* scan, const BufferedFile* output, const RecordEntryList* entries,
               int32 slots) {
    const int32 size = scan->entrySize;
    const bool fits = output->buffer && output->count >= 0 && output->count <= output->capacity - size;
    return fits && entries->count >= 0 && entries->count < slots;
}

// Appends the complete record's entry to the output block and readies the scan state for the next
// record; false (the block marked full) when the entry or its list slot does not fit.
bool EmitRecord(RecordScanState* scan, BufferedFile* output, RecordEntryList* entries) {
    if (!EntryFits(scan, output, entries, kBlockEntrySlots)) {
        output->full = 1;
        return false;
    }
    const int32 size = scan->entrySize;
    uint8* entry = output->buffer + output->count;
    WriteRecordEntry(scan, entry);
    entries->entries[entries->count++] = entry;
    output->count += size;

    scan->recordOffset += scan->recordLength; // the cursor kept the sum within int32
    ++scan->recordNumber;
    // Field lengths are written as their fields complete; only the first field's starts again from 0.
    scan->fieldLengths[0] = 0;
    scan->fieldCount = 0;
    scan->fieldDelimiterWidth = 0;
    scan->recordLength = 0;
    scan->entrySize = 0;
    scan->flags = 0;
    scan->key[0] = 0;
    scan->recordComplete = 0;
    return true;
}

#undef HOT_INLINE

} // namespace

OSErr BuildDelimiterSet(const RecordDefinition* definition, StringPtr fieldDelimiter, StringPtr qualifier,
                        OSErr status) {
    if (status != noErr || !definition || !fieldDelimiter || !qualifier)
        return status;
    const DefinitionFixedPart& fixed = definition->fixed;
    CopyDefinitionText(qualifier, fixed.textQualifier.text);
    switch (fixed.fileType) {
    case kFieldDelimiterComma:
        SetDelimiterText(fieldDelimiter, ",");
        break;
    case kFieldDelimiterSpace:
        SetDelimiterText(fieldDelimiter, " ");
        break;
    case kFieldDelimiterSemicolon:
        SetDelimiterText(fieldDelimiter, ";");
        break;
    case kFieldDelimiterCaret:
        SetDelimiterText(fieldDelimiter, "^");
        break;
    case kFieldDelimiterCustom:
        if (fixed.fDelimiter[0] == 0)
            return kCustomFieldDelimiterEmptyErr;
        CopyDefinitionText(fieldDelimiter, fixed.fDelimiter);
        break;
    default:
        SetDelimiterText(fieldDelimiter, "\t");
        break;
    }
    return noErr;
}

OSErr SetUpParseState(Ptr* pool, const RecordDefinition* definition, const char* path,
                      DelimiterParseState* state, int16* dataType, OSErr status) {
    if (status != noErr || !definition || !state || !dataType)
        return status;
    std::memset(state, 0, sizeof *state);
    status = BuildDelimiterSet(definition, state->fieldDelimiter, state->qualifier, status);
    if (status != noErr)
        return status;

    const int16 osType = definition->fixed.osType;
    const int16 configuredType = definition->fixed.dataType;
    SniffedLayout layout{};
    layout.recordDelimiter = kNoDelimiterFound;
    if (osType == kRecordDelimiterDetect || configuredType == kDataTypeDetect) {
        status = SniffDataFileLayout(pool, definition, path, &layout, status);
        if (status != noErr)
            return status;
    }
    if (configuredType == kDataTypeDetect)
        *dataType = layout.dataType == kDataTypeUtf8 ? 1 : 0;
    else
        *dataType = configuredType == kDataTypeUtf8 ? 1 : 0;

    SetRecordDelimiter(state->recordDelimiter,
                       osType == kRecordDelimiterDetect ? layout.recordDelimiter : osType);
    state->keyFieldNumber = GetFieldIndexByName(definition, definition->fixed.keyField);
    return noErr;
}

namespace {

// SplitNextRecord, then SplitRecords' records after the first while `slots` allows.
OSErr SplitRecordsUpTo(DelimiterParseState* parse, BufferedFile* input, BufferedFile* output,
                       RecordEntryList* entries, int32 slots, uint8 skipByteOrderMark, OSErr status) {
    if (status != noErr || !parse || !input || !output || !entries || !output->state ||
        output->stateSize < static_cast<int32>(sizeof(RecordScanState)))
        return status;
    // The build allocates the state block for this record, zeroed.
    RecordScanState* scan = reinterpret_cast<RecordScanState*>(output->state);
    if (input->position < 0 || input->count < input->position || (!input->buffer && input->count > 0))
        return status;
    if (!parse->tablesReady)
        PrepareByteTables(parse);
    const ActionByteFinder finders[2] = {{parse, 0}, {parse, 1}};

    for (int32 made = 0;; ++made) {
        if (!scan->recordComplete) {
            if (scan->inputEnded)
                return noErr;
            if (!PassByteOrderMark(parse, scan, input, skipByteOrderMark))
                return noErr;
            RecordCursor cursor = OpenCursor(parse, scan);
            const OSErr result = ScanRecord(cursor, finders, input);
            CloseCursor(cursor);
            if (result != noErr || !scan->recordComplete)
                return result;
        }
        // After the first, a record whose entry does not fit waits, complete, for the next call.
        if (made > 0 && !EntryFits(scan, output, entries, slots))
            return noErr;
        if (!EmitRecord(scan, output, entries))
            return noErr;
        if (entries->count >= slots || scan->inputEnded || input->position >= input->count)
            return noErr;
    }
}

} // namespace

OSErr SplitNextRecord(DelimiterParseState* parse, BufferedFile* input, BufferedFile* output,
                      RecordEntryList* entries, uint8 skipByteOrderMark, OSErr status) {
    return SplitRecordsUpTo(parse, input, output, entries, 0, skipByteOrderMark, status);
}

OSErr SplitRecords(DelimiterParseState* parse, BufferedFile* input, BufferedFile* output,
                   RecordEntryList* entries, int32 maxEntries, uint8 skipByteOrderMark, OSErr status) {
    if (status == noErr && entries && entries->count >= 0)
        maxEntries = std::min(maxEntries, kBlockEntrySlots - entries->count);
    const int32 slots = entries ? entries->count + std::max(maxEntries, 1) : 0;
    return SplitRecordsUpTo(parse, input, output, entries, slots, skipByteOrderMark, status);
}

bool HasUtf8Bom(const uint8* first, const uint8* end) {
    return first && end && end - first >= 3 && std::memcmp(first, kUtf8Bom, 3) == 0;
}

bool ReadRecordEntry(const uint8* bytes, int32 available, RecordEntryView* view) {
    if (!bytes || !view || available < kRecordEntryFixedSize)
        return false;
    RecordEntryHead head;
    std::memcpy(&head, bytes, sizeof head);
    const int32 keyLength = head.keyLength;
    const int32 size = head.entrySize;
    if (keyLength > kMaxRecordKeyLength || size > available || size < RecordEntrySize(keyLength, 1))
        return false;
    RecordEntryFieldsHead fields;
    std::memcpy(&fields, bytes + sizeof head + keyLength, sizeof fields);
    const int32 fieldCount = fields.fieldCount;
    if (fieldCount < 1 || fieldCount > kMaxFieldsPerRecord || size != RecordEntrySize(keyLength, fieldCount))
        return false;
    view->entrySize = size;
    view->flags = head.flags;
    view->recordOffset = head.recordOffset;
    view->recordLength = head.recordLength;
    view->recordNumber = head.recordNumber;
    view->key = bytes + offsetof(RecordEntryHead, keyLength);
    view->fieldCount = fieldCount;
    view->fieldDelimiterWidth = fields.fieldDelimiterWidth;
    view->fieldLengths = bytes + kRecordEntryFixedSize + keyLength;
    return true;
}

int32 RecordEntryFieldLength(const RecordEntryView& view, int32 index) {
    return static_cast<int32>(static_cast<uint32>(TLWGetLittleEndian(view.fieldLengths + 4 * index, 4)));
}

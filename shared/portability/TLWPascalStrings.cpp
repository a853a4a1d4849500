/*
 * Builds, compares, trims and parses text whose first byte is its length, and converts it to and
 * from C strings and numbers. The routines keep no state and work in the caller's buffers. Only
 * TLWCopyPStringMax is told how large the destination is; the others that build a Pascal string
 * rely on the caller for room, up to 256 bytes with the length byte. Where text shifts inside one
 * buffer, the length is read before the move and the new one stored after it. The ordered
 * comparisons and the case-blind ones share CompareBytes, and the placeholder routine builds its
 * result through TLWAppendPString.
 */
#include "portability/TLWPascalStrings.h"

#include "portability/TLWMemory.h"

#include <cstring>

namespace {
constexpr int32 kMaxPStringLength = 255;

uchar LowerASCII(uchar c) {
    return c >= 'A' && c <= 'Z' ? static_cast<uchar>(c + ('a' - 'A')) : c;
}

bool IsLineBreak(uchar c) {
    return c == '\r' || c == '\n';
}

// Never reads text[limit], so a longer text simply reports the limit. Callers use this to cut text
// to the room they have.
int32 CStringLength(const char* text, int32 limit) {
    int32 length = 0;
    while (length < limit && text[length] != '\0')
        ++length;
    return length;
}

// A Pascal string's text read as a C string: a NUL inside it ends it.
int32 TextLengthToNul(ConstStringPtr text) {
    if (!text)
        return 0;
    // The search covers only the counted bytes, so an empty string finds nothing and falls through
    // to its length of 0.
    const void* nul = std::memchr(text + 1, 0, text[0]);
    return nul ? static_cast<int32>(static_cast<ConstStringPtr>(nul) - (text + 1)) : text[0];
}

// A null pointer is fine with a length of 0, since the loop then reads nothing. "ab" against "abc"
// agrees on two bytes, and the shorter length then gives -1.
int16 CompareBytes(const uchar* a, int32 lengthA, const uchar* b, int32 lengthB, bool caseSensitive) {
    for (int32 i = 0; i < lengthA && i < lengthB; ++i) {
        // Folding to lower case also affects order: '_' (95) sorts after 'Z' (90), but before it
        // once 'Z' is folded to 'z' (122).
        const uchar x = caseSensitive ? a[i] : LowerASCII(a[i]);
        const uchar y = caseSensitive ? b[i] : LowerASCII(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (lengthA == lengthB)
        return 0;
    return lengthA > lengthB ? 1 : -1;
}

bool EqualIgnoringCase(const uchar* a, const uchar* b, int32 length) {
    return CompareBytes(a, length, b, length, false) == 0;
}
} // namespace

int16 TLWCStringToPString(StringPtr destination, const char* source) {
    if (!destination || !source)
        return 0;
    const int32 length = CStringLength(source, kMaxPStringLength);
    // Source and destination may be the same buffer, with the text moving one byte up. The length
    // goes in afterwards because it would overwrite the first source character.
    std::memmove(destination + 1, source, static_cast<size_t>(length));
    destination[0] = static_cast<uchar>(length);
    return static_cast<int16>(length);
}

void TLWPStringToCString(char* destination, ConstStringPtr source) {
    if (!destination || !source)
        return;
    // Taken before the move, which overwrites the length byte when converting in place.
    const int32 length = source[0];
    // Forward byte copy: converting in place moves the text one byte down, which is safe.
    TLWBlockMove(source + 1, destination, length);
    destination[length] = '\0';
}

int16 TLWCopyPString(StringPtr destination, ConstStringPtr source) {
    if (!destination || !source)
        return 0;
    std::memmove(destination, source, static_cast<size_t>(source[0]) + 1);
    return destination[0];
}

int16 TLWCopyPStringMax(StringPtr destination, ConstStringPtr source, int32 fieldSize) {
    if (!destination || !source || fieldSize < 1)
        return 0;
    // A 40-byte text going into a 32-byte field is cut to 31, leaving one byte for the length.
    const int32 count = source[0] < fieldSize - 1 ? source[0] : fieldSize - 1;
    std::memmove(destination + 1, source + 1, static_cast<size_t>(count));
    destination[0] = static_cast<uchar>(count);
    return static_cast<int16>(count);
}

void TLWCopyPStringUpper(StringPtr destination, ConstStringPtr source) {
    if (!destination || !source)
        return;
    // From here on only the destination is touched, so it may be the same string as the source.
    TLWCopyPString(destination, source);
    for (int32 i = 1; i <= destination[0]; ++i)
        if (destination[i] >= 'a' && destination[i] <= 'z')
            destination[i] = static_cast<uchar>(destination[i] - ('a' - 'A'));
}

void TLWCopyPStringNoLineBreaks(StringPtr destination, ConstStringPtr source) {
    if (!destination || !source)
        return;
    const int32 length = source[0];
    int32 kept = 0;
    // Reading stays ahead of writing, so destination may be source.
    for (int32 i = 1; i <= length; ++i)
        if (!IsLineBreak(source[i]))
            destination[++kept] = source[i];
    destination[0] = static_cast<uchar>(kept);
}

int16 TLWAppendPString(StringPtr destination, ConstStringPtr source) {
    if (!destination || !source)
        return 0;
    // Room is measured against 255, not against the real buffer: appending 10 bytes to a text of
    // 250 copies 5. The destination therefore needs all 256 bytes unless the caller knows the sum
    // is smaller.
    const int32 room = kMaxPStringLength - destination[0];
    const int32 count = source[0] < room ? source[0] : room;
    std::memmove(destination + 1 + destination[0], source + 1, static_cast<size_t>(count));
    destination[0] = static_cast<uchar>(destination[0] + count);
    return static_cast<int16>(count);
}

void TLWAppendCStringToPString(StringPtr destination, const char* source) {
    if (!destination || !source)
        return;
    const int32 room = kMaxPStringLength - destination[0];
    const int32 count = CStringLength(source, room);
    std::memmove(destination + 1 + destination[0], source, static_cast<size_t>(count));
    destination[0] = static_cast<uchar>(destination[0] + count);
}

int16 TLWComparePStrings(ConstStringPtr a, ConstStringPtr b) {
    return CompareBytes(a ? a + 1 : nullptr, TextLengthToNul(a), b ? b + 1 : nullptr, TextLengthToNul(b),
                        true);
}

int16 TLWComparePStringsNoCase(ConstStringPtr a, ConstStringPtr b) {
    // Compares the full counted lengths, so a NUL is an ordinary byte here, unlike in
    // TLWComparePStrings.
    if (!a || !b || a[0] != b[0])
        return -1;
    return EqualIgnoringCase(a + 1, b + 1, a[0]) ? 0 : -1;
}

int16 TLWCompareCStringToPString(const char* a, ConstStringPtr b) {
    const int32 lengthA = a ? CStringLength(a, kMaxPStringLength) : 0;
    return CompareBytes(reinterpret_cast<const uchar*>(a), lengthA, b ? b + 1 : nullptr, TextLengthToNul(b),
                        true);
}

int16 TLWCompareCStringToPStringNoCase(const char* a, ConstStringPtr b) {
    if (!a || !b)
        return -1;
    // One byte beyond the longest Pascal text is enough to tell a longer C string apart.
    if (CStringLength(a, kMaxPStringLength + 1) != b[0])
        return -1;
    return EqualIgnoringCase(reinterpret_cast<const uchar*>(a), b + 1, b[0]) ? 0 : -1;
}

int16 TLWCompareText(uint8 caseSensitive, const void* a, int32 lengthA, const void* b, int32 lengthB) {
    if (!a || !b)
        return 0;
    // Negative lengths count as empty, which keeps the final length comparison in CompareBytes
    // meaningful.
    return CompareBytes(static_cast<const uchar*>(a), lengthA < 0 ? 0 : lengthA, static_cast<const uchar*>(b),
                        lengthB < 0 ? 0 : lengthB, caseSensitive != 0);
}

bool TLWIsBlankByte(uchar byte) {
    // 0xA0 is the no-break space of Windows-1252, the platform encoding.
    return byte <= 32 || byte == 0xA0;
}

void TLWTrimPString(StringPtr text) {
    if (!text || text[0] == 0)
        return;
    int32 length = text[0];
    if (!TLWIsBlankByte(text[1]) && !TLWIsBlankByte(text[length]))
        return;
    // The end is trimmed first so that the leading scan stops at the shortened length. Two blanks,
    // "a" and one blank go from length 4 to 3, then two leading blanks are dropped, leaving 1. A
    // text of blanks alone ends at 0.
    while (length > 0 && TLWIsBlankByte(text[length]))
        --length;
    int32 leading = 0;
    while (leading < length && TLWIsBlankByte(text[1 + leading]))
        ++leading;
    if (leading > 0) {
        TLWBlockMove(text + 1 + leading, text + 1, length - leading);
        length -= leading;
    }
    text[0] = static_cast<uchar>(length);
}

void TLWCutPStringAtLineEnd(StringPtr text) {
    if (!text)
        return;
    for (int32 i = 1; i <= text[0]; ++i)
        if (IsLineBreak(text[i])) {
            // A break at position 3 leaves a length of 2; one at position 1 leaves an empty
            // string.
            text[0] = static_cast<uchar>(i - 1);
            return;
        }
}

void TLWStripHexCodesFromPString(StringPtr text) {
    if (!text)
        return;
    constexpr int32 kCodeLength = 6; // '<', four bytes, '>'
    // Removing one code can close another around it ("<ab<0041>cd>"): start again after each removal.
    for (int32 i = 1; i + kCodeLength - 1 <= text[0];) {
        // The four bytes between the brackets are not examined, so they need not be hexadecimal
        // digits.
        if (text[i] == '<' && text[i + kCodeLength - 1] == '>') {
            // Moves only what follows the code. In "<ab<0041>cd>" the code is found at 4, the 3
            // bytes from position 10 move down to it, and the length drops from 12 to 6.
            TLWBlockMove(text + i + kCodeLength, text + i, text[0] - (i + kCodeLength - 1));
            text[0] = static_cast<uchar>(text[0] - kCodeLength);
            i = 1;
        } else {
            ++i;
        }
    }
}

bool TLWIsForbiddenNameChar(uchar c) {
    switch (c) {
    case '\r':
    case '!':
    case '/':
    case ':':
    case ';':
    case '<':
    case '>':
    case '^':
    case '&':
        return true;
    default:
        return false;
    }
}

int16 TLWParseLong(const void* text, int16 length, int32* value) {
    const uchar* bytes = static_cast<const uchar*>(text);
    int32 count = length < 0 || !bytes ? 0 : length;
    bool negative = false;
    // The sign is stepped over before positions are counted, so "-12x" reports 3 for the 'x'.
    if (count > 0 && (bytes[0] == '+' || bytes[0] == '-')) {
        negative = bytes[0] == '-';
        ++bytes;
        --count;
    }
    if (count > kParseLongTooLong)
        return kParseLongTooLong;
    // The bad byte reported is the first met from the right.
    for (int32 i = count - 1; i >= 0; --i)
        if (bytes[i] < '0' || bytes[i] > '9')
            return static_cast<int16>(i + 1);
    // Accumulated as a negative number, whose range holds -2147483648.
    int64 accumulated = 0;
    for (int32 i = 0; i < count; ++i) {
        // The range is checked after every digit, so the 64-bit total cannot overflow however long
        // the run is.
        accumulated = accumulated * 10 - (bytes[i] - '0');
        if (accumulated < INT32_MIN)
            return kParseLongTooLong;
    }
    // "2147483648" without a minus reaches INT32_MIN here, and its positive counterpart does not
    // fit an int32.
    if (!negative && accumulated == INT32_MIN)
        return kParseLongTooLong;
    if (value)
        *value = static_cast<int32>(negative ? accumulated : -accumulated);
    return 0;
}

void TLWNumToString(int32 value, StringPtr destination) {
    if (!destination)
        return;
    uchar digits[12];
    int32 count = 0;
    // Worked on the negative side so that -2147483648 needs no special case.
    int64 rest = value < 0 ? value : -static_cast<int64>(value);
    // Runs at least once, so that 0 gives the digit "0" and not an empty string.
    do {
        // The remainder of a negative number is zero or negative, so subtracting it yields the
        // digit: -42 gives '2', then -4 gives '4'. The digits come out last first and are reversed
        // below.
        digits[count++] = static_cast<uchar>('0' - rest % 10);
        rest /= 10;
    } while (rest != 0);
    int32 length = 0;
    if (value < 0)
        destination[++length] = '-';
    while (count > 0)
        destination[++length] = digits[--count];
    destination[0] = static_cast<uchar>(length);
}

int32 TLWStringToNum(ConstStringPtr text, int32* value) {
    int64 result = 0;
    if (text) {
        const int32 length = text[0];
        int32 i = 1;
        while (i <= length && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
            ++i;
        bool negative = false;
        if (i <= length && (text[i] == '+' || text[i] == '-'))
            negative = text[i++] == '-';
        // Saturates like the C library's conversion instead of overflowing.
        for (; i <= length && text[i] >= '0' && text[i] <= '9'; ++i)
            if (result <= static_cast<int64>(INT32_MAX) + 1)
                result = result * 10 + (text[i] - '0');
        if (negative)
            result = -result;
        // The loop adds no digit once the total exceeds 2147483648, so it stays far inside 64
        // bits. "9999999999" arrives here as that number and is cut to 2147483647.
        if (result > INT32_MAX)
            result = INT32_MAX;
        if (result < INT32_MIN)
            result = INT32_MIN;
    }
    if (value)
        *value = static_cast<int32>(result);
    return static_cast<int32>(result);
}

void TLWRemoveCharFromCString(int32 c, char* text) {
    if (!text)
        return;
    // The write position never passes the read position, so each byte is read before it can be
    // overwritten.
    char* kept = text;
    for (const char* read = text; *read != '\0'; ++read)
        if (*read != static_cast<char>(c))
            *kept++ = *read;
    *kept = '\0';
}

void ReplacePlaceholdersInPString(StringPtr text, ConstStringPtr argument1, ConstStringPtr argument2,
                                  ConstStringPtr argument3) {
    if (!text)
        return;
    const ConstStringPtr arguments[3] = {argument1, argument2, argument3};
    // Built apart from text, so inserted arguments are not scanned again: a "^2" inside argument1
    // stays as it is. It also lets an argument be the same string as text.
    Str255 result;
    result[0] = 0;
    for (int32 i = 1; i <= text[0]; ++i) {
        if (text[i] != '^') {
            // A one-byte Pascal string, so that single characters go through the same 255-byte
            // limit as the arguments.
            const uchar byte[2] = {1, text[i]};
            TLWAppendPString(result, byte);
            continue;
        }
        // A "^" in last place has no selector after it and is dropped.
        if (i == text[0])
            break;
        const uchar selector = text[++i];
        if (selector >= '1' && selector <= '3' && arguments[selector - '1'])
            TLWAppendPString(result, arguments[selector - '1']);
    }
    TLWCopyPString(text, result);
}

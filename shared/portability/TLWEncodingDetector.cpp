#include "portability/TLWEncodingDetector.h"

namespace {

constexpr uint8 kLF = 0x0A;
constexpr uint8 kCR = 0x0D;

bool IsLineEnd(uint8 byte) {
    return byte == kLF || byte == kCR;
}

int32 DetectByteOrderMark(const uint8* bytes, uint64 length) {
    if (length >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE)
        return kTextEncodingUTF16LEBOM;
    if (length >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF)
        return kTextEncodingUTF16BEBOM;
    if (length >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
        return kTextEncodingUTF8BOM;
    return kTextEncodingNone;
}

// Only the shape of each sequence is checked: a lead byte and its count of continuation bytes. A
// sequence cut by the end of the buffer counts as valid, since the buffer is usually a file's head.
int32 DetectUTF8(const TextEncodingDetector& settings, const uint8* bytes, uint64 length) {
    bool onlyASCII = true;
    int pendingContinuations = 0;
    for (uint64 i = 0; i < length; ++i) {
        const uint8 byte = bytes[i];
        if (pendingContinuations > 0) {
            if (byte < 0x80 || byte > 0xBF)
                return kTextEncodingNone;
            onlyASCII = false;
            --pendingContinuations;
        } else if (byte == 0) {
            if (settings.nullMeansBinary)
                return kTextEncodingNone;
        } else if (byte < 0x80) {
            continue;
        } else if (byte >= 0xC2 && byte <= 0xDF) {
            pendingContinuations = 1;
        } else if (byte >= 0xE0 && byte <= 0xEF) {
            pendingContinuations = 2;
        } else if (byte >= 0xF0 && byte <= 0xF4) {
            pendingContinuations = 3;
        } else {
            return kTextEncodingNone;
        }
    }
    return onlyASCII ? kTextEncodingASCII : kTextEncodingUTF8;
}

// A line end in UTF-16 is a CR or LF unit: one NUL byte beside it says which byte order the text has.
// Line ends of both orders mean the text is not UTF-16 after all.
int32 DetectUTF16ByLineEnds(const uint8* bytes, uint64 length) {
    uint64 littleEndian = 0;
    uint64 bigEndian = 0;
    for (uint64 i = 0; i + 1 < length; i += 2) {
        if (bytes[i] == 0 && IsLineEnd(bytes[i + 1]))
            ++bigEndian;
        else if (IsLineEnd(bytes[i]) && bytes[i + 1] == 0)
            ++littleEndian;
        if (littleEndian > 0 && bigEndian > 0)
            return kTextEncodingNone;
    }
    if (littleEndian > 0)
        return kTextEncodingUTF16LE;
    if (bigEndian > 0)
        return kTextEncodingUTF16BE;
    return kTextEncodingNone;
}

// Mostly-Latin UTF-16 text has a NUL in nearly every high byte and almost none in the low bytes.
int32 DetectUTF16ByNullShare(const TextEncodingDetector& settings, const uint8* bytes, uint64 length,
                             bool* hasNull) {
    uint64 evenNulls = 0;
    uint64 oddNulls = 0;
    for (uint64 i = 0; i < length; ++i)
        if (bytes[i] == 0)
            ++((i & 1) ? oddNulls : evenNulls);
    *hasNull = evenNulls + oddNulls > 0;
    const double evenShare = 2.0 * static_cast<double>(evenNulls) / static_cast<double>(length);
    const double oddShare = 2.0 * static_cast<double>(oddNulls) / static_cast<double>(length);
    const double expected = settings.expectedNullPercent / 100.0;
    const double unexpected = settings.unexpectedNullPercent / 100.0;
    if (evenShare < unexpected && oddShare > expected)
        return kTextEncodingUTF16LE;
    if (oddShare < unexpected && evenShare > expected)
        return kTextEncodingUTF16BE;
    return kTextEncodingNone;
}

} // namespace

void InitTextEncodingDetector(TextEncodingDetector* settings) {
    if (!settings)
        return;
    settings->nullMeansBinary = 1;
    settings->expectedNullPercent = 70;
    settings->unexpectedNullPercent = 10;
}

int32 DetectTextEncoding(const TextEncodingDetector* settings, const void* bytes, uint64 length) {
    TextEncodingDetector defaults;
    InitTextEncodingDetector(&defaults);
    const TextEncodingDetector& in = settings ? *settings : defaults;
    const uint8* buffer = static_cast<const uint8*>(bytes);
    if (!buffer || length == 0)
        return kTextEncodingASCII;

    int32 result = DetectByteOrderMark(buffer, length);
    if (result == kTextEncodingNone)
        result = DetectUTF8(in, buffer, length);
    if (result == kTextEncodingNone && length >= 2)
        result = DetectUTF16ByLineEnds(buffer, length);
    if (result != kTextEncodingNone)
        return result;

    bool hasNull = false;
    result = DetectUTF16ByNullShare(in, buffer, length, &hasNull);
    if (result != kTextEncodingNone)
        return result;
    return hasNull && in.nullMeansBinary ? kTextEncodingNone : kTextEncodingANSI;
}

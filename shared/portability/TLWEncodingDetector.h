// Decides how a data file is encoded from its first bytes, before the file is read as text.
#pragma once

#include "PMTypes.h"

struct TextEncodingDetector {
    // A NUL byte rules out 8-bit text and UTF-8.
    uint8 nullMeansBinary;
    // Percent of NUL bytes expected in the high-byte positions of UTF-16 text, and the most tolerated in
    // the low-byte positions.
    int32 expectedNullPercent;
    int32 unexpectedNullPercent;
};

// Detection results.
constexpr int32 kTextEncodingNone = 0; // binary data, or NUL bytes that rule out text
constexpr int32 kTextEncodingANSI = 1; // 8-bit text in a single-byte code page
constexpr int32 kTextEncodingASCII = 2;
constexpr int32 kTextEncodingUTF8BOM = 3;
constexpr int32 kTextEncodingUTF8 = 4;
constexpr int32 kTextEncodingUTF16LEBOM = 5;
constexpr int32 kTextEncodingUTF16LE = 6;
constexpr int32 kTextEncodingUTF16BEBOM = 7;
constexpr int32 kTextEncodingUTF16BE = 8;

// NUL means binary, 70 % expected, 10 % unexpected.
void InitTextEncodingDetector(TextEncodingDetector* settings);
// Never fails: uncertain data falls through to ANSI or binary. An empty buffer (or a null one) is ASCII;
// null settings count as the defaults.
int32 DetectTextEncoding(const TextEncodingDetector* settings, const void* bytes, uint64 length);

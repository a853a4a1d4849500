// Bytes as hexadecimal text, the form script properties give blobs: two upper-case digits per byte,
// high nibble first, no separators. Reading takes digits of either case and skips NUL, tab, line feed,
// carriage return and space anywhere.
#pragma once

#include "portability/TLWTypes.h"

#include <string>
#include <vector>

std::string TLWBytesToHexText(const uint8* bytes, size_t length);

enum TLWHexTextResult {
    kHexTextBytes = 0,     // `bytes` holds the decoded bytes (none for an empty text)
    kHexTextOddDigits = 1, // well formed but a digit short: no bytes
    kHexTextInvalid = 2,   // a character that is neither digit nor skipped: no bytes
};
TLWHexTextResult TLWHexTextToBytes(const char* text, size_t length, std::vector<uint8>* bytes);

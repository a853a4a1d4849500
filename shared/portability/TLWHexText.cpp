/*
 * Converts byte blocks to hexadecimal text and back. The reader empties its output on entry and
 * again on either failure, so a caller never receives a partly decoded block.
 */
#include "portability/TLWHexText.h"

namespace {
int DigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool IsSkipped(char c) {
    return c == '\0' || c == '\t' || c == '\n' || c == '\r' || c == ' ';
}
} // namespace

std::string TLWBytesToHexText(const uint8* bytes, size_t length) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(length * 2);
    for (size_t i = 0; bytes && i < length; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0xF];
    }
    return text;
}

TLWHexTextResult TLWHexTextToBytes(const char* text, size_t length, std::vector<uint8>* bytes) {
    bytes->clear();
    bytes->reserve(length / 2);
    // Holds the first digit of a pair until its partner arrives, -1 when none is waiting. In "4 F"
    // the 4 waits across the space, then 4 << 4 | 15 is stored as 0x4F.
    int high = -1;
    for (size_t i = 0; i < length; ++i) {
        if (IsSkipped(text[i]))
            continue;
        const int digit = DigitValue(text[i]);
        if (digit < 0) {
            bytes->clear();
            return kHexTextInvalid;
        }
        if (high < 0) {
            high = digit;
        } else {
            bytes->push_back(static_cast<uint8>(high << 4 | digit));
            high = -1;
        }
    }
    if (high >= 0) {
        bytes->clear();
        return kHexTextOddDigits;
    }
    return kHexTextBytes;
}

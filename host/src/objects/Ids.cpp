/*
 * Writes IDs and reals as text and reads IDs back. FormatReal gives the shortest text that reads
 * back as the same value, whatever the locale.
 */
#include "PMTypes.h"

#include <charconv>
#include <cstdio>

namespace host {
std::string FormatID(uint32 value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(value));
    return text;
}

std::string FormatReal(PMReal value) {
    char text[32];
    const std::to_chars_result end = std::to_chars(text, text + sizeof text, value);
    return std::string(text, end.ptr);
}

bool ParseID(const std::string& text, uint32* value) {
    // "0x" and one to eight digits: more would shift bits out of the 32-bit result.
    if (text.size() < 3 || text.size() > 10 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X'))
        return false;
    uint32 result = 0;
    for (size_t i = 2; i < text.size(); ++i) {
        const char c = text[i];
        uint32 digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        // "0x1F" gives 1, then 1 * 16 + 15 = 31.
        result = (result << 4) | digit;
    }
    *value = result;
    return true;
}
} // namespace host

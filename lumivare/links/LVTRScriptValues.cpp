/*
 * Converts tag values between script strings and an id with its bytes, handing over results only
 * once everything has been read.
 */
#include "links/LVTRScriptValues.h"

#include "portability/TLWHexText.h"

#include <climits>

namespace {
// Decimal text with an optional minus sign, nothing around it, within int32.
bool ReadDecimalId(const std::string& text, int32* id) {
    size_t at = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative)
        ++at;
    // An empty text and a lone minus sign both end here, before a digit was seen.
    if (at == text.size())
        return false;
    int64 value = 0;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
        // Tested after each digit, so a long text cannot overflow the int64. The bound is one
        // above INT32_MAX to let "-2147483648" through; the same digits without the sign fail
        // below.
        if (value > static_cast<int64>(INT32_MAX) + 1)
            return false;
    }
    value = negative ? -value : value;
    if (value > INT32_MAX || value < INT32_MIN)
        return false;
    *id = static_cast<int32>(value);
    return true;
}
} // namespace

bool ReadScriptHexText(const std::string& text, std::vector<uint8>* bytes) {
    std::vector<uint8> read;
    if (TLWHexTextToBytes(text.data(), text.size(), &read) != kHexTextBytes)
        return false;
    bytes->swap(read);
    return true;
}

bool ReadTagValue(const std::vector<std::string>& list, int32* id, std::vector<uint8>* data) {
    if (list.size() != 2)
        return false;
    // Read into locals first, so good data with a bad id changes neither output.
    int32 readId = 0;
    std::vector<uint8> readData;
    if (!ReadDecimalId(list[0], &readId) || !ReadScriptHexText(list[1], &readData))
        return false;
    *id = readId;
    data->swap(readData);
    return true;
}

std::vector<std::string> WriteTagValue(int32 id, const std::vector<uint8>& data) {
    return {std::to_string(id), TLWBytesToHexText(data.data(), data.size())};
}

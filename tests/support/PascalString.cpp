/*
 * Converts between std::string and length-prefixed bytes: a 300-byte text stores 255 in bytes[0]
 * and keeps its first 255 bytes.
 */
#include "PascalString.h"

#include <cstring>

PStr::PStr(const std::string& text) {
    const size_t length = text.size() < 255 ? text.size() : 255;
    bytes[0] = static_cast<unsigned char>(length);
    std::memcpy(bytes + 1, text.data(), length);
}

std::string PStr::Text() const {
    return FromPString(bytes);
}

std::string FromPString(const unsigned char* text) {
    return text ? std::string(reinterpret_cast<const char*>(text + 1), text[0]) : std::string();
}

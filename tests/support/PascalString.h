// Pascal strings in tests: a length byte, then up to 255 bytes of text.
#pragma once

#include <string>

// Text as a Pascal string in a 256-byte buffer of its own, cut at 255 bytes; all zeros when made empty.
struct PStr {
    PStr() = default;
    explicit PStr(const std::string& text);

    operator unsigned char*() { return bytes; }
    operator const unsigned char*() const { return bytes; }
    std::string Text() const;

    unsigned char bytes[256] = {};
};

// The text of a Pascal string; empty for a null pointer.
std::string FromPString(const unsigned char* text);

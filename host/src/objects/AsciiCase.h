// Case folding of ASCII letters only: file extensions, font file names and button titles compare so,
// whatever the process's locale, and bytes of other scripts stay as they are.
#pragma once

#include <string>

namespace host {
inline char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string AsciiLowered(std::string text) {
    for (char& c : text)
        c = AsciiLower(c);
    return text;
}

inline bool SameIgnoringAsciiCase(const std::string& a, const std::string& b) {
    return AsciiLowered(a) == AsciiLowered(b);
}
} // namespace host

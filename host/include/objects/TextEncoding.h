// Text encodings the host speaks: UTF-8 (files, the engine's texts), UTF-16 (the host's strings) and the
// platform 8-bit encoding, Windows-1252.
#pragma once

#include "PMTypes.h"

#include <string>

namespace host {

constexpr char16_t kReplacementCharacter = 0xFFFD;

// Each ill-formed sequence (its longest valid start, or one stray byte) becomes one U+FFFD.
std::u16string UTF8ToUTF16(const std::string& utf8);
// False on any ill-formed input: overlong forms, surrogate code points, cut sequences, beyond U+10FFFF.
// `out` is left unchanged then.
bool UTF8ToUTF16Strict(const std::string& utf8, std::u16string* out);
// A lone surrogate becomes U+FFFD.
std::string UTF16ToUTF8(const std::u16string& utf16);

// Windows-1252. The five bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the
// control characters of the same value, as Windows maps them, so every byte survives a round trip.
std::u16string PlatformToUTF16(const std::string& platform);
// A character Windows-1252 cannot hold becomes one "?"; a surrogate pair is one character.
std::string UTF16ToPlatform(const std::u16string& utf16);
char16_t PlatformCharToUTF16(char platform);
// False (and `*platform` untouched) when Windows-1252 has no byte for the character.
bool UTF16CharToPlatform(char16_t character, char* platform);

// Simple one-to-one case mapping of Latin-1, Latin Extended-A, basic Greek and Cyrillic; other units,
// and letters whose other case is not a single unit (ß), stay as they are.
char16_t UTF16CharToUpper(char16_t character);
char16_t UTF16CharToLower(char16_t character);
// Ordinal by UTF-16 unit; without case sensitivity both sides are case-folded first. -1, 0 or 1.
int32 CompareUTF16(const std::u16string& a, const std::u16string& b, bool caseSensitive);

} // namespace host

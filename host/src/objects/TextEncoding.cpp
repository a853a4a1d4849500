/*
 * Converts text between UTF-8, UTF-16 and the single-byte platform encoding, and maps case and
 * compares on UTF-16. UTF-8 input is decoded one character at a time, and the lenient and the
 * strict conversion differ only in what they do when a sequence is ill-formed. Platform text goes
 * through one table in both directions. Comparison without case rests on the two case mappings,
 * which work on single 16-bit units, so a string keeps its length and surrogates pass through
 * unchanged. Nothing here keeps state between calls.
 */
#include "TextEncoding.h"

#include <algorithm>
#include <iterator>

namespace host {
namespace {

bool IsHighSurrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Decodes the character at *pos and moves past it. On an ill-formed sequence it moves past the longest
// start of a valid sequence (at least one byte) and returns false, so the caller resumes at the first
// byte that could not belong to it.
bool DecodeUTF8(const std::string& text, size_t* pos, char32_t* character) {
    // The caller guarantees that *pos is inside the text. The lead byte is consumed whatever it
    // is, so a loop over the text advances even on bad input.
    const unsigned char lead = static_cast<unsigned char>(text[(*pos)++]);
    if (lead < 0x80) {
        *character = lead;
        return true;
    }
    int trailing;
    char32_t value;
    // The bounds of the first continuation byte exclude overlong forms, surrogates and values beyond
    // U+10FFFF without decoding them first.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // 0xC0 and 0xC1 could only start overlong forms, so they fall through to the failure below, as
    // do stray continuation bytes and leads above 0xF4.
    if (lead >= 0xC2 && lead <= 0xDF) {
        trailing = 1;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        trailing = 2;
        value = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        trailing = 3;
        value = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return false;
    }
    for (int i = 0; i < trailing; ++i) {
        if (*pos >= text.size())
            return false;
        // The byte is looked at before *pos moves, so one that does not fit is left to start the
        // next character.
        const unsigned char byte = static_cast<unsigned char>(text[*pos]);
        if (byte < low || byte > high)
            return false;
        // Only the first continuation byte has narrowed bounds; later ones take the full range.
        low = 0x80;
        high = 0xBF;
        // Each byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82, then 0x20AC.
        value = (value << 6) | (byte & 0x3F);
        ++*pos;
    }
    *character = value;
    return true;
}

void AppendUTF16(std::u16string* out, char32_t character) {
    if (character < 0x10000) {
        out->push_back(static_cast<char16_t>(character));
        return;
    }
    // The 20 bits left are split in halves: U+1F600 leaves 0xF600, giving 0xD83D and 0xDE00.
    character -= 0x10000;
    out->push_back(static_cast<char16_t>(0xD800 + (character >> 10)));
    out->push_back(static_cast<char16_t>(0xDC00 + (character & 0x3FF)));
}

// Surrogates are not checked for here; UTF16ToUTF8 replaces unpaired ones before calling.
void AppendUTF8(std::string* out, char32_t character) {
    if (character < 0x80) {
        out->push_back(static_cast<char>(character));
    } else if (character < 0x800) {
        out->push_back(static_cast<char>(0xC0 | (character >> 6)));
        out->push_back(static_cast<char>(0x80 | (character & 0x3F)));
    } else if (character < 0x10000) {
        out->push_back(static_cast<char>(0xE0 | (character >> 12)));
        out->push_back(static_cast<char>(0x80 | ((character >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (character & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xF0 | (character >> 18)));
        out->push_back(static_cast<char>(0x80 | ((character >> 12) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | ((character >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (character & 0x3F)));
    }
}

// Windows-1252 bytes 0x80..0x9F; every other byte is the code point of the same value.
constexpr char16_t kPlatformHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Going up first joins letters that share a capital: final sigma U+03C2 and U+03C3 both become
// U+03A3 and then U+03C3. Lowering alone would keep them apart.
char16_t CaseFold(char16_t character) {
    return UTF16CharToLower(UTF16CharToUpper(character));
}

} // namespace

// Does not fail: each ill-formed stretch becomes one replacement character, so E2 82 41 gives a
// replacement followed by 'A'.
std::u16string UTF8ToUTF16(const std::string& utf8) {
    std::u16string out;
    // Enough for any input, since no unit comes from less than one byte; four bytes give two
    // units.
    out.reserve(utf8.size());
    size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t character;
        AppendUTF16(&out, DecodeUTF8(utf8, &pos, &character) ? character : kReplacementCharacter);
    }
    return out;
}

// The text is built aside, so *out keeps its old contents when false is returned.
bool UTF8ToUTF16Strict(const std::string& utf8, std::u16string* out) {
    std::u16string text;
    text.reserve(utf8.size());
    size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t character;
        if (!DecodeUTF8(utf8, &pos, &character))
            return false;
        AppendUTF16(&text, character);
    }
    *out = std::move(text);
    return true;
}

std::string UTF16ToUTF8(const std::u16string& utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size(); ++i) {
        char32_t unit = utf16[i];
        if (IsHighSurrogate(unit) && i + 1 < utf16.size() && IsLowSurrogate(utf16[i + 1])) {
            // The increment consumes the low half, while the high half was already saved in unit.
            // 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            AppendUTF8(&out, 0x10000 + ((unit - 0xD800) << 10) + (utf16[++i] - 0xDC00));
            continue;
        }
        AppendUTF8(&out, IsHighSurrogate(unit) || IsLowSurrogate(unit) ? kReplacementCharacter : unit);
    }
    return out;
}

char16_t PlatformCharToUTF16(char platform) {
    const unsigned char byte = static_cast<unsigned char>(platform);
    if (byte >= 0x80 && byte <= 0x9F)
        return kPlatformHighControls[byte - 0x80];
    return byte;
}

// Returns false and leaves *platform alone when no byte stands for the character. Code points 0x80
// to 0x9F also go through the table, where just the few that map to themselves, such as 0x81, are
// found.
bool UTF16CharToPlatform(char16_t character, char* platform) {
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF)) {
        *platform = static_cast<char>(character);
        return true;
    }
    const char16_t* end = std::end(kPlatformHighControls);
    const char16_t* found = std::find(std::begin(kPlatformHighControls), end, character);
    if (found == end)
        return false;
    *platform = static_cast<char>(0x80 + (found - kPlatformHighControls));
    return true;
}

std::u16string PlatformToUTF16(const std::string& platform) {
    std::u16string out;
    out.reserve(platform.size());
    for (char byte : platform)
        out.push_back(PlatformCharToUTF16(byte));
    return out;
}

std::string UTF16ToPlatform(const std::u16string& utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size(); ++i) {
        char byte;
        if (UTF16CharToPlatform(utf16[i], &byte)) {
            out.push_back(byte);
            continue;
        }
        // A surrogate pair is one character and so becomes one question mark, not two.
        if (IsHighSurrogate(utf16[i]) && i + 1 < utf16.size() && IsLowSurrogate(utf16[i + 1]))
            ++i;
        out.push_back('?');
    }
    return out;
}

char16_t UTF16CharToUpper(char16_t c) {
    if (c < 0x80)
        return c >= u'a' && c <= u'z' ? c - 0x20 : c;
    if (c == 0xB5)
        return 0x039C;
    // 0xF7 is the division sign, which sits among the letters but has no case.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return c - 0x20;
    if (c == 0xFF)
        return 0x0178;
    if (c == 0x0131)
        return u'I';
    if (c == 0x017F)
        return u'S';
    // Latin Extended-A pairs its letters upper then lower, the parity of the pairs changing twice.
    if ((c >= 0x0100 && c <= 0x012F) || (c >= 0x0132 && c <= 0x0137) || (c >= 0x014A && c <= 0x0177))
        return c & ~1;
    // In these stretches the capital is the odd one: 0x013A goes to 0x0139.
    if ((c >= 0x0139 && c <= 0x0148) || (c >= 0x0179 && c <= 0x017E))
        return (c & 1) ? c : c - 1;
    // Final sigma must be caught before the range below, which would turn it into the unassigned
    // 0x03A2.
    if (c == 0x03C2)
        return 0x03A3;
    if (c >= 0x03B1 && c <= 0x03C9)
        return c - 0x20;
    if (c == 0x03AC)
        return 0x0386;
    if (c >= 0x03AD && c <= 0x03AF)
        return c - 0x25;
    if (c == 0x03CC)
        return 0x038C;
    if (c == 0x03CD || c == 0x03CE)
        return c - 0x3F;
    if (c >= 0x0430 && c <= 0x044F)
        return c - 0x20;
    if (c >= 0x0450 && c <= 0x045F)
        return c - 0x50;
    return c;
}

// Not an exact inverse of UTF16CharToUpper: U+0130 lowers to 'i', whose capital is 'I'.
char16_t UTF16CharToLower(char16_t c) {
    if (c < 0x80)
        return c >= u'A' && c <= u'Z' ? c + 0x20 : c;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return c + 0x20;
    if (c == 0x0130)
        return u'i';
    if (c == 0x0178)
        return 0xFF;
    if ((c >= 0x0100 && c <= 0x012F) || (c >= 0x0132 && c <= 0x0137) || (c >= 0x014A && c <= 0x0177))
        return c | 1;
    if ((c >= 0x0139 && c <= 0x0148) || (c >= 0x0179 && c <= 0x017E))
        return (c & 1) ? c + 1 : c;
    // 0x03A2 is the unassigned gap opposite final sigma and stays as it is.
    if (c >= 0x0391 && c <= 0x03A9 && c != 0x03A2)
        return c + 0x20;
    if (c == 0x0386)
        return 0x03AC;
    if (c >= 0x0388 && c <= 0x038A)
        return c + 0x25;
    if (c == 0x038C)
        return 0x03CC;
    if (c == 0x038E || c == 0x038F)
        return c + 0x3F;
    if (c >= 0x0410 && c <= 0x042F)
        return c + 0x20;
    if (c >= 0x0400 && c <= 0x040F)
        return c + 0x50;
    return c;
}

// Orders by 16-bit unit, not by code point or language, so a surrogate pair sorts before U+FFFD.
// When one text starts with the other, the shorter comes first.
int32 CompareUTF16(const std::u16string& a, const std::u16string& b, bool caseSensitive) {
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        const char16_t left = caseSensitive ? a[i] : CaseFold(a[i]);
        const char16_t right = caseSensitive ? b[i] : CaseFold(b[i]);
        if (left != right)
            return left < right ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

} // namespace host

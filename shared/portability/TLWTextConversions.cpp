/*
 * Moves text between host strings, length-prefixed and NUL-terminated UTF-8 buffers and UTF-16
 * wide strings. Reading out takes the UTF-8 form of a PMString and cuts it to the caller's buffer;
 * reading in goes through SetText, which replaces the contents but not the translatable flag. The
 * wide conversions never cut or substitute: they throw on ill-formed input. Composing works on raw
 * UTF-8 bytes against a constant table and rewrites the caller's buffer only after the whole
 * result is built.
 */
#include "portability/TLWTextConversions.h"

#include "TextEncoding.h"
#include "portability/TLWMemory.h"
#include "portability/TLWStringUtils.h"

#include <algorithm>
#include <utility>

namespace {

constexpr size_t kPascalStringMax = 255;

// Copies the first `capacity` bytes at most; returns the count copied.
size_t CopyCut(const std::string& bytes, void* destination, size_t capacity) {
    // The cut is by byte count alone, so the result can end inside a multi-byte character.
    const size_t count = std::min(bytes.size(), capacity);
    TLWCopyBytes(destination, bytes.data(), static_cast<int32>(count));
    return count;
}

// The room a buffer of `size` bytes leaves for text after its length byte or its terminator.
size_t TextRoom(int32 size) {
    // A size of 1 or less leaves no room; testing before the cast keeps a negative size from
    // becoming a huge size_t. 256 gives 255.
    return size > 1 ? static_cast<size_t>(size) - 1 : 0;
}

// Replaces the text and keeps the flag, so a caller's data string stays untranslated and a key stays a key.
void SetText(PMString& text, const std::string& utf8) {
    // The flag is read from the old value before the assignment replaces it.
    text = PMString::FromUTF8(utf8, text.IsTranslatable() ? PMString::kTranslatable : PMString::kNoTranslate);
}

bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Steps over each valid high-low pair as one unit, so its low half is not taken for a stray. D83D
// DE00 passes; DE00 D83D fails at its first unit, and a high surrogate at the very end fails too.
bool HasUnpairedSurrogate(const std::u16string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]))
            ++i;
        else if (IsHighSurrogate(text[i]) || IsLowSurrogate(text[i]))
            return true;
    }
    return false;
}

// A base letter, a combining mark and the precomposed letter, the two characters as UTF-8 bytes.
struct Composition {
    // Splits each character into its UTF-8 lead and trail byte at compile time. The formula holds
    // only for U+0080 to U+07FF: U+0301 gives CC 81, U+00E9 gives C3 A9.
    constexpr Composition(char base, char16_t mark, char16_t composed)
        : base(static_cast<uint8>(base)), mark{TwoByteLead(mark), TwoByteTrail(mark)},
          composed{TwoByteLead(composed), TwoByteTrail(composed)} {}
    static constexpr uint8 TwoByteLead(char16_t c) { return static_cast<uint8>(0xC0 | (c >> 6)); }
    static constexpr uint8 TwoByteTrail(char16_t c) { return static_cast<uint8>(0x80 | (c & 0x3F)); }

    uint8 base;
    uint8 mark[2];
    uint8 composed[2];
};
static_assert(sizeof(Composition) == 5, "one entry is five bytes");

constexpr char16_t kGrave = 0x0300;
constexpr char16_t kAcute = 0x0301;
constexpr char16_t kCircumflex = 0x0302;
constexpr char16_t kTilde = 0x0303;
constexpr char16_t kDiaeresis = 0x0308;
constexpr char16_t kRingAbove = 0x030A;
constexpr char16_t kCedilla = 0x0327;

// Every mark and every result is a two-byte UTF-8 character.
constexpr Composition kCompositions[] = {
    {'A', kGrave, 0x00C0},      {'E', kGrave, 0x00C8},      {'I', kGrave, 0x00CC},
    {'O', kGrave, 0x00D2},      {'U', kGrave, 0x00D9},      {'a', kGrave, 0x00E0},
    {'e', kGrave, 0x00E8},      {'i', kGrave, 0x00EC},      {'o', kGrave, 0x00F2},
    {'u', kGrave, 0x00F9},      {'A', kAcute, 0x00C1},      {'E', kAcute, 0x00C9},
    {'I', kAcute, 0x00CD},      {'O', kAcute, 0x00D3},      {'U', kAcute, 0x00DA},
    {'a', kAcute, 0x00E1},      {'e', kAcute, 0x00E9},      {'i', kAcute, 0x00ED},
    {'o', kAcute, 0x00F3},      {'u', kAcute, 0x00FA},      {'A', kCircumflex, 0x00C2},
    {'E', kCircumflex, 0x00CA}, {'I', kCircumflex, 0x00CE}, {'O', kCircumflex, 0x00D4},
    {'U', kCircumflex, 0x00DB}, {'a', kCircumflex, 0x00E2}, {'e', kCircumflex, 0x00EA},
    {'i', kCircumflex, 0x00EE}, {'o', kCircumflex, 0x00F4}, {'u', kCircumflex, 0x00FB},
    {'A', kTilde, 0x00C3},      {'N', kTilde, 0x00D1},      {'O', kTilde, 0x00D5},
    {'a', kTilde, 0x00E3},      {'n', kTilde, 0x00F1},      {'o', kTilde, 0x00F5},
    {'A', kDiaeresis, 0x00C4},  {'E', kDiaeresis, 0x00CB},  {'I', kDiaeresis, 0x00CF},
    {'O', kDiaeresis, 0x00D6},  {'U', kDiaeresis, 0x00DC},  {'Y', kDiaeresis, 0x0178},
    {'a', kDiaeresis, 0x00E4},  {'e', kDiaeresis, 0x00EB},  {'i', kDiaeresis, 0x00EF},
    {'o', kDiaeresis, 0x00F6},  {'u', kDiaeresis, 0x00FC},  {'y', kDiaeresis, 0x00FF},
    {'A', kRingAbove, 0x00C5},  {'a', kRingAbove, 0x00E5},  {'C', kCedilla, 0x00C7},
    {'c', kCedilla, 0x00E7},
};
static_assert(sizeof(kCompositions) / sizeof(kCompositions[0]) == 52, "the table has 52 entries");

// Reads three bytes without a length check, so the caller must guarantee them. The bases are
// ASCII, so a match cannot begin inside a multi-byte character.
const Composition* FindComposition(const uint8* bytes) {
    for (const Composition& entry : kCompositions)
        if (bytes[0] == entry.base && bytes[1] == entry.mark[0] && bytes[2] == entry.mark[1])
            return &entry;
    return nullptr;
}

} // namespace

int16 TLWPMStringToUTF8PString(const PMString& text, StringPtr destination, int32 size) {
    const std::string utf8 = text.GetUTF8String();
    // With no buffer to write to, only an empty text counts as stored in full.
    if (!destination || size < 1)
        return utf8.empty() ? 0 : -1;
    // The length byte can count no further than 255, so a larger buffer gains nothing: size 300
    // leaves room for 299 but still stores at most 255.
    const size_t written = CopyCut(utf8, destination + 1, std::min(TextRoom(size), kPascalStringMax));
    destination[0] = static_cast<unsigned char>(written);
    return written < utf8.size() ? -1 : 0;
}

void TLWUTF8PStringToPMString(PMString& text, ConstStringPtr utf8) {
    // The length byte decides the extent, so NUL bytes inside the text are kept. A null pointer
    // gives the empty text.
    SetText(text, utf8 ? std::string(reinterpret_cast<const char*>(utf8 + 1), utf8[0]) : std::string());
}

void TLWPMStringToUTF8CString(const PMString& text, char* destination, int32 size) {
    if (!destination || size < 1)
        return;
    // The count copied is at most size - 1, so the terminator always lands inside the buffer; with
    // size 1 only the NUL is written.
    destination[CopyCut(text.GetUTF8String(), destination, TextRoom(size))] = '\0';
}

// Counts bytes, not characters, and leaves out any terminator or length byte.
int32 TLWGetUTF8Length(const PMString& text) {
    return static_cast<int32>(text.GetUTF8String().size());
}

void TLWUTF8StringToPMString(const std::string& utf8, PMString& text) {
    SetText(text, utf8);
}

void TLWUTF8CStringToPMString(const char* utf8, PMString& text) {
    SetText(text, utf8 ? std::string(utf8) : std::string());
}

WideString TLWUTF8ToWide(const std::string& utf8) {
    std::u16string utf16;
    if (!host::UTF8ToUTF16Strict(utf8, &utf16))
        throw TLWTextConversionError("text is not well-formed UTF-8");
    return WideString(std::move(utf16));
}

std::string TLWWideToUTF8(const WideString& wide) {
    // Checked before converting, so a stray surrogate is reported instead of reaching the UTF-8
    // conversion.
    if (HasUnpairedSurrogate(wide.GetUTF16()))
        throw TLWTextConversionError("wide text holds an unpaired surrogate");
    return wide.GetUTF8String();
}

void TLWComposeDiacriticsInPString(StringPtr text) {
    if (!text)
        return;
    const uint8 length = text[0];
    const uint8* bytes = text + 1;
    std::string composed;
    composed.reserve(length);
    size_t i = 0;
    while (i < length) {
        // A match needs three bytes, the base and a two-byte mark; a shorter tail is copied
        // unchanged. 65 CC 81 becomes C3 A9. Only one mark is composed per base, since the result
        // is not looked up again.
        const Composition* entry = i + 2 < length ? FindComposition(bytes + i) : nullptr;
        if (entry) {
            composed.push_back(static_cast<char>(entry->composed[0]));
            composed.push_back(static_cast<char>(entry->composed[1]));
            i += 3;
        } else {
            composed.push_back(static_cast<char>(bytes[i]));
            ++i;
        }
    }
    // The UTF-8 result is never longer than the input, as each match turns three bytes into two.
    // It goes through a PMString to reach the platform encoding, marked as not translatable so
    // that it is taken as literal text.
    TLWPMStringToPlatformPString(PMString::FromUTF8(composed, PMString::kNoTranslate), text,
                                 static_cast<int16>(kPascalStringMax));
}

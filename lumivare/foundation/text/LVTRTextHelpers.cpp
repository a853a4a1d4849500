/*
 * Trims, compares and converts text held as length-prefixed Pascal strings, UTF-16 ranges, C
 * strings or raw value blocks. The value-block routines build their result in a separate string
 * and let ReplaceValueBlock swap the memory, so the old bytes stay readable until the result is
 * complete. Trimming of dollars and field values and the substitute test read gMergePrefs on each
 * call, so a changed preference takes effect at the next call.
 */
#include "foundation/text/LVTRTextHelpers.h"

#include "ILanguageSetting.h"
#include "ILocaleSetting.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "PlatformServices.h"
#include "TextEncoding.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWStringUtils.h"
#include "portability/TLWTextConversions.h"

#include <cstring>
#include <string>

namespace {

// Bytes outside a to z, accented letters included, pass through unchanged, so the result does not
// depend on a locale.
uint8 UpperAscii(uint8 byte) {
    return byte >= 'a' && byte <= 'z' ? static_cast<uint8>(byte - 'a' + 'A') : byte;
}

bool IsRangeControl(UTF16TextChar c) {
    return c == 0x0D || c == 0x0A || c == 0x09 || c == 0x08;
}

bool TrimsDollars() {
    return gMergePrefs.priceTrim && gMergePrefs.priceTrim2 && gMergePrefs.skipDollarWhenTrimming;
}

// Swaps the value block for a copy of `bytes`; false (block untouched) when no memory is left.
bool ReplaceValueBlock(Ptr* block, int32* length, const std::string& bytes) {
    Ptr replacement = nullptr;
    // The new block is obtained before the old one is released, which lets a failed allocation
    // leave the caller's block and length intact. An empty result needs no memory: the block
    // becomes null with length 0, and that counts as success.
    if (!bytes.empty()) {
        replacement = TLWNewPtr(static_cast<uint32>(bytes.size()));
        if (!replacement)
            return false;
        std::memcpy(replacement, bytes.data(), bytes.size());
    }
    if (*block)
        TLWDisposePtr(*block);
    *block = replacement;
    *length = static_cast<int32>(bytes.size());
    return true;
}

// Leading byte → length of its UTF-8 sequence; 1 for any byte that starts none.
int32 SequenceLength(uint8 lead) {
    // The high bits of the lead byte give the length: 0xC3 & 0xE0 is 0xC0, so two bytes. A
    // continuation byte such as 0xA9 matches no mask and falls through to 1.
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    return 1;
}

} // namespace

void TrimPStringWhiteSpace(StringPtr text, int32* removed) {
    if (removed)
        *removed = 0;
    if (!text)
        return;
    const int32 length = text[0];
    int32 first = 1;
    while (first <= length && IsWhiteSpaceChar(text[first]))
        ++first;
    int32 last = length;
    while (last >= first && IsWhiteSpaceChar(text[last]))
        --last;
    // For a string of three blanks first stops at 4 and last stays 3, so kept is 0 and the result
    // is empty. The source and target overlap whenever something stays after a leading trim, hence
    // memmove.
    const int32 kept = last - first + 1;
    std::memmove(text + 1, text + first, static_cast<size_t>(kept));
    text[0] = static_cast<uint8>(kept);
    if (removed)
        *removed = length - kept;
}

int16 TrimTextRangeWhiteSpace(const WideString& text, int32* start, int32* length, uint8 whiteSpaceToo) {
    const std::u16string& units = text.GetUTF16();
    const int32 size = static_cast<int32>(units.size());
    // The start is clamped first and the length is then compared with size - front, so a huge
    // length cannot overflow an addition. With 10 units, start 8 and length 5 give front 8 and end
    // 10.
    int32 front = *start < 0 ? 0 : (*start > size ? size : *start);
    int32 end = *length < 0 ? front : (*length > size - front ? size : front + *length);
    const bool dollars = TrimsDollars();
    auto trimmed = [&](UTF16TextChar c) {
        return IsRangeControl(c) || (whiteSpaceToo && IsWhiteSpaceChar(c)) || (dollars && c == u'$');
    };
    // Both loops stop where front and end meet. A range trimmed away entirely therefore comes back
    // empty at its old end: start 3 with length 2 becomes start 5 with length 0.
    while (front < end && trimmed(units[static_cast<size_t>(front)]))
        ++front;
    while (end > front && trimmed(units[static_cast<size_t>(end - 1)]))
        --end;
    *start = front;
    *length = end - front;
    return 0;
}

int16 ComparePStringsCaseOption(ConstStringPtr a, ConstStringPtr b, uint8 exact) {
    // A null string compares like an empty one. The first differing byte decides; when one string
    // is a prefix of the other, the shorter sorts first, so "AB" against "ABC" gives -1.
    const int32 lengthA = a ? a[0] : 0;
    const int32 lengthB = b ? b[0] : 0;
    for (int32 i = 1; i <= lengthA && i <= lengthB; ++i) {
        const uint8 x = exact ? a[i] : UpperAscii(a[i]);
        const uint8 y = exact ? b[i] : UpperAscii(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (lengthA == lengthB)
        return 0;
    return lengthA < lengthB ? -1 : 1;
}

int16 PStringsDiffer(ConstStringPtr a, ConstStringPtr b) {
    return ComparePStringsCaseOption(a, b, 1) != 0 ? 1 : 0;
}

bool IsWhiteSpaceChar(UTF32TextChar c) {
    switch (c) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
        return true;
    default:
        // Covers the run of typographic spaces from U+2000 to U+200A; the zero-width space U+200B
        // is not white space here.
        return c >= 0x2000 && c <= 0x200A;
    }
}

// Copies the numbers out with memcpy, so the records need no particular alignment. The comparison
// is strict: equal numbers give false both ways, as the standard sort algorithms require of their
// predicate.
bool CompareFieldEntryOrder(const void* a, const void* b) {
    int32 numberA = 0;
    int32 numberB = 0;
    std::memcpy(&numberA, static_cast<const uint8*>(a) + sizeof(int32), sizeof numberA);
    std::memcpy(&numberB, static_cast<const uint8*>(b) + sizeof(int32), sizeof numberB);
    return numberA < numberB;
}

bool IsAsciiDigit(uint8 byte) {
    return byte >= '0' && byte <= '9';
}

bool IsSubstituteText(const PMString& text) {
    for (const int32 index : {kSubstituteEndOfFile, kSubstituteStackPadding, kSubstituteNoData}) {
        PMString substitute;
        // The stored substitutes are platform Pascal strings, so each is converted before the
        // UTF-16 units are compared, exactly and with case.
        TLWPlatformPStringToPMString(substitute, gMergePrefs.textSubstitutes.entries[index].text, 0);
        if (substitute.GetUTF16() == text.GetUTF16())
            return true;
    }
    return false;
}

void TrimFieldValueSpaces(Ptr* block, int32* length) {
    if (!gMergePrefs.trimFieldValues || !*block || *length <= 0)
        return;
    const char* bytes = *block;
    int32 first = 0;
    int32 end = *length;
    while (first < end && bytes[first] == ' ')
        ++first;
    while (end > first && bytes[end - 1] == ' ')
        --end;
    // Nothing to trim, so the block is kept and no allocation is made.
    if (first == 0 && end == *length)
        return;
    // The remaining bytes are copied into the string before the old block is released. A block of
    // spaces only ends as null with length 0.
    ReplaceValueBlock(block, length, std::string(bytes + first, static_cast<size_t>(end - first)));
}

void ConvertBufferToUTF8(Ptr* block, int32* length) {
    if (!*block || *length <= 0)
        return;
    // Goes through UTF-16, and the length can grow: the single Windows-1252 byte 0xE9 becomes the
    // two bytes 0xC3 0xA9.
    const std::string platform(*block, static_cast<size_t>(*length));
    ReplaceValueBlock(block, length, host::UTF16ToUTF8(host::PlatformToUTF16(platform)));
}

void ConvertUTF8BufferToLatin1(Ptr* block, int32* length) {
    if (!*block || *length <= 0)
        return;
    const uint8* bytes = reinterpret_cast<const uint8*>(*block);
    std::string kept;
    for (int32 at = 0; at < *length;) {
        const int32 sequence = SequenceLength(bytes[at]);
        // Checked before any continuation byte is read, so the loop never reads past the block;
        // what was converted up to here is still stored.
        if (sequence > *length - at)
            break;
        // The shifted mask strips the length bits from the lead byte. For 0xC3 0xA9 the mask is
        // 0x1F, leaving 3, and (3 << 6) | 0x29 gives 0xE9.
        uint32 codePoint = sequence == 1 ? bytes[at] : bytes[at] & (0x7F >> sequence);
        for (int32 i = 1; i < sequence; ++i)
            codePoint = (codePoint << 6) | (bytes[at + i] & 0x3F);
        // Latin-1 and the platform's Windows-1252 agree on every byte a barcode can carry.
        if (codePoint < 256)
            kept.push_back(static_cast<char>(codePoint));
        at += sequence;
    }
    ReplaceValueBlock(block, length, kept);
}

int16 CopyTextToClipboard(const PMString& text) {
    std::u16string unicode;
    // The text is copied before the clipboard is opened and cleared, so running out of memory here
    // cannot cost the user the present content.
    try {
        unicode = text.GetUTF16();
    } catch (const std::bad_alloc&) {
        return kClipboardNoMemory;
    }
    if (!host::Clipboard::Open())
        return kClipboardUnavailable;
    host::Clipboard::Clear();
    host::Clipboard::SetUnicodeText(unicode);
    host::Clipboard::Close();
    return 0;
}

int16 GetHostLanguageDisplayName(PMString& text) {
    InterfacePtr<ILocaleSetting> locale(GetExecutionContextSession(), UseDefaultIID());
    InterfacePtr<ILanguageSetting> languages(GetExecutionContextSession(), UseDefaultIID());
    if (!locale || !languages)
        return 1;
    PMString name = languages->GetLanguageName(locale->GetLocale().GetLanguageID());
    // An empty name counts as not found, and the caller's text is assigned only after this test.
    if (name.empty())
        return 1;
    text = name;
    return 0;
}

int16 IsHostLanguage(const char* name) {
    PMString language;
    if (!name || GetHostLanguageDisplayName(language) != 0)
        return 0;
    PMString candidate;
    TLWUTF8CStringToPMString(name, candidate);
    // Both names are compared as UTF-16, so the UTF-8 argument is converted first.
    return host::CompareUTF16(candidate.GetUTF16(), language.GetUTF16(), false) == 0 ? 1 : 0;
}

extern "C" {

__attribute__((visibility("default"))) char* strrev(char* text) {
    if (!text)
        return nullptr;
    const size_t length = std::strlen(text);
    // Besides saving work, this keeps length - 1 from wrapping around for an empty string, since
    // size_t is unsigned.
    if (length < 2)
        return text;
    for (size_t front = 0, back = length - 1; front < back; ++front, --back) {
        const char swapped = text[front];
        text[front] = text[back];
        text[back] = swapped;
    }
    return text;
}

// In place over the whole string: a fixed work buffer would cut or overrun long strings.
__attribute__((visibility("default"))) char* strupr(char* text) {
    if (!text)
        return nullptr;
    for (char* at = text; *at; ++at)
        *at = static_cast<char>(UpperAscii(static_cast<uint8>(*at)));
    return text;
}

} // extern "C"

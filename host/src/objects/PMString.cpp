/*
 * Holds text as UTF-16 units together with a flag saying whether it still awaits translation, and
 * converts at the edges to and from the platform encoding and UTF-8. Positions and counts are in
 * UTF-16 units, and the editing methods first clamp them into the text, so bad ones shorten the
 * effect instead of throwing. Number parsing runs in a fixed order: trim to ASCII, check the form
 * without its sign, and only then convert with from_chars, so bad form and excessive size give
 * different error codes.
 */
#include "PMString.h"

#include "StringTable.h"
#include "TextEncoding.h"
#include "WideString.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <utility>

namespace {

// Negative positions become 0 and those past the end become the size, which is still a valid place
// to insert.
size_t ClampPosition(int32 position, size_t size) {
    if (position <= 0)
        return 0;
    return std::min(static_cast<size_t>(position), size);
}

// Needs a position already clamped to the size, otherwise the unsigned subtraction would wrap.
// With size 5, position 3 and count 10 the result is 2.
size_t ClampCount(int32 count, size_t position, size_t size) {
    if (count <= 0)
        return 0;
    return std::min(static_cast<size_t>(count), size - position);
}

int32 ToIndex(size_t found) {
    return found == std::u16string::npos ? -1 : static_cast<int32>(found);
}

bool IsBlank(char16_t unit) {
    return unit == u' ' || (unit >= u'\t' && unit <= u'\r');
}

// The text less surrounding white space, as ASCII; false when anything else is left, since no
// number has other characters.
bool TrimmedASCII(const std::u16string& text, std::string* ascii) {
    size_t first = 0;
    size_t last = text.size();
    while (first < last && IsBlank(text[first]))
        ++first;
    while (last > first && IsBlank(text[last - 1]))
        --last;
    // The output is rebuilt from empty, and holds only the part before the offending unit when the
    // result is false. Text of blanks alone succeeds with an empty string, which the form checks
    // of the callers then refuse.
    ascii->clear();
    for (size_t i = first; i < last; ++i) {
        if (text[i] >= 0x80)
            return false;
        ascii->push_back(static_cast<char>(text[i]));
    }
    return true;
}

size_t SkipDigits(const std::string& text, size_t pos) {
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9')
        ++pos;
    return pos;
}

// digits [. digits] or . digits, then an optional exponent; from_chars alone would take "inf" and "nan".
bool IsDecimal(const std::string& text) {
    size_t pos = SkipDigits(text, 0);
    bool hasDigits = pos > 0;
    if (pos < text.size() && text[pos] == '.') {
        const size_t fraction = pos + 1;
        pos = SkipDigits(text, fraction);
        // A digit on either side of the point is enough: "5." and ".5" pass, "." does not.
        hasDigits = hasDigits || pos > fraction;
    }
    if (!hasDigits)
        return false;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
            ++pos;
        const size_t exponent = pos;
        pos = SkipDigits(text, exponent);
        // An exponent mark must be followed by a digit, so "1e" and "1e+" are refused here rather
        // than read as 1 with a rest.
        if (pos == exponent)
            return false;
    }
    // Anything left over, such as the blank in "1 2", makes the form invalid.
    return pos == text.size();
}

// The text without its sign, for checking its form. from_chars takes '-' but not '+', so *parseFrom
// starts after a '+' only.
std::string Unsigned(const std::string& text, const char** parseFrom) {
    const char sign = text.empty() ? '\0' : text[0];
    *parseFrom = text.data() + (sign == '+' ? 1 : 0);
    return text.substr(sign == '+' || sign == '-' ? 1 : 0);
}

// The code is written on success too, as 0, so a caller need not clear its variable first. A
// failure yields zero whatever was parsed, and `error` may be null.
template <class Number> Number NumberResult(Number value, int32 code, int32* error) {
    if (error)
        *error = code;
    return code == 0 ? value : Number(0);
}

} // namespace

// A null pointer gives an empty string.
PMString::PMString(const char* platform, Translatability translatability)
    : fText(platform ? host::PlatformToUTF16(platform) : std::u16string()),
      fTranslatable(translatability == kTranslatable ? kTrue : kFalse) {}

PMString::PMString(std::u16string utf16, Translatability translatability)
    : fText(std::move(utf16)), fTranslatable(translatability == kTranslatable ? kTrue : kFalse) {}

PMString::PMString(const WideString& text, Translatability translatability)
    : PMString(text.GetUTF16(), translatability) {}

PMString PMString::FromUTF8(const std::string& utf8, Translatability translatability) {
    return PMString(host::UTF8ToUTF16(utf8), translatability);
}

std::string PMString::GetPlatformString() const {
    return host::UTF16ToPlatform(fText);
}

std::string PMString::GetUTF8String() const {
    return host::UTF16ToUTF8(fText);
}

void PMString::Translate() {
    if (!fTranslatable)
        return;
    std::u16string text;
    if (host::StringTable::Lookup(fText, &text))
        fText = std::move(text);
    // Cleared even when the lookup found nothing, so the text is looked up at most once and a
    // second call returns at once.
    fTranslatable = kFalse;
}

// An index outside the text gives 0 instead of undefined behaviour.
UTF16TextChar PMString::operator[](int32 index) const {
    if (index < 0 || static_cast<size_t>(index) >= fText.size())
        return 0;
    return fText[static_cast<size_t>(index)];
}

// Only the text counts; the translatable flag plays no part in order or equality.
int32 PMString::Compare(const PMString& other, bool16 caseSensitive) const {
    return host::CompareUTF16(fText, other.fText, caseSensitive != kFalse);
}

bool16 PMString::IsEqual(const PMString& other, bool16 caseSensitive) const {
    return Compare(other, caseSensitive) == 0 ? kTrue : kFalse;
}

// A negative start searches from the beginning, and one past the end finds nothing and gives -1.
int32 PMString::IndexOfString(const PMString& text, int32 start) const {
    return ToIndex(fText.find(text.fText, start < 0 ? 0 : static_cast<size_t>(start)));
}

int32 PMString::IndexOfCharacter(UTF16TextChar character, int32 start) const {
    return ToIndex(fText.find(character, start < 0 ? 0 : static_cast<size_t>(start)));
}

// `start` is the highest index at which a match may begin: in "abcabc", "abc" is found at 0 from
// start 2 and at 3 from start 3. A negative start gives -1, unlike in the forward searches.
int32 PMString::LastIndexOfString(const PMString& text, int32 start) const {
    return start < 0 ? -1 : ToIndex(fText.rfind(text.fText, static_cast<size_t>(start)));
}

int32 PMString::LastIndexOfCharacter(UTF16TextChar character, int32 start) const {
    return start < 0 ? -1 : ToIndex(fText.rfind(character, static_cast<size_t>(start)));
}

void PMString::Insert(int32 position, const PMString& text) {
    fText.insert(ClampPosition(position, fText.size()), text.fText);
}

void PMString::Insert(int32 position, UTF16TextChar character) {
    fText.insert(ClampPosition(position, fText.size()), 1, character);
}

void PMString::Remove(int32 position, int32 count) {
    Replace(position, count, PMString());
}

// The flag of this string stays as it was, whatever the flag of `text`. A count of zero or less
// removes nothing, which makes the call an insertion.
void PMString::Replace(int32 position, int32 count, const PMString& text) {
    const size_t from = ClampPosition(position, fText.size());
    fText.replace(from, ClampCount(count, from, fText.size()), text.fText);
}

PMString PMString::Substring(int32 position, int32 count) const {
    const size_t from = ClampPosition(position, fText.size());
    PMString part(fText.substr(from, ClampCount(count, from, fText.size())));
    // The constructor set its default flag, so the one of the source is copied over it.
    part.fTranslatable = fTranslatable;
    return part;
}

void PMString::Append(const char* platform) {
    if (platform)
        fText += host::PlatformToUTF16(platform);
}

// Maps unit by unit, so the length never changes and indexes into the text stay valid.
void PMString::ToUpper() {
    for (char16_t& unit : fText)
        unit = host::UTF16CharToUpper(unit);
}

void PMString::ToLower() {
    for (char16_t& unit : fText)
        unit = host::UTF16CharToLower(unit);
}

int32 PMString::GetAsNumber(int32* error) const {
    std::string text;
    const char* first = nullptr;
    if (!TrimmedASCII(fText, &text))
        return NumberResult(0, kNotANumber, error);
    const std::string digits = Unsigned(text, &first);
    // Checking the unsigned part also refuses a second sign, as in "+-5", which from_chars would
    // otherwise accept after the '+'.
    if (digits.empty() || SkipDigits(digits, 0) != digits.size())
        return NumberResult(0, kNotANumber, error);
    int32 value = 0;
    // The form is known to be good, so the only failure left is size: "2147483648" is out of
    // range, while "-2147483648" fits because the '-' is parsed with the digits.
    if (std::from_chars(first, text.data() + text.size(), value).ec != std::errc())
        return NumberResult(0, kNumberOutOfRange, error);
    return NumberResult(value, 0, error);
}

double PMString::GetAsDouble(int32* error) const {
    std::string text;
    const char* first = nullptr;
    // The order matters: `text` must be filled before Unsigned sets `first` to point into it.
    if (!TrimmedASCII(fText, &text) || !IsDecimal(Unsigned(text, &first)))
        return NumberResult(0.0, kNotANumber, error);
    double value = 0;
    if (std::from_chars(first, text.data() + text.size(), value).ec != std::errc())
        return NumberResult(0.0, kNumberOutOfRange, error);
    return NumberResult(value, 0, error);
}

void PMString::AppendNumber(int32 value) {
    char digits[16]; // an int32 always fits
    // to_chars writes no terminator; the pointer it returns marks the end of the range to append.
    fText.append(digits, std::to_chars(std::begin(digits), std::end(digits), value).ptr);
}

void PMString::AppendNumber(double value, int32 decimals) {
    if (decimals < 0)
        decimals = 0;
    // Fixed notation of a large double needs hundreds of digits; grow until it fits.
    std::string digits(64 + static_cast<size_t>(decimals), '\0');
    // Each failed try starts over in a buffer twice as large. 1e100 with 2 decimals needs 104
    // characters, so the first 66 are too few and the next 132 suffice.
    for (;;) {
        const auto [end, result] =
            std::to_chars(&digits[0], &digits[0] + digits.size(), value, std::chars_format::fixed, decimals);
        if (result == std::errc()) {
            digits.resize(static_cast<size_t>(end - digits.data()));
            break;
        }
        digits.resize(digits.size() * 2);
    }
    // A negative value that rounds to zero is written "0", not "-0".
    if (digits[0] == '-' && digits.find_first_not_of("0.", 1) == std::string::npos)
        digits.erase(0, 1);
    fText += host::PlatformToUTF16(digits);
}

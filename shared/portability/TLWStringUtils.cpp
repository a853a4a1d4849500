/*
 * Converts, formats and edits host strings for callers that partly work with Pascal strings, whose
 * first byte is the length. The functions share no state and write their results into the caller's
 * string or buffer. TLWGetTranslatedPString translates first and then goes through
 * TLWPMStringToPlatformPString, so both cut long text in the same way.
 */
#include "portability/TLWStringUtils.h"

#include "TextEncoding.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"

#include <string>

namespace {
bool IsLineSpace(UTF16TextChar c) {
    return c == '\t' || c == '\n' || c == '\r';
}
} // namespace

void TLWPMStringToPlatformPString(PMString text, StringPtr destination, int16 maxLength) {
    if (!destination)
        return;
    // Copied straight from the converted text: a temporary block could fail for want of memory and leave
    // the caller's buffer holding whatever it held (an empty name that would then be saved).
    const std::string platform = text.GetPlatformString();
    // The length byte holds at most 255, so 300 becomes 255, and a negative limit gives an empty
    // string. The destination needs room for the limit plus the length byte.
    const int32 limit = maxLength < 0 ? 0 : (maxLength > 255 ? 255 : maxLength);
    const int32 length =
        static_cast<int32>(platform.size()) < limit ? static_cast<int32>(platform.size()) : limit;
    // Counted, not read up to a NUL: the text may hold one.
    TLWCopyBytes(destination + 1, platform.data(), length);
    destination[0] = static_cast<uchar>(length);
}

void TLWPlatformPStringToPMString(PMString& text, ConstStringPtr source, int32 translatable) {
    // A null source gives an empty string, so the text is replaced in every case.
    const std::string platform =
        source ? std::string(reinterpret_cast<const char*>(source + 1), source[0]) : "";
    text = PMString(host::PlatformToUTF16(platform),
                    translatable ? PMString::kTranslatable : PMString::kNoTranslate);
}

void TLWGetTranslatedPString(const char* key, StringPtr destination) {
    if (!destination)
        return;
    PMString text(key, PMString::kTranslatable);
    text.Translate();
    TLWPMStringToPlatformPString(text, destination, 255);
}

void TLWFormatThousands(PMString& text, int32 value, uchar separator) {
    Str255 digits;
    TLWNumToString(value, digits);
    // Only digits are grouped, so a sign never gets a separator after it.
    const int32 signLength = digits[1] == '-' ? 1 : 0;
    std::u16string formatted;
    const int32 digitCount = digits[0] - signLength;
    for (int32 i = 0; i < digitCount; ++i) {
        // A separator goes in wherever a multiple of three digits is left. For 1234567 there are 7
        // digits, so it comes before i = 1 (6 left) and i = 4 (3 left); i = 0 is excluded so that
        // 123456 does not start with one.
        if (i > 0 && (digitCount - i) % 3 == 0)
            formatted.push_back(host::PlatformCharToUTF16(static_cast<char>(separator)));
        formatted.push_back(digits[1 + signLength + i]);
    }
    if (signLength)
        formatted.insert(formatted.begin(), u'-');
    text = PMString(formatted, PMString::kNoTranslate);
}

int32 TLWReplaceAll(PMString& text, const PMString& find, const PMString& replacement) {
    // An empty text to find would be found everywhere, for ever.
    if (find.empty())
        return -1;
    int32 position = text.IndexOfString(find);
    while (position >= 0) {
        text.Replace(position, find.CharCount(), replacement);
        // Going on behind the inserted text keeps the loop finite when the replacement contains
        // the text to find, as when "a" becomes "aa".
        position = text.IndexOfString(find, position + replacement.CharCount());
    }
    return -1;
}

void TLWJoinPMStrings(PMString& text, std::vector<PMString> items, const char* separator) {
    text.Clear();
    const PMString between(separator, PMString::kNoTranslate);
    for (const PMString& item : items) {
        // Tests the result and not the item's index: empty items at the front add no separator,
        // but later ones do. With ",", the items "", "a", "", "b" give "a,,b".
        if (!text.empty())
            text.Append(between);
        text.Append(item);
    }
}

int32 TLWTrimPMString(PMString& text, int32 mode) {
    const int32 before = text.CharCount();
    if (before == 0)
        return 0;
    switch (mode) {
    case kTLWTrimLeading:
    case kTLWTrimTrailing:
    case kTLWTrimBoth: {
        int32 start = 0;
        int32 end = before;
        if (mode != kTLWTrimTrailing)
            while (start < end && IsLineSpace(text[start]))
                ++start;
        // Stopping at start keeps the two ends from crossing when the text is nothing but line
        // space; the removals below then take each character once.
        if (mode != kTLWTrimLeading)
            while (end > start && IsLineSpace(text[end - 1]))
                --end;
        // The tail goes first, because removing the front would shift the position that end stands
        // for.
        text.Remove(end, before - end);
        text.Remove(0, start);
        break;
    }
    case kTLWTrimAllControl: {
        std::u16string kept;
        for (UTF16TextChar c : text.GetUTF16())
            if (c > 32)
                kept.push_back(c);
        // The text is rebuilt as a new string, so the old translatable flag has to be carried over
        // by hand.
        const bool16 translatable = text.IsTranslatable();
        text = PMString(kept);
        text.SetTranslatable(translatable);
        break;
    }
    default:
        break;
    }
    return before - text.CharCount();
}

// UTF-16 text that is never a string key: file-system names and script texts.
#pragma once

#include "PMTypes.h"

#include <string>
#include <utility>

// Keeps text as UTF-16 units in one string, with UTF-8 conversions in and out; the forward
// declaration suffices, as PMString appears only by reference.
class PMString;

class WideString {
public:
    WideString() = default;
    explicit WideString(std::u16string utf16) : fText(std::move(utf16)) {}
    // The translatable flag has no place here: a PMString made back from this text is translatable
    // unless told kNoTranslate.
    explicit WideString(const PMString& text);
    static WideString FromUTF8(const std::string& utf8);

    std::string GetUTF8String() const;
    const std::u16string& GetUTF16() const { return fText; }

    // Counts units: a character beyond U+FFFF is a surrogate pair and counts 2.
    int32 CharCount() const { return static_cast<int32>(fText.size()); }
    bool empty() const { return fText.empty(); }
    void Clear() { fText.clear(); }

    void Append(const WideString& text) { fText += text.fText; }
    void Append(UTF16TextChar character) { fText.push_back(character); }

    // Ordinal by UTF-16 unit; -1, 0 or 1.
    int32 Compare(const WideString& other, bool16 caseSensitive = kTrue) const;

    friend bool operator==(const WideString& a, const WideString& b) { return a.fText == b.fText; }
    friend bool operator!=(const WideString& a, const WideString& b) { return a.fText != b.fText; }
    // By unit value, so U+10000 (0xD800 0xDC00) sorts before U+FFFD.
    friend bool operator<(const WideString& a, const WideString& b) { return a.fText < b.fText; }

private:
    std::u16string fText;
};

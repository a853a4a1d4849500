// The host's string: UTF-16 text and a flag saying whether it is a string key still to be translated.
#pragma once

#include "PMTypes.h"

#include <string>

class WideString;

class PMString {
public:
    enum Translatability { kTranslatable, kNoTranslate };
    // As a count: everything from the position on. As a search start: the end of the string.
    static constexpr int32 kToEnd = 0x7FFFFFFF;

    // Number conversion errors (0 means the text was a number in range).
    static constexpr int32 kNotANumber = 1;
    static constexpr int32 kNumberOutOfRange = 2;

    // Every string starts translatable, as keys are written in plug-in code; texts that are data
    // say so with kNoTranslate or SetTranslatable(kFalse).
    PMString() = default;
    // Windows-1252; null gives the empty string.
    PMString(const char* platform, Translatability translatability = kTranslatable);
    explicit PMString(std::u16string utf16, Translatability translatability = kTranslatable);
    explicit PMString(const WideString& text, Translatability translatability = kTranslatable);
    static PMString FromUTF8(const std::string& utf8, Translatability translatability = kTranslatable);

    std::string GetPlatformString() const;
    std::string GetUTF8String() const;
    const std::u16string& GetUTF16() const { return fText; }

    bool16 IsTranslatable() const { return fTranslatable; }
    void SetTranslatable(bool16 translatable) { fTranslatable = translatable ? kTrue : kFalse; }
    // Replaces a translatable string by its string-table text (a key no table has stays as it is) and
    // marks it not translatable, so a text is never taken for a key a second time.
    void Translate();

    int32 CharCount() const { return static_cast<int32>(fText.size()); }
    bool empty() const { return fText.empty(); }
    // Keeps the translatable flag.
    void Clear() { fText.clear(); }
    // The UTF-16 unit at `index`; 0 outside the string.
    UTF16TextChar operator[](int32 index) const;

    // Ordinal by UTF-16 unit; -1, 0 or 1. The translatable flag plays no part.
    int32 Compare(const PMString& other, bool16 caseSensitive = kTrue) const;
    bool16 IsEqual(const PMString& other, bool16 caseSensitive = kTrue) const;

    // The first occurrence at or after `start` (negative counts as 0), or -1.
    int32 IndexOfString(const PMString& text, int32 start = 0) const;
    int32 IndexOfCharacter(UTF16TextChar character, int32 start = 0) const;
    // The last occurrence that begins at or before `start`, or -1.
    int32 LastIndexOfString(const PMString& text, int32 start = kToEnd) const;
    int32 LastIndexOfCharacter(UTF16TextChar character, int32 start = kToEnd) const;

    // Positions are clamped to the string and counts to what follows the position.
    void Insert(int32 position, const PMString& text);
    void Insert(int32 position, UTF16TextChar character);
    void Remove(int32 position, int32 count);
    void Replace(int32 position, int32 count, const PMString& text);
    // Keeps the translatable flag of this string.
    PMString Substring(int32 position, int32 count = kToEnd) const;

    void Append(const PMString& text) { fText += text.fText; }
    void Append(const char* platform);
    void Append(UTF16TextChar character) { fText.push_back(character); }
    PMString& operator+=(const PMString& text) {
        Append(text);
        return *this;
    }

    void ToUpper();
    void ToLower();

    // The whole text, less surrounding ASCII white space, must be a number: [+-]digits for GetAsNumber,
    // a decimal with optional fraction and exponent for GetAsDouble. Otherwise the result is 0 and
    // `*error` says why.
    int32 GetAsNumber(int32* error = nullptr) const;
    double GetAsDouble(int32* error = nullptr) const;
    void AppendNumber(int32 value);
    // Fixed notation with `decimals` digits after the point (none when 0 or less).
    void AppendNumber(double value, int32 decimals);
    // A double without a number of decimals would otherwise be cut to int32 silently.
    void AppendNumber(double value) = delete;

    friend bool operator==(const PMString& a, const PMString& b) { return a.fText == b.fText; }
    friend bool operator!=(const PMString& a, const PMString& b) { return a.fText != b.fText; }
    friend bool operator<(const PMString& a, const PMString& b) { return a.fText < b.fText; }
    friend bool operator<=(const PMString& a, const PMString& b) { return a.fText <= b.fText; }
    friend bool operator>(const PMString& a, const PMString& b) { return a.fText > b.fText; }
    friend bool operator>=(const PMString& a, const PMString& b) { return a.fText >= b.fText; }

private:
    std::u16string fText;
    bool16 fTranslatable = kTrue;
};

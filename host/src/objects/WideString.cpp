/*
 * Keeps text as UTF-16 and leaves conversion and comparison to the TextEncoding functions, so
 * ill-formed UTF-8 is replaced, not refused.
 */
#include "WideString.h"

#include "PMString.h"
#include "TextEncoding.h"

WideString::WideString(const PMString& text) : fText(text.GetUTF16()) {}

WideString WideString::FromUTF8(const std::string& utf8) {
    return WideString(host::UTF8ToUTF16(utf8));
}

std::string WideString::GetUTF8String() const {
    return host::UTF16ToUTF8(fText);
}

int32 WideString::Compare(const WideString& other, bool16 caseSensitive) const {
    return host::CompareUTF16(fText, other.fText, caseSensitive != kFalse);
}

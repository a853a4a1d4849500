#include "merge/LinkValueText.h"

#include "TextEncoding.h"

#include <string>

PMString ValueBytesToText(const char* value, int32 length, bool utf8) {
    if (!value || length <= 0)
        return PMString("", PMString::kNoTranslate);
    const std::string bytes(value, static_cast<size_t>(length));
    if (utf8)
        return PMString::FromUTF8(bytes, PMString::kNoTranslate);
    // Decoded from the counted bytes, not a C string, so that no byte, a zero byte included, ends it early.
    return PMString(host::PlatformToUTF16(bytes), PMString::kNoTranslate);
}

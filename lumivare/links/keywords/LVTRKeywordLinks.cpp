/*
 * Tests whether a Pascal keyword begins with a translated text, comparing lengths first so memcmp
 * stays within the keyword.
 */
#include "links/keywords/LVTRKeywordLinks.h"

#include "portability/TLWStringUtils.h"

#include <cstring>

bool KeywordMatches(ConstStringPtr keyword, const char* key) {
    if (!keyword || !key)
        return false;
    Str255 text = {0};
    TLWGetTranslatedPString(key, text);
    return text[0] != 0 && keyword[0] >= text[0] && std::memcmp(keyword + 1, text + 1, text[0]) == 0;
}

/*
 * Joins a range text's lines in place, so the caller's string stays changed even when the length
 * check fails.
 */
#include "data/access/RangeImport.h"

#include "portability/TLWStringUtils.h"

bool PrepareImportedRangeText(PMString& text) {
    TLWReplaceAll(text, PMString("\n", PMString::kNoTranslate), PMString("", PMString::kNoTranslate));
    TLWReplaceAll(text, PMString("\r", PMString::kNoTranslate), PMString("", PMString::kNoTranslate));
    return text.CharCount() <= kRangeImportLimit;
}

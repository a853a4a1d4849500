/*
 * Takes the display and value texts of a tag identity from a link blob, and tells whether the
 * identity still holds its defaults.
 */
#include "links/LVTRLinkTexts.h"

#include "links/LVTRLinkRecord.h"
#include "links/LVTRLinkTagCodec.h"
#include "portability/TLWStringUtils.h"

namespace {
PMString Untranslated(const char* text) {
    return PMString(text, PMString::kNoTranslate);
}
} // namespace

bool SetLinkTexts(tagDataRec* record, const void* blob, const PMString& value) {
    if (!record || !blob)
        return false;
    // Zeroed, so auxKeys is null and the decoder passes over any aux keys instead of filling a
    // handle nobody here frees.
    dbLinkRec link{};
    // The codec reads the blob in place and checks it; the caller keeps it.
    if (DecodeLinkTag(static_cast<Ptr>(const_cast<void*>(blob)), 0, &link, 0) != 0)
        return false;
    PMString field;
    TLWPlatformPStringToPMString(field, link.extractionRecord, 0);
    field.SetTranslatable(kFalse);
    record->highlight = field;
    record->spare = value;
    return true;
}

bool HasDefaultLinkTexts(const tagDataRec& record) {
    return record.highlight.IsEqual(Untranslated("Highlight")) && record.spare.IsEqual(Untranslated("Spare"));
}

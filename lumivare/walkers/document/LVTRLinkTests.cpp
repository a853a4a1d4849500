/*
 * Answers yes-or-no questions about page items and link records. The item tests for control boxes,
 * pass-through images and variables look for a slug record through ReadItemMark, while frame
 * tagger and rule tags are asked of their own modules. Keyword links are recognized by a record's
 * data function or by comparing its name with a table of translated names.
 */
#include "walkers/document/LVTRLinkTests.h"

#include "data/definitions/RecordDefinition.h"
#include "foundation/clients/LVTRCompanionClients.h"
#include "foundation/clients/LVTRRulesClient.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "portability/TLWByteOrder.h"
#include "portability/TLWMemory.h"
#include "portability/TLWStringUtils.h"
#include "slugs/LVTRSlugStore.h"

#include <cstring>

namespace {

// 1 when the item carries the record; with `data`, a copy that the caller frees.
int16 ReadItemMark(const UIDRef& item, uint32 type, Ptr* data, uint32* size) {
    Ptr copy = nullptr;
    uint32 length = 0;
    const int16 found =
        ReadSlugRecord(item, kSlugOnPageItem, type, data ? &copy : nullptr, &length, gOperatingMode);
    if (data)
        *data = copy;
    if (size)
        *size = length;
    return found ? 1 : 0;
}

int16 HasItemMark(const UIDRef& item, uint32 type) {
    return ReadItemMark(item, type, nullptr, nullptr);
}

// Tested in this order; the first that matches ends the test.
constexpr const char* kKeywordLinkKeys[] = {
    "0x1B9D00kLVTRKeywordLinksDateKeywordStringKey",
    "0x1B9D00kLVTRKeywordLinksDateLongKeywordStringKey",
    "0x1B9D00kLVTRKeywordLinksTimeKeywordStringKey",
    "0x1B9D00kLVTRKeywordLinksCurDocNameKeywordStringKey",
    "0x1B9D00kLVTRKeywordLinksPageNumKeywordStringKey",
    "0x1B9D00kLVTRKeywordLinksPageNameKeywordStringKey",
    "0x1B9D00kLVTRKeywordLinksRecordNumKeywordStringKey",
    "0x1B9D00kLVTRKeywordLinksConsecutiveNumberKeywordStringKey",
    "0x1B9D00kLVTRKeywordLinksPageSetPageNumberKeywordStringKey",
    "0x1B9D00kLVTRKeywordLinksPageSetPageCountKeywordStringKey",
    "0x1B9D00kLVTRKeywordLinksJobCountKeywordStringKey",
    "0x1B9D00kLVTRKeywordLinksDayKeywordStringKey",
    "0x1B9D00kLVTRKeywordLinksMonthKeywordStringKey",
    "0x1B9D00kLVTRKeywordLinksMonthNameKeywordStringKey",
    "0x1B9D00kLVTRKeywordLinksTimeStartKeywordStringKey",
};
// Adding or removing a key means changing this number too, or the build stops.
static_assert(sizeof(kKeywordLinkKeys) / sizeof(kKeywordLinkKeys[0]) == 15, "fifteen keyword links");

} // namespace

// With a null `kind` this only tests for the record.
int16 GetControlBoxKind(const UIDRef& item, int32* kind) {
    if (!kind)
        return HasItemMark(item, kSlugControlBox);
    Ptr data = nullptr;
    uint32 size = 0;
    const int16 found = ReadItemMark(item, kSlugControlBox, &data, &size);
    // A record shorter than four bytes still counts as found but leaves `*kind` untouched, so
    // callers should set a default first.
    if (found && data && size >= sizeof(int32))
        std::memcpy(kind, data, sizeof(int32));
    // Freed whatever `found` says, since the copy belongs to this function.
    if (data)
        TLWDisposePtr(data);
    return found;
}

int16 IsFrameTaggerFrame(const UIDRef& item) {
    // Starts at 0 so that the item counts as untagged unless the module writes an answer.
    int16 answer = 0;
    FrameTaggerIsTagged(item, &answer);
    return answer;
}

int16 IsImagePassThrough(const UIDRef& item) {
    if (!item.IsValid())
        return 0;
    return HasItemMark(item, kSlugPassThroughImage);
}

int16 IsMarkedAsVariable(const UIDRef& item) {
    return HasItemMark(item, kSlugVariableItem);
}

int16 IsKeywordLink(const ExtractionRecord* record) {
    if (!record)
        return 0;
    // A text link with a data function is a keyword link whatever its name; only other records are
    // compared by name.
    if (record->type == 0 && record->dataFunction[0] != 0)
        return 1;
    PMString name;
    TLWPlatformPStringToPMString(name, record->name, 0);
    return IsKeywordLinkName(name);
}

int16 IsKeywordLinkName(const PMString& name) {
    for (const char* key : kKeywordLinkKeys) {
        // Translate changes the string in place, so each key gets a fresh PMString. The names that
        // match therefore depend on the current language.
        PMString text(key);
        text.Translate();
        if (text == name)
            return 1;
    }
    return 0;
}

int16 HasActiveRuleTag(const UIDRef& item) {
    objectRuleSlugRec record{};
    // Here 0 means the tag was read; any other result counts as no active rule.
    if (RulesGetItemRuleTag(item, &record, nullptr) != 0)
        return 0;
    return record.status == 0 ? 1 : 0;
}

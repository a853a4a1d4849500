/*
 * Produces the text that links and field placeholders stand for, and rewrites link keys and names
 * by the change-keys preferences. FetchForRequest resolves names to records and gets the raw
 * value, FormatLinkValue evaluates keywords and adds prefix and suffix, and GetLinkValueForRecord
 * runs both on the current definition's data source and then applies the link's rule.
 * CollectRecordLinkValues and ExpandFieldPlaceholders build temporary links and send them down
 * that same path. Values travel as TLW pointer blocks owned by the caller, and a step that
 * replaces a block frees the earlier one. The global merge preferences steer several of these
 * steps.
 */
#include "links/keywords/FieldValues.h"

#include <algorithm>
#include <cstring>

#include "data/access/LVTRCurrentDefinition.h"
#include "data/access/LVTRRuleDrivers.h"
#include "data/access/MergeState.h"
#include "data/access/RecordRanges.h"
#include "data/definitions/DefinitionStore.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/clients/LVTRRulesClient.h"
#include "foundation/commands/LVTRPageInfo.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "foundation/text/LVTRTextHelpers.h"
#include "links/keywords/LVTRKeywordLinks.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWStringUtils.h"

#include "portability/TLWMemory.h"
#include <cerrno>
#include <cstdlib>

namespace {

// The wildcard is the one-byte string "*". A longer pattern such as "A*" is compared literally.
bool IsAnyPattern(ConstStringPtr pattern) {
    return pattern[0] == 1 && pattern[1] == '*';
}

// The destination needs capacity + 1 bytes. A longer source is cut: 40 bytes at capacity 31 leave
// the first 31, with a length byte of 31. The memmove allows the two to overlap.
void CopyPString(ConstStringPtr source, StringPtr destination, int32 capacity) {
    const int32 length = source[0] < capacity ? source[0] : capacity;
    std::memmove(destination + 1, source + 1, static_cast<size_t>(length));
    destination[0] = static_cast<uint8>(length);
}

// The byte length of the string list in the block: a string whose length runs past the end ends the list.
int32 NextListString(const uint8* bytes, int32 size, int32 offset) {
    // Answers the offset just past the string that starts at `offset`, or -1 when no whole string
    // starts there. A length byte of 5 at offset 0 needs a size of at least 6 and gives 6. An
    // empty string takes one byte and counts as an entry.
    if (offset >= size || offset + 1 + bytes[offset] > size)
        return -1;
    return offset + 1 + bytes[offset];
}

// The text as a Pascal string, cut at `capacity` bytes.
void SetPStringText(StringPtr destination, const std::string& text, int32 capacity) {
    const size_t length = std::min<size_t>(text.size(), static_cast<size_t>(capacity));
    std::memcpy(destination + 1, text.data(), length);
    // One byte holds the length, so `capacity` must not exceed 255.
    destination[0] = static_cast<uint8>(length);
}

// Passed to MapRecordThroughIndex with each position, and also the lowest position that a "--"
// placeholder can reach.
int32 HeaderBase() {
    return gMergePrefs.headerOption ? 1 : 0;
}

// What a fetch asks besides the request: the names come from the link, or only the extraction record
// name for a bare fetch.
struct FetchNames {
    ConstStringPtr extractionRecord;
    ConstStringPtr searchCriteria; // may be null
    ConstStringPtr styleRecord;    // may be null
};

// Looks up the records the names give (the caches first), then fetches: the bad-tag text for a name
// that does not exist, the stack-padding text for a blank slot, else the data engine's answer.
OSErr FetchForRequest(const RecordDefinition* definition, OpenSource* source, FetchRequest* request,
                      const FetchNames& names, uint8 utf8, Ptr* value, int32* length, int16* fetchStatus,
                      ExtractionRecord** extractionRecord, StyleRecord** styleRecord, OSErr status) {
    // A record handed in is used as it is, without comparing it with the name, so a caller that
    // keeps these pointers from one fetch to the next must clear them when the name changes.
    ExtractionRecord* extraction = extractionRecord ? *extractionRecord : nullptr;
    StyleRecord* style = styleRecord ? *styleRecord : nullptr;
    SearchCriteria* criteria = nullptr;
    if (!extraction && names.extractionRecord && names.extractionRecord[0])
        status = FindExtractionRecordByName(definition, names.extractionRecord, &extraction, status);
    if (names.searchCriteria && names.searchCriteria[0])
        status = FindSearchCriteriaByName(definition, names.searchCriteria, &criteria,
                                          &request->criteriaNamed, status);
    if (!style && names.styleRecord && names.styleRecord[0])
        status = FindStyleRecordByName(definition, names.styleRecord, &style, status);
    // A failed lookup returns before the fetch status, the value or the caller's record pointers
    // are written.
    if (status != noErr)
        return status;
    request->extractionRecord = extraction;
    request->searchCriteria = criteria;
    // An empty or null name asks for nothing and so cannot be missing. A link with no style name
    // still fetches, while one whose style name has no record gets the bad-tag text.
    auto missing = [](ConstStringPtr name, const void* record) { return name && name[0] && !record; };
    *fetchStatus = kFetchFound;
    if (missing(names.extractionRecord, extraction) || missing(names.searchCriteria, criteria) ||
        missing(names.styleRecord, style)) {
        *fetchStatus = kFetchBadTag;
        // On entry *value must be null or a live block, since whatever it points to is freed here
        // to make way for the substitute text.
        if (*value)
            TLWDisposePtr(*value);
        *value = nullptr;
        *length = 0;
        status = CopySubstituteText(request->substituteBlock, kSubstituteBadTag, utf8, value, length, status);
    } else if (request->recordNumber == kBlankRecordSlot) {
        // Names are judged before the slot, so an unknown name gives the bad-tag text even on a
        // blank slot. The padding text itself goes out with the status still kFetchFound.
        status = CopySubstituteText(request->substituteBlock, kSubstituteStackPadding, utf8, value, length,
                                    status);
    } else {
        status = FetchRecordFields(source, request, utf8, value, length, fetchStatus, status);
    }
    if (extractionRecord)
        *extractionRecord = extraction;
    if (styleRecord)
        *styleRecord = style;
    return status;
}

} // namespace

// Edits the Pascal string in place. `value` needs room for 256 bytes, because prepending and
// appending can fill it up to the full length of 255.
void ApplyValueModification(int16 type, ConstStringPtr operand, StringPtr value) {
    if (!operand || !value)
        return;
    const int32 valueLength = value[0];
    const int32 operandLength = operand[0];
    switch (type) {
    case kModifyPrepend: {
        // The operand goes in whole and the value loses its end: 10 bytes before a value of 250
        // keep 245 of it, 255 in all. The value has to move up first, or the operand would
        // overwrite its beginning.
        const int32 kept = std::min<int32>(valueLength, 255 - operandLength);
        std::memmove(value + 1 + operandLength, value + 1, static_cast<size_t>(kept));
        std::memcpy(value + 1, operand + 1, static_cast<size_t>(operandLength));
        value[0] = static_cast<uint8>(operandLength + kept);
        break;
    }
    case kModifyRemoveLeading:
        // The bytes must match exactly, case included, and one occurrence goes: removing "a" from
        // "aab" leaves "ab". An operand longer than the value changes nothing.
        if (operandLength <= valueLength && std::memcmp(value + 1, operand + 1, operandLength) == 0) {
            std::memmove(value + 1, value + 1 + operandLength,
                         static_cast<size_t>(valueLength - operandLength));
            value[0] = static_cast<uint8>(valueLength - operandLength);
        }
        break;
    case kModifyAppend: {
        // Here the value stays whole and the operand is cut: a value of 250 bytes takes 5 bytes of
        // a 10-byte operand.
        const int32 added = std::min<int32>(operandLength, 255 - valueLength);
        std::memcpy(value + 1 + valueLength, operand + 1, static_cast<size_t>(added));
        value[0] = static_cast<uint8>(valueLength + added);
        break;
    }
    case kModifyRemoveTrailing:
        // Compares the last operandLength bytes. Shortening the length byte is enough to drop
        // them.
        if (operandLength <= valueLength &&
            std::memcmp(value + 1 + valueLength - operandLength, operand + 1, operandLength) == 0)
            value[0] = static_cast<uint8>(valueLength - operandLength);
        break;
    case kModifyRemoveBytes: {
        // The operand is a set of bytes, not a sequence: removing "an" from "banana" leaves "b".
        // `kept` never runs ahead of `i`, so no byte is overwritten before it is read.
        int32 kept = 0;
        for (int32 i = 1; i <= valueLength; ++i)
            if (!std::memchr(operand + 1, value[i], static_cast<size_t>(operandLength)))
                value[++kept] = value[i];
        value[0] = static_cast<uint8>(kept);
        break;
    }
    case kModifyLowerCase:
        // Covers A to Z alone; accented letters and other bytes above ASCII stay as they are, as
        // they do in the upper-case branch.
        for (int32 i = 1; i <= valueLength; ++i)
            if (value[i] >= 'A' && value[i] <= 'Z')
                value[i] = static_cast<uint8>(value[i] + ('a' - 'A'));
        break;
    case kModifyUpperCase:
        for (int32 i = 1; i <= valueLength; ++i)
            if (value[i] >= 'a' && value[i] <= 'z')
                value[i] = static_cast<uint8>(value[i] - ('a' - 'A'));
        break;
    default:
        // Every other type replaces the whole value with the operand, length byte included.
        std::memmove(value, operand, static_cast<size_t>(operandLength + 1));
        break;
    }
}

// Builds a new list from the strings before the index, the new string and the strings after it. In
// the list "a", "bc", replacing index 1 by "xyz" keeps 2 bytes, adds 4 and has no tail, 6 in all.
// An index past the end appends: index 5 on that list puts the string third and answers 2, the
// place it took.
int32 ReplacePStringInList(Handle* handle, int32 index, ConstStringPtr newString) {
    if (!handle || !*handle || !newString || index < 0)
        return -1;
    const uint8* bytes = reinterpret_cast<const uint8*>(**handle);
    const int32 size = bytes ? static_cast<int32>(TLWGetHandleSize(*handle)) : 0;
    // The strings before the index-th, then the one replaced.
    int32 reached = 0;
    int32 before = 0;
    while (reached < index) {
        const int32 next = NextListString(bytes, size, before);
        if (next < 0)
            break;
        before = next;
        ++reached;
    }
    int32 after = NextListString(bytes, size, before);
    // With no string to replace, the gap between `before` and `after` closes, so that nothing is
    // dropped and the new string goes in at `before`.
    if (reached < index || after < 0)
        after = before;
    int32 tailEnd = after;
    // The tail ends after the last whole string, so bytes of a truncated entry at the end of the
    // block are not carried over.
    for (int32 next = NextListString(bytes, size, tailEnd); next >= 0;
         next = NextListString(bytes, size, tailEnd))
        tailEnd = next;
    const int32 newSize = before + 1 + newString[0] + (tailEnd - after);
    Handle replaced = TLWNewHandle(static_cast<uint32>(newSize));
    if (!replaced || !*replaced)
        return 0;
    uint8* out = reinterpret_cast<uint8*>(*replaced);
    std::memcpy(out, bytes, static_cast<size_t>(before));
    std::memcpy(out + before, newString, static_cast<size_t>(newString[0] + 1));
    std::memcpy(out + before + 1 + newString[0], bytes + after, static_cast<size_t>(tailEnd - after));
    // The old handle can go only now, since `bytes` points into it and both copies read from
    // there.
    TLWDisposeHandle(*handle);
    *handle = replaced;
    return reached;
}

// Applies the change-keys preferences to the link in place. The main key, the auxiliary keys and
// the three record names each have their own switch, and one being off does not hold back the
// others.
void ApplyChangeKeysToLink(dbLinkRec* link) {
    if (!link)
        return;
    const ChangeKeysOptions& options = gMergePrefs.changeKeys;
    const uint8 exact = options.caseSensitive;
    auto matches = [exact](ConstStringPtr pattern, ConstStringPtr text) {
        return IsAnyPattern(pattern) || ComparePStringsCaseOption(pattern, text, exact) == 0;
    };
    // An operand equal to the pattern counts as no change, whatever the modification: with "A1" as
    // both, even an append leaves the key alone.
    if (options.modifyKey && ComparePStringsCaseOption(options.keyOperand, options.keyPattern, exact) != 0 &&
        matches(options.keyPattern, link->key)) {
        // The modification runs on a 255-byte copy because it can outgrow the link's key field;
        // the result is cut to kLinkKeyMaxLength on the way back.
        Str255 key;
        CopyPString(link->key, key, 255);
        ApplyValueModification(options.keyModification, options.keyOperand, key);
        CopyPString(key, link->key, kLinkKeyMaxLength);
    }
    if (options.modifyAuxKeys && link->auxKeys && *link->auxKeys &&
        ComparePStringsCaseOption(options.auxKeyOperand, options.auxKeyPattern, exact) != 0) {
        for (int32 index = 0, offset = 0;; ++index) {
            // Read again in each pass, because ReplacePStringInList puts a new handle into
            // link->auxKeys and frees the one these bytes came from.
            const uint8* bytes = reinterpret_cast<const uint8*>(*link->auxKeys);
            const int32 size = static_cast<int32>(TLWGetHandleSize(link->auxKeys));
            const int32 next = NextListString(bytes, size, offset);
            if (next < 0)
                break;
            if (matches(options.auxKeyPattern, bytes + offset)) {
                Str255 auxKey;
                CopyPString(bytes + offset, auxKey, 255);
                ApplyValueModification(options.auxKeyModification, options.auxKeyOperand, auxKey);
                if (ReplacePStringInList(&link->auxKeys, index, auxKey) != index)
                    break;
                // Steps over the string as it now stands; `next` was measured on the old list.
                // When "ab" at offset 0 becomes "X-ab", the following string starts at 5, not at
                // 3.
                offset += 1 + auxKey[0];
            } else {
                offset = next;
            }
        }
    }
    // Names are replaced whole instead of being modified, and they are compared with case option 0
    // whatever `caseSensitive` says. A "*" pattern renames whatever name the link has.
    auto rename = [](uint8 enabled, ConstStringPtr from, ConstStringPtr to, StringPtr name) {
        if (enabled && PStringsDiffer(from, to) &&
            (IsAnyPattern(from) || ComparePStringsCaseOption(from, name, 0) == 0))
            CopyPString(to, name, kLinkNameMaxLength);
    };
    rename(options.renameExtractionRecord, options.extractionRecordFrom, options.extractionRecordTo,
           link->extractionRecord);
    rename(options.renameStyleRecord, options.styleRecordFrom, options.styleRecordTo, link->styleRecord);
    rename(options.renameSearchCriteria, options.searchCriteriaFrom, options.searchCriteriaTo,
           link->searchCriteria);
}

// Takes the block in *value and hands back a new one made of prefix, value and suffix. With an
// error status or a null value it returns at once and leaves its outputs alone, *textKindOut
// included.
OSErr FormatLinkValue(const ExtractionRecord* extractionRecord, const StyleRecord* styleRecord,
                      int16 textKind, int16* fetchStatus, Ptr* value, int32* length, const UIDRef& pageItem,
                      const UIDRef& secondItem, int16* textKindOut, int32 position, OSErr status) {
    if (status != noErr || !value || !length || !*value)
        return status;
    if (textKindOut)
        *textKindOut = 0;
    // A keyword link turns a no-data status into found, which decides the prefix and suffix here and
    // what the caller does with the value.
    int16 keywordStatus = fetchStatus ? *fetchStatus : kFetchFound;
    if (extractionRecord) {
        status = EvaluateKeywordLink(extractionRecord, value, length, pageItem, secondItem, position,
                                     &keywordStatus);
        if (fetchStatus)
            *fetchStatus = keywordStatus;
        if (status != noErr)
            return status;
    }
    Ptr prefix = nullptr;
    Ptr suffix = nullptr;
    int32 prefixLength = 0;
    int32 suffixLength = 0;
    // Text standing in for a missing value gets no prefix or suffix, so a currency sign does not
    // end up before a no-data text. With a style record present, the preference must allow them as
    // well. A null fetchStatus also leaves them out.
    if (extractionRecord && fetchStatus && *fetchStatus == kFetchFound &&
        (!styleRecord || gMergePrefs.prefixSuffixWithPriceStyles)) {
        // Platform bytes as they stand for platform text; UTF-8 for every other kind.
        const uint8 utf8 = textKind != 0;
        if (extractionRecord->prefix.on)
            status =
                CopyPStringToNewBuffer(extractionRecord->prefix.text, utf8, &prefix, &prefixLength, status);
        if (extractionRecord->suffix.on)
            status =
                CopyPStringToNewBuffer(extractionRecord->suffix.text, utf8, &suffix, &suffixLength, status);
    }
    // Keyword evaluation may have left no block, in which case the length is not used.
    const int32 valueLength = *value ? *length : 0;
    const int32 total = prefixLength + valueLength + suffixLength;
    // A prefix "$", the value "12" and a suffix " ea" make 1 + 2 + 3 = 6 bytes. An empty result
    // still asks for one byte, so that a null pointer can only mean failure. An error from copying
    // the prefix or suffix also leaves this pointer null.
    Ptr formatted = status == noErr ? TLWNewPtr(static_cast<uint32>(total > 0 ? total : 1)) : nullptr;
    if (formatted) {
        if (prefixLength)
            std::memcpy(formatted, prefix, static_cast<size_t>(prefixLength));
        if (valueLength)
            std::memcpy(formatted + prefixLength, *value, static_cast<size_t>(valueLength));
        if (suffixLength)
            std::memcpy(formatted + prefixLength + valueLength, suffix, static_cast<size_t>(suffixLength));
    }
    if (prefix)
        TLWDisposePtr(prefix);
    if (suffix)
        TLWDisposePtr(suffix);
    if (*value)
        TLWDisposePtr(*value);
    // The old value is already freed, so the caller must be left with null and zero. An error from
    // the prefix or suffix copy comes back as kFormatValueMemErr too.
    if (!formatted) {
        *value = nullptr;
        *length = 0;
        return kFormatValueMemErr;
    }
    *value = formatted;
    *length = total;
    if (textKindOut && extractionRecord)
        *textKindOut = extractionRecord->importFilter;
    return noErr;
}

namespace {
// What every fetch for a link asks: the definition's and the link's names, its match values and key.
FetchRequest RequestForLink(const RecordDefinition* definition, const dbLinkRec* link) {
    // The names and the key are set as pointers, not copies, so the link and the definition must
    // outlive the request. Fields not set here start at zero; the record number is left to the
    // caller.
    FetchRequest request{};
    request.definitionName = definition->fixed.name;
    request.extractionRecordName = link->extractionRecord;
    request.searchCriteriaName = link->searchCriteria;
    request.styleRecordName = link->styleRecord;
    request.matchValues[0] = link->match1;
    request.matchValues[1] = link->match2;
    request.matchValues[2] = link->match3;
    request.key = link->key;
    return request;
}
} // namespace

// Hands back the value unformatted, together with the extraction and style records that
// FormatLinkValue takes. The caller's record pointers are read on entry as well as written, so
// they must be null or hold the records for this link's names.
OSErr FetchLinkValue(const RecordDefinition* definition, OpenSource* source, const dbLinkRec* link,
                     int16 textKind, int16 substituteBlock, Handle* auxKeys, Ptr* value, int32* length,
                     int16* fetchStatus, uint8* replaceable, ExtractionRecord** extractionRecord,
                     StyleRecord** styleRecord, int32* recordNumber, const UIDRef& pageItem, OSErr status) {
    if (status != noErr || !value || !length || !fetchStatus || !definition || !link)
        return status;
    FetchRequest request = RequestForLink(definition, link);
    Str255 documentName = {0};
    Str255 pageName = {0};
    Str255 pageNumber = {0};
    // Without a valid page item, the request keeps null for the document name, page name and page
    // number.
    if (pageItem.IsValid()) {
        UIDRef item = pageItem;
        int32 pageIndex = -1;
        int32 spreadIndex = -1;
        bool16 isMaster = kFalse;
        GetPageItemPageInfo(&item, &pageIndex, &spreadIndex, pageName, documentName, 1, 0, 1, &isMaster);
        // Page indexes count from zero, so index 0 becomes "1". An index that was not filled in
        // stays -1 and gives "0".
        TLWNumToString(pageIndex + 1, pageNumber);
        request.documentName = documentName;
        request.pageName = pageName;
        request.pageNumber = pageNumber;
    }
    request.auxKeys = auxKeys;
    const int32 position = recordNumber ? *recordNumber : 0;
    request.recordNumber = MapRecordThroughIndex(position, HeaderBase());
    request.substituteBlock = substituteBlock;

    ExtractionRecord* extraction = extractionRecord ? *extractionRecord : nullptr;
    StyleRecord* style = styleRecord ? *styleRecord : nullptr;
    status = FetchForRequest(definition, source, &request,
                             FetchNames{link->extractionRecord, link->searchCriteria, link->styleRecord},
                             textKind != 0, value, length, fetchStatus, &extraction, &style, status);
    // Position -1 leaves the choice of record open, so the number held by the request after the
    // fetch is reported back. Any other position is returned as it was passed in.
    if (recordNumber && position == -1)
        *recordNumber = request.recordNumber;
    // A lock on either the link or its extraction record prevents replacement. A missing
    // extraction record counts as unlocked.
    if (replaceable)
        *replaceable = !link->locked && !(extraction && extraction->locked);
    if (extractionRecord)
        *extractionRecord = extraction;
    if (styleRecord)
        *styleRecord = style;
    return status;
}

// A fetch by name alone, without key, match values, search criteria or style. It keeps no record
// between calls, so the name is looked up each time.
OSErr FetchExtractionRecordValue(const RecordDefinition* definition, OpenSource* source,
                                 ConstStringPtr extractionRecordName, int32 position, int16 textKind,
                                 Ptr* value, int32* length, int16* fetchStatus, OSErr status) {
    if (status != noErr || !value || !length || !fetchStatus || !definition || !extractionRecordName)
        return status;
    FetchRequest request{};
    request.definitionName = definition->fixed.name;
    request.extractionRecordName = extractionRecordName;
    request.recordNumber = MapRecordThroughIndex(position, HeaderBase());
    return FetchForRequest(definition, source, &request, FetchNames{extractionRecordName, nullptr, nullptr},
                           textKind != 0, value, length, fetchStatus, nullptr, nullptr, status);
}

// The steps depend on their order: the definition names the source to open, the open source brings
// the definition up to date, and that definition then serves the fetch, the formatting and the
// rule. The outcome arrives in two places, the returned error and link->status, and a caller has
// to look at both.
OSErr GetLinkValueForRecord(dbLinkRec* link, int32* position, int32* length, Ptr* value, void* resultArea48,
                            int16* textKind, const UIDRef* pageItem, const UIDRef* secondItem) {
    if (!link || !position || !length || !value)
        return noErr;
    link->status = 0;
    RecordDefinition* definition = nullptr;
    OSErr status = FindDefinitionByName(GetCurrentDefinitionName(), &definition, noErr);
    OpenSource* source = nullptr;
    int16 answer = 0;
    int16 dataType = 0;
    Str255 report = {0};
    if (status == noErr && definition)
        status = OpenDataSourceForDefinition(definition, 0, 0, 0, &source, &answer, &dataType, report, status,
                                             nullptr);
    if (status != noErr || !source) {
        // The source's own answer is passed on when there is one or when an error was returned.
        // The -1 marks the case in which no source came back and neither of them says why.
        link->status = answer != 0 || status != noErr ? answer : static_cast<int16>(-1);
        return status;
    }
    // The sync writes `definition` anew, so the name is copied out first instead of being passed
    // as a pointer into the record that may be replaced.
    Str255 definitionName;
    TLWCopyPString(definitionName, definition->fixed.name);
    status = SyncDefinitionWithDataSource(definitionName, source, &definition, status);
    if (status != noErr || !definition)
        return status;

    FetchRequest request = RequestForLink(definition, link);
    request.recordNumber = MapRecordThroughIndex(*position, HeaderBase());
    ExtractionRecord* extraction = nullptr;
    StyleRecord* style = nullptr;
    int16 fetchStatus = kFetchFound;
    status = FetchForRequest(definition, source, &request,
                             FetchNames{link->extractionRecord, link->searchCriteria, link->styleRecord},
                             dataType != 0, value, length, &fetchStatus, &extraction, &style, status);
    if (status != noErr)
        return status;
    if (*position == -1)
        *position = request.recordNumber;
    if (resultArea48)
        std::memset(resultArea48, 0, 48);

    const UIDRef noItem;
    const UIDRef& item = pageItem ? *pageItem : noItem;
    status = FormatLinkValue(extraction, style, dataType, &fetchStatus, value, length, item,
                             secondItem ? *secondItem : noItem, nullptr, *position, status);
    // Rules run on values that were found or had no data. A bad tag or a failed match keeps its
    // substitute text and status.
    if (status == noErr && gMergePrefs.rulesEnabled && link->ruleName[0] &&
        (fetchStatus == kFetchFound || fetchStatus == kFetchNoData)) {
        const bool noData = fetchStatus == kFetchNoData;
        // A no-data value goes to the rules as none, so that a rule can supply one.
        Ptr ruled = noData ? nullptr : *value;
        int32 ruledLength = noData ? 0 : *length;
        int16 flagWord = dataType;
        int16 linkHasText = 1;
        const int16 rules =
            ApplyLinkRules(item, link->ruleName, &ruled, &ruledLength, &flagWord, nullptr, nullptr,
                           *position + 1, kRuleMergePageSlots, link->extractionRecord, link->key,
                           link->searchCriteria, link->styleRecord, &linkHasText);
        // For a no-data value, *value still holds the substitute text, which must stay until a
        // rule has really supplied something else.
        if (!noData) {
            // The rules may have replaced the block, whatever they answer.
            *value = ruled;
            *length = ruled ? ruledLength : 0;
        }
        if (rules == kRulesUndefinedRule) {
            fetchStatus = kFetchBadTag;
        } else if (rules == 0 && noData) {
            // A rule has filled the gap: its text takes the place of the substitute, and the link
            // counts as found.
            if (ruled && ruledLength > 0) {
                if (*value)
                    TLWDisposePtr(*value);
                *value = ruled;
                *length = ruledLength;
                fetchStatus = kFetchFound;
            } else if (ruled) {
                // The rule returned a block without text, so the block is freed and the no-data
                // text stands.
                TLWDisposePtr(ruled);
            }
        } else if (rules == 0) {
            // The reverse case: a rule emptied a value that had been found. It is now treated as
            // no data, with the record's own text when its `nodata` is 3 and the general no-data
            // text otherwise.
            if (*length == 0) {
                if (*value)
                    TLWDisposePtr(*value);
                *value = nullptr;
                fetchStatus = kFetchNoData;
                if (extraction && extraction->nodata == 3)
                    status = CopyPStringToNewBuffer(extraction->nodatastring, dataType != 0, value, length,
                                                    status);
                else
                    status = CopySubstituteText(0, kSubstituteNoData, dataType != 0, value, length, status);
            }
        } else if (noData && ruled) {
            // The rules answered with some other code, so a block they made is dropped and the
            // no-data text stays.
            TLWDisposePtr(ruled);
        }
    }
    link->status = fetchStatus;
    if (textKind)
        *textKind = dataType;
    return status;
}

// Goes through the records from *first up to but not including *end and adds one result per group,
// in record order. Three groups over the positions 2 to 5 give at most 9 results, fewer when a
// link stops the run.
OSErr CollectRecordLinkValues(const std::vector<RecordLinkGroup>& groups, const int32* first,
                              const int32* end, std::vector<RecordLinkValues>* results, int16* stopStatus,
                              OSErr status) {
    if (status != noErr || !first || !end || !results || !stopStatus)
        return status;
    *stopStatus = 0;
    for (int32 position = *first; position < *end && *stopStatus == 0 && status == noErr; ++position) {
        for (const RecordLinkGroup& group : groups) {
            dbLinkRec link{};
            // The position written as text serves as the link's key, as it does in
            // ExpandFieldPlaceholders.
            TLWNumToString(position, link.key);
            std::string text;
            int16 textKind = 0;
            for (const auto& pair : group.pairs) {
                SetPStringText(link.extractionRecord, pair.first, kLinkNameMaxLength);
                SetPStringText(link.ruleName, pair.second, kLinkNameMaxLength);
                // GetLinkValueForRecord can write to the position it is given, so it gets a copy
                // and the loop counter stays untouched.
                int32 recordPosition = position;
                int32 length = 0;
                Ptr value = nullptr;
                status = GetLinkValueForRecord(&link, &recordPosition, &length, &value, nullptr, &textKind,
                                               nullptr, nullptr);
                // Taken and freed before the status is tested, so that a call that fails after
                // producing a block does not leak it.
                if (value) {
                    text.append(value, static_cast<size_t>(length));
                    TLWDisposePtr(value);
                }
                if (status != noErr)
                    break;
                // A no-data value adds its substitute text and the group goes on. Any other status
                // ends the whole run, not just this group.
                if (link.status != kFetchFound && link.status != kFetchNoData) {
                    *stopStatus = link.status;
                    break;
                }
            }
            // Added even when the group broke off, so the last result can hold partial text; the
            // stop status and the returned error tell the caller. The text kind is that of the
            // last link read.
            results->push_back(RecordLinkValues{position, text, textKind});
            if (*stopStatus != 0 || status != noErr)
                break;
        }
    }
    return status;
}

// Answers 0 with *number set, or 1 with *number untouched. Only a whole number from 1 to INT32_MAX
// counts as success.
int16 GetRecordFieldNumber(const RecordDefinition* definition, OpenSource* source, const PMString& linkName,
                           int32 position, uint8 nextRecord, int32* number, int16* fetchStatus) {
    if (!number || !fetchStatus || linkName.empty())
        return 1;
    Str255 name;
    TLWPMStringToPlatformPString(linkName, name, 255);
    Ptr value = nullptr;
    int32 length = 0;
    const OSErr status = FetchExtractionRecordValue(definition, source, name, position + (nextRecord ? 1 : 0),
                                                    0, &value, &length, fetchStatus, noErr);
    std::string text(value ? value : "", value ? static_cast<size_t>(length) : 0);
    if (value)
        TLWDisposePtr(value);
    // strtol skips leading blanks but stops at trailing ones, which the test for the end of the
    // text would then refuse. With the trim, "12 " gives 12.
    while (!text.empty() && IsWhiteSpaceChar(static_cast<uint8>(text.back())))
        text.pop_back();
    if (status != noErr || *fetchStatus != kFetchFound || text.empty())
        return 1;
    // strtol sets errno on overflow but does not clear it on success, so an old value would make a
    // good number look bad.
    errno = 0;
    char* stop = nullptr;
    const long parsed = std::strtol(text.c_str(), &stop, 10);
    // Refuses text with no digits, text with a remainder such as "12a", and numbers below 1 such
    // as "0" or "-3".
    if (errno != 0 || stop == text.c_str() || *stop != 0 || parsed < 1 || parsed > INT32_MAX)
        return 1;
    *number = static_cast<int32>(parsed);
    return 0;
}

namespace {

constexpr char16_t kPlaceholderEscape = u'\\';

struct Delimiters {
    std::u16string open;
    std::u16string close;
};

// "<$" ... ">" when the text holds that pair, else "[$" ... "]" when it holds that one; false for none.
bool ChoosePlaceholderDelimiters(const std::u16string& text, Delimiters* delimiters) {
    // One pair serves for the whole text, and the angle pair wins: in "<$a> [$b]" the second is
    // plain text. The search for the closing mark starts past the opening one, so a ">" before
    // "<$" does not count.
    const size_t angle = text.find(u"<$");
    if (angle != std::u16string::npos && text.find(u'>', angle + 2) != std::u16string::npos) {
        *delimiters = Delimiters{u"<$", u">"};
        return true;
    }
    const size_t square = text.find(u"[$");
    if (square != std::u16string::npos && text.find(u']', square + 2) != std::u16string::npos) {
        *delimiters = Delimiters{u"[$", u"]"};
        return true;
    }
    return false;
}

// Offsets into the text as it was when the token was found; an edit makes them stale. In "a<$bc>"
// the start is 1, the close 5 and the end 6.
struct Token {
    size_t start; // of the opening delimiter
    size_t close; // of the closing delimiter
    size_t end;   // past the closing delimiter
    bool escaped;
    std::u16string name;
};

// The next token at or after `from`: the last opening delimiter before the first closing delimiter
// that follows an opening one.
bool NextPlaceholderToken(const std::u16string& text, const Delimiters& delimiters, size_t from,
                          Token* token) {
    const size_t first = text.find(delimiters.open, from);
    if (first == std::u16string::npos)
        return false;
    const size_t close = text.find(delimiters.close, first + delimiters.open.size());
    if (close == std::u16string::npos)
        return false;
    // Moves to the last opening mark before the close, so that a stray one stays plain text: in
    // "<$a <$b>" the token starts at 4 and its name is "b".
    size_t start = first;
    for (size_t at = text.find(delimiters.open, first + 1);
         at != std::u16string::npos && at + delimiters.open.size() <= close;
         at = text.find(delimiters.open, at + 1))
        start = at;
    token->start = start;
    token->close = close;
    token->end = close + delimiters.close.size();
    const size_t nameStart = start + delimiters.open.size();
    token->name = text.substr(nameStart, close - nameStart);
    // Both marks must carry a backslash, as in \<$name\>, and the one before the close must be the
    // first in the name. With just one side escaped, the token is treated as an ordinary one.
    const size_t backslash = text.find(kPlaceholderEscape, nameStart);
    token->escaped = start > 0 && text[start - 1] == kPlaceholderEscape &&
                     backslash != std::u16string::npos && backslash + 1 == close;
    return true;
}

// Drops each escape that stands directly before a delimiter, with `from` and `to` both inside the
// range. `to` shrinks with each removal so that the range keeps covering the same text: \<$x\>
// with 0 to 5 loses the first backslash, `to` becomes 4, the second goes at 3, and <$x> remains
// with 2 removed.
int32 RemoveEscapes(std::u16string& text, char16_t escape, const std::u16string& open,
                    const std::u16string& close, size_t from, size_t to) {
    int32 removed = 0;
    for (size_t at = from; at <= to && at + 1 < text.size();) {
        if (text[at] == escape && (text.compare(at + 1, open.size(), open) == 0 ||
                                   text.compare(at + 1, close.size(), close) == 0)) {
            text.erase(at, 1);
            ++removed;
            if (to > 0)
                --to;
            ++at; // past the delimiter's first character
        } else {
            ++at;
        }
    }
    return removed;
}

PMString ValueText(Ptr value, int32 length, int16 textKind) {
    // Kind 0 is read as platform text, any other kind as UTF-8. A null or empty block gives an
    // empty string, which lets a placeholder be replaced by nothing.
    if (!value || length <= 0)
        return PMString();
    const std::string bytes(value, static_cast<size_t>(length));
    if (textKind != 0)
        return PMString::FromUTF8(bytes, PMString::kNoTranslate);
    return PMString(bytes.c_str(), PMString::kNoTranslate);
}

} // namespace

int32 RemovePlaceholderEscapes(PMString& text, UTF16TextChar escape, const PMString& open,
                               const PMString& close, int32 from, int32 to) {
    // Both positions are UTF-16 offsets and `to` is included. A negative or reversed range removes
    // nothing and answers 0.
    if (from < 0 || to < from)
        return 0;
    std::u16string characters = text.GetUTF16();
    const int32 removed = RemoveEscapes(characters, static_cast<char16_t>(escape), open.GetUTF16(),
                                        close.GetUTF16(), static_cast<size_t>(from), static_cast<size_t>(to));
    if (removed) {
        PMString changed(characters,
                         text.IsTranslatable() ? PMString::kTranslatable : PMString::kNoTranslate);
        text = changed;
    }
    return removed;
}

// Mode 0 only checks: a name that is no extraction record makes the answer -1, and the tokens stay
// in the text. Other modes put values in place of the tokens. Escapes are removed in either case,
// so even a check can change the text.
int16 ExpandFieldPlaceholders(PMString& text, int32 position, int16 mode, int32* tokenCount,
                              const UIDRef& pageItem) {
    if (tokenCount)
        *tokenCount = 0;
    std::u16string characters = text.GetUTF16();
    Delimiters delimiters;
    if (!ChoosePlaceholderDelimiters(characters, &delimiters))
        return 0;
    const int32 base = HeaderBase();
    int16 result = 0;
    bool changed = false;
    Token token;
    for (size_t from = 0; NextPlaceholderToken(characters, delimiters, from, &token);) {
        // Escaped and empty tokens count too. ExpandFieldPlaceholdersInBuffer relies on this to
        // write back a text in which nothing but escapes changed.
        if (tokenCount)
            ++*tokenCount;
        if (token.escaped) {
            // An escaped token has a character before its start, so start - 1 is in range. The
            // search resumes behind the unescaped mark, which would otherwise be taken for a live
            // placeholder.
            const int32 removed = RemoveEscapes(characters, kPlaceholderEscape, delimiters.open,
                                                delimiters.close, token.start - 1, token.close);
            changed = changed || removed > 0;
            from = token.end - static_cast<size_t>(removed);
            continue;
        }
        if (token.name.empty()) {
            from = token.end;
            continue;
        }
        std::u16string name = token.name;
        int32 addressed = position;
        // "Price++" at position 4 reads record 5, and "Price--" reads record 3. The step back
        // stops at the base, so with the header option on, position 1 stays at 1. The step forward
        // has no limit here; the range check below deals with it.
        if (name.size() >= 2 && name.compare(name.size() - 2, 2, u"++") == 0) {
            name.resize(name.size() - 2);
            addressed = position + 1;
        } else if (name.size() >= 2 && name.compare(name.size() - 2, 2, u"--") == 0) {
            name.resize(name.size() - 2);
            addressed = std::max(position - 1, base);
        }
        Str255 nameText = {0};
        TLWPMStringToPlatformPString(PMString(name, PMString::kNoTranslate), nameText, 255);

        // Looked up for each token: fetching a value may store the definition anew.
        RecordDefinition* definition = nullptr;
        FindDefinitionByName(GetCurrentDefinitionName(), &definition, noErr);
        if (mode == 0) {
            if (!definition || !IsExtractionRecordName(definition, nameText))
                result = -1;
            from = token.end;
            continue;
        }

        Ptr value = nullptr;
        int32 length = 0;
        int16 fetchStatus = 0;
        int16 textKind = 0;
        bool replace = false;
        bool remove = false;
        // Past the data, the token is replaced by the text this check supplies, or by nothing if
        // it supplies none, and the link is not fetched.
        result = GetMergeRoutines().checkRecordInRange(-1, addressed, &value, &length, &fetchStatus, 0);
        if (result == kFetchNoMatch || fetchStatus == kFetchNoMatch) {
            result = kFetchNoMatch;
            replace = true;
        } else {
            dbLinkRec link{};
            TLWNumToString(addressed, link.key);
            CopyPString(nameText, link.extractionRecord, kLinkNameMaxLength);
            int32 recordPosition = addressed;
            const OSErr status = GetLinkValueForRecord(&link, &recordPosition, &length, &value, nullptr,
                                                       &textKind, &pageItem, nullptr);
            // An error takes precedence over the link's own status. Whatever is neither found nor
            // no-data leaves the token in place and becomes the result.
            fetchStatus = status != noErr ? static_cast<int16>(status) : link.status;
            if (fetchStatus == kFetchFound) {
                replace = true;
            } else if (fetchStatus == kFetchNoData) {
                ExtractionRecord* record = nullptr;
                // Looked up again because the fetch just made may have stored the definition anew,
                // which would leave the earlier pointer stale.
                FindDefinitionByName(GetCurrentDefinitionName(), &definition, noErr);
                if (definition)
                    FindExtractionRecordByName(definition, nameText, &record, noErr);
                // With `nodata` 1 the token stays and the caller is told. With 2 it disappears
                // without a replacement. With any other value the substitute text the fetch
                // returned goes in.
                if (record && record->nodata == 1)
                    result = kFetchNoData;
                else if (record && record->nodata == 2)
                    remove = true;
                else if (record)
                    replace = true;
            } else {
                result = fetchStatus;
            }
        }
        if (replace || remove) {
            const std::u16string inserted =
                replace ? ValueText(value, length, textKind).GetUTF16() : std::u16string();
            characters.replace(token.start, token.end - token.start, inserted);
            // Goes on behind the inserted text, so a value that itself contains "<$x>" is not
            // expanded in turn.
            from = token.start + inserted.size();
            changed = true;
        } else {
            from = token.end;
        }
        if (value)
            TLWDisposePtr(value);
    }
    if (changed) {
        PMString expanded(characters,
                          text.IsTranslatable() ? PMString::kTranslatable : PMString::kNoTranslate);
        text = expanded;
    }
    return result;
}

// The block is read and written as platform text. It is exchanged when the expansion answers 0 and
// at least one token was met; otherwise the caller keeps the original block and length.
int16 ExpandFieldPlaceholdersInBuffer(Ptr* value, int32* length, int32 position, const UIDRef& pageItem) {
    if (!value || !*value || !length || *length <= 0)
        return 0;
    PMString text = ValueText(*value, *length, 0);
    int32 tokens = 0;
    const int16 result = ExpandFieldPlaceholders(text, position, 1, &tokens, pageItem);
    if (result == 0 && tokens > 0) {
        const std::string bytes = text.GetPlatformString();
        // An expansion to nothing needs no block and leaves a null value with length 0. The test
        // that follows tells this from a failed allocation, after which the original block stays.
        Ptr expanded = bytes.empty() ? nullptr : TLWNewPtr(static_cast<uint32>(bytes.size()));
        if (expanded || bytes.empty()) {
            if (expanded)
                std::memcpy(expanded, bytes.data(), bytes.size());
            TLWDisposePtr(*value);
            *value = expanded;
            *length = static_cast<int32>(bytes.size());
        }
    }
    return result;
}

// Turns an em dash at the end of a placeholder name into two hyphens, so that
// ExpandFieldPlaceholders sees the suffix for the previous record: "<$Price—>" becomes
// "<$Price-->". Dashes elsewhere in the text stay.
void NormalizePlaceholderDashes(PMString& text) {
    std::u16string characters = text.GetUTF16();
    Delimiters delimiters;
    if (!ChoosePlaceholderDelimiters(characters, &delimiters))
        return;
    bool changed = false;
    Token token;
    for (size_t from = 0; NextPlaceholderToken(characters, delimiters, from, &token);) {
        from = token.end;
        // The test for an empty name must come before back(), which is undefined on an empty
        // string.
        if (token.escaped || token.name.empty() || token.name.back() != u'\u2014')
            continue;
        characters.replace(token.close - 1, 1, u"--");
        changed = true;
        // One character became two, so the token now ends one place further on.
        from = token.end + 1;
    }
    if (changed) {
        PMString normalized(characters,
                            text.IsTranslatable() ? PMString::kTranslatable : PMString::kNoTranslate);
        text = normalized;
    }
}

/*
 * Counts links and gathers facts for a merge while a walk feeds in one link at a time. A test
 * method fills link from a text run or from stored frame data, and ProcessLink then reads it. The
 * plain counters only apply a name filter; the parameter processors pass link to
 * CollectLinkParameters, which updates the counts, the key table in the merge state and the
 * keyword flags, and returns the extraction record for further checks. Outputs are only raised or
 * set, not reset here, so callers must initialise them before the first walk.
 */
#include "walkers/callbacks/counting/LVTRLinkCountCallbacks.h"

#include "IInlineUtils.h"
#include "IPageItemTypeUtils.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"
#include "data/definitions/RecordDefinition.h"
#include "foundation/clients/LVTRBarcodeClients.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "links/LVTRActionFrames.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWStringUtils.h"
#include "walkers/callbacks/LVTRLinkRunTests.h"
#include "walkers/callbacks/LVTRPageItemTextPass.h"
#include "walkers/callbacks/counting/LVTRCollectLinkKeysCallbacks.h"
#include "walkers/callbacks/counting/LinkKeyTable.h"
#include "walkers/document/LVTRPageItemTests.h"

#include <cstring>

namespace {

// These are string keys, not the keywords themselves: IsKeyword translates them first, so what
// matches depends on the active translation.
constexpr char kConsecutiveNumberKeywordKey[] = "0x1B9D00kLVTRKeywordLinksConsecutiveNumberKeywordStringKey";
constexpr char kPostnetKeywordKey[] = "0x1B9D00kLVTRKeywordLinksBarcodePostnetKeywordStringKey";
constexpr char kIntelligentMailKeywordKey[] = "0x1B9D00kLVTRKeywordLinksBarcodeUSPSIMKeywordStringKey";
constexpr char kRead2DBarcodeKeywordKey[] = "0x1B9D00kLVTRKeywordLinksRead2DBarcodeDataKeywordStringKey";
constexpr int16 kArticleLink = 2;
constexpr int16 kGroupPictureLink = 3;

// Byte 0 of a Pascal string is its length. Comparing it first keeps memcmp inside both strings and
// makes "AB" differ from "ABC".
bool SamePString(ConstStringPtr a, ConstStringPtr b) {
    return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0;
}

// Whether the Pascal name (platform text) is the translated keyword, letter case included.
bool IsKeyword(ConstStringPtr name, const char* key) {
    PMString text(key);
    text.Translate();
    Str255 keyword = {0};
    TLWPMStringToPlatformPString(text, keyword, 255);
    return SamePString(name, keyword);
}

bool BeginsWith(ConstStringPtr name, const char* prefix) {
    const size_t length = std::strlen(prefix);
    // The length test must come first: a name shorter than the prefix would otherwise be compared
    // beyond its end.
    return name[0] >= length && std::memcmp(name + 1, prefix, length) == 0;
}

bool CountsLink(ConstStringPtr linkRecordName, ConstStringPtr filter) {
    return !filter || SamePString(linkRecordName, filter);
}

void SetFlag(int16* flag) {
    if (flag)
        *flag = 1;
}

// The first name of its kind, counted: only the first link of a kind is named.
void CountNamed(int32* count, PMString* firstName, ConstStringPtr name) {
    // The count is what tells the first link from later ones, so without it the name is not
    // written either.
    if (!count)
        return;
    // This is tested before the increment: at 0 the name is stored and the count becomes 1, and
    // from then on the name stays. Two walks that share the counter therefore keep the name found
    // by the earlier one.
    if (*count == 0 && firstName)
        TLWPlatformPStringToPMString(*firstName, name, 0);
    ++*count;
}

// The steps both twins take for one link: key, counts, the keywords and the link kinds that a merge
// must prepare for. Null when the definition lacks the link's extraction record.
ExtractionRecord* CollectLinkParameters(const RecordDefinition* definition, const dbLinkRec& link,
                                        const LinkParameterOutputs& out, bool withBarcode) {
    int32 key = 0;
    TLWStringToNum(link.key, &key);
    if (out.linkCount)
        ++*out.linkCount;
    // The caller's starting value takes part: from 7, a key of 3 changes nothing and a key of 12
    // raises it to 12.
    if (out.highestKey && *out.highestKey < key)
        *out.highestKey = key;
    // The table belongs to the merge state, not to this processor, so keys from both twins end up
    // together in it. Zero marks a free slot there and is kept out.
    if (key != 0)
        AddLinkKeyNumber(key);

    // The count and the key are taken before this lookup, so a link whose record is missing still
    // shows in them although the caller gets null.
    ExtractionRecord* record = nullptr;
    FindExtractionRecordByName(definition, link.extractionRecord, &record, noErr);
    if (!record)
        return nullptr;
    // The keyword may be the record's own name or, for type 0 only, the data function the record
    // calls.
    if (IsKeyword(link.extractionRecord, kConsecutiveNumberKeywordKey) ||
        (record->type == 0 && record->dataFunction[0] != 0 &&
         IsKeyword(record->dataFunction, kConsecutiveNumberKeywordKey)))
        SetFlag(out.usesConsecutiveNumber);
    if (withBarcode) {
        // A record without a data format is judged by the link's record name, so a barcode keyword
        // used directly as the name is recognised too.
        ConstStringPtr format = record->dataFormat[0] != 0 ? record->dataFormat : link.extractionRecord;
        // The two postal keywords are tested separately because the prefix alone could also match
        // them; they must not set usesBarcode.
        if ((BeginsWith(format, "_BARCODE_") || BeginsWith(format, "_TLW_BARCODE_")) &&
            !IsKeyword(format, kPostnetKeywordKey) && !IsKeyword(format, kIntelligentMailKeywordKey))
            SetFlag(out.usesBarcode);
    }
    if (record->type == kArticleLink)
        CountNamed(out.articleCount, out.firstArticleName, record->name);
    if (record->type == 0 && record->importFilter != 0)
        CountNamed(out.importFilterCount, out.firstImportFilterName, record->name);
    return record;
}

// An inline wrapper that holds no page item: what is left of an anchored item whose content was lost.
bool IsLostInline(const UIDRef& item) {
    InterfacePtr<IPageItemTypeUtils> types(UtilsBoss::QueryUtils<IPageItemTypeUtils>());
    if (!types || !types->IsInline(item))
        return false;
    // Only a wrapper that was asked and gave no valid page item counts as lost; a missing utility
    // interface answers false.
    InterfacePtr<IInlineUtils> inlines(UtilsBoss::QueryUtils<IInlineUtils>());
    return inlines && !inlines->GetPageItem(item).IsValid();
}

} // namespace

// The filter is kept as a pointer and not copied, so the caller's string must stay alive until the
// walk is over.
LVTRGetLvTextLinkCountCallback::LVTRGetLvTextLinkCountCallback(int16 showProgressFlag, int32* count,
                                                               const PMString& titleKey,
                                                               ConstStringPtr filter)
    : linkCount(count), nameFilter(filter) {
    FinishLinkConstruction(showProgressFlag, 0, titleKey);
}

int16 LVTRGetLvTextLinkCountCallback::IsLinkStart(ITextModel* model, IDataTagAttr* attribute) {
    return IsLinkRun(model, attribute, position, runLength, ownerName, &link);
}

int32 LVTRGetLvTextLinkCountCallback::ProcessLink(ITextModel*) {
    if (linkCount && CountsLink(link.extractionRecord, nameFilter))
        ++*linkCount;
    // position moves on even when the filter leaves the link out; otherwise it would still stand
    // before a link already handled.
    position = linkStart + linkLength;
    return 0;
}

LVTRGetLvFrameLinkCountCallback::LVTRGetLvFrameLinkCountCallback(int16 showProgressFlag, int32* count,
                                                                 const PMString& titleKey, int32 kind,
                                                                 ConstStringPtr filter)
    : linkCount(count), frameKind(kind), nameFilter(filter) {
    FinishLinkConstruction(showProgressFlag, 0, titleKey);
}

int16 LVTRGetLvFrameLinkCountCallback::AcceptFrame(UIDRef* item, int16*) {
    return item ? AcceptFrameKind(*item, frameKind) : 0;
}

int16 LVTRGetLvFrameLinkCountCallback::IsLinkData(Ptr data) {
    return IsStoredLinkData(data, &link);
}

int32 LVTRGetLvFrameLinkCountCallback::ProcessLink() {
    if (linkCount && CountsLink(link.extractionRecord, nameFilter))
        ++*linkCount;
    return 0;
}

LVTRGetTrTextParamsCallback::LVTRGetTrTextParamsCallback(int16 showProgressFlag, int32* linkCount,
                                                         int32* highestKey, int16* usesConsecutiveNumber,
                                                         int16* usesBarcode, const PMString& titleKey,
                                                         int32* articleCount, int32* actionFrames,
                                                         int32* importFilterCount, PMString* firstArticleName,
                                                         PMString* firstImportFilterName)
    : actionFrameCount(actionFrames) {
    // The values are matched to the members of LinkParameterOutputs by order alone. Several
    // neighbours have the same pointer type, so swapping two of them, or reordering the struct,
    // would still compile and write to the wrong output.
    outputs = {linkCount,    highestKey,        usesConsecutiveNumber, usesBarcode,
               articleCount, importFilterCount, firstArticleName,      firstImportFilterName};
    FinishLinkConstruction(showProgressFlag, 0, titleKey, true);
}

// Action frames are collected from the model once per story, apart from the link runs, and need no
// extraction record.
int32 LVTRGetTrTextParamsCallback::EndStory(ITextModel* model) {
    if (!actionFrameCount || !model)
        return 0;
    CollectActionFrames(model, 0, actionFrameCount);
    return 0;
}

int16 LVTRGetTrTextParamsCallback::IsLinkStart(ITextModel* model, IDataTagAttr* attribute) {
    return IsLinkRun(model, attribute, position, runLength, ownerName, &link);
}

int32 LVTRGetTrTextParamsCallback::ProcessLink(ITextModel*) {
    extractionRecord = CollectLinkParameters(definition, link, outputs, true);
    // position is left where it was, since answering 1 ends this story's pass.
    if (!extractionRecord)
        return 1;
    position = linkStart + linkLength;
    return 0;
}

LVTRGetTrFrameParamsCallback::LVTRGetTrFrameParamsCallback(
    int16 showProgressFlag, int32* linkCount, int32* highestKey, const PMString& titleKey, int32 kind,
    int16* usesConsecutiveNumber, int16* usesBarcode, int16* groupPicture, int32* articleCount,
    int32* importFilterCount, PMString* firstArticleName, PMString* firstImportFilterName, int32* moveToLayer,
    PMString* first2DBarcodeRead, int16* frameContent, int16* appearanceRule, int16* lostInline)
    : frameKind(kind), usesGroupPicture(groupPicture), moveToLayerCount(moveToLayer),
      first2DBarcodeReadName(first2DBarcodeRead), hasFrameContent(frameContent),
      hasAppearanceRule(appearanceRule), hasLostInline(lostInline) {
    outputs = {linkCount,    highestKey,        usesConsecutiveNumber, usesBarcode,
               articleCount, importFilterCount, firstArticleName,      firstImportFilterName};
    FinishLinkConstruction(showProgressFlag, 0, titleKey, true);
}

int16 LVTRGetTrFrameParamsCallback::AcceptFrame(UIDRef* item, int16*) {
    return item ? AcceptFrameKind(*item, frameKind) : 0;
}

int16 LVTRGetTrFrameParamsCallback::IsLinkData(Ptr data) {
    return IsStoredLinkData(data, &link);
}

int32 LVTRGetTrFrameParamsCallback::ProcessLink() {
    extractionRecord = CollectLinkParameters(definition, link, outputs, true);
    // The checks below run only for a link whose record was found; a frame with a missing record
    // sets none of their outputs.
    if (!extractionRecord)
        return 1;
    if (extractionRecord->type == kGroupPictureLink)
        SetFlag(usesGroupPicture);
    if (moveToLayerCount && ItemRuleMovesToLayer(frame))
        ++*moveToLayerCount;
    // An empty text means that no name has been found yet, so the caller must pass it in empty.
    // The cheap tests come first, and the keyword is translated only for type 0 records while a
    // name is still wanted.
    if (first2DBarcodeReadName && first2DBarcodeReadName->empty() && extractionRecord->type == 0 &&
        IsKeyword(extractionRecord->dataFunction, kRead2DBarcodeKeywordKey) &&
        !Is2DBarcodeFrame(frame, 0, nullptr))
        TLWPlatformPStringToPMString(*first2DBarcodeReadName, extractionRecord->name, 0);
    if (IsFrameContent(frame))
        SetFlag(hasFrameContent);
    if (ItemRuleChangesAppearance(frame))
        SetFlag(hasAppearanceRule);
    if (IsLostInline(frame))
        SetFlag(hasLostInline);
    return 0;
}

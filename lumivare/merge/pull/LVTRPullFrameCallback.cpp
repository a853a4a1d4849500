/*
 * Merges the current record into the links stored on page items, one frame at a time. AcceptFrame
 * filters a frame and runs its box rules, IsLinkData resets the per-link state and decodes the tag
 * into linkRecord, ProcessLink carries the link through its steps, and EndFrame logs picture
 * problems and control boxes. The steps share the members value, valueLength and valueStatus and
 * hand an OSErr along; those defined here do nothing once it holds an error. IsLinkData has to run
 * before ProcessLink, which relies on the decoded record and on LastStatus. PullPageItem runs a
 * frame pull and a story pull over one item and its children.
 */
#include "merge/pull/LVTRPullFrameCallback.h"

#include "IDataBase.h"
#include "IPageItemTypeUtils.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"
#include "data/access/DataAccess.h"
#include "data/access/LVTRRuleDrivers.h"
#include "data/access/MergeState.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/commands/LVTRPageInfo.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "foundation/text/LVTRLinkTextHelpers.h"
#include "foundation/text/LVTRTextHelpers.h"
#include "links/LVTRLinkTagCodec.h"
#include "links/keywords/FieldValues.h"
#include "links/keywords/LVTRBarcodeLinks.h"
#include "links/keywords/LVTRKeywordLinks.h"
#include "merge/output/LineTests.h"
#include "merge/pages/PageBuilding.h"
#include "merge/pages/SlotRecords.h"
#include "merge/pull/LVTRPullSetup.h"
#include "merge/pull/LVTRPullStoryCallback.h"
#include "merge/records/RecordOrder.h"
#include "merge/reports/ReportRecords.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWStringUtils.h"
#include "slugs/LVTRSlugStore.h"
#include "walkers/assets/LVTRAssetResolver.h"
#include "walkers/callbacks/firston/LVTRFirstOnLinkTracker.h"
#include "walkers/document/LVTRDocumentWalker.h"
#include "walkers/document/LVTRFrameLinkUse.h"
#include "walkers/document/LVTRLinkTests.h"
#include "walkers/document/LVTRPageItemTests.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace {

// False also when the utility interface cannot be had; AcceptFrame then treats the item as a
// non-text frame.
bool IsTextFrame(const UIDRef& item) {
    InterfacePtr<IPageItemTypeUtils> types(UtilsBoss::QueryUtils<IPageItemTypeUtils>());
    return types && types->IsTextFrame(item);
}

// The action's text as a whole number; false for anything else (a rule may hand any text).
bool ReadWholeNumber(const char* text, int32* number) {
    // The length is bounded because strtol needs a terminator: a text that fills the whole buffer
    // without one is refused, as is an empty text.
    const size_t length = strnlen(text, static_cast<size_t>(kRuleActionTextSize));
    if (length == 0 || length == static_cast<size_t>(kRuleActionTextSize))
        return false;
    char* end = nullptr;
    const long parsed = std::strtol(text, &end, 10);
    // The number must reach the end of the text: "12" gives 12, " 12" passes because strtol skips
    // leading blanks, "12a" and "12 " fail. On failure *number is left untouched.
    if (end == text || *end != '\0' || parsed < INT32_MIN || parsed > INT32_MAX)
        return false;
    *number = static_cast<int32>(parsed);
    return true;
}

// A report text: UTF-8 of at most 255 bytes, cut where a character begins.
void ReportPString(const PMString& text, Str255 out) {
    const std::string bytes = text.GetUTF8String();
    size_t length = std::min<size_t>(bytes.size(), 255);
    // Steps back while the first byte left out is a UTF-8 continuation byte. With 300 bytes and a
    // three-byte character at 254 to 256, byte 255 is a continuation, so length drops to 254,
    // where the character starts, and the character is left out whole. Texts of up to 255 bytes
    // skip the loop.
    while (length > 0 && length < bytes.size() && (static_cast<uint8>(bytes[length]) & 0xC0) == 0x80)
        --length;
    out[0] = static_cast<uint8>(length);
    std::memcpy(out + 1, bytes.data(), length);
}

} // namespace

// The early returns leave status at 1, by which PullOneItem knows not to walk with this object.
// The object is complete even then, so its destructor frees whatever had been allocated.
LVTRPullFrameCallback::LVTRPullFrameCallback(int16 showProgressFlag, int32 progressTotal,
                                             const PMString& titleKey, int32 kindFilter, int16* processed,
                                             int16* promptPictures, int16* promptArticles,
                                             RecordDefinition* givenDefinition, OpenSource* source,
                                             int16 givenRecordState, ConstStringPtr key, int16 encoding)
    : frameKindFilter(kindFilter), definition(givenDefinition), dataSource(source),
      recordState(givenRecordState), valueEncoding(encoding), processedFlag(processed),
      promptArticlesFlag(promptArticles), promptPicturesFlag(promptPictures) {
    status = 1;
    if (key)
        TLWCopyPStringMax(recordKey, key, sizeof recordKey);
    // Takes the addresses of the members, not of the parameters, so a definition or source found
    // here is the one the later steps use.
    if (OpenPullDefinition(&definition, &dataSource, &recordState, &valueEncoding) != noErr)
        return;

    updateValues = gMergeState.processFlag ? 1 : 0;
    trackAssets = GetMergeRoutines().isAssetTrackingOn() ? 1 : 0;
    pullMode = gMergeState.recordSelection;
    frameRules = new (std::nothrow) RuleActionList;
    linkRules = new (std::nothrow) RuleActionList;
    // The nothrow allocations answer null instead of throwing, so a shortage of memory shows up
    // only in this test.
    if (!linkRecord.auxKeys || !frameRules || !linkRules)
        return;
    frameRules->count = 0;
    linkRules->count = 0;
    // A constructor that throws runs no destructor: the rule lists go with the exception.
    try {
        FinishConstruction(showProgressFlag, progressTotal, titleKey);
    } catch (...) {
        delete frameRules;
        delete linkRules;
        frameRules = linkRules = nullptr;
        throw;
    }
}

// Frees what this object owns: the current value and the two rule lists. The definition, the
// source and the flag pointers are not released here.
LVTRPullFrameCallback::~LVTRPullFrameCallback() {
    FreeValue();
    delete frameRules;
    delete linkRules;
}

void LVTRPullFrameCallback::GetRecordKey(int16* state, StringPtr key) {
    if (state)
        *state = recordState;
    if (key)
        TLWCopyPStringMax(key, recordKey, sizeof(Str255));
}

// Sets the lowest bit and keeps the others. Does nothing when there is no cancel flag.
void LVTRPullFrameCallback::SetCancelBit() {
    if (cancelFlag)
        *cancelFlag |= 1;
}

// Clears pointer and length together, so it may be called repeatedly; ResetLinkState, several
// steps and the destructor all do so.
void LVTRPullFrameCallback::FreeValue() {
    if (value)
        TLWDisposePtr(value);
    value = nullptr;
    valueLength = 0;
}

void LVTRPullFrameCallback::ExpandValuePlaceholders() {
    // A placeholder's token holds "$"; most values hold none.
    if (value && valueLength > 0 && std::memchr(value, '$', static_cast<size_t>(valueLength)))
        ExpandFieldPlaceholdersInBuffer(&value, &valueLength, recordNumber, frame);
}

// Answers 1 to take the frame and 0 to pass over it. Box rules run only when values are being
// updated and rules are enabled; otherwise the kind of frame alone decides.
int16 LVTRPullFrameCallback::AcceptFrame(UIDRef* item, int16* cancel) {
    // Reset for each frame, so that a page named by one frame's rules is not used for the next.
    pdfPage = -1;
    if (processedFlag)
        *processedFlag = 0;
    const bool textFrame = IsTextFrame(*item);
    const bool wanted = textFrame
                            ? frameKindFilter == kPullTextFramesOnly || frameKindFilter == kPullAllFrames
                            : frameKindFilter == kPullOtherFramesOnly || frameKindFilter == kPullAllFrames;
    if (!wanted)
        return 0;
    if (!updateValues || !gMergePrefs.rulesEnabled)
        return 1;
    std::memset(frameRules, 0, 8);
    // A negative answer sets the cancel bit but does not by itself reject the frame; the tests
    // below still decide.
    if (ApplyBoxRules(*item, static_cast<int16>(pullMode), definition, dataSource, frameRules, nullptr,
                      nullptr) < 0 &&
        cancel)
        *cancel |= 1;
    // The rules were given the item itself, so its existence is checked again afterwards. An item
    // that is gone must not go on to link processing.
    if (!PageItemExists(*item))
        return 0;
    if (trackAssets)
        ReadFramePdfPageFromRules();
    return 1;
}

// Takes the PDF page from the box rules' actions. The loop does not stop at a match, so the last
// readable one wins: "3", "x", "5" gives page 5. Without one, pdfPage keeps the -1 set by
// AcceptFrame.
void LVTRPullFrameCallback::ReadFramePdfPageFromRules() {
    const int16 count = RuleActionCount(*frameRules);
    for (int16 i = 0; i < count; ++i) {
        const RuleAction& action = frameRules->actions[i];
        int32 page = 0;
        if (action.type == kRuleActionPdfPage && ReadWholeNumber(action.text, &page))
            pdfPage = page;
    }
}

int16 LVTRPullFrameCallback::IsLinkData(Ptr data) {
    if (!data)
        return 0;
    // A frame listed in retypedFrames is passed over before anything is reset or decoded.
    if (retypedFrames && retypedFrames->Location(frame.GetUID()) >= 0)
        return 0;
    ResetLinkState();
    // The decoder clears the record but keeps its aux-key handle, which it refills.
    LastStatus = DecodeLinkTag(data, 0, &linkRecord, LastStatus);
    // Answers 1 even when decoding failed. The error stays in LastStatus, and PrepareFrameLink
    // then stops the link in ProcessLink.
    return 1;
}

// Clears what the previous link left, so that its value, outcome flags and asset data cannot leak
// into the next. The extraction and style records are only forgotten, not disposed, since this
// class does not own them.
void LVTRPullFrameCallback::ResetLinkState() {
    hasValue = 0;
    deleteFrame = 0;
    locked = 0;
    associate = 0;
    barcodeFile = 0;
    valueStatus = kPullValueFound;
    if (linkRules)
        std::memset(linkRules, 0, 8);
    FreeValue();
    extractionRecord = nullptr;
    styleRecord = nullptr;
    fetchInfo = AssetFetchInfo();
    assetIndex = -1;
}

// Runs one link through all steps. The return value is 0 in every case; the outcome is left in
// LastStatus.
int32 LVTRPullFrameCallback::ProcessLink() {
    // Set before the link is examined, so a link that is deferred or fails still counts as
    // processed in EndFrame.
    linkProcessed |= 1;
    bool proceed = false;
    bool textPath = false;
    OSErr status = PrepareFrameLink(&proceed, &textPath, LastStatus);
    // No error here means the link is deliberately left alone in this pass, so nothing is fetched,
    // filled or reported for it.
    if (!proceed) {
        LastStatus = status;
        return 0;
    }
    status = GetFrameLinkValue(status);
    status = FormatFrameLinkValue(status);
    status = ApplyFrameLinkRules(status);
    status = SettleFrameLinkOutcome(status);
    status = EvaluateFrameLinkBarcode(status);
    // The frame and its extraction record decide the branch: the value is either written as text
    // or resolved as a file name and placed.
    if (textPath) {
        status = FillTextFrame(status);
    } else {
        status = ResolveFrameLinkFile(status);
        status = FillFileFrame(status);
    }
    status = ReportFrameLink(status);
    FreeValue();
    // ResetLinkState does not clear this flag, so it is cleared here for the next link.
    barcodeFlag = 0;
    LastStatus = status;
    return 0;
}

// Finds the link's extraction record, chooses between text and file, and decides whether the link
// is handled now. *proceed stays false on an error and for a link that is left alone.
OSErr LVTRPullFrameCallback::PrepareFrameLink(bool* proceed, bool* textPath, OSErr status) {
    *proceed = false;
    *textPath = false;
    if (status != noErr)
        return status;
    status = FindExtractionRecordByName(definition, linkRecord.extractionRecord, &extractionRecord, status);
    if (status != noErr)
        return status;
    *textPath = IsFrameUsableForLink(frame, extractionRecord, 1) != 0;
    if (pullMode == kPullModeProcessDocument) {
        // A link without a variable link is no magic-key link: the first pass reports it.
        const int16 kind = extractionRecord ? extractionRecord->magicKey[0] : 0;
        const bool deferred = kind == kMagicKeyFirstOnPage || kind == kMagicKeyFirstOnSpread;
        // In the first pass a first-on-page or first-on-spread link is only counted.
        if (deferred && !gMergeState.magicKeyPass) {
            // Left for the second pass, once the first has filled the links they take keys from.
            ++gMergeState.magicKeyLinkCount;
            return noErr;
        }
        // The second pass takes just the deferred links and skips the rest, which the first pass
        // has handled. Without this split, ordinary links would be merged twice.
        if (gMergeState.magicKeyPass)
            return deferred ? SettleMagicKey(kind, proceed, status) : noErr;
    }
    // A preflight limited to file links leaves out the links that go into text frames.
    if (pullMode == kPullModeMergePages && trackAssets && gMergePrefs.preflightFileLinksOnly && *textPath)
        return noErr;
    *proceed = true;
    return noErr;
}

// Gives a deferred link the key picked by the first-on tracker for its page or spread, stores that
// key in the frame's tag and lets the link proceed. Requires extractionRecord, which the caller
// ensures by testing the kind.
OSErr LVTRPullFrameCallback::SettleMagicKey(int16 kind, bool* proceed, OSErr status) {
    int32 pageIndex = -1;
    int32 spreadIndex = -1;
    UIDRef item = frame;
    GetPageItemPageInfo(&item, &pageIndex, &spreadIndex, nullptr, nullptr, 1, 0, 1, nullptr);
    const int32 slotKind = extractionRecord->magicKey[1];
    const int32 columns = extractionRecord->magicKey[2];
    dbLinkRec source{};
    int16 found = 0;
    // A frame without a page or spread index, or a pull without a tracker, finds nothing and gets
    // kNoLinkKey below.
    if (currentFirstOnTracker && kind == kMagicKeyFirstOnPage && pageIndex >= 0)
        found = currentFirstOnTracker->PickFirstOnPage(pageIndex, slotKind, columns,
                                                       extractionRecord->magicKeyText, &source);
    else if (currentFirstOnTracker && kind == kMagicKeyFirstOnSpread && spreadIndex >= 0)
        found = currentFirstOnTracker->PickFirstOnSpread(spreadIndex, slotKind, columns,
                                                         extractionRecord->magicKeyText, &source);
    if (found) {
        TLWCopyPStringMax(linkRecord.key, source.key, sizeof linkRecord.key);
    } else {
        // kNoLinkKey is a C string while the key is a Pascal string, so the length byte is written
        // by hand and no terminator is copied.
        const size_t length = std::strlen(kNoLinkKey);
        linkRecord.key[0] = static_cast<uint8>(length);
        std::memcpy(linkRecord.key + 1, kNoLinkKey, length);
    }
    // The frame keeps the key it was given.
    Ptr blob = nullptr;
    // Encoding comes before *proceed is set, so a link whose tag cannot be encoded is neither
    // stored nor merged.
    status = EncodeLinkTag(&linkRecord, &blob, status);
    if (status != noErr)
        return status;
    WriteSlugRecord(frame, kSlugOnPageItem, static_cast<uint32>(dataKey), blob, TLWGetPtrSize(blob),
                    GetSlugRecordMode(static_cast<uint32>(dataKey), gOperatingMode));
    *proceed = true;
    return noErr;
}

// Chooses the record according to pullMode, then fetches the value. record stays -1 unless the
// mode picks one, and it is passed by address so that the fetch can set it.
OSErr LVTRPullFrameCallback::GetFrameLinkValue(OSErr status) {
    if (status != noErr)
        return status;
    FreeValue();
    int32 record = -1;
    TLWCopyPStringMax(usedKey, linkRecord.key, sizeof usedKey);
    if (pullMode == kPullModeMergePages) {
        int32 pageIndex = -1;
        UIDRef item = frame;
        GetPageItemPageInfo(&item, &pageIndex, nullptr, nullptr, nullptr, 1, 0, 1, nullptr);
        // A frame that lies on no page answers -1 and is treated as being on the first page, index
        // 0.
        pageIndex = std::max<int32>(pageIndex, 0);
        int32 slot = 0;
        TLWStringToNum(linkRecord.key, &slot);
        // In a page merge the link's key is a slot number, not a record key. If the page's record
        // number is 11 and the slot's stack begins at 2, the record is 11 - 1 + 2 = 12.
        record = RecordNumberForPageSlot(pageIndex) - 1 + FirstRecordOfStack(slot);
        status = CheckRecordInRange(pageIndex, record, &value, &valueLength, &valueStatus, status);
        if (status != noErr)
            return status;
    } else if (pullMode == kPullModeLineTest) {
        usedKey[0] = 1;
        usedKey[1] = '1';
        record = LineTestRecordForField(linkRecord.extractionRecord);
    }
    // CheckRecordInRange is handed the value as well, so anything it left is freed before the
    // fetch receives the pointer.
    FreeValue();
    uint8 replaceable = 0;
    int16 fetchStatus = kPullValueFound;
    // The data layer reads the key from the record it is given: a line test asks with "1".
    dbLinkRec asked = linkRecord;
    TLWCopyPStringMax(asked.key, usedKey, sizeof asked.key);
    status =
        FetchLinkValue(definition, dataSource, &asked, valueEncoding, 1, nullptr, &value, &valueLength,
                       &fetchStatus, &replaceable, &extractionRecord, &styleRecord, &record, frame, status);
    valueStatus = fetchStatus;
    if (!value)
        valueLength = 0;
    // With flagNoMatch off, a missing record counts as found from here on. ApplyFrameLinkRules,
    // which skips records not found, can therefore still run for it.
    if (valueStatus == kPullRecordNotFound && !gMergePrefs.flagNoMatch)
        valueStatus = kPullValueFound;
    if (status == noErr && extractionRecord && extractionRecord->type == kFrameLinkModuleFetch) {
        valueStatus = kPullValueFound;
        // The module gets a copy of the index, so recordNumber below keeps the record settled by
        // the fetch above.
        int32 fetchIndex = record;
        if (FetchLinkValueFromModule(frame, &fetchIndex, &value, &valueLength) != 0)
            valueStatus = kPullEmptyValue;
        if (!value)
            valueLength = 0;
    }
    recordNumber = record;
    return status;
}

// Trims, evaluates keywords, adds prefix and suffix, then expands placeholders. The order matters,
// because each stage works on the text the one before it produced.
OSErr LVTRPullFrameCallback::FormatFrameLinkValue(OSErr status) {
    if (status != noErr || !value)
        return status;
    if (extractionRecord) {
        TrimFieldValueSpaces(&value, &valueLength);
        if (!value)
            valueLength = 0;
        // A value of blanks only becomes empty by trimming and is then treated as having no data.
        if (valueLength == 0 && valueStatus == kPullValueFound)
            valueStatus = kPullEmptyValue;
        if (IsKeywordCandidate(extractionRecord)) {
            status = EvaluateKeywordLink(extractionRecord, &value, &valueLength, frame, UIDRef(),
                                         recordNumber, &valueStatus, status);
            if (status != noErr)
                return status;
        }
        // Tested after the keyword step, which may change valueStatus. An empty value gets no
        // prefix or suffix, so these never stand alone in the frame.
        if (valueStatus == kPullValueFound && (!styleRecord || gMergePrefs.prefixSuffixWithPriceStyles))
            status = JoinPrefixAndSuffix(extractionRecord, valueEncoding == 1 ? 1 : 0, &value, &valueLength,
                                         status);
        if (status != noErr)
            return status;
    }
    // Comes last, so that placeholders brought in by a keyword, prefix or suffix are expanded too.
    ExpandValuePlaceholders();
    return status;
}

// Lets the link's named rule change the value, then brings valueStatus into line with what the
// rule left. Lookup errors and missing records do not reach the rule.
OSErr LVTRPullFrameCallback::ApplyFrameLinkRules(OSErr status) {
    if (status != noErr || !updateValues || !gMergePrefs.rulesEnabled || linkRecord.ruleName[0] == 0 ||
        valueStatus == kPullLookupError || valueStatus == kPullRecordNotFound)
        return status;
    const bool wasEmpty = valueStatus == kPullEmptyValue;
    const bool hadValue = !wasEmpty && value != nullptr;
    // A link without data goes to the rule without a value, so that the rule can supply one.
    if (wasEmpty)
        FreeValue();
    int16 flagWord = valueEncoding;
    int16 linkHasText = 1;
    const int16 answer =
        ApplyLinkRules(frame, linkRecord.ruleName, &value, &valueLength, &flagWord, linkRules, nullptr,
                       recordNumber + 1, static_cast<int16>(pullMode), recordKey, linkRecord.key,
                       linkRecord.searchCriteria, linkRecord.styleRecord, &linkHasText);
    if (!value)
        valueLength = 0;
    // An undefined rule is an outcome of the link, not an engine error: status is unchanged, and
    // the link goes on to be tallied and reported.
    if (answer == kRulesUndefinedRule) {
        valueStatus = kPullLookupError;
        return status;
    }
    if (answer != 0) {
        if (cancelFlag)
            *cancelFlag = 1;
        return status;
    }
    const bool nowEmpty = !value || valueLength == 0;
    // A rule that empties a value makes the link one without data, and the extraction record's
    // substitute is asked for. valueStatus stays kPullEmptyValue even if that puts text into
    // value.
    if (hadValue && nowEmpty) {
        valueStatus = kPullEmptyValue;
        FreeValue();
        status =
            CopyNoDataSubstitute(extractionRecord, valueEncoding == 1 ? 1 : 0, &value, &valueLength, status);
    } else if (wasEmpty && !nowEmpty) {
        valueStatus = kPullValueFound;
    }
    // The first expansion ran before the rule, so placeholders that the rule or the substitute
    // brought in still need this one.
    if (status == noErr)
        ExpandValuePlaceholders();
    return status;
}

// Settles hasValue, deleteFrame, locked and associate. WritesDocument reads hasValue and locked,
// so this must run before either fill step.
OSErr LVTRPullFrameCallback::SettleFrameLinkOutcome(OSErr status) {
    if (status != noErr)
        return status;
    hasValue = value != nullptr ? 1 : 0;
    deleteFrame = 0;
    // The tally receives both flags by address and can overrule them; a nonzero answer asks for
    // the walk to be cancelled.
    if (TallyLinkValueStatus(valueStatus, extractionRecord, &hasValue, &deleteFrame,
                             linkRecord.extractionRecord))
        SetCancelBit();
    // A lock on either the link or its extraction record is enough; the same holds for associate.
    locked = linkRecord.locked || (extractionRecord && extractionRecord->locked) ? 1 : 0;
    associate = linkRecord.associateMe || (extractionRecord && extractionRecord->associateMe) ? 1 : 0;
    return status;
}

// Runs before the value is used, because the evaluation can replace it, and the fill steps must
// see the replaced value.
OSErr LVTRPullFrameCallback::EvaluateFrameLinkBarcode(OSErr status) {
    if (status != noErr || !extractionRecord || !value)
        return status;
    barcodeResult = EvaluateBarcodeLink(extractionRecord, &value, &valueLength, &valueFlag, valueStatus, 1,
                                        valueEncoding, &barcodeFlag, status);
    if (!value)
        valueLength = 0;
    return status;
}

OSErr LVTRPullFrameCallback::ReportFrameLink(OSErr status) {
    if (status != noErr || !IsMergeReportOpen())
        return status;
    // Deletion outranks a text change: a deleted frame is reported as deleted even when oldText
    // and newText differ.
    const uint8 changed = deleteFrame          ? kReportLinkDeleted
                          : oldText != newText ? kReportLinkChanged
                                               : kReportLinkUnchanged;
    Str255 oldBytes = {0};
    Str255 newBytes = {0};
    ReportPString(oldText, oldBytes);
    ReportPString(newText, newBytes);
    UIDRef item = frame;
    int32 pageIndex = -1;
    Str255 pageName = {0};
    // The frame may be gone by now, so both page lookups test for it first. A frame on no page is
    // then looked up by the page it lies beside on the pasteboard.
    if (PageItemExists(item))
        GetPageItemPageInfo(&item, &pageIndex, nullptr, pageName, nullptr, 1, 0, 1, nullptr);
    if (pageIndex < 0 && PageItemExists(frame))
        pageIndex = GetPasteboardSidePage(frame, pageName);
    Handle tags = nullptr;
    const int16 tagger = CollectFrameTaggerTags(pageIndex, frame, &tags, noErr);
    const Str255 noName = {0};
    status = AddFrameLinkReportRecord(&linkRecord, changed, oldBytes, newBytes, valueStatus, placeResult,
                                      noName, pageName, updateValues, locked, associate, tags, UIDRef(),
                                      definition ? definition->fixed.useKeyfieldCase : 0, tagger, status);
    // The collected tags are released here whether or not the report record could be added.
    if (tags)
        TLWDisposeHandle(tags);
    return status;
}

int32 LVTRPullFrameCallback::EndFrame() {
    // AcceptFrame set this flag to 0, so afterwards it tells whether this frame had a link.
    if (processedFlag)
        *processedFlag |= linkProcessed;
    if (linkProcessed) {
        const bool problem = placeResult == kPlaceFileMissing || placeResult == kPlaceFileDamaged;
        const std::string path = newText.GetUTF8String();
        const auto* bytes = reinterpret_cast<const uint8*>(path.data());
        const auto length = static_cast<int32>(path.size());
        // A page merge logs missing and damaged files, and only if markMissingPictures is on. The
        // other modes log missing files without asking that setting.
        if (pullMode == kPullModeMergePages) {
            if (problem && gMergePrefs.markMissingPictures) {
                int32 pageIndex = -1;
                UIDRef item = frame;
                if (PageItemExists(item))
                    GetPageItemPageInfo(&item, &pageIndex, nullptr, nullptr, nullptr, 1, 0, 1, nullptr);
                pageIndex = std::max<int32>(pageIndex, 0);
                if (placeResult == kPlaceFileMissing)
                    LogMissingPicture(noErr, pageIndex, frame, recordNumber, bytes, length);
                else
                    LogDamagedPicture(noErr, pageIndex, frame, recordNumber, bytes, length);
            }
        } else if (placeResult == kPlaceFileMissing) {
            LogPictureProblemFrame(frame, recordNumber, bytes, length);
        }
    }
    // Cleared after its last use, so that a following frame without a link is not logged or
    // flagged.
    linkProcessed = 0;
    int32 kind = 0;
    // Stands outside the link test, so a control box is recorded even when the frame carries no
    // link.
    if (gMergeState.controlFramePresent && PageItemExists(frame) && GetControlBoxKind(frame, &kind)) {
        int32 pageIndex = -1;
        UIDRef item = frame;
        GetPageItemPageInfo(&item, &pageIndex, nullptr, nullptr, nullptr, 1, 0, 1, nullptr);
        RecordPageControlBox(noErr, pageIndex, frame, kind);
    }
    return 0;
}

namespace {
// Builds both pulls anew for each item, so no link state passes between items. Null definitions
// and sources make the pulls use those in effect. *done is set first, so it also holds when setup
// fails and 1 is returned.
int32 PullOneItem(const UIDRef& item, bool isColumns, bool* done) {
    *done = true;
    LVTRPullFrameCallback framePull(0, 0, PMString("0x1B9B00kLVTRProcessingFrameSelectionMessageStringKey"),
                                    kPullAllFrames, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr,
                                    0);
    LVTRPullStoryCallback storyPull(0, 0, PMString("0x1B9B00kLVTRProcessingDocumentTextMessageStringKey"),
                                    nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0);
    if (framePull.GetStatus() == 1 || storyPull.GetStatus() == 1)
        return 1;
    return RunItemCallbacks(item, isColumns, &framePull, &storyPull, done);
}
} // namespace

int32 PullPageItem(const UIDRef& item) {
    return WalkFramesAndColumns(item, PullOneItem);
}

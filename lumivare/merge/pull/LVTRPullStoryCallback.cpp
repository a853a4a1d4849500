/*
 * Fills the data links of a story while a text scan walks through it. For each link start the
 * per-link state is reset, then ProcessLink settles the key, fetches and prepares the value,
 * applies rules, replaces the text and reports the result. The steps share the fetch record,
 * valueStatus and the link's range, and hand an OSErr along that makes later steps pass. Every
 * edit must also move the scan's range, or the scan would run past or stop short of the story's
 * text. Lines emptied by deleted placeholders are only noted on the way and removed in EndStory.
 */
#include "merge/pull/LVTRPullStoryCallback.h"
#include "ISession.h"

#include "IAttributeStrand.h"

#include "ErrorUtils.h"
#include "ITagAttr.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "data/access/DataAccess.h"
#include "data/access/LVTRRuleDrivers.h"
#include "data/access/MergeState.h"
#include "data/access/RemoteSources.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/clients/LVTRCopyFitClient.h"
#include "foundation/commands/LVTRPageInfo.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "foundation/text/LVTRLinkTextHelpers.h"
#include "foundation/text/LVTRTextCommands.h"
#include "foundation/text/LVTRTextHelpers.h"
#include "links/ILVTRDataTagManager.h"
#include "links/LVTRActionFrames.h"
#include "links/LVTRLinkTagCodec.h"
#include "links/LVTRLinkTexts.h"
#include "links/LVTRTagIdentity.h"
#include "links/keywords/FieldValues.h"
#include "links/keywords/LVTRBarcodeLinks.h"
#include "links/keywords/LVTRKeywordLinks.h"
#include "links/tags/LVTRTextImport.h"
#include "merge/PlaceholderDeletion.h"
#include "merge/output/LineTests.h"
#include "merge/pages/PageBuilding.h"
#include "merge/pages/SlotRecords.h"
#include "merge/preflight/AssetTracking.h"
#include "merge/pull/LVTRPullSetup.h"
#include "merge/pull/LVTRPullTextValues.h"
#include "merge/records/RecordOrder.h"
#include "merge/reports/ReportRecords.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWStringUtils.h"
#include "walkers/callbacks/LVTRLinkRunTests.h"
#include "walkers/callbacks/LVTRPageItemTextPass.h"
#include "walkers/callbacks/firston/LVTRFirstOnLinkTracker.h"
#include "walkers/document/LVTRComposedText.h"
#include "walkers/document/LVTRLinkedTextFile.h"
#include "walkers/document/LVTRTextFrameRecompose.h"
#include "walkers/document/LVTRTextFrameThreads.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

namespace {

// The magic-key types of an extraction record: where a link's key comes from.
constexpr int16 kMagicKeyStored = 0;
// Types 3 to 7 take the key from the link itself or from a neighbour in the same story. They must
// stay contiguous, because SettleMagicKey recognises them by the range from kMagicKeyPreviousText
// to kMagicKeyNextKey.
constexpr int16 kMagicKeyPreviousText = 3;
constexpr int16 kMagicKeyNextText = 4;
constexpr int16 kMagicKeyOwnText = 5;
constexpr int16 kMagicKeyPreviousKey = 6;
constexpr int16 kMagicKeyNextKey = 7;

// A source link's text becomes a key of at most this many characters.
constexpr int32 kKeyTextMax = 64;

// In story text 0x0D ends a paragraph and 0x0A is a forced line break within one.
bool IsBreak(UTF16TextChar c) {
    return c == 0x0D || c == 0x0A;
}

void SetPStringFromC(StringPtr out, int32 size, const char* text) {
    // The size counts the length byte, so a 64-byte buffer takes at most 63 characters. It must
    // not exceed 256, since the length is stored in one byte.
    const size_t length = std::min<size_t>(std::strlen(text), static_cast<size_t>(size - 1));
    out[0] = static_cast<uint8>(length);
    std::memcpy(out + 1, text, length);
}

// The text as platform bytes, cut to a Pascal key, with six-byte hex codes removed.
void KeyFromText(const WideString& text, StringPtr key) {
    const std::u16string& units = text.GetUTF16();
    PMString shown(units.substr(0, static_cast<size_t>(kKeyTextMax)), PMString::kNoTranslate);
    Str255 bytes = {0};
    TLWPMStringToPlatformPString(shown, bytes, 255);
    TLWStripHexCodesFromPString(bytes);
    // The cut to key length comes after the hex codes are gone, so they do not use up room in the
    // key. The extra byte is for the length.
    TLWCopyPStringMax(key, bytes, kLinkKeyMaxLength + 1);
}

// The tag of the active mode at [start, start + length) as a link record; false when there is none.
bool DecodeTagBlob(Ptr blob, dbLinkRec* out) {
    if (!blob)
        return false;
    // The handle the caller put into the record is restored after decoding, whatever the codec
    // leaves in that field. A caller without one has to set auxKeys to null first.
    const Handle auxKeys = out->auxKeys;
    const OSErr status = DecodeLinkTag(blob, 1, out, noErr);
    out->auxKeys = auxKeys;
    return status == noErr;
}

// The data tag of the active mode at `start`, counted; null for none.
IDataTagAttr* QueryLinkAt(ITextModel* model, int32 start) {
    InterfacePtr<IAttributeStrand> strand(
        static_cast<IAttributeStrand*>(model->QueryStrand(kCharAttrStrandBoss, IID_IATTRIBUTESTRAND)));
    return strand ? static_cast<IDataTagAttr*>(
                        strand->QueryOverride(start, GetLinkAttributeClassID(), IID_IDATATAGATTR, nullptr))
                  : nullptr;
}

// The link's data, copied before its text is replaced: a copy that fails for want of memory then stops
// the pull with the story as it was, not with the new value shown and the old one kept. The codec reads
// blocks of the memory service, not the attribute's own bytes; the block becomes the new attribute's.
class KeptLinkData {
public:
    KeptLinkData() = default;
    ~KeptLinkData() { TLWDisposePtr(fBlob); }
    KeptLinkData(const KeptLinkData&) = delete;
    KeptLinkData& operator=(const KeptLinkData&) = delete;

    // False when the link has data that could not be copied.
    bool Take(ITextModel* model, int32 start) {
        InterfacePtr<IDataTagAttr> link(QueryLinkAt(model, start));
        if (!link)
            return true;
        fBlob = static_cast<Ptr>(link->CopyData());
        // A null copy counts as a failure only when the attribute reports data; a link with zero
        // bytes passes and simply has nothing to keep.
        return fBlob || link->GetDataLength() <= 0;
    }
    Ptr Get() const { return fBlob; }
    // Hands the block to the new owner and forgets it, so that the destructor does not free it a
    // second time.
    Ptr Release() {
        const Ptr blob = fBlob;
        fBlob = nullptr;
        return blob;
    }

private:
    Ptr fBlob = nullptr;
};

// A filled link keeps the value it now shows as its spare and names its field as its display text, so
// that toggling the link display shows the one or the other.
OSErr KeepLinkValue(ITextModel* model, int32 start, int32 length, KeptLinkData* data) {
    if (length <= 0)
        return noErr;
    // The link as the text now carries it: a resolved key may have replaced the one the scan read.
    InterfacePtr<IDataTagAttr> link(QueryLinkAt(model, start));
    // A link without data stays as it is.
    if (!link || !data->Get())
        return noErr;
    WideString shown;
    model->CopyText(start, length, &shown);
    // Starts from the link's present owner, colour and texts, so that only what SetLinkTexts
    // changes differs in the new attribute.
    tagDataRec texts{link->GetOwner(), link->GetHighlight(), link->GetColor(), link->GetSpare()};
    const bool unchanged =
        !SetLinkTexts(&texts, data->Get(), PMString(shown, PMString::kNoTranslate)) ||
        (texts.highlight.IsEqual(link->GetHighlight()) && texts.spare.IsEqual(link->GetSpare()));
    // Leaving here keeps the block in data, whose destructor frees it, and spares the story an
    // attribute change that would alter nothing.
    if (unchanged)
        return noErr;
    InterfacePtr<IDataTagAttr> attribute(
        CreateDataTagAttributeWithID(texts.owner, texts.highlight, texts.color, texts.spare, data->Release(),
                                     gOperatingMode, *link->GetUniqueID()));
    // A value that could not be kept for want of memory stops the pull: the link would go on with the
    // value of the record before.
    if (!attribute)
        return memFullErr;
    // Only a lack of memory is passed on; another failure to apply the attribute does not stop the
    // pull.
    return ApplyLinkAttribute(model, &start, length, attribute.get()) == memFullErr ? memFullErr : noErr;
}

// Whether the link's extraction record qualifies as the source of a magic key named `name`.
bool IsMagicKeySource(const RecordDefinition* definition, const dbLinkRec& candidate, ConstStringPtr name,
                      bool plainOnly) {
    // An empty name accepts a link of any extraction record; otherwise the names must match.
    if (name[0] != 0 && TLWComparePStrings(candidate.extractionRecord, name) != 0)
        return false;
    if (!plainOnly)
        return true;
    ExtractionRecord* extraction = nullptr;
    FindExtractionRecordByName(definition, candidate.extractionRecord, &extraction, noErr);
    // A link whose extraction record cannot be found counts as one with a stored key.
    return !extraction || extraction->magicKey[0] == kMagicKeyStored;
}

} // namespace

PullEmptyLineList::~PullEmptyLineList() {
    delete[] heap;
}

bool PullEmptyLineList::Append(const PullEmptyLine& line) {
    if (count == capacity) {
        // The list grows by half, for example from 40 to 60 entries. The entries are copied before
        // the old heap block is deleted, because Items() may still point into it. When memory runs
        // out the list stays as it was and the caller gets false.
        const int32 wanted = capacity + capacity / 2;
        PullEmptyLine* grown = new (std::nothrow) PullEmptyLine[wanted];
        if (!grown)
            return false;
        std::copy(Items(), Items() + count, grown);
        delete[] heap;
        heap = grown;
        capacity = wanted;
    }
    Items()[count++] = line;
    return true;
}

LVTRPullStoryCallback::LVTRPullStoryCallback(int16 showProgressFlag, int32 progressTotal,
                                             const PMString& titleKey, int16* changedOutFlag,
                                             int16* secondContextWord, int16* missingFileWord,
                                             RecordDefinition* givenDefinition, OpenSource* source,
                                             int16 givenRecordState, ConstStringPtr key, int16 utf8)
    : dataSource(source), recordState(givenRecordState), utf8Values(utf8), changedOut(changedOutFlag),
      secondContext(secondContextWord), missingFileAnswer(missingFileWord) {
    definition = givenDefinition;
    if (key)
        TLWCopyPStringMax(recordKey, key, sizeof recordKey);
    fetch.recordSelection = gMergeState.recordSelection;

    // The members are handed over by address, so a definition or source found here replaces the
    // missing argument. On failure the constructor stops with actionList not yet allocated.
    if (OpenPullDefinition(&definition, &dataSource, &recordState, &utf8Values) != noErr)
        return;

    // Links are changed only while a merge runs with its process flag set; ReplaceLinkText, the
    // rules, the text actions and the work in EndStory all depend on this.
    applyLinks = gMergeState.mergeRunning && gMergeState.processFlag ? 1 : 0;
    assetTracking = GetMergeRoutines().isAssetTrackingOn() ? 1 : 0;

    actionList = new (std::nothrow) RuleActionList;
    if (!link.auxKeys || !actionList)
        return;
    actionList->count = 0;
    // A constructor that throws runs no destructor: the rule list goes with the exception.
    try {
        // Runs only when both the auxiliary key handle and the action list exist, because the
        // per-link code uses the list without testing it.
        FinishConstruction(showProgressFlag, progressTotal, titleKey);
    } catch (...) {
        delete actionList;
        actionList = nullptr;
        throw;
    }
}

LVTRPullStoryCallback::~LVTRPullStoryCallback() {
    FreeValue();
    delete actionList;
}

// Either argument may be null when the caller does not want it. The key buffer must be a full
// Str255, as that size is the limit given to the copy.
void LVTRPullStoryCallback::GetRecordKey(int16* state, StringPtr key) {
    if (state)
        *state = recordState;
    if (key)
        TLWCopyPStringMax(key, recordKey, sizeof(Str255));
}

int32 LVTRPullStoryCallback::ProcessInlineItem(IDataBase* database, UID item, IFrameCallback* frameCallback,
                                               IStoryCallback* storyCallback) {
    // Once the cancel flag is exactly 1 no further inline item is entered; otherwise the item's
    // text goes through the same frame and story callbacks.
    if (IsCancelled(cancelFlag) && *cancelFlag == 1)
        return 0;
    return RunPageItemTextPass(database, item, storyCallback, frameCallback, cancelFlag);
}

int16 LVTRPullStoryCallback::BeginStory(ITextModel* model, int32*, int32*) {
    const int32 round = GetTextPassRound();
    if (round == 0)
        return 1;
    int32 actionFrames = 0;
    CollectActionFrames(model, round == 2 ? 1 : 0, &actionFrames);
    // Round 0 takes every story. Round 2 takes those with action frames, and any other round those
    // without: with 3 action frames, round 1 gives 0 and round 2 gives 1.
    return (actionFrames > 0) == (round == 2) ? 1 : 0;
}

void LVTRPullStoryCallback::FreeValue() {
    if (fetch.value)
        TLWDisposePtr(fetch.value);
    // Clearing the pointer and length makes a repeated call harmless, which matters because
    // several steps and the destructor all call this.
    fetch.value = nullptr;
    fetch.length = 0;
}

// Puts the per-link state back so that nothing of the previous link reaches the next. The decoded
// link and its owner name are left alone, since IsLinkStart has just filled them. It writes
// through actionList, so it may run only after a construction that allocated the list.
void LVTRPullStoryCallback::ResetLinkState() {
    hasValue = 0;
    deletePlaceholder = 0;
    locked = 0;
    associated = 0;
    resetStyles = 0;
    replacementPending = 0;
    priceDetected = 0;
    deleteLineMode = 0;
    valueStatus = kPullValueFound;
    FreeValue();
    fetch.extractionRecord = nullptr;
    fetch.styleRecord = nullptr;
    fetch.recordNumber = -1;
    fetch.status = -1;
    actionList->count = 0;
    linkedFile.index = -1;
    linkedFile.name.Clear();
    oldText.Clear();
    newText.Clear();
    pricePart = 0;
    decimalDigits = 0;
    barcodeResult = 0;
    isBarcode = 0;
    valueFlag = 0;
}

int16 LVTRPullStoryCallback::IsLinkStart(ITextModel* model, IDataTagAttr* attribute) {
    // The link runs test decodes the tag; a tag that does not decode leaves the engine status set, on
    // which the scan stops.
    if (!IsLinkRun(model, attribute, position, runLength, ownerName, &link))
        return 0;
    ResetLinkState();
    return 1;
}

// Keeps the scan's end and total in step with the text. Replacing 5 characters with 8 passes 3,
// and a deletion passes a negative number.
void LVTRPullStoryCallback::MoveRangeBy(int32 change) {
    rangeEnd += change;
    total += change;
}

void LVTRPullStoryCallback::SetCancelBit() {
    if (cancelFlag)
        *cancelFlag |= 1;
}

PMString LVTRPullStoryCallback::ValueText() const {
    // Barcode values are not read as UTF-8 even when the source delivers it, so
    // EvaluatePullBarcode has to run before this.
    return ValueBytesToText(fetch.value, fetch.length, utf8Values && !isBarcode);
}

// Takes one link through all its steps. The order matters: the outcome decides whether the text
// may be replaced, the old text must be captured while it is still there, and the barcode step may
// change the value that is about to be inserted. The return value is 0 in any case; errors travel
// through LastStatus, which also feeds the next call.
int32 LVTRPullStoryCallback::ProcessLink(ITextModel* model) {
    storyChanged |= 1;
    bool process = true;
    OSErr status = ResolvePullLinkKey(model, &process, LastStatus);
    if (process && status == noErr) {
        const int32 recordNumber = ChoosePullRecord(model, &status);
        status = FetchPullValue(recordNumber, status);
        status = PreparePullValue(status);
        status = ApplyPullLinkRules(status);
        if (status == noErr)
            TallyPullOutcome();
        if (status == noErr)
            CaptureLinkText(model);
        status = EvaluatePullBarcode(status);
        status = ReplaceLinkText(model, status);
        status = FormatPriceText(model, status);
        status = ApplyPriceAttributes(model, status);
        status = ApplyTextActions(model, status);
        status = ReportPulledLink(status);
        FreeValue();
    }
    LastStatus = status;
    // The scan goes on behind the link as it now stands, which is why every step that edits text
    // has to update linkLength.
    position = linkStart + linkLength;
    return 0;
}

// Decides whether this link is filled in the current round and makes its key ready. Leaving
// *process false with noErr means the link is skipped without being an error.
OSErr LVTRPullStoryCallback::ResolvePullLinkKey(ITextModel* model, bool* process, OSErr status) {
    *process = false;
    if (status != noErr)
        return status;
    if (gMergePrefs.trimTextSelections && !gMergeState.smartTagsDone) {
        WideString narrowed;
        if (TrimLinkTextRange(model, &linkStart, &linkLength, linkAtThreadEnd, &narrowed, openLink) > 0) {
            // The narrowed text is kept as the old text, so CaptureLinkText does not copy it
            // again. A link with nothing left after trimming is skipped.
            oldText = narrowed;
            if (LinkTextEnd() <= linkStart)
                return noErr;
        }
    }
    ExtractionRecord* extraction = nullptr;
    status = FindExtractionRecordByName(definition, link.extractionRecord, &extraction, status);
    if (status != noErr)
        return status;
    const int16 magicType = extraction ? extraction->magicKey[0] : kMagicKeyStored;
    const bool deferred = magicType == kMagicKeyFirstOnPage || magicType == kMagicKeyFirstOnSpread;
    if (fetch.recordSelection == 1 && magicType != kMagicKeyStored) {
        if (deferred && !gMergeState.magicKeyPass) {
            // Left for the second round, once the first round has filled the links they take keys from.
            ++gMergeState.magicKeyLinkCount;
            return noErr;
        }
        // The second round fills only the links put off in the first one; filling the others again
        // would repeat work already done.
        if (!deferred && gMergeState.magicKeyPass)
            return noErr;
        return SettleMagicKey(model, extraction, process, status);
    }
    // Links with a stored key were handled in the first round.
    if (gMergeState.magicKeyPass)
        return noErr;
    // When asset tracking wants article links only, a link without an extraction record of type 2
    // is passed over.
    if (fetch.recordSelection == 2 && assetTracking && gMergeState.articleLinksOnly &&
        !(extraction && extraction->type == 2))
        return noErr;
    *process = true;
    return noErr;
}

// Works out the key of a link that borrows it, either from the first link on the page or spread,
// or from its own text or a neighbouring link. The result goes into link.key, which the fetch uses
// next, and into the tag in the document.
OSErr LVTRPullStoryCallback::SettleMagicKey(ITextModel* model, const ExtractionRecord* extraction,
                                            bool* process, OSErr status) {
    const int16 type = extraction->magicKey[0];
    const int32 slotKind = extraction->magicKey[1];
    const int32 columns = extraction->magicKey[2];
    ConstStringPtr name = extraction->magicKeyText;
    // The key starts as kNoLinkKey, so a search that finds no source leaves that instead of an old
    // key.
    SetPStringFromC(link.key, sizeof link.key, kNoLinkKey);

    if (type == kMagicKeyFirstOnPage || type == kMagicKeyFirstOnSpread) {
        UIDRef frame = GetLinkFrame();
        int32 pageIndex = -1;
        int32 spreadIndex = -1;
        if (frame.IsValid())
            GetPageItemPageInfo(&frame, &pageIndex, &spreadIndex, nullptr, nullptr, 1, 0, 1, nullptr);
        dbLinkRec source{};
        int16 found = 0;
        // The tracker is asked only when the page or spread index is known; a frame that is
        // invalid or has no page leaves the key unset.
        if (currentFirstOnTracker && type == kMagicKeyFirstOnPage && pageIndex >= 0)
            found = currentFirstOnTracker->PickFirstOnPage(pageIndex, slotKind, columns, name, &source);
        else if (currentFirstOnTracker && type == kMagicKeyFirstOnSpread && spreadIndex >= 0)
            found = currentFirstOnTracker->PickFirstOnSpread(spreadIndex, slotKind, columns, name, &source);
        if (found)
            TLWCopyPStringMax(link.key, source.key, sizeof link.key);
    } else if (type >= kMagicKeyPreviousText && type <= kMagicKeyNextKey) {
        InterfacePtr<ILVTRDataTagManager> manager(GetExecutionContextSession(), UseDefaultIID());
        tagDataRec identity;
        InitTagDataRec(&identity, gOperatingMode);
        // The direction also decides which neighbours qualify. The scan runs forward, so links
        // further on have not been filled yet, and one that borrows its own key could not supply a
        // settled one; a forward search therefore accepts only stored keys.
        const bool forward = type == kMagicKeyNextText || type == kMagicKeyNextKey;
        int32 start = linkStart;
        int32 length = LinkTextEnd() - linkStart;
        dbLinkRec source{};
        bool found = false;
        // A neighbour search moves from link to link; a story holds fewer links than characters.
        for (int32 guard = model->TotalLength(); manager && guard > 0 && !found; --guard) {
            Ptr blob = nullptr;
            int32 tagStart = -1;
            int32 tagLength = -1;
            int32 result = 0;
            if (type == kMagicKeyOwnText)
                result =
                    manager->GetDataTagAt(model, &identity, &start, &length, &blob, &tagStart, &tagLength);
            else if (forward)
                result =
                    manager->GetNextDataTag(model, &identity, &start, &length, &blob, &tagStart, &tagLength);
            else
                result = manager->GetPreviousDataTag(model, &identity, &start, &length, &blob, &tagStart,
                                                     &tagLength);
            // A neighbour whose data could not be copied is not a missing one: the document would keep
            // the key resolved without it.
            if (result != 0) {
                status = kLinkTagMemoryErr;
                break;
            }
            // No tag in this direction ends the search, and the link keeps kNoLinkKey.
            if (!blob || tagStart < 0) {
                if (blob)
                    TLWDisposePtr(blob);
                break;
            }
            source.auxKeys = nullptr;
            const bool decoded = DecodeTagBlob(blob, &source);
            const bool owners = identity.owner.IsEqual(ownerName);
            // The link's own text needs just one lookup, with no test of the extraction record's
            // name.
            if (type == kMagicKeyOwnText) {
                found = decoded && owners;
                break;
            }
            found = decoded && owners && IsMagicKeySource(definition, source, name, forward);
            if (!found) {
                // A neighbour that does not qualify becomes the starting point of the next step.
                // The identity is set up anew so that nothing of the rejected link is carried into
                // that search.
                start = tagStart;
                length = tagLength;
                InitTagDataRec(&identity, gOperatingMode);
            }
            (void)tagLength;
        }
        // Types 6 and 7 copy the neighbour's key as it is; types 3 to 5 turn the text of the link
        // found into a key through KeyFromText.
        if (found && (type == kMagicKeyPreviousKey || type == kMagicKeyNextKey)) {
            TLWCopyPStringMax(link.key, source.key, sizeof link.key);
        } else if (found) {
            WideString text;
            model->CopyText(start, length, &text);
            KeyFromText(text, link.key);
        }
        DestroyTagDataRec(&identity);
        if (status != noErr)
            return status;
    }

    // The document keeps the resolved key.
    Ptr blob = nullptr;
    status = EncodeLinkTag(&link, &blob, status);
    if (status != noErr)
        return status;
    // The new attribute carries the changed key but keeps the owner, colour, texts and unique ID
    // of the open link, so it remains the same link to the rest of the merge.
    InterfacePtr<IDataTagAttr> attribute(
        CreateDataTagAttributeWithID(openLink->GetOwner(), openLink->GetHighlight(), openLink->GetColor(),
                                     openLink->GetSpare(), blob, gOperatingMode, *openLink->GetUniqueID()));
    if (attribute) {
        int32 start = linkStart;
        ApplyLinkAttribute(model, &start, LinkTextEnd() - linkStart, attribute.get());
    }
    *process = true;
    return noErr;
}

// Picks the record according to the record selection. The answer -1 names no record;
// FetchLinkValue then receives it through fetch.recordNumber and can put the real number there.
int32 LVTRPullStoryCallback::ChoosePullRecord(ITextModel*, OSErr* status) {
    if (fetch.recordSelection == 2) {
        UIDRef frame = GetLinkFrame();
        int32 pageIndex = -1;
        if (frame.IsValid())
            GetPageItemPageInfo(&frame, &pageIndex, nullptr, nullptr, nullptr, 1, 0, 1, nullptr);
        int32 slot = 0;
        // With selection 2 the key is a slot number in text form. If the page gives 10 and the
        // slot's stack starts at 3, the record is 10 + 3 - 1 = 12.
        TLWStringToNum(link.key, &slot);
        const int32 record = RecordNumberForPageSlot(pageIndex) + FirstRecordOfStack(slot) - 1;
        *status = CheckRecordInRange(pageIndex, record, &fetch.value, &fetch.length, &fetch.status, *status);
        return record;
    }
    if (fetch.recordSelection == 3)
        return LineTestRecordForField(link.extractionRecord);
    return -1;
}

OSErr LVTRPullStoryCallback::FetchPullValue(int32 recordNumber, OSErr status) {
    if (status != noErr)
        return status;
    // The range check in ChoosePullRecord may already have left a value, which has to go before
    // the fetch writes its own.
    FreeValue();
    fetch.recordNumber = recordNumber;
    uint8 replaceable = 0;
    int16 fetchStatus = kFetchFound;
    // Only a remote source's request names the link's page; finding the frame of a link composes its
    // story, which a data file's fetch should not pay for.
    const bool remote = GetDataAccessMode(definition->fixed.dataAccessMode) != kAccessFile;
    status =
        FetchLinkValue(definition, dataSource, &link, utf8Values, 0, &link.auxKeys, &fetch.value,
                       &fetch.length, &fetchStatus, &replaceable, &fetch.extractionRecord, &fetch.styleRecord,
                       &fetch.recordNumber, remote ? GetLinkFrame() : UIDRef(), status);
    // fetch.status keeps the answer of the fetch itself, while valueStatus is changed by the steps
    // that follow.
    fetch.status = fetchStatus;
    valueStatus = fetchStatus;
    if (!fetch.value)
        fetch.length = 0;
    // With the no-match flag off, a missing record is treated as found, so it is not counted as
    // unresolved. If there is no value either, the link's text stays as it is.
    if (valueStatus == kPullRecordNotFound && !gMergePrefs.flagNoMatch)
        valueStatus = kPullValueFound;
    return status;
}

void LVTRPullStoryCallback::ExpandValuePlaceholders() {
    // A placeholder's token holds "$"; most values hold none and need not find their frame.
    if (fetch.value && fetch.length > 0 && std::memchr(fetch.value, '$', static_cast<size_t>(fetch.length)))
        ExpandFieldPlaceholdersInBuffer(&fetch.value, &fetch.length, fetch.recordNumber, GetLinkFrame());
}

// Turns the fetched bytes into the value to show: spaces trimmed, keyword evaluated, prefix and
// suffix joined, placeholders expanded. Expansion comes last so that placeholders in a prefix or
// suffix are replaced too.
OSErr LVTRPullStoryCallback::PreparePullValue(OSErr status) {
    if (status != noErr)
        return status;
    const ExtractionRecord* extraction = fetch.extractionRecord;
    if (extraction) {
        if (fetch.value) {
            TrimFieldValueSpaces(&fetch.value, &fetch.length);
            // A field that trimming reduces to nothing counts as empty, so that the no-data
            // options apply to it. Other statuses are not overwritten.
            if (fetch.length == 0 && valueStatus == kPullValueFound)
                valueStatus = kPullEmptyValue;
        }
        if (IsKeywordCandidate(extraction)) {
            status = EvaluateKeywordLink(extraction, &fetch.value, &fetch.length, GetLinkFrame(), UIDRef(),
                                         fetch.recordNumber, &valueStatus, status);
            if (status != noErr)
                return status;
        }
        // Only a found value gets a prefix and suffix; an empty price would otherwise show a lone
        // currency sign. With a style record they are added only when the preference asks for it.
        if (valueStatus == kPullValueFound &&
            (!fetch.styleRecord || gMergePrefs.prefixSuffixWithPriceStyles) &&
            (extraction->prefix.on || extraction->suffix.on)) {
            status = JoinPrefixAndSuffix(extraction, utf8Values ? 1 : 0, &fetch.value, &fetch.length, status);
            if (status != noErr)
                return status;
        }
    }
    ExpandValuePlaceholders();
    return status;
}

// Passes the value through the rule named in the link, if there is one. Links with a lookup error
// or without a record are left out, as there is no value to judge.
OSErr LVTRPullStoryCallback::ApplyPullLinkRules(OSErr status) {
    if (status != noErr || !applyLinks || !gMergePrefs.rulesEnabled || link.ruleName[0] == 0 ||
        valueStatus == kPullLookupError || valueStatus == kPullRecordNotFound)
        return status;
    const bool wasEmpty = valueStatus == kPullEmptyValue || !fetch.value || fetch.length == 0;
    // An empty value goes to the rule as none, so that the rule can supply one.
    Ptr ruled = valueStatus == kPullEmptyValue ? nullptr : fetch.value;
    int32 ruledLength = ruled ? fetch.length : 0;
    // While the rule runs, the block belongs to ruled alone, and fetch.value is cleared to avoid
    // two owners. An empty value may still hold a block, which is freed here because the rule
    // receives null instead.
    if (!ruled) {
        FreeValue();
    } else {
        fetch.value = nullptr;
        fetch.length = 0;
    }
    int16 flagWord = utf8Values;
    int16 linkHasText = 1;
    const int16 result =
        ApplyLinkRules(GetLinkFrame(), link.ruleName, &ruled, &ruledLength, &flagWord, actionList, nullptr,
                       fetch.recordNumber + 1, static_cast<int16>(fetch.recordSelection), recordKey, link.key,
                       link.searchCriteria, link.styleRecord, &linkHasText);
    fetch.value = ruled;
    fetch.length = ruled ? ruledLength : 0;
    // An unknown rule name is handled like a lookup error, so the merge goes on and
    // TallyLinkValueStatus records the link.
    if (result == kRulesUndefinedRule) {
        valueStatus = kPullLookupError;
        return status;
    }
    // Any other result cancels through the flag and leaves the status as it was.
    if (result != 0) {
        if (cancelFlag)
            *cancelFlag = 1;
        return status;
    }
    const bool nowEmpty = !fetch.value || fetch.length == 0;
    // A rule that empties a filled value brings in the no-data text. valueStatus stays empty even
    // when such text was found, so the no-data options still apply in TallyPullOutcome. In the
    // opposite case the status becomes found, and the link no longer counts as empty.
    if (!wasEmpty && nowEmpty) {
        valueStatus = kPullEmptyValue;
        FreeValue();
        status = CopyNoDataSubstitute(fetch.extractionRecord, utf8Values ? 1 : 0, &fetch.value, &fetch.length,
                                      status);
    } else if (wasEmpty && !nowEmpty) {
        valueStatus = kPullValueFound;
    }
    // The rule or the no-data text may have brought in new placeholders, so expansion runs a
    // second time.
    if (status == noErr)
        ExpandValuePlaceholders();
    return status;
}

// Settles the flags that ReplaceLinkText acts on. Locking and association can come from the link
// itself or from its extraction record; either one is enough.
void LVTRPullStoryCallback::TallyPullOutcome() {
    const ExtractionRecord* extraction = fetch.extractionRecord;
    // An empty field is a value too: it empties the link unless the no-data mode says otherwise.
    hasValue = fetch.value != nullptr || valueStatus == kPullEmptyValue ? 1 : 0;
    if (TallyLinkValueStatus(valueStatus, extraction, &hasValue, &deletePlaceholder, link.extractionRecord))
        SetCancelBit();
    deleteLineMode = extraction ? extraction->deleteline : 0;
    locked = link.locked || (extraction && extraction->locked) ? 1 : 0;
    associated = link.associateMe || (extraction && extraction->associateMe) ? 1 : 0;
    resetStyles = extraction && extraction->resetStyles ? 1 : 0;
}

void LVTRPullStoryCallback::CaptureLinkText(ITextModel* model) {
    // The old text is needed only for the report or for price styling, so other links are spared
    // the copy.
    if (!IsMergeReportOpen() && !fetch.styleRecord)
        return;
    if (oldText.empty())
        model->CopyText(linkStart, LinkTextEnd() - linkStart, &oldText);
    if (!fetch.styleRecord)
        return;
    // Position 0 serves as the fallback. The loop then saves again at the first digit, point or
    // comma: in "$ 12.50" that is index 2, so the number's own formatting is taken and not that of
    // the currency sign.
    SaveLinkCharacterAttributes(model, 0);
    const std::u16string& units = oldText.GetUTF16();
    for (size_t i = 0; i < units.size(); ++i) {
        const char16_t c = units[i];
        if ((c >= u'0' && c <= u'9') || c == u'.' || c == u',') {
            SaveLinkCharacterAttributes(model, static_cast<int32>(i));
            break;
        }
    }
}

OSErr LVTRPullStoryCallback::EvaluatePullBarcode(OSErr status) {
    if (status != noErr || valueStatus != kPullValueFound || !fetch.extractionRecord || !fetch.value)
        return status;
    // The value and its length go in by address and may come back replaced. isBarcode then steers
    // ValueText, and valueFlag is handed to the text replacement.
    barcodeResult = EvaluateBarcodeLink(fetch.extractionRecord, &fetch.value, &fetch.length, &valueFlag, 0, 1,
                                        utf8Values, &isBarcode, status);
    return status;
}

OSErr LVTRPullStoryCallback::ReplaceLinkTextWith(ITextModel* model, const PMString& text) {
    // The change is measured on the whole story instead of being derived from the new text's
    // length. If a story of 100 characters becomes 103, a link of 5 is now 8 long, plus
    // linkAtThreadEnd.
    const int32 before = model->TotalLength();
    const int32 oldLength = LinkTextEnd() - linkStart;
    int32 result = 0;
    // One replacement of the whole text: the new characters take the attributes of the link's first
    // character, its link attribute with them.
    if (oldLength > 0) {
        int32 first = linkStart;
        result = ReplaceTextRange(model, &first, oldLength, text, 0, valueFlag);
    }
    const int32 change = model->TotalLength() - before;
    // The range moves even when the replacement reported an error, since it follows what really
    // happened to the story's length.
    MoveRangeBy(change);
    linkLength = oldLength + change + linkAtThreadEnd;
    return result == 0 ? noErr : static_cast<OSErr>(result);
}

// Deletes the link's text, or keeps or replaces it if the user was asked and chose so. When the
// line is to go as well it is only noted here, because links further along the same line may still
// put text into it.
OSErr LVTRPullStoryCallback::DeleteLinkPlaceholder(ITextModel* model, OSErr status) {
    UIDRef frame = GetLinkFrame();
    Str255 pageName = {0};
    if (frame.IsValid())
        GetPageItemPageInfo(&frame, nullptr, nullptr, pageName, nullptr, 1, 0, 1, nullptr);
    int16 answer = kPlaceholderDelete;
    const int16 asked = AskDeletePlaceholder(&answer, fetch.extractionRecord, pageName);
    if (asked && answer == kPlaceholderKeep)
        return status;
    if (asked && answer == kPlaceholderReplace) {
        PMString deleted("0x1B9B00kLVTRLinkDeletedStringKey");
        deleted.Translate();
        return ReplaceLinkTextWith(model, deleted);
    }
    const int32 length = LinkTextEnd() - linkStart;
    int32 start = linkStart;
    // The link attribute is taken off while the characters it covers still exist.
    ClearLinkAttribute(model, &start, length, GetLinkAttributeClassID());
    const int32 before = model->TotalLength();
    start = linkStart;
    DeleteTextRange(model, &start, length);
    const int32 change = model->TotalLength() - before;
    MoveRangeBy(change);
    // The change is negative here: 5 characters with a change of -5 leave 0. If nothing was
    // deleted the link keeps its length.
    linkLength = std::max<int32>(length + change, 0) + linkAtThreadEnd;
    if (deleteLineMode == 0)
        return status;
    int32 lineStart = -1;
    int32 lineLength = 0;
    FindLineAtPosition(model, linkStart, &lineStart, &lineLength, nullptr, nullptr);
    if (lineStart < 0)
        return status;
    // The scan moves forward, so a line noted before can only be the last entry. Comparing with
    // that one keeps a line with several emptied links from being listed twice.
    if (emptyLines.Count() > 0) {
        int32 lastStart = -1;
        int32 lastLength = 0;
        FindLineAtPosition(model, emptyLines.Last().index, &lastStart, &lastLength, nullptr, nullptr);
        if (lastStart == lineStart)
            return status;
    }
    // Mode 2 sets flag 1, which removes the line even when other text remains on it; with any
    // other mode the line goes only if it is blank.
    if (!emptyLines.Append(PullEmptyLine{lineStart, static_cast<int16>(deleteLineMode == 2 ? 1 : 0)}))
        return kPullMemoryErr;
    return status;
}

// Puts the value into the story unless the link is locked, has no value or links are not being
// applied. The text goes in either through an import filter or as one plain replacement, and the
// link's data is then updated to match.
OSErr LVTRPullStoryCallback::ReplaceLinkText(ITextModel* model, OSErr status) {
    if (status != noErr || !applyLinks || !hasValue || locked)
        return status;
    replacementPending = 1;
    if (assetTracking)
        return status;
    if (deletePlaceholder) {
        status = DeleteLinkPlaceholder(model, status);
    } else {
        KeptLinkData kept;
        // Taken before the first edit, so a lack of memory stops the pull while the story is still
        // unchanged.
        if (!kept.Take(model, linkStart))
            return memFullErr;
        if (fetch.styleRecord)
            ReapplyLinkCharacterAttributes(model);
        PMString text = ValueText();
        const ExtractionRecord* extraction = fetch.extractionRecord;
        const bool isFile = extraction && extraction->isafile;
        // With record selection 3 the linked file is not read and the text stays as it is.
        if (isFile && fetch.recordSelection == 3)
            return status;
        if (isFile) {
            PMString read;
            int16 abort = 0;
            const int32 failed = ReadLinkedTextFile(text, model->GetStoryDataBase(), utf8Values, 0,
                                                    definition, extraction->name, missingFileAnswer, nullptr,
                                                    &linkedFile.index, &abort, &read);
            if (abort)
                SetCancelBit();
            // A file that could not be read, or a cancel, leaves the link's present text in place.
            if (failed != 0 || IsCancelled(cancelFlag))
                return status;
            // The value is the file's name up to this point; it is saved before the file's
            // contents take over the variable.
            linkedFile.name = text;
            text = read;
            // Placeholders in the file's text name fields of the same record.
            ExpandFieldPlaceholders(text, fetch.recordNumber, 1, nullptr, GetLinkFrame());
        }
        const int16 importKind = !extraction ? 0
                                 : isFile    ? extraction->articleImportFilter
                                             : extraction->importFilter;
        bool inserted = false;
        // The filter runs only for a found value; an empty one goes through the plain replacement
        // below.
        if (importKind != 0 && valueStatus == kPullValueFound) {
            const int32 oldLength = LinkTextEnd() - linkStart;
            const int32 before = model->TotalLength();
            int32 start = linkStart;
            int16 done = 0;
            int32 insertedLength = 0;
            int32 importedKind = 0;
            const int32 result = InsertTextWithAttributes(model, &start, oldLength, text, utf8Values, 0,
                                                          &done, &insertedLength, importKind, &importedKind);
            if (result != 0) {
                if (ErrorUtils::PMGetGlobalErrorCode() == 2)
                    SetCancelBit();
                else
                    status = kPullImportErr;
            }
            if (done) {
                inserted = true;
                // With an old length of 5 and a story that grew from 100 to 112, the imported text
                // is 17 long and its last character is at linkStart + 16.
                int32 length = oldLength + model->TotalLength() - before;
                const int32 last = linkStart + length - 1;
                // An import ends its text with a paragraph return the link did not have.
                if ((importKind == 1 || importKind == 4) && !isFile && length > 0 &&
                    IsBreak(model->GetChar(last))) {
                    int32 at = last;
                    DeleteTextRange(model, &at, 1);
                    length = oldLength + model->TotalLength() - before;
                }
                int32 at = linkStart;
                if (length > 0 && openLink)
                    ApplyLinkAttribute(model, &at, length, openLink);
                // Reported once, after a surplus return has been removed, so the scan's range
                // moves by the net change.
                MoveRangeBy(length - oldLength);
                linkLength = length + linkAtThreadEnd;
            }
        }
        if (!inserted && status == noErr)
            status = ReplaceLinkTextWith(model, text);
        if (status == noErr)
            status = KeepLinkValue(model, linkStart, LinkTextEnd() - linkStart, &kept);
    }
    // The report and the price styling compare or work on the text as inserted. A deleted link has
    // length 0 here.
    if (IsMergeReportOpen() || fetch.styleRecord)
        model->CopyText(linkStart, std::max<int32>(LinkTextEnd() - linkStart, 0), &newText);
    replacementPending = 0;
    return status;
}

// Runs the actions that the rule collected for this link on its new text, so it must follow the
// replacement. A nonzero answer cancels the merge but does not count as an error.
OSErr LVTRPullStoryCallback::ApplyTextActions(ITextModel* model, OSErr status) {
    if (status != noErr || !applyLinks || assetTracking)
        return status;
    if (ApplyRuleTextActions(actionList, model, linkStart, linkStart + linkLength, fetch.recordNumber,
                             link.ruleName))
        SetCancelBit();
    return status;
}

// Records the asset use, then, when a report is open, the link with its old and new text. It needs
// fetch.value, so ProcessLink frees the value only afterwards.
OSErr LVTRPullStoryCallback::ReportPulledLink(OSErr status) {
    if (status != noErr)
        return status;
    const int16 encoding = definition ? static_cast<int16>(definition->fixed.dataType == 1 ? 1 : 0) : 0;
    // A text link resolves no asset: nothing is recorded for it.
    status = AddAssetUse(fetch.extractionRecord, 0, reinterpret_cast<const uint8*>(fetch.value), fetch.length,
                         encoding, -1, nullptr, status);
    if (status != noErr || !IsMergeReportOpen())
        return status;
    // A deleted placeholder is reported as deleted whatever its texts were; only otherwise are the
    // old and new text compared.
    const uint8 change = deletePlaceholder    ? kReportLinkDeleted
                         : oldText != newText ? kReportLinkChanged
                                              : kReportLinkUnchanged;
    const auto bytes = [&](const WideString& text) {
        const PMString shown(text, PMString::kNoTranslate);
        return encoding ? shown.GetUTF8String() : shown.GetPlatformString();
    };
    // The strings are held in variables because the report call gets pointers into them.
    const std::string newBytes = bytes(newText);
    const std::string oldBytes = bytes(oldText);
    UIDRef frame = GetLinkFrame();
    int32 pageIndex = -1;
    Str255 pageName = {0};
    if (frame.IsValid())
        GetPageItemPageInfo(&frame, &pageIndex, nullptr, pageName, nullptr, 1, 0, 1, nullptr);
    // A frame that lies on no page is reported under the page whose side of the pasteboard it is
    // on.
    if (pageIndex < 0 && frame.IsValid())
        GetPasteboardSidePage(frame, pageName);
    Handle tags = nullptr;
    CollectFrameTaggerTags(pageIndex, frame, &tags, noErr);
    status = AddTextLinkReportRecord(
        &link, change, reinterpret_cast<const uint8*>(newBytes.data()), static_cast<int32>(newBytes.size()),
        reinterpret_cast<const uint8*>(oldBytes.data()), static_cast<int32>(oldBytes.size()), valueStatus,
        pageName, applyLinks, locked, associated, tags, linkStart, frame,
        definition ? definition->fixed.useKeyfieldCase : 0, status);
    if (tags)
        TLWDisposeHandle(tags);
    return status;
}

// Removes the noted lines from the last to the first. Each deletion shifts only the text behind
// it, so the positions of the entries still waiting stay valid.
void LVTRPullStoryCallback::RemoveEmptyLines(ITextModel* model) {
    while (emptyLines.Count() > 0) {
        const PullEmptyLine entry = emptyLines.Last();
        emptyLines.RemoveLast();
        int32 lineStart = -1;
        int32 lineLength = 0;
        int32 paragraphStart = 0;
        int32 paragraphLength = 0;
        // An entry whose line can no longer be found is dropped.
        if (FindLineAtPosition(model, entry.index, &lineStart, &lineLength, &paragraphStart,
                               &paragraphLength) != 0 ||
            lineStart < 0)
            continue;
        WideString line;
        model->CopyText(lineStart, lineLength, &line);
        // A line without any characters counts as blank as well.
        bool blank = true;
        for (char16_t c : line.GetUTF16())
            blank = blank && IsWhiteSpaceChar(c);
        if (!blank && (entry.flags & 1) == 0)
            continue;
        // Must be read before the deletion below, which takes the line's last character away.
        const bool endedInBreak = lineLength > 0 && IsBreak(model->GetChar(lineStart + lineLength - 1));
        if (lineLength > 0) {
            const int32 before = model->TotalLength();
            int32 at = lineStart;
            DeleteTextRange(model, &at, lineLength);
            MoveRangeBy(model->TotalLength() - before);
            // A deletion can pull the end of the range in front of its start, so the start is
            // brought back with it.
            rangeStart = std::min(rangeStart, rangeEnd);
        }
        // A line of soft breaks left at its paragraph's end takes the break before it along.
        if (gMergePrefs.trimTextSelections && lineStart >= paragraphStart + 2 &&
            lineStart + lineLength + 1 == paragraphStart + paragraphLength && !endedInBreak &&
            IsBreak(model->GetChar(lineStart - 1)) && !IsBreak(model->GetChar(lineStart - 2))) {
            // In a paragraph starting at 100 with 20 characters, a line at 115 with 4 characters
            // satisfies 115 + 4 + 1 = 100 + 20, and the break at 114 is deleted. The test for two
            // characters before the line keeps both looks backward inside the paragraph.
            const int32 before = model->TotalLength();
            int32 at = lineStart - 1;
            DeleteTextRange(model, &at, 1);
            MoveRangeBy(model->TotalLength() - before);
        }
    }
}

// Does the work that needs the story's final text: variable tables, then copy fitting, then the
// overset check. An error from the tables ends it before the other steps.
OSErr LVTRPullStoryCallback::FinishChangedStory(ITextModel* model, OSErr status) {
    const int16 tables = ApplyVarTables(model);
    if (tables != 0)
        return tables;
    UIDRef frame;
    // The frame is filled in as part of this test. It stays invalid when the link's frame is
    // unknown, and copy fitting is then skipped.
    if (linkFrame.IsValid() && GetFrameOfTextColumn(linkFrame, &frame) == 0 &&
        TextFrameNeedsRecompose(linkFrame) == 1)
        gMergeState.recomposeWanted = 1;
    if (gMergePrefs.copyFitEnabled && frame.IsValid()) {
        // Choice 12 fits only frames that carry a fit tag which loads without error; choices 1 to
        // 10 fit any frame. Other values leave the frame alone.
        if (gMergeState.fitChoice == 12) {
            if (FitFrameHasTag(frame) && FitLoadFrameTag(frame) == 0)
                FitFrame(frame);
        } else if (gMergeState.fitChoice >= 1 && gMergeState.fitChoice <= 10) {
            FitFrame(frame);
        }
    }
    // Checked after fitting, because fitting may have made the text fit its frame.
    int16 overset = 0;
    if (IsStoryOverset(model, 1, &overset) == 0 && overset) {
        if (fetch.recordSelection == 2) {
            UIDRef item = frame.IsValid() ? frame : linkFrame;
            int32 pageIndex = -1;
            if (item.IsValid())
                GetPageItemPageInfo(&item, &pageIndex, nullptr, nullptr, nullptr, 1, 0, 1, nullptr);
            LogOversetStory(pageIndex, frame, fetch.recordNumber);
        } else {
            LogOversetStoryItem(frame, fetch.recordNumber);
        }
    }
    AppendPendingActionFrames();
    return status;
}

// Closes a story. The empty lines go first, so that tables, fitting and the overset check see the
// text without them.
int32 LVTRPullStoryCallback::EndStory(ITextModel* model) {
    if (changedOut)
        *changedOut |= storyChanged;
    OSErr result = noErr;
    if (applyLinks && !assetTracking) {
        RemoveEmptyLines(model);
        const int16 changed = changedOut ? *changedOut : storyChanged;
        if (changed == 1)
            result = FinishChangedStory(model, noErr);
    }
    // The list is emptied even when no lines were removed, since its positions mean nothing in the
    // next story.
    while (emptyLines.Count() > 0)
        emptyLines.RemoveLast();
    storyChanged = 0;
    return result;
}

/*
 * Rewrites the links of text and page items, either to one new key (the ChangeKeys classes) or
 * through ApplyChangeKeysToLink (the SrchRplcPh classes). IsLinkStart or IsLinkData decodes a tag
 * into link, and ProcessLink changes that link, encodes it again and stores it in place of the old
 * one, so the two depend on running in turn. The ChangeKeys classes need SetNewKey called before
 * the walk. LastStatus carries a failed decode or encode from step to step.
 */
#include "walkers/callbacks/conversion/LVTRChangeKeysCallbacks.h"

#include "ITagAttr.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/clients/LVTRCompanionClients.h"
#include "foundation/clients/LVTRRulesClient.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "foundation/text/LVTRTextCommands.h"
#include "links/LVTRLinkTagCodec.h"
#include "links/LVTRTagIdentity.h"
#include "links/keywords/FieldValues.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"
#include "slugs/LVTRSlugStore.h"
#include "walkers/callbacks/LVTRPageItemTextPass.h"

#include <cctype>

namespace {

// The engine error of a rule tag the rules plug-in would not store.
constexpr int16 kRuleTagNotStoredErr = 335;
// The prefix of the labels that number page items in sequence.
constexpr char kSequenceLabelPrefix[] = "SEQ-";
// Counts the prefix without its terminating null, and must stay in step with the text above.
constexpr uint8 kSequenceLabelPrefixLength = 4;

// Tests the length bytes of both strings; the search-and-replace classes store a changed link only
// when neither is empty.
bool HasKeyAndRecordName(const dbLinkRec& link) {
    return link.key[0] != 0 && link.extractionRecord[0] != 0;
}

// 1 for a tag of the owner whose data decodes into *link; the engine status is not touched, so a
// damaged tag is passed over rather than rewritten with what the link record held before.
int16 IsDecodedOwnersLink(IDataTagAttr* attribute, const PMString& ownerName, dbLinkRec* link) {
    if (!attribute || attribute->GetOwner() != ownerName)
        return 0;
    Ptr blob = static_cast<Ptr>(attribute->CopyData());
    // A null copy of a tag that does have data means the copy failed, so the tag is passed over.
    if (!blob && attribute->GetData())
        return 0;
    return DecodeLinkTag(blob, 1, link, noErr) == noErr ? 1 : 0;
}

// Encodes the link into the item's frame-link record; the encoder's code goes to the engine status.
void StoreFrameLink(const UIDRef& item, const dbLinkRec& link) {
    Ptr blob = nullptr;
    LastStatus = EncodeLinkTag(&link, &blob, LastStatus);
    // Nothing is written after a failed encode, so the item keeps the record it had.
    if (LastStatus != noErr)
        return;
    WriteSlugRecord(item, kSlugOnPageItem, kSlugFrameLink, blob, TLWGetPtrSize(blob),
                    GetSlugRecordMode(kSlugFrameLink, gOperatingMode));
}

void RemoveFrameLink(const UIDRef& item) {
    WriteSlugRecord(item, kSlugOnPageItem, kSlugFrameLink, nullptr, 0,
                    GetSlugRecordMode(kSlugFrameLink, gOperatingMode));
}

bool IsSequenceLabel(ConstStringPtr label) {
    if (label[0] < kSequenceLabelPrefixLength)
        return false;
    // Letter case is ignored, so "seq-7" counts as a sequence label too. The characters are
    // unsigned bytes, as toupper needs.
    for (uint8 i = 0; i < kSequenceLabelPrefixLength; ++i)
        if (std::toupper(label[1 + i]) != kSequenceLabelPrefix[i])
            return false;
    return true;
}

// A sequence label keeps its first four characters as they are and takes the new key after them.
void RenumberSequenceLabel(UIDRef item, ConstStringPtr newKey) {
    uint8 label[256] = {0};
    Ptr extra = nullptr;
    // These values and extra are read only to be written back unchanged with the new label.
    int32 values[3] = {0, 0, 0};
    if (ScriptingGetItemLabel(&item, label, &extra, &values[0], &values[1], &values[2], nullptr) != 0)
        return;
    if (IsSequenceLabel(label)) {
        Str255 renamed = {0};
        // The limit includes the length byte, so this copies just the four prefix characters. A
        // label "Seq-12" with the new key "307" becomes "Seq-307", of length 4 + 3 = 7.
        TLWCopyPStringMax(renamed, label, kSequenceLabelPrefixLength + 1);
        renamed[0] = kSequenceLabelPrefixLength;
        // A Pascal string holds 255 characters, which leaves 251 for the key; a longer key is cut
        // there.
        const uint8 room = static_cast<uint8>(255 - kSequenceLabelPrefixLength);
        const uint8 taken = newKey[0] < room ? newKey[0] : room;
        for (uint8 i = 0; i < taken; ++i)
            renamed[1 + kSequenceLabelPrefixLength + i] = newKey[1 + i];
        renamed[0] = static_cast<uint8>(kSequenceLabelPrefixLength + taken);
        ScriptingSetItemLabel(&item, renamed, extra, 0, values[0], values[1], values[2]);
    }
    // The block came from reading the label and is freed here even when the label was not a
    // sequence label.
    if (extra)
        TLWDisposePtr(extra);
}

} // namespace

void LVTRNewKeyHolder::SetNewKey(ConstStringPtr key) {
    // A pass hands its own key on to itself.
    if (key == newKey)
        return;
    // Emptied first, so a null key clears the stored one. If key were newKey itself this would
    // wipe it before the copy, which the test above prevents.
    newKey[0] = 0;
    if (key)
        TLWCopyPStringMax(newKey, key, sizeof newKey);
}

// Asked before newKey is copied into a link, so that a key that is too long is refused rather than
// cut short.
bool LVTRNewKeyHolder::NewKeyFits() const {
    return newKey[0] <= kLinkKeyMaxLength;
}

LVTRChangeKeysTextCallback::LVTRChangeKeysTextCallback(int16 showProgressFlag, int32 progressTotal,
                                                       const PMString& titleKey) {
    FinishLinkConstruction(showProgressFlag, progressTotal, titleKey);
}

int16 LVTRChangeKeysTextCallback::IsLinkStart(ITextModel*, IDataTagAttr* attribute) {
    return IsDecodedOwnersLink(attribute, ownerName, &link);
}

// Replaces the open link's attribute by one with the new key over the same range. A non-zero
// result makes ScanStory stop at this link if it still has text left to scan.
int32 LVTRChangeKeysTextCallback::ProcessLink(ITextModel* model) {
    if (!NewKeyFits() || !openLink)
        return 1;
    TLWCopyPStringMax(link.key, newKey, sizeof link.key);
    Ptr blob = nullptr;
    LastStatus = EncodeLinkTag(&link, &blob, LastStatus);
    if (LastStatus != noErr)
        return 1;
    InterfacePtr<IDataTagAttr> attribute(CreateDataTagAttribute(
        openLink->GetOwner(), openLink->GetHighlight(), openLink->GetColor(), spare, blob, gOperatingMode));
    int32 result = 1;
    if (attribute) {
        // A copy is passed because the call takes a pointer, and linkStart is still needed to set
        // position.
        int32 start = linkStart;
        result = ApplyLinkAttribute(model, &start, linkLength, attribute.get());
    }
    // The scan goes on right behind the link; a new attribute adds or removes no characters, so
    // linkLength still holds.
    position = linkStart + linkLength;
    return result;
}

int32 LVTRChangeKeysTextCallback::ProcessPageItem(IDataBase* database, UID item, IStoryCallback* story,
                                                  IFrameCallback* frame) {
    if (IsCancelled(cancelFlag) && *cancelFlag == 1)
        return 0;
    // Gives the key to whichever callbacks can hold one, before they run on this item. The cast
    // answers null for a missing callback or one of another kind, and that one is skipped.
    if (auto* holder = dynamic_cast<LVTRNewKeyHolder*>(frame))
        holder->SetNewKey(newKey);
    if (auto* holder = dynamic_cast<LVTRNewKeyHolder*>(story))
        holder->SetNewKey(newKey);
    return RunPageItemTextPass(database, item, story, frame, nullptr);
}

LVTRSrchRplcPhTextCallback::LVTRSrchRplcPhTextCallback(int16 showProgressFlag, int32 progressTotal,
                                                       const PMString& titleKey)
    : LVTRChangeKeysTextCallback(showProgressFlag, progressTotal, titleKey) {}

// A link that still has a key and a record name after the replacement is encoded and applied again
// over its range. One that lost either has its attribute cleared when removeEmptiedLinks is set.
int32 LVTRSrchRplcPhTextCallback::ProcessLink(ITextModel* model) {
    if (!openLink)
        return 1;
    ApplyChangeKeysToLink(&link);
    int32 result = 0;
    int32 start = linkStart;
    if (HasKeyAndRecordName(link)) {
        Ptr blob = nullptr;
        LastStatus = EncodeLinkTag(&link, &blob, LastStatus);
        if (LastStatus != noErr)
            return 1;
        // The link stays the same link: its identity and unique id go on with the new record.
        InterfacePtr<IDataTagAttr> attribute(CreateDataTagAttributeWithID(
            openLink->GetOwner(), openLink->GetHighlight(), openLink->GetColor(), openLink->GetSpare(), blob,
            gOperatingMode, *openLink->GetUniqueID()));
        if (!attribute)
            return 1;
        result = ApplyLinkAttribute(model, &start, linkLength, attribute.get());
    } else if (gMergePrefs.changeKeys.removeEmptiedLinks) {
        result = ClearLinkAttribute(model, &start, linkLength, GetLinkAttributeClassID());
    }
    // Otherwise the link keeps its old record and the later links of the story are still rewritten.
    position = linkStart + linkLength;
    return result;
}

// Hands on no key, unlike the base class, since ProcessLink here does not use newKey.
int32 LVTRSrchRplcPhTextCallback::ProcessPageItem(IDataBase* database, UID item, IStoryCallback* story,
                                                  IFrameCallback* frame) {
    if (IsCancelled(cancelFlag) && *cancelFlag == 1)
        return 0;
    return RunPageItemTextPass(database, item, story, frame, nullptr);
}

LVTRChangeKeysFrameCallback::LVTRChangeKeysFrameCallback(int16 showProgressFlag, int32 progressTotal,
                                                         const PMString& titleKey) {
    FinishLinkConstruction(showProgressFlag, progressTotal, titleKey);
}

// An item takes part when it has a link record that decodes, a rule tag or a script label, so it
// can count even with null data. A status of -1 in link or ruleTag tells ProcessLink to leave that
// part alone.
int16 LVTRChangeKeysFrameCallback::IsLinkData(Ptr data) {
    bool hasLink = false;
    if (data) {
        LastStatus = DecodeLinkTag(data, 0, &link, LastStatus);
        // A record that does not decode is not rewritten from whatever the link record held.
        hasLink = link.status == 0 && LastStatus == noErr;
    }
    if (!hasLink)
        link.status = -1;
    // Cleared for each item, so nothing of the previous item's rule tag is left in it.
    ruleTag = objectRuleSlugRec{};
    if (RulesGetItemRuleTag(frame, &ruleTag, nullptr) != 0 || ruleTag.status != 0)
        ruleTag.status = -1;
    uint8 label[256] = {0};
    UIDRef item = frame;
    const bool hasLabel =
        ScriptingGetItemLabel(&item, label, nullptr, nullptr, nullptr, nullptr, nullptr) == 0;
    // Having a label is enough here, whatever its text; RenumberSequenceLabel tests for the prefix
    // later.
    return hasLink || ruleTag.status == 0 || hasLabel ? 1 : 0;
}

int32 LVTRChangeKeysFrameCallback::ProcessLink() {
    if (!NewKeyFits()) {
        // Failures in this method are reported through LastStatus, while the result stays 0.
        LastStatus = 1;
        return 0;
    }
    // Filled in even when the item has no link record; the link is stored only when its status is
    // 0.
    TLWCopyPStringMax(link.key, newKey, sizeof link.key);
    RenumberSequenceLabel(frame, newKey);
    if (link.status == 0) {
        StoreFrameLink(frame, link);
        // When the link could not be stored, the rule tag keeps its old key.
        if (LastStatus != noErr)
            return 0;
    }
    if (ruleTag.status != 0)
        return 0;
    TLWCopyPStringMax(ruleTag.keyText, newKey, sizeof ruleTag.keyText);
    if (RulesSetItemRuleTag(frame, &ruleTag) != 0)
        LastStatus = kRuleTagNotStoredErr;
    return 0;
}

LVTRSrchRplcPhFrameCallback::LVTRSrchRplcPhFrameCallback(int16 showProgressFlag, int32 progressTotal,
                                                         const PMString& titleKey)
    : LVTRChangeKeysFrameCallback(showProgressFlag, progressTotal, titleKey) {}

// Looks only at the link record, not at rule tags or labels as the base class does. It answers 1
// even when decoding fails, and ProcessLink then stops on LastStatus.
int16 LVTRSrchRplcPhFrameCallback::IsLinkData(Ptr data) {
    if (!data)
        return 0;
    LastStatus = DecodeLinkTag(data, 0, &link, LastStatus);
    return 1;
}

int32 LVTRSrchRplcPhFrameCallback::ProcessLink() {
    // A record that did not decode is left as it is.
    if (LastStatus != noErr)
        return 0;
    // The outcomes match those of the text class: store a link that is still complete, remove an
    // emptied one if the preference says so, or else leave the old record on the item.
    ApplyChangeKeysToLink(&link);
    if (HasKeyAndRecordName(link))
        StoreFrameLink(frame, link);
    else if (gMergePrefs.changeKeys.removeEmptiedLinks)
        RemoveFrameLink(frame);
    return 0;
}

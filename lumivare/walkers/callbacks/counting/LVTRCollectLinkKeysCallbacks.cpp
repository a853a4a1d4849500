/*
 * Walks pick out links and append each link's key to one text of the caller's. For a page item,
 * the frame processor filters by kind, decodes the stored record into link and then appends
 * link.key; the story processor has link filled while a run is tested and moves position on after
 * appending. Both go through AppendLinkKey, which looks for duplicates in the text itself, so two
 * walks that share a text also leave out each other's keys.
 */
#include "walkers/callbacks/counting/LVTRCollectLinkKeysCallbacks.h"

#include "IPageItemTypeUtils.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "links/LVTRLinkTagCodec.h"
#include "portability/TLWTextConversions.h"
#include "walkers/callbacks/LVTRLinkRunTests.h"
#include "walkers/callbacks/LVTRPageItemTextPass.h"

namespace {

// Whether `key` is one of the separated keys of the text.
bool HoldsKey(const PMString& keys, const PMString& key, const PMString& separator) {
    if (keys.empty())
        return false;
    // Without a separator the keys cannot be told apart, so only a text equal to the key counts as
    // holding it: once "1" and "2" have made "12", another "1" is appended.
    if (separator.empty())
        return keys == key;
    // With "10,2" and a comma, the first round compares "10" and sets from to 3; the second finds
    // no separator, so end is 4 and "2" is compared.
    int32 from = 0;
    while (true) {
        const int32 at = keys.IndexOfString(separator, from);
        const int32 end = at < 0 ? keys.CharCount() : at;
        if (keys.Substring(from, end - from) == key)
            return true;
        if (at < 0)
            return false;
        from = at + separator.CharCount();
    }
}

} // namespace

int16 AcceptFrameKind(const UIDRef& item, int32 frameKind) {
    if (frameKind == kFrameKindAllItems)
        return 1;
    // Without this test an unknown kind, such as 5, would behave like kFrameKindOtherItems in the
    // comparison below.
    if (frameKind != kFrameKindTextFrames && frameKind != kFrameKindOtherItems)
        return 0;
    InterfacePtr<IPageItemTypeUtils> types(UtilsBoss::QueryUtils<IPageItemTypeUtils>());
    // If the utility interface is not available, textFrame is false and the item counts as one of
    // the other items.
    const bool textFrame = types && types->IsTextFrame(item);
    return textFrame == (frameKind == kFrameKindTextFrames) ? 1 : 0;
}

void AppendLinkKey(PMString* keys, ConstStringPtr key, const PMString& separator, int32 allowDuplicates) {
    if (!keys)
        return;
    PMString text;
    TLWUTF8PStringToPMString(text, key);
    if (!allowDuplicates && HoldsKey(*keys, text, separator))
        return;
    if (!keys->empty())
        keys->Append(separator);
    keys->Append(text);
}

LVTRCollectFrameLinkKeysCallback::LVTRCollectFrameLinkKeysCallback(int16 showProgressFlag,
                                                                   const PMString& titleKey, int32 kind,
                                                                   PMString* keysOut,
                                                                   const PMString& keySeparator,
                                                                   int32 duplicates)
    : frameKind(kind), keys(keysOut), separator(keySeparator), allowDuplicates(duplicates) {
    FinishLinkConstruction(showProgressFlag, 0, titleKey);
}

int16 LVTRCollectFrameLinkKeysCallback::AcceptFrame(UIDRef* item, int16*) {
    return item ? AcceptFrameKind(*item, frameKind) : 0;
}

int16 LVTRCollectFrameLinkKeysCallback::IsLinkData(Ptr data) {
    if (!data)
        return 0;
    LastStatus = DecodeLinkTag(data, 0, &link, LastStatus);
    // A record that does not decode has no key to list.
    return LastStatus == 0 ? 1 : 0;
}

int32 LVTRCollectFrameLinkKeysCallback::ProcessLink() {
    AppendLinkKey(keys, link.key, separator, allowDuplicates);
    return 0;
}

LVTRCollectTextLinkKeysCallback::LVTRCollectTextLinkKeysCallback(int16 showProgressFlag,
                                                                 const PMString& titleKey, PMString* keysOut,
                                                                 const PMString& keySeparator,
                                                                 int32 duplicates)
    : keys(keysOut), separator(keySeparator), allowDuplicates(duplicates) {
    FinishLinkConstruction(showProgressFlag, 0, titleKey);
}

int16 LVTRCollectTextLinkKeysCallback::IsLinkStart(ITextModel* model, IDataTagAttr* attribute) {
    return IsLinkRun(model, attribute, position, runLength, ownerName, &link);
}

int32 LVTRCollectTextLinkKeysCallback::ProcessLink(ITextModel*) {
    AppendLinkKey(keys, link.key, separator, allowDuplicates);
    // IsLinkStart hands position to IsLinkRun, so it has to stand behind this link before the next
    // run is tested.
    position = linkStart + linkLength;
    return 0;
}

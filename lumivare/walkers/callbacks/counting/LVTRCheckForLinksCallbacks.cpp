/*
 * Answers whether a page item holds links, in its text or on its frames. The two processors note a
 * link in foundHere and merge it into a flag their creator owns when a story or frame ends;
 * PageItemHasLinks gives both the same flag and runs them over one item.
 */
#include "walkers/callbacks/counting/LVTRCheckForLinksCallbacks.h"

#include "foundation/prefs/LVTROperatingMode.h"
#include "walkers/callbacks/LVTRLinkRunTests.h"
#include "walkers/document/LVTRDocumentWalker.h"

LVTRCheckForTextLinksCallback::LVTRCheckForTextLinksCallback(int16 showProgressFlag, int32 progressTotal,
                                                             const PMString& titleKey, int16* foundOut)
    : found(foundOut) {
    FinishLinkConstruction(showProgressFlag, progressTotal, titleKey);
}

int32 LVTRCheckForTextLinksCallback::EndStory(ITextModel*) {
    // Merging with OR keeps a link found earlier when this story has none.
    if (found)
        *found |= foundHere;
    return 0;
}

int16 LVTRCheckForTextLinksCallback::IsLinkStart(ITextModel*, IDataTagAttr* attribute) {
    return IsOwnersLink(attribute, ownerName, &link);
}

int32 LVTRCheckForTextLinksCallback::ProcessLink(ITextModel*) {
    foundHere = 1;
    // The scan goes on behind the link, so the same run is not met again.
    position = linkStart + linkLength;
    return 0;
}

LVTRCheckForFrameLinksCallback::LVTRCheckForFrameLinksCallback(int16 showProgressFlag, int32 progressTotal,
                                                               const PMString& titleKey, int16* foundOut)
    : found(foundOut) {
    FinishLinkConstruction(showProgressFlag, progressTotal, titleKey);
}

int32 LVTRCheckForFrameLinksCallback::EndFrame() {
    if (found)
        *found |= foundHere;
    return 0;
}

int16 LVTRCheckForFrameLinksCallback::IsLinkData(Ptr data) {
    return IsStoredLinkData(data, &link);
}

int32 LVTRCheckForFrameLinksCallback::ProcessLink() {
    foundHere = 1;
    return 0;
}

int32 PageItemHasLinks(const UIDRef& item, int8* has) {
    if (has)
        *has = 0;
    int16 found = 0;
    LVTRCheckForFrameLinksCallback frames(0, 0, PMString(), &found);
    LVTRCheckForTextLinksCallback stories(0, 0, PMString(), &found);
    // Here has is already 0, so only the return value tells a failed construction from an item
    // without links.
    if (frames.GetStatus() != 0 || stories.GetStatus() != 0)
        return 1;
    const int16 marked = FindLinksInPageItem(item, &frames, &stories, &found);
    // Either sign is enough: the answer of the search or the flag the processors share.
    if (has)
        *has = marked || found ? 1 : 0;
    return 0;
}

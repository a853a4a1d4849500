/*
 * Two walk processors, one for stories and one for page items, that find out whether a document
 * holds a link. A hit sets foundHere, and the end of the story or frame ORs it into the caller's
 * flag, so a later story without links cannot undo it and the caller must clear the flag before
 * the walk. Both decode into a link record whose aux-key handle they own.
 */
#include "walkers/callbacks/LVTRCheckForLinksCallbacks.h"

#include "foundation/LVTROperatingMode.h"
#include "links/LVTRLinkTagCodec.h"
#include "portability/TLWMemory.h"
#include "walkers/callbacks/LVTRLinkRunTests.h"

LVTRCheckForTextLinksCallback::LVTRCheckForTextLinksCallback(int16 showProgressFlag, int32 progressTotal,
                                                             const PMString& titleKey, int16* foundOut)
    : ownerName(GetActiveModuleName(), PMString::kNoTranslate), found(foundOut) {
    // Stays 1 when the handle cannot be made, and the destructor then skips CloseProgress because
    // no display was opened.
    status = 1;
    link.auxKeys = TLWNewHandle(0);
    if (!link.auxKeys)
        return;
    FinishConstruction(showProgressFlag, progressTotal, titleKey);
}

LVTRCheckForTextLinksCallback::~LVTRCheckForTextLinksCallback() {
    if (status == 0)
        CloseProgress();
    if (link.auxKeys)
        TLWDisposeHandle(link.auxKeys);
}

int32 LVTRCheckForTextLinksCallback::EndStory(ITextModel*) {
    if (found)
        *found |= foundHere;
    return 0;
}

int16 LVTRCheckForTextLinksCallback::IsLinkStart(ITextModel*, IDataTagAttr* attribute) {
    return IsOwnersLink(attribute, ownerName, &link);
}

int32 LVTRCheckForTextLinksCallback::ProcessLink(ITextModel*) {
    foundHere = 1;
    // Puts position just past the link: linkStart 40 and linkLength 12 give 52.
    position = linkStart + linkLength;
    return 0;
}

LVTRCheckForFrameLinksCallback::LVTRCheckForFrameLinksCallback(int16 showProgressFlag, int32 progressTotal,
                                                               const PMString& titleKey, int16* foundOut)
    : ownerName(GetActiveModuleName(), PMString::kNoTranslate), found(foundOut) {
    status = 1;
    link.auxKeys = TLWNewHandle(0);
    if (!link.auxKeys)
        return;
    FinishConstruction(showProgressFlag, progressTotal, titleKey);
}

LVTRCheckForFrameLinksCallback::~LVTRCheckForFrameLinksCallback() {
    if (status == 0)
        CloseProgress();
    if (link.auxKeys)
        TLWDisposeHandle(link.auxKeys);
}

int32 LVTRCheckForFrameLinksCallback::EndFrame() {
    if (found)
        *found |= foundHere;
    return 0;
}

int16 LVTRCheckForFrameLinksCallback::IsLinkData(Ptr data) {
    if (!data)
        return 0;
    // The decode status is dropped, so a record that does not decode still counts.
    DecodeLinkTag(data, 0, &link, 0);
    return 1;
}

int32 LVTRCheckForFrameLinksCallback::ProcessLink() {
    foundHere = 1;
    return 0;
}

/*
 * Answers whether a page item carries variable links and whether it is a control box, by running
 * the document walker's tests on that one item.
 */
#include "merge/PageItemChecks.h"

#include "merge/MergeStages.h"
#include "walkers/callbacks/LVTRCheckForLinksCallbacks.h"
#include "walkers/document/LVTRDocumentWalker.h"
#include "walkers/document/LVTRLinkTests.h"

int32 PageItemHasLinks(const UIDRef& item, int8* has) {
    if (has)
        *has = 0;
    int16 found = 0;
    LVTRCheckForFrameLinksCallback frames(0, 0, PMString(), &found);
    LVTRCheckForTextLinksCallback stories(0, 0, PMString(), &found);
    // If either callback fails to set up, the walk is skipped and the caller gets 1 with *has
    // already 0.
    if (frames.GetStatus() != 0 || stories.GetStatus() != 0)
        return 1;
    const int16 marked = FindLinksInPageItem(item, &frames, &stories, &found);
    if (has)
        *has = marked || found ? 1 : 0;
    return 0;
}

int32 QueryControlBoxKind(const UIDRef& item, int8* isControlBox, int32* kind) {
    const int16 found = GetControlBoxKind(item, kind);
    if (isControlBox)
        *isControlBox = found ? 1 : 0;
    return 0;
}

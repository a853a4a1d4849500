#include "walkers/document/LVTRDocumentActions.h"

int32 ChangeKeysInPageItem(IHierarchy*, ConstStringPtr, int16) {
    return 0;
}

void ToggleImagePassThroughMark(const UIDRef&) {}

#include "walkers/callbacks/LVTRPageItemTextPass.h"

int32 RunPageItemTextPass(IDataBase*, UID, IStoryCallback*, IFrameCallback*, int16*) {
    return 0;
}

#include "walkers/document/LVTRControlBoxes.h"

void CollectControlBoxNames(IDocument*) {}

void ClearControlBoxNames() {}

int16 FindControlBoxes(IDocument*, int16* cancelled, UIDRef* frames) {
    if (cancelled)
        *cancelled = 0;
    if (frames)
        frames[0] = frames[1] = UIDRef();
    return 0;
}

#include "walkers/callbacks/LVTRResourceCheckCallbacks.h"

IFrameCallback* NewCheckResourcesFrameCallback(int16, int32, const PMString&) {
    return nullptr;
}

IStoryCallback* NewCheckResourcesTextCallback(const PMString&, uint8) {
    return nullptr;
}

#include "walkers/callbacks/LVTRConvertFrameTagsCallbacks.h"

IFrameCallback* NewCreateFrameListCallback(int16, UIDList*, const PMString&) {
    return nullptr;
}

IFrameCallback* NewConvertFrameTagsToLinksCallback(int16, UIDList*, const PMString&) {
    return nullptr;
}

// The two processors that only tell whether page items or their text carry variable links of the
// active module. They share the caller's flag: run together over one item (PageItemHasLinks) they leave
// it set when the item's frame or its text holds a link. Neither clears what it found, so over a walk
// the flag ends up telling whether any item carried a link.
#pragma once

#include "PMString.h"
#include "walkers/callbacks/LVTRLinkProcessor.h"

// Runs both checks over one page item: 0 with *has (may be null) set when the item carries variable
// links; 1 when the checks could not be built.
int32 PageItemHasLinks(const UIDRef& item, int8* has);

class LVTRCheckForTextLinksCallback : public LVTRLinkStoryCallback {
public:
    // `found` may be null. GetStatus answers 1 when memory ran out.
    LVTRCheckForTextLinksCallback(int16 showProgressFlag, int32 progressTotal, const PMString& titleKey,
                                  int16* found);

    int32 EndStory(ITextModel* model) override;
    int16 IsLinkStart(ITextModel* model, IDataTagAttr* attribute) override;
    int32 ProcessLink(ITextModel* model) override;

protected:
    int16 foundHere = 0;
    int16* found = nullptr;
};

class LVTRCheckForFrameLinksCallback : public LVTRLinkFrameCallback {
public:
    LVTRCheckForFrameLinksCallback(int16 showProgressFlag, int32 progressTotal, const PMString& titleKey,
                                   int16* found);

    int32 EndFrame() override;
    int16 IsLinkData(Ptr data) override;
    int32 ProcessLink() override;

protected:
    int16 foundHere = 0;
    int16* found = nullptr;
};

// The processors of the document resource check. It lists what would go wrong in the output of the
// content a merge keeps as it is (frames and text without variable links): overset stories, missing or
// changed placed files, fonts a placed PDF page needs that the session lacks, and whether the text uses
// automatic page numbers.
#pragma once

#include "IDataBase.h"
#include "PMString.h"
#include "walkers/callbacks/counting/LVTRCheckForLinksCallbacks.h"
#include "walkers/callbacks/reports/LVTRResourceIssues.h"

class IFrameCallback;
class IStoryCallback;

// The processors of the document resource check, made for one pass and deleted by it; null when one
// cannot be made (the pass then walks without it). The two of one pass share their link flag: the frame
// processor tells the story processor whether the item's frame carries a link.
IFrameCallback* NewCheckResourcesFrameCallback(int16 showProgress, int32 total, const PMString& title);
// `textFlag`: also look for page-number markers.
IStoryCallback* NewCheckResourcesTextCallback(const PMString& title, uint8 textFlag);

// Lists the overset stories that hold no variable link (and whose frame carries none) with their page,
// and notes page-number markers while `checkPageNumbers` is set. Links are told as the check for links
// tells them.
class LVTRCheckRsrcsTextCallback : public LVTRCheckForTextLinksCallback {
public:
    // `found` may be null. GetStatus answers 1 when memory ran out.
    LVTRCheckRsrcsTextCallback(int16 showProgressFlag, int32 progressTotal, const PMString& titleKey,
                               int16* found, int16 checkPageNumbers);

    // The overset test's error, else 0.
    int32 EndStory(ITextModel* model) override;
    // The page-item pass: `frame` (may be null) first, then `story`, with this processor's cancel flag.
    int32 ProcessPageItem(IDataBase* database, UID item, IStoryCallback* story,
                          IFrameCallback* frame) override;

protected:
    int16 checkPageNumbers = 0;
};

// Lists the placed files of frames without a variable link that are missing or out of date, and the
// fonts of their placed PDF pages that the session does not have.
class LVTRCheckRsrcsFrameCallback : public LVTRCheckForFrameLinksCallback {
public:
    // `found` may be null.
    LVTRCheckRsrcsFrameCallback(int16 showProgressFlag, int32 progressTotal, const PMString& titleKey,
                                int16* found);

    // Clears *found: it tells the item's text whether this item's frame carries a link.
    int16 AcceptFrame(UIDRef* item, int16* cancel) override;
    int32 EndFrame() override;
    // One link-resource issue per font of the frame's placed PDF page that the session's font manager
    // does not know. 1 when the frame has no hierarchy, else 0.
    virtual int16 CheckPlacedFonts();
};

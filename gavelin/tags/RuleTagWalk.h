// The rules plug-in's own walk over a document's frames and pages, for the tag report. Frames of the
// document spreads come before those of the parent spreads; pages come in page-list order.
#pragma once

#include "UIDRef.h"
#include "portability/TLWTypes.h"

#include <set>

class IDocument;
class IPageList;
class ITextModel;

class IFrameCallback {
public:
    // `pageIndex` is the item's page in the document's page list, -1 for parent pages and the
    // pasteboard. A non-zero status stops the walk.
    virtual int ProcessFrame(const UIDRef& item, int16* stop, int32 pageIndex) = 0;
    virtual ~IFrameCallback() = default;
    virtual int GetStatus() = 0;
    virtual void SetTotal(int total) = 0;
    virtual void SetDataKey(uint32 key) = 0;
    virtual int AcceptFrame() { return 0; }
    virtual int EndFrame() { return 0; }
    virtual bool IsLinkData() { return true; }
};

class IPageCallback {
public:
    virtual int ProcessPage(const UIDRef& spread, const UIDRef& page, int32 reserved, int32 pageIndex) = 0;
    virtual ~IPageCallback() = default;
};

class IRuleStoryCallback {
public:
    virtual int ProcessStory(ITextModel* story, const UIDRef& frame) = 0;
    virtual ~IRuleStoryCallback() = default;
};

// Which pages' items a frame walk takes.
enum RuleWalkParentMode : int32 {
    kRuleWalkDocumentPagesOnly = 0,
    kRuleWalkParentPagesOnly = 1,
    kRuleWalkAllPages = 2,
};

// What one frame walk carries from item to item. A story is handed out, and its anchored items walked,
// once per walk: a text frame, its columns and every frame a story is threaded through all reach it.
struct RuleFrameWalk {
    IPageList* pages = nullptr;
    IFrameCallback* frames = nullptr;
    IRuleStoryCallback* stories = nullptr;
    int32 firstPage = 0; // 1-based; both 0: no range
    int32 lastPage = 0;
    int32 parentMode = kRuleWalkAllPages;
    int16 skipOffPage = 0;
    int32* counter = nullptr;
    int16* stop = nullptr;
    std::set<UID> walkedStories;
};

int WalkDocumentFrames(IDocument* document, IFrameCallback* frames, IRuleStoryCallback* stories,
                       int32 firstPage, int32 lastPage, int32 parentMode, int16 visibleLayersOnly,
                       int16 skipOffPage, int32* counter, int16* stop);
int WalkSpreadFrames(IDocument* document, const UIDRef& spread, int16 visibleLayersOnly, RuleFrameWalk* walk);
int WalkPageItem(const UIDRef& item, RuleFrameWalk* walk);
int WalkAnchoredItems(ITextModel* story, RuleFrameWalk* walk);
int WalkDocumentPages(IDocument* document, IPageCallback* pages, int32 reserved, int32 firstPage,
                      int32 lastPage);

// The page an item lies on: its owner page, or for an item anchored in a story the owner page of the
// frame showing its anchor. kInvalidUID when there is none; a spread for an item on the pasteboard.
UID RuleItemOwnerPage(const UIDRef& item);

/*
 * Visits the frames, stories and pages of a document and hands them to callbacks.
 * WalkDocumentFrames passes one RuleFrameWalk down through spreads, layers and page items; a text
 * frame leads to its story, and the story's anchored items go back into WalkPageItem. The stories
 * already seen are kept in that shared state, which ends the recursion. A non-zero callback result
 * ends a walk and is returned, while a set stop flag ends the frame walk with 0. An item's page
 * comes from RuleItemOwnerPage, which follows an anchored item to the frame showing its anchor.
 */
#include "tags/RuleTagWalk.h"

#include "IAnchoredObjectData.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IFrameList.h"
#include "IHierarchy.h"
#include "ILayerList.h"
#include "ILayoutUtils.h"
#include "IMasterSpreadList.h"
#include "IMultiColumnTextFrame.h"
#include "IOwnedItemStrand.h"
#include "IPageItemTypeUtils.h"
#include "IPageList.h"
#include "ISpread.h"
#include "ISpreadLayer.h"
#include "ISpreadList.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "TextIDs.h"
#include "UtilsBoss.h"

#include <vector>

namespace {
// The classes of the frames that can carry rule tags and of the columns that show a story.
constexpr ClassID kTaggableFrameClass{25089};
constexpr ClassID kTextColumnsClass{611};
// Anchors within anchored frames within anchored frames: a damaged chain that loops ends here.
constexpr int kMaxAnchorDepth = 16;

// A caller without a stop flag passes null, which counts as not stopped.
bool Stopped(const int16* stop) {
    return stop && *stop != 0;
}

InterfacePtr<IPageItemTypeUtils> TypeUtils() {
    return InterfacePtr<IPageItemTypeUtils>(UtilsBoss::QueryUtils<IPageItemTypeUtils>());
}

InterfacePtr<ILayoutUtils> LayoutUtils() {
    return InterfacePtr<ILayoutUtils>(UtilsBoss::QueryUtils<ILayoutUtils>());
}

// The page by position alone, which is enough for items that are not anchored.
UID GeometricOwnerPage(const UIDRef& item) {
    InterfacePtr<ILayoutUtils> layout(LayoutUtils());
    InterfacePtr<IHierarchy> node(item, UseDefaultIID());
    return layout && node ? layout->GetOwnerPageUID(node.get()) : kInvalidUID;
}

// Declared ahead because it and AnchorOwnerPage call each other, once for each level of anchoring;
// `depth` counts these levels.
UID OwnerPageAt(const UIDRef& item, int depth);

// The owner page of the frame that shows the wrapper's anchor; kInvalidUID when none shows it.
UID AnchorOwnerPage(const UIDRef& wrapper, int depth) {
    IDataBase* database = wrapper.GetDataBase();
    InterfacePtr<IAnchoredObjectData> anchor(wrapper, UseDefaultIID());
    if (!anchor)
        return kInvalidUID;
    InterfacePtr<ITextModel> story(database, anchor->GetStoryUID(), UseDefaultIID());
    InterfacePtr<IFrameList> frames(story ? story->QueryFrameList() : nullptr);
    // A negative position, or one that no frame shows, such as overset text, leaves the index at
    // -1 and the item without a page.
    const TextIndex at = anchor->GetAnchorPosition();
    const int32 index = frames && at >= 0 ? frames->GetFrameIndexContaining(at) : -1;
    if (index < 0)
        return kInvalidUID;
    // The entry is a column: its own geometry, else its frame's, places it.
    UIDRef entry(database, frames->GetNthFrameUID(index));
    // Tries the column and then up to two parents above it. Each try goes through OwnerPageAt one
    // level deeper, because the frame that shows the anchor may itself be anchored in another
    // story.
    for (int up = 0; up < 3 && entry.GetUID().IsValid(); ++up) {
        const UID owner = OwnerPageAt(entry, depth + 1);
        if (owner.IsValid())
            return owner;
        InterfacePtr<IHierarchy> node(entry, UseDefaultIID());
        entry = UIDRef(database, node ? node->GetParentUID() : kInvalidUID);
    }
    return kInvalidUID;
}

// Climbs the parents looking for an anchored item's wrapper. If there is one, the page is that of
// its anchor; if not, the item's own position decides.
UID OwnerPageAt(const UIDRef& item, int depth) {
    IDataBase* database = item.GetDataBase();
    if (!database || depth > kMaxAnchorDepth)
        return kInvalidUID;
    // An anchored item lies in no spread: the wrapper above it says where its anchor shows.
    UID current = item.GetUID();
    // The limit of 64 steps ends the climb when damaged parent links form a loop.
    for (int up = 0; current.IsValid() && up < 64; ++up) {
        // A parent link to an object that no longer exists gives no page, and the object is not
        // opened.
        if (!database->IsValidUID(current))
            return kInvalidUID;
        if (database->GetClass(current) == kInlineBoss)
            return AnchorOwnerPage(UIDRef(database, current), depth);
        InterfacePtr<IHierarchy> node(database, current, UseDefaultIID());
        current = node ? node->GetParentUID() : kInvalidUID;
    }
    return GeometricOwnerPage(item);
}

// Hands the story out and walks its anchored items, once per walk.
int WalkStory(ITextModel* story, const UIDRef& frame, RuleFrameWalk* walk) {
    // The insert both tests and marks. A story threaded through three frames is walked at the
    // first one reached, and that is the frame ProcessStory gets. Marking comes before the walk,
    // so a story met again inside its own anchored items is not entered twice.
    if (!story || !walk->walkedStories.insert(::GetUID(story)).second)
        return 0;
    if (walk->stories) {
        const int result = walk->stories->ProcessStory(story, frame);
        if (result != 0)
            return result;
    }
    return WalkAnchoredItems(story, walk);
}

InterfacePtr<ITextModel> ColumnsStory(const UIDRef& columns) {
    InterfacePtr<IMultiColumnTextFrame> text(columns, UseDefaultIID());
    // The queried model comes with a reference of its own, which the InterfacePtr takes over and
    // releases.
    return InterfacePtr<ITextModel>(text ? text->QueryTextModel() : nullptr);
}

// The story a text frame shows through its columns (its first child).
InterfacePtr<ITextModel> FrameStory(const UIDRef& frame) {
    InterfacePtr<IHierarchy> node(frame, UseDefaultIID());
    // A frame without children has no columns and so no story; the null result makes WalkStory do
    // nothing.
    if (!node || node->GetChildCount() < 1)
        return InterfacePtr<ITextModel>();
    return ColumnsStory(UIDRef(frame.GetDataBase(), node->GetChildUID(0)));
}

void Count(RuleFrameWalk* walk) {
    if (walk->counter)
        ++*walk->counter;
}

// Step 3 of the walk: whether the item's page keeps it out, and its page index when it does not.
bool PassesPageFilters(const UIDRef& item, const RuleFrameWalk& walk, int32* pageIndex) {
    const UID owner = RuleItemOwnerPage(item);
    InterfacePtr<ILayoutUtils> layout(LayoutUtils());
    const bool onParentPage =
        owner.IsValid() && layout && layout->IsMasterPage(UIDRef(item.GetDataBase(), owner));
    // An item with no owner page counts as not on a parent page: the mode for document pages lets
    // it through here, and the mode for parent pages drops it.
    if ((walk.parentMode == kRuleWalkDocumentPagesOnly && onParentPage) ||
        (walk.parentMode == kRuleWalkParentPagesOnly && !onParentPage))
        return false;
    *pageIndex = owner.IsValid() && walk.pages ? walk.pages->GetPageIndex(owner) : -1;
    // Items on parent pages are exempt, since they may have no index in the page list and still
    // lie on a page.
    if (*pageIndex < 0 && walk.skipOffPage && !onParentPage)
        return false;
    // Two zeros mean no range. Otherwise both ends count from 1 and are included: 2 to 3 lets
    // indexes 1 and 2 through. An item without an index has number 0 and fails any range that
    // starts at 1 or later.
    if (walk.firstPage != 0 || walk.lastPage != 0) {
        const int32 number = *pageIndex + 1;
        if (number < walk.firstPage || number > walk.lastPage)
            return false;
    }
    return true;
}
} // namespace

UID RuleItemOwnerPage(const UIDRef& item) {
    return OwnerPageAt(item, 0);
}

int WalkDocumentFrames(IDocument* document, IFrameCallback* frames, IRuleStoryCallback* stories,
                       int32 firstPage, int32 lastPage, int32 parentMode, int16 visibleLayersOnly,
                       int16 skipOffPage, int32* counter, int16* stop) {
    // Set before the document test, so the caller reads 0 and not an old count when there is no
    // document.
    if (counter)
        *counter = 0;
    if (!document)
        return 0;
    InterfacePtr<IPageList> pages(document, UseDefaultIID());
    // One state serves all spreads, so a story that runs across spreads is still walked once. It
    // holds a plain pointer to the page list, which `pages` keeps alive until this function
    // returns.
    RuleFrameWalk walk;
    walk.pages = pages.get();
    walk.frames = frames;
    walk.stories = stories;
    walk.firstPage = firstPage;
    walk.lastPage = lastPage;
    walk.parentMode = parentMode;
    walk.skipOffPage = skipOffPage;
    walk.counter = counter;
    walk.stop = stop;
    IDataBase* database = ::GetDataBase(document);
    // The spreads are listed before the first callback runs, document spreads ahead of parent
    // spreads, so the list does not shift during the walk.
    std::vector<UID> spreads;
    InterfacePtr<ISpreadList> spreadList(document, UseDefaultIID());
    for (int32 i = 0; spreadList && i < spreadList->GetSpreadCount(); ++i)
        spreads.push_back(spreadList->GetNthSpreadUID(i));
    InterfacePtr<IMasterSpreadList> parents(document, UseDefaultIID());
    for (int32 i = 0; parents && i < parents->GetMasterSpreadCount(); ++i)
        spreads.push_back(parents->GetNthMasterSpreadUID(i));
    for (UID spread : spreads) {
        const int result = WalkSpreadFrames(document, UIDRef(database, spread), visibleLayersOnly, &walk);
        if (result != 0)
            return result;
        // A stop is a normal end, so the result stays 0; a non-zero result is kept for a callback
        // that failed.
        if (Stopped(stop))
            break;
    }
    return 0;
}

int WalkSpreadFrames(IDocument* document, const UIDRef& spread, int16 visibleLayersOnly,
                     RuleFrameWalk* walk) {
    InterfacePtr<ILayerList> layers(document, UseDefaultIID());
    InterfacePtr<ISpread> spreadData(spread, UseDefaultIID());
    if (!layers || !spreadData)
        return 0;
    // The first layer holds the pages, never a frame.
    for (int32 i = 1; i < layers->GetCount(); ++i) {
        // A document layer has its own part in each spread; that part is the root from which the
        // items are walked.
        const UIDRef spreadLayer(spread.GetDataBase(),
                                 spreadData->GetSpreadLayerUID(layers->GetNthLayerUID(i)));
        InterfacePtr<ISpreadLayer> state(spreadLayer, UseDefaultIID());
        // Visibility is tested for the layer as a whole, and a hidden layer is passed over with
        // everything on it.
        if (!state || (visibleLayersOnly && !state->IsVisible()))
            continue;
        const int result = WalkPageItem(spreadLayer, walk);
        if (result != 0)
            return result;
        if (Stopped(walk->stop))
            break;
    }
    return 0;
}

// Handles one item and then its children. A text frame's story, with its anchored items, comes
// before the frame itself, so callbacks see the inner items first. A missing or deleted item gives
// 0, which lets the walk go on.
int WalkPageItem(const UIDRef& item, RuleFrameWalk* walk) {
    IDataBase* database = item.GetDataBase();
    if (!walk || !database || !item.GetUID().IsValid() || !database->IsValidUID(item.GetUID()))
        return 0;
    const ClassID cls = database->GetClass(item.GetUID());
    InterfacePtr<IPageItemTypeUtils> types(TypeUtils());
    int result = 0;
    // No page filter is asked here: when WalkStory leads to an anchored item, the frame or columns
    // it came through have already passed. The index may still be -1 when the anchor is not shown.
    if (types && types->IsInline(item)) {
        // An anchored item is listed with the page of the frame that shows its anchor.
        const UID owner = RuleItemOwnerPage(item);
        const int32 index = owner.IsValid() && walk->pages ? walk->pages->GetPageIndex(owner) : -1;
        if (walk->frames)
            result = walk->frames->ProcessFrame(item, walk->stop, index);
        Count(walk);
    } else if (cls == kTaggableFrameClass || cls == kTextColumnsClass) {
        int32 index = -1;
        // Returning here leaves out the children of a filtered item too.
        if (!PassesPageFilters(item, *walk, &index))
            return 0;
        // Columns lead to their story but are neither counted nor handed to the frame callback. If
        // their text frame was visited first, WalkStory finds the story already marked and does
        // nothing.
        if (cls == kTextColumnsClass) {
            InterfacePtr<ITextModel> story(ColumnsStory(item));
            result = WalkStory(story.get(), item, walk);
        } else {
            if (types && types->IsTextFrame(item)) {
                InterfacePtr<ITextModel> story(FrameStory(item));
                result = WalkStory(story.get(), item, walk);
                if (result != 0)
                    return result;
            }
            // Frames are counted even without a frame callback, so a caller can use the walk just
            // to count.
            Count(walk);
            if (walk->frames)
                result = walk->frames->ProcessFrame(item, walk->stop, index);
        }
    }
    if (result != 0 || Stopped(walk->stop))
        return result;
    InterfacePtr<IHierarchy> node(item, UseDefaultIID());
    // Children are taken from last to first. An item without a hierarchy starts at -1 and the loop
    // does not run.
    for (int32 i = node ? node->GetChildCount() - 1 : -1; i >= 0; --i) {
        result = WalkPageItem(UIDRef(database, node->GetChildUID(i)), walk);
        if (result != 0 || Stopped(walk->stop))
            return result;
    }
    return 0;
}

// Does not mark the story as walked; WalkStory does that before it calls here, and a direct caller
// has to allow for it.
int WalkAnchoredItems(ITextModel* story, RuleFrameWalk* walk) {
    if (!story)
        return 0;
    InterfacePtr<IOwnedItemStrand> owned(
        static_cast<IOwnedItemStrand*>(story->QueryStrand(kOwnedItemStrandBoss, IID_IOWNEDITEMSTRAND)));
    if (!owned)
        return 0;
    std::vector<OwnedItemData> items;
    // The range covers the whole story, overset text included. The items are collected before the
    // first callback, so the walk does not depend on the strand while callbacks run.
    owned->CollectOwnedItems(0, story->TotalLength(), &items);
    IDataBase* database = story->GetStoryDataBase();
    for (const OwnedItemData& entry : items) {
        const int result = WalkPageItem(UIDRef(database, entry.uid), walk);
        if (result != 0 || Stopped(walk->stop))
            return result;
    }
    return 0;
}

// Visits the pages of document spreads in order and leaves parent spreads out. There is no stop
// flag: a callback ends the walk by returning something other than 0.
int WalkDocumentPages(IDocument* document, IPageCallback* callback, int32 reserved, int32 firstPage,
                      int32 lastPage) {
    if (!document || !callback)
        return 0;
    IDataBase* database = ::GetDataBase(document);
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    InterfacePtr<IPageList> pages(document, UseDefaultIID());
    if (!spreads || !pages)
        return 0;
    // As in the frame walk, two zeros switch the range off, and the ends count from 1.
    const bool ranged = firstPage != 0 || lastPage != 0;
    for (int32 s = 0; s < spreads->GetSpreadCount(); ++s) {
        const UIDRef spreadRef(database, spreads->GetNthSpreadUID(s));
        InterfacePtr<ISpread> spread(spreadRef, UseDefaultIID());
        for (int32 p = 0; spread && p < spread->GetNumPages(); ++p) {
            const UID page = spread->GetNthPageUID(p);
            // The index counts through the whole document, unlike `p`, which starts at 0 in each
            // spread. Index 4 is therefore page 5 for the range test.
            const int32 index = pages->GetPageIndex(page);
            if (ranged && (index + 1 < firstPage || index + 1 > lastPage))
                continue;
            // The callback gets the index from 0 and has to add 1 itself for a page number;
            // `reserved` is passed through untouched.
            const int result = callback->ProcessPage(spreadRef, UIDRef(database, page), reserved, index);
            if (result != 0)
                return result;
        }
    }
    return 0;
}

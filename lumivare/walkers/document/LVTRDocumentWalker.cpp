#include "walkers/document/LVTRDocumentWalker.h"

#include "CreateObject.h"
#include "IAnchoredObjectData.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IDocumentLayer.h"
#include "IGeometry.h"
#include "IGraphicFrameData.h"
#include "IHierarchy.h"
#include "ILayerList.h"
#include "ILayoutUtils.h"
#include "IMasterSpread.h"
#include "IMasterSpreadList.h"
#include "IMultiColumnTextFrame.h"
#include "IOwnedItemStrand.h"
#include "IPage.h"
#include "IPageItemTypeUtils.h"
#include "IPageList.h"
#include "ISpread.h"
#include "ISpreadLayer.h"
#include "ISpreadList.h"
#include "IStoryList.h"
#include "ITextModel.h"
#include "ITextOnPathData.h"
#include "ITextOnPathFrame.h"
#include "InterfacePtr.h"
#include "PMRect.h"
#include "TextIDs.h"
#include "UtilsBoss.h"
#include "data/access/MergeState.h"
#include "links/IFrameCallback.h"
#include "links/IStoryCallback.h"
#include "walkers/document/LVTRFrameContent.h"
#include "walkers/document/LVTRLinkTests.h"
#include "walkers/document/LVTRPageItemTests.h"
#include "walkers/document/LVTRPlacedItems.h"
#include "walkers/document/LVTRTextFrameThreads.h"

#include <boost/container/small_vector.hpp>

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>
#include <string>
#include <vector>

int32 insertedItemCount = 0;
uint8 gWalkPlacedItems = 1;

namespace {

bool Cancelled(const int16* cancel) {
    return cancel && *cancel != 0;
}

void AddTo(int32* counter, int32 amount) {
    if (counter)
        *counter += amount;
}

InterfacePtr<IPageItemTypeUtils> TypeUtils() {
    return InterfacePtr<IPageItemTypeUtils>(UtilsBoss::QueryUtils<IPageItemTypeUtils>());
}

bool IsGroup(const UIDRef& item) {
    InterfacePtr<IPageItemTypeUtils> types = TypeUtils();
    return types && types->IsGroup(item);
}

bool IsTextFrame(const UIDRef& item) {
    InterfacePtr<IPageItemTypeUtils> types = TypeUtils();
    return types && types->IsTextFrame(item);
}

// The children of one item walked so far. Most items have a few: they are kept in place and searched;
// a layer of many items goes on in a tree.
class WalkedChildren {
public:
    // False when the child was walked already.
    bool Insert(UID child) {
        if (!fMany.empty())
            return fMany.insert(child).second;
        if (std::find(fFew.begin(), fFew.end(), child) != fFew.end())
            return false;
        if (fFew.size() < fFew.static_capacity) {
            fFew.push_back(child);
            return true;
        }
        fMany.insert(fFew.begin(), fFew.end());
        fMany.insert(child);
        return true;
    }

private:
    boost::container::small_vector<UID, 16> fFew;
    std::set<UID> fMany;
};

// A layer unlocked for the walk and locked again when the walk of it ends, however it ends.
class LayerUnlock {
public:
    explicit LayerUnlock(IDocumentLayer* layer) : fLayer(layer) {
        if (fLayer && fLayer->IsLocked()) {
            fLayer->SetLocked(kFalse);
            fRelock = true;
        }
    }
    ~LayerUnlock() {
        if (fRelock)
            fLayer->SetLocked(kTrue);
    }
    LayerUnlock(const LayerUnlock&) = delete;
    LayerUnlock& operator=(const LayerUnlock&) = delete;

private:
    IDocumentLayer* fLayer;
    bool fRelock = false;
};

// A story's range that the walk hands out: all but the story's final character.
int32 ProcessWalkedStory(ITextModel* model, IStoryCallback* storyCallback, const UIDRef& frame,
                         int32* characterCount, int16* cancel) {
    const int32 length = model->TotalLength() - 1;
    AddTo(characterCount, length);
    if (!storyCallback)
        return 0;
    int32 start = 0;
    int32 processed = length;
    return storyCallback->ProcessStory(model, &start, &processed, &frame, cancel);
}

// The text a path carries: its text-on-path item, with the model counted in *model. False when the
// item carries none, or its text or model cannot be had.
bool GetPathText(const UIDRef& item, UIDRef* textItem, InterfacePtr<ITextModel>* model) {
    InterfacePtr<ITextOnPathData> path(item, UseDefaultIID());
    if (!path || !path->GetTextOnPathUID().IsValid())
        return false;
    *textItem = UIDRef(item.GetDataBase(), path->GetTextOnPathUID());
    InterfacePtr<ITextOnPathFrame> text(*textItem, UseDefaultIID());
    if (!text)
        return false;
    *model = InterfacePtr<ITextModel>(text->QueryTextModel());
    return *model != nullptr;
}

bool CarriesPathText(const UIDRef& item, IHierarchy* node) {
    // Text goes only on a path that holds nothing: a text frame, the most common frame, never has any.
    IDataBase* database = item.GetDataBase();
    if (node && node->GetChildCount() > 0 && database->GetClass(node->GetChildUID(0)) == kMultiColumnItemBoss)
        return false;
    InterfacePtr<ITextOnPathData> path(item, UseDefaultIID());
    return path && path->GetTextOnPathUID().IsValid();
}

bool CarriesPathText(const UIDRef& item) {
    InterfacePtr<IHierarchy> node(item, UseDefaultIID());
    return CarriesPathText(item, node.get());
}

// The multi-column item of a text frame (its first child), or invalid.
UIDRef TextFrameColumns(const UIDRef& frame) {
    InterfacePtr<IHierarchy> node(frame, UseDefaultIID());
    if (!node || node->GetChildCount() < 1)
        return UIDRef();
    return UIDRef(frame.GetDataBase(), node->GetChildUID(0));
}

// Whether some document page uses the master spread, directly or through a master based on it.
bool IsMasterSpreadInUse(IDataBase* database, IPageList* pages, UID master) {
    const int32 count = pages->GetPageCount();
    for (int32 i = 0; i < count; ++i) {
        InterfacePtr<IPage> page(database, pages->GetNthPageUID(i), UseDefaultIID());
        UID applied = page ? page->GetMasterSpreadUID() : kInvalidUID;
        // A chain of bases is as long as the list of masters at most; a damaged one that loops ends.
        std::set<UID> seen;
        while (applied.IsValid() && seen.insert(applied).second) {
            if (applied == master)
                return true;
            InterfacePtr<IMasterSpread> spread(database, applied, UseDefaultIID());
            applied = spread ? spread->GetBasedOn() : kInvalidUID;
        }
    }
    return false;
}

bool IsMasterSpread(IDataBase* database, UID spread) {
    InterfacePtr<IMasterSpread> master(database, spread, UseDefaultIID());
    return master != nullptr;
}

// What the walk mode says of every item of one spread.
enum class SpreadVerdict { kUnknown, kSkipped, kWalked, kPageFilters };

SpreadVerdict JudgeSpread(IDataBase* database, IPageList* pages, UID spread, int32 mode) {
    // The items of a master's pages and of its pasteboard lie on the master spread; an item's spread
    // tells the masters' from the document's.
    if (IsMasterSpread(database, spread)) {
        if (mode == kWalkDocumentPages)
            return SpreadVerdict::kSkipped;
        return mode == kWalkDocumentAndUsedMasters && !IsMasterSpreadInUse(database, pages, spread)
                   ? SpreadVerdict::kSkipped
                   : SpreadVerdict::kWalked;
    }
    return mode == kWalkMasterPages ? SpreadVerdict::kSkipped : SpreadVerdict::kPageFilters;
}

// The pages of the spread whose layers are walked, each with its bounds on the spread (none for a page
// without geometry), read once for the spread: the owner page of each of its frames follows from them
// without the layout utilities' climb to the spread and read of every page at every frame. Like the
// spread's verdict, they hold for the whole walk of the spread's layers.
class SpreadPages {
public:
    SpreadPages(IDataBase* database, UID spread) : fSpread(spread) {
        InterfacePtr<ISpread> data(database, spread, UseDefaultIID());
        const int32 count = data ? data->GetNumPages() : 0;
        for (int32 i = 0; i < count; ++i) {
            Page page;
            page.uid = data->GetNthPageUID(i);
            InterfacePtr<IGeometry> geometry(database, page.uid, UseDefaultIID());
            page.hasBounds = geometry != nullptr;
            if (geometry)
                page.bounds = geometry->GetSpreadBounds();
            fPages.push_back(page);
        }
        fValid = data != nullptr;
    }

    UID Spread() const { return fSpread; }

    // The owner page of a frame of the spread, decided as ILayoutUtils::GetOwnerPageUID decides it: the
    // page the frame's bounds overlap most (the first of equals); for bounds of no area, the first page
    // that holds their centre; else the spread itself, which is no page. Invalid without the frame's
    // geometry, or when the spread could not be had.
    UID OwnerPage(const UIDRef& item) const {
        InterfacePtr<IGeometry> geometry(item, UseDefaultIID());
        if (!fValid || !geometry)
            return kInvalidUID;
        const PMRect bounds = geometry->GetSpreadBounds();
        UID owner;
        PMReal most = 0;
        for (const Page& page : fPages) {
            const PMReal overlap = page.hasBounds ? Overlap(bounds, page.bounds) : 0;
            if (overlap > most) {
                most = overlap;
                owner = page.uid;
            }
        }
        if (owner.IsValid() || (bounds.Width() > 0 && bounds.Height() > 0))
            return owner.IsValid() ? owner : fSpread;
        const PMReal x = (bounds.left + bounds.right) / 2;
        const PMReal y = (bounds.top + bounds.bottom) / 2;
        for (const Page& page : fPages) {
            if (page.hasBounds && x >= page.bounds.left && x <= page.bounds.right && y >= page.bounds.top &&
                y <= page.bounds.bottom)
                return page.uid;
        }
        return fSpread;
    }

private:
    struct Page {
        UID uid;
        bool hasBounds = false;
        PMRect bounds;
    };

    static PMReal Overlap(const PMRect& a, const PMRect& b) {
        const PMReal width = std::min(a.right, b.right) - std::max(a.left, b.left);
        const PMReal height = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
        return width > 0 && height > 0 ? width * height : 0;
    }

    UID fSpread;
    bool fValid = false;
    boost::container::small_vector<Page, 2> fPages;
};

// The filters of a frame: true when the walk passes over it (and its children). `verdict` is the
// item's spread's when the caller knows it (a walk of a spread's layers judges the spread once, not at
// every frame), else kUnknown; `spreadPages` that spread's pages when the caller read them, else null.
bool IsFilteredOut(IPageList* pages, const UIDRef& item, IHierarchy* node, int32 pageFrom, int32 pageTo,
                   int32 mode, int16 skipPasteboard, SpreadVerdict verdict, const SpreadPages* spreadPages) {
    if (verdict == SpreadVerdict::kUnknown)
        verdict = JudgeSpread(item.GetDataBase(), pages, node->GetSpreadUID(), mode);
    if (verdict != SpreadVerdict::kPageFilters)
        return verdict == SpreadVerdict::kSkipped;
    const bool pageRange = pageFrom > 0 || pageTo > 0;
    // The owner page comes from the item's geometry: looked for only when a filter needs it.
    if (!pageRange && !skipPasteboard)
        return false;
    UID owner;
    if (spreadPages) {
        owner = spreadPages->OwnerPage(item);
    } else {
        InterfacePtr<ILayoutUtils> layout(UtilsBoss::QueryUtils<ILayoutUtils>());
        owner = layout ? layout->GetOwnerPageUID(node) : kInvalidUID;
    }
    const int32 pageIndex = owner.IsValid() ? pages->GetPageIndex(owner) : -1;
    if (pageIndex < 0)
        return skipPasteboard != 0;
    if (!pageRange)
        return false;
    const int32 number = pageIndex + 1;
    return number < pageFrom || (pageTo > 0 && number > pageTo);
}

// `node` is the multi-column item's own.
int32 WalkTextFrameColumns(const UIDRef& item, IHierarchy* node, IFrameCallback* frameCallback,
                           IStoryCallback* storyCallback, int32* itemCount, int32* characterCount,
                           int16* cancel) {
    InterfacePtr<IMultiColumnTextFrame> columns(node, UseDefaultIID());
    if (!columns)
        return 1;
    // Held from here on: a story that only its database holds lets go of what was read for it, and the
    // frame's place in the story's frame list below would read the story once more than the scan.
    InterfacePtr<ITextModel> model(columns->QueryTextModel());
    // A later frame of a thread: its story is offered once, from the frame where it starts. Where the
    // frame stands in the story's frame list says so without composing the story.
    const int32 firstFrame = columns->GetFirstFrameIndex();
    if (firstFrame > 0 || (firstFrame < 0 && columns->TextStart() != 0))
        return 0;
    if (!model)
        return 1;
    ProcessWalkedStory(model.get(), storyCallback, item, characterCount, cancel);
    return WalkAnchoredItems(model.get(), 0, model->TotalLength(), frameCallback, storyCallback, itemCount,
                             characterCount, cancel);
}

bool IsPlacedItem(const UIDRef& item) {
    return placedItems && placedItems->Location(item.GetUID()) >= 0;
}

int32 WalkItem(IPageList* pages, const UIDRef& item, IFrameCallback* frameCallback,
               IStoryCallback* storyCallback, int32 pageFrom, int32 pageTo, int32 mode, int16 skipPasteboard,
               int32* itemCount, int32* characterCount, int16 isPlacedItem, int16* cancel,
               SpreadVerdict verdict, const SpreadPages* spreadPages);

} // namespace

int32 WalkDocumentPageItems(IDocument* document, IFrameCallback* frameCallback, IStoryCallback* storyCallback,
                            int32 pageFrom, int32 pageTo, int32 mode, int16 skipHiddenLayers,
                            int16 skipPasteboard, int32* itemCount, int32* characterCount, int16* cancel,
                            int16 includeHiddenLayers) {
    if (itemCount)
        *itemCount = 0;
    if (!document)
        return 0;
    IDataBase* database = GetDataBase(document);
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    const int32 spreadCount = spreads ? spreads->GetSpreadCount() : 0;
    for (int32 i = 0; i < spreadCount; ++i) {
        const int32 result =
            WalkSpreadLayers(document, UIDRef(database, spreads->GetNthSpreadUID(i)), frameCallback,
                             storyCallback, pageFrom, pageTo, mode, skipHiddenLayers, skipPasteboard,
                             itemCount, characterCount, cancel, includeHiddenLayers);
        if (result != 0)
            return result;
        if (Cancelled(cancel))
            return 0;
    }
    InterfacePtr<IMasterSpreadList> masters(document, UseDefaultIID());
    const int32 masterCount = masters ? masters->GetMasterSpreadCount() : 0;
    for (int32 i = 0; i < masterCount; ++i) {
        const int32 result =
            WalkSpreadLayers(document, UIDRef(database, masters->GetNthMasterSpreadUID(i)), frameCallback,
                             storyCallback, pageFrom, pageTo, mode, skipHiddenLayers, skipPasteboard,
                             itemCount, characterCount, cancel, includeHiddenLayers);
        if (result != 0 || Cancelled(cancel))
            break;
    }
    if (Cancelled(cancel) || gWalkPlacedItems == 0 || !placedItems)
        return 0;
    InterfacePtr<IPageList> pages(document, UseDefaultIID());
    // The list may grow while it is walked (a placed group picture adds its items): a copy is walked.
    const UIDList placed = *placedItems;
    int32 result = 0;
    for (int32 i = 0; i < placed.Length(); ++i) {
        const UIDRef item(database, placed[i]);
        InterfacePtr<IHierarchy> node(item, UseDefaultIID());
        if (!node)
            continue;
        result = WalkPageItem(pages.get(), item, frameCallback, storyCallback, pageFrom, pageTo, mode,
                              skipPasteboard, itemCount, characterCount, 1, cancel);
        if (result != 0 || Cancelled(cancel))
            break;
    }
    return result;
}

int32 WalkSpreadLayers(IDocument* document, const UIDRef& spread, IFrameCallback* frameCallback,
                       IStoryCallback* storyCallback, int32 pageFrom, int32 pageTo, int32 mode,
                       int16 skipHiddenLayers, int16 skipPasteboard, int32* itemCount, int32* characterCount,
                       int16* cancel, int16 includeHiddenLayers) {
    InterfacePtr<ILayerList> layers(document, UseDefaultIID());
    if (!layers || layers->GetCount() < 2)
        return 0;
    InterfacePtr<ISpread> spreadData(spread, UseDefaultIID());
    InterfacePtr<IPageList> pages(document, UseDefaultIID());
    const SpreadVerdict verdict = pages
                                      ? JudgeSpread(spread.GetDataBase(), pages.get(), spread.GetUID(), mode)
                                      : SpreadVerdict::kUnknown;
    // Read only when a filter asks for owner pages.
    std::optional<SpreadPages> spreadPages;
    if (verdict == SpreadVerdict::kPageFilters && (pageFrom > 0 || pageTo > 0 || skipPasteboard))
        spreadPages.emplace(spread.GetDataBase(), spread.GetUID());
    const int32 count = layers->GetCount();
    for (int32 i = 1; i < count; ++i) {
        InterfacePtr<IDocumentLayer> layer(layers->QueryLayer(i));
        if (!layer)
            return 1;
        const LayerUnlock unlock(layer.get());
        const UID spreadLayerUID =
            spreadData ? spreadData->GetSpreadLayerUID(layers->GetNthLayerUID(i)) : kInvalidUID;
        const UIDRef spreadLayerRef(spread.GetDataBase(), spreadLayerUID);
        InterfacePtr<ISpreadLayer> spreadLayer(spreadLayerRef, UseDefaultIID());
        if (!spreadLayer)
            return 1;
        if (skipHiddenLayers && !includeHiddenLayers && !spreadLayer->IsVisible())
            continue;
        InterfacePtr<IHierarchy> node(spreadLayerRef, UseDefaultIID());
        if (!node)
            return 1;
        const int32 result = WalkItem(pages.get(), spreadLayerRef, frameCallback, storyCallback, pageFrom,
                                      pageTo, mode, skipPasteboard, itemCount, characterCount, 0, cancel,
                                      verdict, spreadPages ? &*spreadPages : nullptr);
        if (result != 0 || Cancelled(cancel))
            return 0;
    }
    return 0;
}

int32 WalkPageItem(IPageList* pages, const UIDRef& item, IFrameCallback* frameCallback,
                   IStoryCallback* storyCallback, int32 pageFrom, int32 pageTo, int32 mode,
                   int16 skipPasteboard, int32* itemCount, int32* characterCount, int16 isPlacedItem,
                   int16* cancel) {
    return WalkItem(pages, item, frameCallback, storyCallback, pageFrom, pageTo, mode, skipPasteboard,
                    itemCount, characterCount, isPlacedItem, cancel, SpreadVerdict::kUnknown, nullptr);
}

namespace {
int32 WalkItem(IPageList* pages, const UIDRef& item, IFrameCallback* frameCallback,
               IStoryCallback* storyCallback, int32 pageFrom, int32 pageTo, int32 mode, int16 skipPasteboard,
               int32* itemCount, int32* characterCount, int16 isPlacedItem, int16* cancel,
               SpreadVerdict verdict, const SpreadPages* spreadPages) {
    if (!pages || !item.GetUID().IsValid())
        return 0;
    InterfacePtr<IHierarchy> node(item, UseDefaultIID());
    if (!node)
        return 0;
    IDataBase* database = item.GetDataBase();
    if (!database)
        return 1;
    UIDRef current = item;
    // The database's table answers the class without reading the boss or the node again.
    const ClassID cls = database->GetClass(item.GetUID());
    // Only an item of the group class can be a group: the others spare the question.
    const bool group = cls == kGroupItemBoss && IsGroup(current);
    if (!isPlacedItem &&
        (IsPlacedItem(current) || (group && GetMergeRoutines().findCloneGroupValue(current) != 0)))
        return 0;

    int32 result = 0;
    // A group is filtered as its frames are: a walk of some pages, or of the masters only, offers no
    // group that lies elsewhere.
    if ((group || cls == kSplineItemBoss || cls == kMultiColumnItemBoss) &&
        IsFilteredOut(pages, current, node.get(), pageFrom, pageTo, mode, skipPasteboard, verdict,
                      spreadPages))
        return 0;
    if (group) {
        if (frameCallback)
            result = frameCallback->ProcessFrame(&current, cancel);
        AddTo(itemCount, 1);
    } else if (cls == kSplineItemBoss || cls == kMultiColumnItemBoss) {
        if (cls == kMultiColumnItemBoss) {
            result = WalkTextFrameColumns(current, node.get(), frameCallback, storyCallback, itemCount,
                                          characterCount, cancel);
        } else {
            AddTo(itemCount, 1);
            if (frameCallback)
                result = frameCallback->ProcessFrame(&current, cancel);
            if (current != item) {
                // The processor placed another item in the frame's stead: it is walked on when it is a
                // frame too; anything else ends the branch.
                node = InterfacePtr<IHierarchy>(current, UseDefaultIID());
                if (!node || database->GetClass(current.GetUID()) != cls)
                    return result;
                // It may stand on another spread: its children are judged for themselves.
                verdict = SpreadVerdict::kUnknown;
                spreadPages = nullptr;
            }
            if (CarriesPathText(current, node.get())) {
                UIDRef pathText;
                InterfacePtr<ITextModel> model;
                if (!GetPathText(current, &pathText, &model))
                    return result;
                ProcessWalkedStory(model.get(), storyCallback, pathText, characterCount, cancel);
                result = WalkAnchoredItems(model.get(), 0, model->TotalLength(), frameCallback, storyCallback,
                                           itemCount, characterCount, cancel);
            }
        }
    }
    if (result != 0 || Cancelled(cancel))
        return result;
    // The children of a multi-column item are its columns, which hold nothing the walk visits.
    if (cls == kMultiColumnItemBoss)
        return result;

    // From the last child to the first, so that a processor may insert items beside the one it
    // processed; a child is never walked twice, whatever count a processor reports.
    WalkedChildren walked;
    int32 index = node->GetChildCount() - 1;
    while (index >= 0) {
        index = std::min(index, node->GetChildCount() - 1);
        if (index < 0)
            break;
        const UID child = node->GetChildUID(index);
        if (!walked.Insert(child)) {
            --index;
            continue;
        }
        insertedItemCount = 0;
        const int32 childResult =
            WalkItem(pages, UIDRef(database, child), frameCallback, storyCallback, pageFrom, pageTo, mode,
                     skipPasteboard, itemCount, characterCount, isPlacedItem, cancel, verdict, spreadPages);
        if (childResult != 0 || Cancelled(cancel))
            break;
        index = index + insertedItemCount - 1;
    }
    return result;
}
} // namespace

int32 WalkAnchoredItems(ITextModel* model, int32, int32, IFrameCallback* frameCallback,
                        IStoryCallback* storyCallback, int32* itemCount, int32* characterCount,
                        int16* cancel) {
    if (!model)
        return 1;
    InterfacePtr<IOwnedItemStrand> owned(
        static_cast<IOwnedItemStrand*>(model->QueryStrand(kOwnedItemStrandBoss, IID_IOWNEDITEMSTRAND)));
    if (!owned)
        return 1;
    // Most stories own nothing: neither a list nor their database is asked for.
    if (owned->CountOwnedItems() == 0)
        return 0;
    std::vector<OwnedItemData> items;
    owned->CollectOwnedItems(0, model->TotalLength(), &items);
    IDataBase* database = model->GetStoryDataBase();
    for (const OwnedItemData& entry : items) {
        if (Cancelled(cancel))
            break;
        InterfacePtr<IAnchoredObjectData> anchored(database, entry.uid, UseDefaultIID());
        if (!anchored)
            continue;
        WalkInlineItem(database, anchored->GetAnchoredItemUID(), frameCallback, storyCallback, itemCount,
                       characterCount, cancel);
    }
    return 0;
}

int32 WalkInlineItem(IDataBase* database, UID item, IFrameCallback* frameCallback,
                     IStoryCallback* storyCallback, int32* itemCount, int32* characterCount, int16* cancel) {
    if (Cancelled(cancel) || !database || !item.IsValid() || !database->IsValidUID(item))
        return 0;
    const ClassID cls = database->GetClass(item);
    if (cls == kInvalidClass)
        return 0;
    UIDRef current(database, item);
    if (IsGroup(current)) {
        UIDList frames(database);
        CollectChildFrames(current, &frames, 1);
        for (int32 i = 0; i < frames.Length(); ++i)
            WalkInlineItem(database, frames[i], frameCallback, storyCallback, itemCount, characterCount,
                           cancel);
        return 0;
    }
    if (cls != kSplineItemBoss)
        return 0;
    AddTo(itemCount, 1);
    int32 result = frameCallback ? frameCallback->ProcessFrame(&current, cancel) : 0;
    if (IsTextFrame(current)) {
        // The text of an anchored frame is offered even when it continues a thread.
        const UIDRef columnsRef = TextFrameColumns(current);
        InterfacePtr<IMultiColumnTextFrame> columns(columnsRef, UseDefaultIID());
        if (!columns)
            return result;
        InterfacePtr<ITextModel> model(columns->QueryTextModel());
        if (!model)
            return result;
        result = ProcessWalkedStory(model.get(), storyCallback, columnsRef, characterCount, cancel);
        if (result != 0)
            return result;
        result = WalkAnchoredItems(model.get(), 0, model->TotalLength(), frameCallback, storyCallback,
                                   itemCount, characterCount, cancel);
    }
    if (CarriesPathText(current)) {
        UIDRef pathText;
        InterfacePtr<ITextModel> model;
        if (!GetPathText(current, &pathText, &model))
            return result;
        result = ProcessWalkedStory(model.get(), storyCallback, pathText, characterCount, cancel);
        if (result != 0)
            return result;
        result = WalkAnchoredItems(model.get(), 0, model->TotalLength(), frameCallback, storyCallback,
                                   itemCount, characterCount, cancel);
    }
    return result;
}

int32 WalkDocumentStories(IDocument* document, IStoryCallback* storyCallback) {
    if (!document || !storyCallback)
        return 0;
    InterfacePtr<IStoryList> stories(document, UseDefaultIID());
    const int32 count = stories ? stories->GetUserAccessibleStoryCount() : 0;
    const UIDRef noFrame;
    for (int32 i = 0; i < count; ++i) {
        InterfacePtr<ITextModel> model(stories->QueryNthUserAccessibleStory(i));
        if (!model)
            continue;
        int32 start = 0;
        int32 length = model->TotalLength();
        const int32 result = storyCallback->ProcessStory(model.get(), &start, &length, &noFrame, nullptr);
        if (result != 0)
            return result;
    }
    return 0;
}

namespace {

bool FoundSet(const int16* found) {
    return found && *found == 1;
}

// Whether the file name (the part of the path after its last separator) begins with the prefix,
// letters compared without case.
bool FileNameBeginsWith(ConstStringPtr path, const char* prefix) {
    const std::string text(reinterpret_cast<const char*>(path + 1), path[0]);
    const size_t slash = text.find_last_of("/\\:");
    const std::string name = slash == std::string::npos ? text : text.substr(slash + 1);
    const std::string wanted(prefix);
    if (name.size() < wanted.size())
        return false;
    for (size_t i = 0; i < wanted.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(name[i])) != wanted[i])
            return false;
    }
    return true;
}

bool HoldsDataDrivenGraphic(const UIDRef& item) {
    if (!IsGraphicFrame(item))
        return false;
    int32 status = 0;
    Str255 name = {0};
    if (GetFrameContentLinkStatus(item, &status, name) != 0)
        return false;
    return FileNameBeginsWith(name, "DDG") || FileNameBeginsWith(name, "CHARTBOT");
}

int32 ProcessWholeStory(ITextModel* model, IStoryCallback* storyCallback, const UIDRef& frame) {
    if (!storyCallback)
        return 0;
    int32 start = 0;
    int32 length = model->TotalLength() - 1;
    return storyCallback->ProcessStory(model, &start, &length, &frame, nullptr);
}

// The frames of the thread the text frame stands in, from its first, each processed until one reports
// a link.
bool ThreadHoldsFrameLink(const UIDRef& item, IFrameCallback* frameCallback, int16* found) {
    if (!frameCallback)
        return false;
    std::set<UID> seen{item.GetUID()};
    UIDRef first = item;
    for (UIDRef previous = PreviousThreadedFrame(first);
         previous.IsValid() && seen.insert(previous.GetUID()).second; previous = PreviousThreadedFrame(first))
        first = previous;
    seen.clear();
    for (UIDRef frame = first; frame.IsValid() && seen.insert(frame.GetUID()).second;
         frame = NextThreadedFrame(frame)) {
        UIDRef processed = frame;
        frameCallback->ProcessFrame(&processed, nullptr);
        if (FoundSet(found))
            return true;
    }
    return false;
}

} // namespace

int16 FindLinksInPageItem(const UIDRef& item, IFrameCallback* frameCallback, IStoryCallback* storyCallback,
                          int16* found) {
    InterfacePtr<IHierarchy> node(item, UseDefaultIID());
    if (!node)
        return 0;
    if (IsGroup(item)) {
        UIDList frames(item.GetDataBase());
        CollectChildFrames(item, &frames, 1);
        for (int32 i = 0; i < frames.Length(); ++i) {
            if (FindLinksInPageItem(frames.GetRef(i), frameCallback, storyCallback, found))
                return 1;
        }
    } else {
        if (IsMarkedAsVariable(item) || HasActiveRuleTag(item) || HoldsDataDrivenGraphic(item))
            return 1;
        if (frameCallback) {
            UIDRef processed = item;
            if (frameCallback->ProcessFrame(&processed, nullptr) == 0 && FoundSet(found))
                return 1;
        }
        if (IsTextFrame(item)) {
            const UIDRef columnsRef = TextFrameColumns(item);
            InterfacePtr<IMultiColumnTextFrame> columns(columnsRef, UseDefaultIID());
            if (!columns)
                return 0;
            InterfacePtr<ITextModel> model(columns->QueryTextModel());
            if (!model)
                return 0;
            ProcessWholeStory(model.get(), storyCallback, item);
            if (WalkAnchoredItems(model.get(), 0, model->TotalLength(), frameCallback, storyCallback, nullptr,
                                  nullptr, nullptr) == 0 &&
                FoundSet(found))
                return 1;
            if (ThreadHoldsFrameLink(item, frameCallback, found))
                return 1;
        }
        UIDRef pathText;
        InterfacePtr<ITextModel> pathModel;
        if (GetPathText(item, &pathText, &pathModel) &&
            ProcessWholeStory(pathModel.get(), storyCallback, item) == 0 && FoundSet(found))
            return 1;
    }
    for (int32 i = node->GetChildCount() - 1; i >= 0; --i) {
        if (FindLinksInPageItem(UIDRef(item.GetDataBase(), node->GetChildUID(i)), frameCallback,
                                storyCallback, found))
            return 1;
    }
    return 0;
}

int32 RunPageItemTree(const UIDRef& item, IFrameCallback* frameCallback, IStoryCallback* storyCallback,
                      int16 processText, PageItemFrameTest takesFrame) {
    IDataBase* database = item.GetDataBase();
    if (!database || !item.GetUID().IsValid())
        return 0;
    const ClassID itemClass = database->GetClass(item.GetUID());
    int16 cancel = 0;
    int32 result = 0;
    if (itemClass == kMultiColumnItemBoss && processText) {
        InterfacePtr<IMultiColumnTextFrame> columns(item, UseDefaultIID());
        InterfacePtr<ITextModel> model(columns ? columns->QueryTextModel() : nullptr);
        if (!model)
            return 1;
        result = ProcessWholeStory(model.get(), storyCallback, item);
        if (result == 0)
            result = WalkAnchoredItems(model.get(), 0, model->TotalLength(), frameCallback, storyCallback,
                                       nullptr, nullptr, &cancel);
    } else if (itemClass == kSplineItemBoss) {
        if (processText && CarriesPathText(item)) {
            UIDRef pathText;
            InterfacePtr<ITextModel> model;
            if (!GetPathText(item, &pathText, &model))
                return 0;
            result = ProcessWholeStory(model.get(), storyCallback, item);
        }
        if (result == 0 && frameCallback && (!takesFrame || takesFrame(item))) {
            UIDRef processed = item;
            result = frameCallback->ProcessFrame(&processed, &cancel);
        }
    }
    if (result != 0)
        return result;
    // The processors may have replaced children: the count is asked again for each.
    InterfacePtr<IHierarchy> node(item, UseDefaultIID());
    if (!node)
        return 0;
    for (int32 i = node->GetChildCount() - 1; i >= 0; --i) {
        if (i >= node->GetChildCount())
            continue;
        result = RunPageItemTree(UIDRef(database, node->GetChildUID(i)), frameCallback, storyCallback,
                                 processText, takesFrame);
        if (result != 0)
            return result;
    }
    return 0;
}

namespace {

// The class decides: any frame, empty or holding text too, since a text frame's frame link lies on it
// while its story is reached through its column.
bool IsFrameOfGraphicKind(const UIDRef& item) {
    IDataBase* database = item.GetDataBase();
    return database && item.GetUID().IsValid() && database->GetClass(item.GetUID()) == kSplineItemBoss;
}

} // namespace

int32 RunItemCallbacks(const UIDRef& item, bool isColumns, IFrameCallback* frameCallback,
                       IStoryCallback* storyCallback, bool* done) {
    *done = true;
    int16 cancel = 0;
    if (isColumns) {
        InterfacePtr<IMultiColumnTextFrame> columns(item, UseDefaultIID());
        if (!columns) {
            *done = false;
            return 0;
        }
        InterfacePtr<ITextModel> model(columns->QueryTextModel());
        if (!model)
            return 1;
        const int32 result = ProcessWholeStory(model.get(), storyCallback, item);
        if (result != 0)
            return result;
        return WalkAnchoredItems(model.get(), 0, model->TotalLength(), frameCallback, storyCallback, nullptr,
                                 nullptr, &cancel);
    }
    if (CarriesPathText(item)) {
        UIDRef pathText;
        InterfacePtr<ITextModel> model;
        if (!GetPathText(item, &pathText, &model)) {
            *done = false;
            return 0;
        }
        ProcessWholeStory(model.get(), storyCallback, item);
    }
    UIDRef processed = item;
    return frameCallback->ProcessFrame(&processed, &cancel);
}

int32 WalkFramesAndColumns(const UIDRef& item, ItemPass pass) {
    IDataBase* database = item.GetDataBase();
    if (!database)
        return 0;
    const bool isColumns = database->GetClass(item.GetUID()) == kMultiColumnItemBoss;
    int32 result = 0;
    if (isColumns || IsFrameOfGraphicKind(item)) {
        bool done = true;
        result = pass(item, isColumns, &done);
        if (result != 0 || !done)
            return result;
    }
    // The pass may have deleted the item or replaced its children.
    InterfacePtr<IHierarchy> node(item, UseDefaultIID());
    if (!node)
        return result;
    for (int32 i = node->GetChildCount() - 1; i >= 0; --i) {
        if (i >= node->GetChildCount())
            continue;
        if (WalkFramesAndColumns(UIDRef(database, node->GetChildUID(i)), pass) != 0)
            break;
    }
    return result;
}

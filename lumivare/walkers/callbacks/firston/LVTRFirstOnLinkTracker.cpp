/*
 * Turns a question about a page or spread index into one walk over that spread's items and answers
 * from the record kept of it. A Pick call looks the index up through FindOrFillRecord, which on a
 * miss resolves the spread, gathers its items and sends them through one FirstOnPass. The pass
 * hands frames and the text they show to the data tag manager, whose callbacks write into the
 * record; groups and anchored items lead back into the same step. A record joins the tracker's
 * list only after its walk succeeded, and PickFirstOnSlot then chooses among its entries.
 */
#include "walkers/callbacks/firston/LVTRFirstOnLinkTracker.h"

#include "IAnchoredObjectData.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IHierarchy.h"
#include "ILayerList.h"
#include "IMultiColumnTextFrame.h"
#include "IOwnedItemStrand.h"
#include "IPageItemTypeUtils.h"
#include "ISession.h"
#include "ISpread.h"
#include "ISpreadList.h"
#include "ITextModel.h"
#include "ITextOnPathFrame.h"
#include "InterfacePtr.h"
#include "TextIDs.h"
#include "UtilsBoss.h"
#include "foundation/commands/LVTRPageInfo.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "links/ILVTRDataTagManager.h"
#include "links/LVTRTagIdentity.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"
#include "walkers/callbacks/firston/LVTRFirstOnCallbacks.h"
#include "walkers/document/LVTRPageItemTests.h"
#include "walkers/document/LVTRTextFrameThreads.h"

#include <algorithm>
#include <cstring>
#include <vector>

FirstOnLinkTracker* currentFirstOnTracker = nullptr;

namespace {

// Starting edge of a slot nothing has filled. An occurrence replaces it through the ordinary
// comparison as long as its edges lie well inside this value, so no flag for an empty slot is
// needed.
constexpr PMReal kFarEdge = 1000000;

// Slot s reads by columns (left first) when odd; its occurrence kind s / 2 seeks the largest primary
// edge from kind 2 on (the last line or column) and the largest secondary edge for the odd kinds (the
// end of a line or column).
struct SlotOrder {
    // When set, left is the primary edge and top the secondary one; otherwise top comes first.
    bool byColumns;
    bool primaryLargest;
    bool secondaryLargest;
};

// Slot 5, for example, is odd and of kind 2: by columns, the largest left edge, then the smallest
// top, which is the start of the last column.
SlotOrder OrderOf(int32 slot) {
    const int32 kind = slot / 2;
    return {slot % 2 == 1, kind >= 2, kind % 2 == 1};
}

// How much better `candidate` is than `current` for an edge sought largest or smallest.
PMReal Gain(PMReal candidate, PMReal current, bool largest) {
    // Positive means better in either direction: 40 against 100 gains 60 when the smallest is
    // sought and -60 when the largest is. The tolerance tests can therefore ignore the direction.
    return largest ? candidate - current : current - candidate;
}

// Answers false when the utility interface cannot be had; the item's text is then passed over and
// the walk does not fail.
bool IsTextFrame(const UIDRef& item) {
    InterfacePtr<IPageItemTypeUtils> types(UtilsBoss::QueryUtils<IPageItemTypeUtils>());
    return types && types->IsTextFrame(item);
}

bool IsGroup(const UIDRef& item) {
    InterfacePtr<IPageItemTypeUtils> types(UtilsBoss::QueryUtils<IPageItemTypeUtils>());
    return types && types->IsGroup(item);
}

bool CarriesPathText(const UIDRef& item) {
    InterfacePtr<IPageItemTypeUtils> types(UtilsBoss::QueryUtils<IPageItemTypeUtils>());
    return types && types->IsTextOnPath(item);
}

// The part of the story a text frame or a text path shows: [start, start + length), without the story's
// closing character. False without a story or the frame's text interface.
bool GetShownRange(const UIDRef& item, int16 pathText, InterfacePtr<ITextModel>* model, int32* start,
                   int32* length) {
    UIDRef story;
    UIDRef frame;
    // The call also hands back `frame`, and the text interfaces below are queried on that object,
    // not on `item`.
    GetTextFrameStoryRef(&story, item, pathText, &frame);
    *model = InterfacePtr<ITextModel>(story, UseDefaultIID());
    if (!*model)
        return false;
    if (pathText) {
        InterfacePtr<ITextOnPathFrame> path(frame, UseDefaultIID());
        if (!path)
            return false;
        *start = path->TextStart();
        *length = path->TextSpan();
    } else {
        InterfacePtr<IMultiColumnTextFrame> columns(frame, UseDefaultIID());
        if (!columns)
            return false;
        *start = columns->TextStart();
        *length = columns->TextSpan();
    }
    // Cuts the closing character off the range that reaches the story's end: with 101 characters,
    // start 60 and span 41 the sum is 101 and the length becomes 40. A frame that starts past the
    // text gets 0, not a negative length.
    if (*start + *length >= (*model)->TotalLength())
        *length = std::max<int32>((*model)->TotalLength() - 1 - *start, 0);
    return true;
}

// The items of a spread, layer by layer from the back, each layer's in child order; the pages layer
// holds none.
std::vector<UID> CollectSpreadItems(IDocument* document, const UIDRef& spread) {
    std::vector<UID> items;
    InterfacePtr<ILayerList> layers(document, UseDefaultIID());
    InterfacePtr<ISpread> spreadData(spread, UseDefaultIID());
    if (!layers || !spreadData)
        return items;
    // Index 0 is the pages layer, hence the start at 1.
    for (int32 i = 1; i < layers->GetCount(); ++i) {
        const UID spreadLayer = spreadData->GetSpreadLayerUID(layers->GetNthLayerUID(i));
        InterfacePtr<IHierarchy> node(UIDRef(spread.GetDataBase(), spreadLayer), UseDefaultIID());
        // A layer with no node on this spread is passed over; the layers after it still count.
        if (!node)
            continue;
        for (int32 child = 0; child < node->GetChildCount(); ++child)
            items.push_back(node->GetChildUID(child));
    }
    return items;
}

// One run of the first-on processors over the items of a page or spread, into one keyed record. Items
// count when their owner page is one of `pages`.
class FirstOnPass {
public:
    // Both callbacks write to the same record, so frame links and text links compete for the same
    // slots. The identity is set up once here and handed to each run of the manager.
    FirstOnPass(FirstOnKeyedRecord* record, std::vector<UID> acceptedPages)
        : frameCallback(0, 0, PMString(), record), textCallback(0, 0, PMString(), record),
          manager(GetExecutionContextSession(), UseDefaultIID()), pages(std::move(acceptedPages)) {
        InitTagDataRec(&identity, gOperatingMode);
    }

    // To be asked before the first CollectInItem, which uses the manager without testing it.
    bool IsReady() { return manager && frameCallback.GetStatus() == 0 && textCallback.GetStatus() == 0; }

    // 1 to go on, 0 when a processor or the data tag manager failed.
    int16 CollectInItem(const UIDRef& item, bool anchored) {
        // An item off the accepted pages counts as success with nothing to record, so the walk
        // goes on.
        if (!anchored && !IsOnAcceptedPage(item))
            return 1;
        // A group is opened, not processed itself: its child frames come back through this method,
        // each with its own page test unless the group is anchored. A group that fails the test
        // above is dropped whole, before its children are looked at.
        if (IsGroup(item)) {
            UIDList frames(item.GetDataBase());
            CollectChildFrames(item, &frames, 1);
            int16 result = 1;
            for (int32 i = 0; i < frames.Length() && result == 1; ++i)
                result = CollectInItem(UIDRef(item.GetDataBase(), frames[i]), anchored);
            return result;
        }
        // The manager takes a pointer to a changeable reference, so it gets a copy and `item`
        // stays as it was for the tests below.
        UIDRef target = item;
        if (manager->ProcessInSequence(&target, &identity, &frameCallback, nullptr) != 0)
            return 0;
        int16 result = 1;
        // The two tests are independent: an item that passes both has its text collected twice
        // over, once as a frame (pathText 0) and once as a path (1).
        if (IsTextFrame(item))
            result = CollectInTextFrame(item, 0);
        if (result == 1 && CarriesPathText(item))
            result = CollectInTextFrame(item, 1);
        return result;
    }

private:
    bool IsOnAcceptedPage(const UIDRef& item) const {
        UIDRef owner = item;
        UID page = kInvalidUID;
        GetOwnerPageUID(&page, &owner);
        // An item without an owner page leaves `page` invalid and is refused here.
        return page.IsValid() && std::find(pages.begin(), pages.end(), page) != pages.end();
    }

    int16 CollectInTextFrame(const UIDRef& item, int16 pathText) {
        InterfacePtr<ITextModel> model;
        int32 start = 0;
        int32 length = 0;
        // No story or no text interface means there is nothing to collect; 1 keeps that apart from
        // a failure.
        if (!GetShownRange(item, pathText, &model, &start, &length))
            return 1;
        if (!CollectTextRange(model.get(), start, length))
            return 0;
        return CollectAnchoredItems(model.get(), start, length);
    }

    int16 CollectTextRange(ITextModel* model, int32 start, int32 length) {
        // A link that began in an earlier frame of the thread was counted there.
        tagDataRec found;
        Ptr blob = nullptr;
        int32 at = start;
        int32 atLength = 0;
        // A negative start stands for no tag at the position, which the test below relies on.
        int32 tagStart = -1;
        int32 tagLength = -1;
        manager->GetDataTagAt(model, &found, &at, &atLength, &blob, &tagStart, &tagLength);
        DisposeBlob(&blob);
        if (tagStart >= 0 && tagStart < start) {
            int32 next = tagStart + tagLength;
            int32 nextLength = 0;
            manager->GetNextDataTag(model, &found, &next, &nextLength, &blob, &tagStart, &tagLength);
            DisposeBlob(&blob);
            // The start moves while the end stays: start 50 and length 100 with `next` at 60
            // become 60 and 90. If `next` lies at or past the end, the length falls to 0 or below
            // and the guard below ends the method.
            length -= next - start;
            start = next;
        }
        // An empty range would make the manager widen a caret to the tag around it.
        if (length <= 0)
            return 1;
        // The manager reports success as 0, while this class uses 1 to go on, so the result is
        // turned round.
        return manager->ProcessTaggedRange(model, &identity, &textCallback, nullptr, &start, &length) == 0
                   ? 1
                   : 0;
    }

    // Only anchors within the shown range are asked for, so an item anchored further down the
    // thread is collected with the frame that shows it. Nested anchored items are reached as well,
    // because CollectInItem comes back here for the text of each one.
    int16 CollectAnchoredItems(ITextModel* model, int32 start, int32 length) {
        InterfacePtr<IOwnedItemStrand> owned(
            static_cast<IOwnedItemStrand*>(model->QueryStrand(kOwnedItemStrandBoss, IID_IOWNEDITEMSTRAND)));
        if (!owned)
            return 1;
        std::vector<OwnedItemData> items;
        owned->CollectOwnedItems(start, length, &items);
        IDataBase* database = model->GetStoryDataBase();
        int16 result = 1;
        for (const OwnedItemData& entry : items) {
            InterfacePtr<IAnchoredObjectData> anchored(database, entry.uid, UseDefaultIID());
            if (!anchored || !anchored->GetAnchoredItemUID().IsValid())
                continue;
            // The anchored item stands on the page of the frame that shows its anchor.
            result = CollectInItem(UIDRef(database, anchored->GetAnchoredItemUID()), true);
            if (result == 0)
                break;
        }
        return result;
    }

    // Nulls the pointer after the release, so the same variable can receive the next tag's blob
    // and a second call does nothing.
    static void DisposeBlob(Ptr* blob) {
        if (*blob)
            TLWDisposePtr(*blob);
        *blob = nullptr;
    }

    LVTRCalcFirstOnFrameLinksCallback frameCallback;
    LVTRCalcFirstOnTextLinksCallback textCallback;
    InterfacePtr<ILVTRDataTagManager> manager;
    tagDataRec identity;
    std::vector<UID> pages;
};

// Runs the pass over the spread's items that stand on `pages`. 1 when every item was taken in.
int16 FillFirstOnRecord(FirstOnKeyedRecord* record, IDocument* document, const UIDRef& spread,
                        std::vector<UID> pages) {
    FirstOnPass pass(record, std::move(pages));
    if (!pass.IsReady())
        return 0;
    int16 result = 1;
    for (UID item : CollectSpreadItems(document, spread)) {
        // The first failure ends the walk and leaves the record partly filled; the caller has to
        // discard it, as FindOrFillRecord does.
        result = pass.CollectInItem(UIDRef(spread.GetDataBase(), item), false);
        if (result != 1)
            break;
    }
    return result;
}

InterfacePtr<IDocument> QueryDocument(const UIDRef& document) {
    return InterfacePtr<IDocument>(document, UseDefaultIID());
}

// An index outside 0 to count - 1 gives kInvalidUID. Both callers test for the ISpread interface
// before they go on.
UID SpreadAt(IDocument* document, int32 spreadIndex) {
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    if (!spreads || spreadIndex < 0 || spreadIndex >= spreads->GetSpreadCount())
        return kInvalidUID;
    return spreads->GetNthSpreadUID(spreadIndex);
}

int16 FillPageFirstOnRecord(FirstOnKeyedRecord* record, const UIDRef& documentRef) {
    InterfacePtr<IDocument> document = QueryDocument(documentRef);
    int32 spreadIndex = -1;
    int32 pageInSpread = -1;
    // The key is a document-wide page index, but the walk needs a spread and a place in it: with
    // spreads of 1, 2 and 2 pages, page 3 is spread 2, page 0.
    if (!document || !FindPageInSpreads(document.get(), record->key, &spreadIndex, &pageInSpread))
        return 0;
    const UIDRef spread(documentRef.GetDataBase(), SpreadAt(document.get(), spreadIndex));
    InterfacePtr<ISpread> spreadData(spread, UseDefaultIID());
    if (!spreadData)
        return 0;
    // The whole spread is walked with a single page accepted, so the items of its other pages drop
    // out at the page test.
    return FillFirstOnRecord(record, document.get(), spread, {spreadData->GetNthPageUID(pageInSpread)});
}

// Spread records take the items on all of the spread's pages; what lies on the pasteboard only is on
// no page and is left out, as for pages.
int16 FillSpreadFirstOnRecord(FirstOnKeyedRecord* record, const UIDRef& documentRef) {
    InterfacePtr<IDocument> document = QueryDocument(documentRef);
    if (!document)
        return 0;
    // Here the key is already a spread index and needs no translation.
    const UIDRef spread(documentRef.GetDataBase(), SpreadAt(document.get(), record->key));
    InterfacePtr<ISpread> spreadData(spread, UseDefaultIID());
    if (!spreadData)
        return 0;
    std::vector<UID> pages;
    for (int32 i = 0; i < spreadData->GetNumPages(); ++i)
        pages.push_back(spreadData->GetNthPageUID(i));
    return FillFirstOnRecord(record, document.get(), spread, std::move(pages));
}

} // namespace

// Slot 2 (by rows, end of the first line) starts with top 1000000 and left -1000000; an occurrence
// at top 100, left 50 then wins on its top edge alone.
void InitFirstOnSlot(FirstOnSlot* slot, int32 slotIndex) {
    const SlotOrder order = OrderOf(slotIndex);
    const bool topLargest = order.byColumns ? order.secondaryLargest : order.primaryLargest;
    const bool leftLargest = order.byColumns ? order.primaryLargest : order.secondaryLargest;
    slot->bounds.top = topLargest ? -kFarEdge : kFarEdge;
    slot->bounds.left = leftLargest ? -kFarEdge : kFarEdge;
    // IsBetterInFirstOnSlot compares top and left only; these two edges just complete the
    // rectangle.
    slot->bounds.bottom = -slot->bounds.top;
    slot->bounds.right = -slot->bounds.left;
    std::memset(&slot->link, 0, sizeof slot->link);
}

// In slot 2, a candidate at top 100, left 300 beats a current one at top 100, left 50: the tops
// tie and the larger left decides. At top 120 it would lose, whatever its left edge. A full tie
// answers false, so the current one stays.
bool IsBetterInFirstOnSlot(int32 slotIndex, const PMRect& candidate, const PMRect& current) {
    const SlotOrder order = OrderOf(slotIndex);
    const PMReal primary = order.byColumns ? Gain(candidate.left, current.left, order.primaryLargest)
                                           : Gain(candidate.top, current.top, order.primaryLargest);
    if (primary > kFirstOnTolerance)
        return true;
    if (primary <= -kFirstOnTolerance)
        return false;
    const PMReal secondary = order.byColumns ? Gain(candidate.top, current.top, order.secondaryLargest)
                                             : Gain(candidate.left, current.left, order.secondaryLargest);
    return secondary > kFirstOnTolerance;
}

int16 PickFirstOnSlot(const FirstOnKeyedRecord& record, int32 slotKind, int32 columns, ConstStringPtr name,
                      dbLinkRec* out) {
    if (slotKind < 0 || slotKind > 3 || columns < 0 || columns > 1)
        return 0;
    // Kind 2 by columns gives slot 5; OrderOf takes the number apart again the same way.
    const int32 slot = 2 * slotKind + columns;
    const FirstOnEntry* best = nullptr;
    if (name && name[0] != 0) {
        // Names are unique within a record, so the first match is the only one and its slot
        // already holds the best occurrence.
        for (const FirstOnEntry& entry : record.entries) {
            if (TLWComparePStrings(entry.linkName, name) == 0) {
                best = &entry;
                break;
            }
        }
    } else {
        for (const FirstOnEntry& entry : record.entries) {
            // Without a name, the entries' own winners are compared with each other; on a tie the
            // earlier entry stays.
            if (!best || IsBetterInFirstOnSlot(slot, entry.slots[slot].bounds, best->slots[slot].bounds))
                best = &entry;
        }
    }
    if (!best)
        return 0;
    if (out)
        CopyLinkRecord(out, &best->slots[slot].link);
    return 1;
}

FirstOnLinkTracker::FirstOnLinkTracker(const UIDRef& documentRef) : document(documentRef) {}

FirstOnLinkTracker::~FirstOnLinkTracker() = default;

int16 FirstOnLinkTracker::PickFirstOnPage(int32 pageIndex, int32 slotKind, int32 columns, ConstStringPtr name,
                                          dbLinkRec* out) {
    // Cleared here because PickFirstOnSlot leaves `out` alone when it answers 0, and so does a
    // record that could not be filled.
    if (out)
        std::memset(out, 0, sizeof *out);
    const FirstOnKeyedRecord* record = FindOrFillRecord(&pageRecords, pageIndex, kFirstOnPageCoordinates);
    return record ? PickFirstOnSlot(*record, slotKind, columns, name, out) : 0;
}

int16 FirstOnLinkTracker::PickFirstOnSpread(int32 spreadIndex, int32 slotKind, int32 columns,
                                            ConstStringPtr name, dbLinkRec* out) {
    if (out)
        std::memset(out, 0, sizeof *out);
    const FirstOnKeyedRecord* record =
        FindOrFillRecord(&spreadRecords, spreadIndex, kFirstOnSpreadCoordinates);
    return record ? PickFirstOnSlot(*record, slotKind, columns, name, out) : 0;
}

// Pages and spreads need separate lists because their keys overlap: page 0 and spread 0 are both
// key 0. The pointer returned lasts until the next append to the same list, so it is used at once
// and not kept.
const FirstOnKeyedRecord* FirstOnLinkTracker::FindOrFillRecord(FirstOnList<FirstOnKeyedRecord>* records,
                                                               int32 key, int32 coordinateMode) {
    for (const FirstOnKeyedRecord& record : *records) {
        if (record.key == key)
            return &record;
    }
    FirstOnKeyedRecord fresh;
    fresh.key = key;
    fresh.coordinateMode = coordinateMode;
    const int16 filled = coordinateMode == kFirstOnPageCoordinates
                             ? FillPageFirstOnRecord(&fresh, document)
                             : FillSpreadFirstOnRecord(&fresh, document);
    // Nothing is stored for a failed walk, so the next question about this key walks again.
    if (!filled)
        return nullptr;
    return records->Append(fresh);
}

/*
 * Saves the order of threaded text frames as {chain, position} records on the frames and later
 * rebuilds the threads from those records. Recording clears the old records, finds the first frame
 * of each chain page by page and follows the chain from there, numbering as it goes. Reapplying
 * gathers the recorded frames of a page range into a list, then looks up position after position
 * of one chain after another and threads each frame found to the one before it. Both halves depend
 * on chain numbers and positions counting up from 0 without gaps, because a lookup that finds
 * nothing is taken as the end.
 */
#include "walkers/layout/LVTRThreadOrder.h"

#include "IDataBase.h"
#include "IDocument.h"
#include "IHierarchy.h"
#include "IPageItemTypeUtils.h"
#include "IPageList.h"
#include "ISpread.h"
#include "ISpreadList.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"
#include "foundation/commands/LVTRPageInfo.h"
#include "portability/TLWMemory.h"
#include "slugs/LVTRSlugStore.h"
#include "walkers/callbacks/collectors/LVTRFrameCollectors.h"
#include "walkers/document/LVTRDocumentWalker.h"
#include "walkers/document/LVTRPageItemTests.h"
#include "walkers/document/LVTRTextFrameThreads.h"

#include <algorithm>
#include <vector>

namespace {
// The page items of each spread layer of the spread, in layer and then item order.
std::vector<UID> SpreadItems(IDataBase* database, UID spread) {
    // Goes down exactly two levels: the children of the spread node are its layers, and their
    // direct children are the items listed.
    std::vector<UID> items;
    InterfacePtr<IHierarchy> spreadNode(database, spread, UseDefaultIID());
    for (int32 i = 0; spreadNode && i < spreadNode->GetChildCount(); ++i) {
        InterfacePtr<IHierarchy> layer(database, spreadNode->GetChildUID(i), UseDefaultIID());
        for (int32 j = 0; layer && j < layer->GetChildCount(); ++j)
            items.push_back(layer->GetChildUID(j));
    }
    return items;
}

// A frame with no thread at all has no next frame, so it starts no chain; middle and last frames
// are ruled out by the frame before them.
bool StartsChain(IPageItemTypeUtils* types, const UIDRef& item) {
    return types->IsTextFrame(item) && !PreviousThreadedFrame(item).IsValid() &&
           NextThreadedFrame(item).IsValid();
}

bool WriteThreadOrder(const UIDRef& frame, int32 chain, int32 position) {
    Ptr data = TLWNewPtr(kThreadOrderRecordSize);
    if (!data)
        return false;
    const ThreadOrderRecord order{chain, position};
    TLWCopyBytes(data, &order, kThreadOrderRecordSize);
    return WriteSlugRecord(frame, kSlugOnPageItem, kSlugThreadOrder, data, kThreadOrderRecordSize,
                           GetSlugRecordMode(kSlugThreadOrder, 0)) == 1;
}

void RecordChain(const UIDRef& first, int32 chain) {
    // The next frame is the next entry of the story's frame list, so the walk ends.
    UIDRef frame = first;
    for (int32 position = 0; frame.IsValid(); ++position) {
        // After a failure at position 2, positions 0 and 1 stay written and can still be threaded
        // as a shorter chain.
        if (!WriteThreadOrder(frame, chain, position))
            return;
        frame = NextThreadedFrame(frame);
    }
}

void RemoveThreadOrderRecords(IDocument* document) {
    LVTRThreadedTextFramesCallback remover(nullptr, 1, 0, PMString());
    int16 cancel = 0;
    WalkDocumentPageItems(document, &remover, nullptr, 0, 0, kWalkAllPages, 0, 0, nullptr, nullptr, &cancel,
                          1);
}
} // namespace

void RecordThreadOrder(IDocument* document) {
    IDataBase* database = document ? GetDataBase(document) : nullptr;
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    InterfacePtr<IPageItemTypeUtils> types(UtilsBoss::QueryUtils<IPageItemTypeUtils>());
    if (!database || !spreads || !types)
        return;
    // Old records must go first: a frame that has since left its chain would otherwise keep its
    // numbers and be threaded again when the order is reapplied.
    RemoveThreadOrderRecords(document);
    // Runs on across pages and spreads, so no two chains of the document share a number.
    int32 chain = 0;
    for (int32 s = 0; s < spreads->GetSpreadCount(); ++s) {
        const UID spreadUID = spreads->GetNthSpreadUID(s);
        InterfacePtr<ISpread> spread(database, spreadUID, UseDefaultIID());
        if (!spread)
            continue;
        const std::vector<UID> items = SpreadItems(database, spreadUID);
        // The whole item list is gone through once per page, so the page decides before the item
        // order. With items A on the second page and B on the first, both starting chains, B's
        // chain gets 0 and A's gets 1.
        for (int32 p = 0; p < spread->GetNumPages(); ++p) {
            const UID page = spread->GetNthPageUID(p);
            for (UID uid : items) {
                UIDRef item(database, uid);
                // The page lookup takes the reference by pointer, so it gets a copy and `item`
                // stays as it is for the calls below.
                UIDRef owner = item;
                UID ownerPage = kInvalidUID;
                GetOwnerPageUID(&ownerPage, &owner);
                if (ownerPage != page || !StartsChain(types.get(), item))
                    continue;
                RecordChain(item, chain);
                chain += 1;
            }
        }
    }
}

namespace {
// The frames on the pages that carry a thread-order record, in walk order.
UIDList CollectRecordedFrames(IDocument* document, IDataBase* database, int32 firstPage, int32 lastPage) {
    UIDList recorded(database);
    LVTRThreadedTextFramesCallback collector(&recorded, 0, 0, PMString());
    int16 cancel = 0;
    WalkDocumentPageItems(document, &collector, nullptr, firstPage, lastPage, kWalkDocumentPages, 0, 0,
                          nullptr, nullptr, &cancel, 1);
    return recorded;
}

// For records (0,0), (0,1), (0,2), (1,0), (1,1), chain 0 makes two threads and ends at position 3,
// chain 1 makes one and ends at position 2, and chain 2 has no start, which ends the work.
void ThreadRecordedFrames(IDataBase* database, const UIDList& recorded) {
    if (recorded.IsEmpty())
        return;
    for (int32 chain = 0;; ++chain) {
        const int32 start = FindThreadedFrameInList(recorded, chain, 0);
        if (start < 0)
            return;
        // Each chain works on its own copy and takes out every frame it uses, so a later lookup in
        // that chain cannot return a frame already threaded.
        UIDList rest = recorded;
        // Read before the removal, after which `start` no longer points at this frame.
        UID previous = rest.At(start);
        rest.Remove(start);
        for (int32 position = 1;; ++position) {
            const int32 next = FindThreadedFrameInList(rest, chain, position);
            if (next < 0)
                break;
            UID following = rest.At(next);
            // A frame that could not be threaded cannot carry the chain further, so the rest of
            // this chain is given up and the next one tried.
            if (ThreadTextFrames(database, &previous, &following) != 0)
                break;
            rest.Remove(next);
            previous = following;
        }
    }
}
} // namespace

void ReapplyThreadOrder(IDocument* document, int32 firstPage, int32 lastPage) {
    IDataBase* database = document ? GetDataBase(document) : nullptr;
    if (!database)
        return;
    ThreadRecordedFrames(database, CollectRecordedFrames(document, database, firstPage, lastPage));
}

void ReapplyThreadOrderInRuns(IDocument* document, const std::vector<PageRun>& runs) {
    IDataBase* database = document ? GetDataBase(document) : nullptr;
    InterfacePtr<IPageList> pages(document, UseDefaultIID());
    if (!database || !pages || runs.empty())
        return;
    // One walk over all the runs' pages: a walk per run would cost the whole document each time.
    const UIDList recorded = CollectRecordedFrames(document, database, runs.front().first, runs.back().last);
    if (recorded.IsEmpty())
        return;
    // Different runs can hold the same chain numbers. In one common list, the lookup of chain 0,
    // position 1 could return a frame from another run, so each run gets its own list.
    std::vector<UIDList> byRun(runs.size(), UIDList(database));
    for (int32 i = 0; i < recorded.Length(); ++i) {
        UIDRef item = recorded.GetRef(i);
        UID page = kInvalidUID;
        GetOwnerPageUID(&page, &item);
        // The page index counts from 0 and the runs count from 1.
        const int32 number = pages->GetPageIndex(page) + 1;
        // Finds the first run that ends at or after the page, which needs the runs ascending and
        // apart. With runs 1-2 and 5-6, page 5 falls into the second; page 4 also finds the
        // second, but that one starts at 5, so the frame is dropped.
        const auto run = std::lower_bound(runs.begin(), runs.end(), number,
                                          [](const PageRun& r, int32 n) { return r.last < n; });
        if (run != runs.end() && run->first <= number)
            byRun[static_cast<size_t>(run - runs.begin())].Append(recorded.At(i));
    }
    for (const UIDList& frames : byRun)
        ThreadRecordedFrames(database, frames);
}

/*
 * Measures page items in spread coordinates and moves them by offsets computed from those
 * measurements. Both public moves take their corners from GetItemSpreadBounds and end in
 * MoveItemBy, which issues the host's move command; SetItemBoundsInSpread instead rewrites the
 * item's path directly. RepositionCachedPictures walks the merge's cache slots, uses
 * MoveItemToTopLeftOf to put each slot's pictures on its frame, ungroups certain second items, and
 * in mode 3 also answers two questions about page rules.
 */
#include "walkers/document/LVTRItemGeometry.h"

#include "CmdUtils.h"
#include "ICommand.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "IMoveCmdData.h"
#include "IPageList.h"
#include "ISpread.h"
#include "InterfacePtr.h"
#include "PMRectUnion.h"
#include "data/access/MergeState.h"
#include "foundation/commands/LVTRPictureCacheRecord.h"
#include "foundation/interfaces/LVTRDocumentActions.h"
#include "walkers/document/LVTRPageItemOperations.h"
#include "walkers/document/MergePictureSlots.h"

#include <cmath>

namespace {
// The last gate for every move: an item without geometry, or an offset that is NaN or infinite,
// gives 1 before a command is created.
int32 MoveItemBy(const UIDRef& item, const PMPoint& offset) {
    if (!InterfacePtr<IGeometry>(item, UseDefaultIID()) || !std::isfinite(offset.x) ||
        !std::isfinite(offset.y))
        return 1;
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kMoveCmdBoss));
    InterfacePtr<IMoveCmdData> data(command.get(), UseDefaultIID());
    if (!data)
        return 1;
    data->SetOffset(offset);
    command->SetItemList(UIDList(item));
    return CmdUtils::ProcessCommand(command.get());
}

// The union of the spread's pages in spread coordinates; false for a spread without pages.
bool SpreadBounds(IDataBase* database, UID spreadUID, PMRect* out) {
    InterfacePtr<ISpread> spread(database, spreadUID, UseDefaultIID());
    bool any = false;
    for (int32 i = 0; spread && i < spread->GetNumPages(); ++i) {
        InterfacePtr<IGeometry> page(database, spread->GetNthPageUID(i), UseDefaultIID());
        // A page without geometry is passed over, so the union covers the remaining pages.
        if (!page)
            continue;
        const PMRect bounds = page->GetSpreadBounds();
        // The first page replaces whatever `*out` held; otherwise the caller's starting rectangle
        // would become part of the union.
        if (!any)
            *out = bounds;
        *out = Union(*out, bounds);
        any = true;
    }
    return any;
}
} // namespace

PMRect GetItemSpreadBounds(const UIDRef& item) {
    InterfacePtr<IGeometry> geometry(item, UseDefaultIID());
    // The matrix is applied to the whole rectangle, so a rotated item gets the upright box around
    // its turned corners.
    return geometry ? geometry->GetInnerToSpreadMatrix().TransformRect(geometry->GetInnerBounds()) : PMRect();
}

void SetItemBoundsInSpread(const UIDRef& item, const PMRect& bounds) {
    InterfacePtr<IGeometry> geometry(item, UseDefaultIID());
    PMMatrix toInner;
    if (!geometry || !geometry->GetInnerToSpreadMatrix().Invert(&toInner))
        return;
    // SetPath takes inner coordinates, so the spread rectangle goes back through the inverted
    // matrix first. The four corners then run clockwise from the top-left.
    const PMRect inner = toInner.TransformRect(bounds);
    geometry->SetPath({{inner.left, inner.top},
                       {inner.right, inner.top},
                       {inner.right, inner.bottom},
                       {inner.left, inner.bottom}});
}

int32 MoveItemToTopLeftOf(const UIDRef& item, const UIDRef& target) {
    // The target is tested here because GetItemSpreadBounds gives an empty rectangle for an item
    // without geometry, and that would be taken for a real corner. MoveItemBy tests the moved item
    // itself.
    if (!InterfacePtr<IGeometry>(target, UseDefaultIID()))
        return 1;
    const PMRect from = GetItemSpreadBounds(item);
    const PMRect to = GetItemSpreadBounds(target);
    // With the item's corner at (100, 50) and the target's at (30, 20), the offset is (-70, -30).
    return MoveItemBy(item, {to.left - from.left, to.top - from.top});
}

int32 MoveItemOffSpread(const UIDRef& item, bool16 toRight) {
    InterfacePtr<IHierarchy> node(item, UseDefaultIID());
    PMRect spread;
    if (!node || !SpreadBounds(item.GetDataBase(), node->GetSpreadUID(), &spread))
        return 1;
    const PMRect bounds = GetItemSpreadBounds(item);
    // On a spread from 0 to 600, an item from 50 to 150 moves by 550 to the right and then spans
    // 600 to 700, or by -150 to the left and then spans -100 to 0.
    const PMReal dx = toRight ? spread.right - bounds.left : spread.left - bounds.right;
    return MoveItemBy(item, {dx, 0});
}

int32 RepositionCachedPictures(IDocument* document, int16* outFlag, int16* mode, int16* outCheck) {
    IDataBase* database = document ? GetDataBase(document) : nullptr;
    if (!database)
        return -1;
    const int32 slots = GetMergeRoutines().countPictureCacheSlots();
    for (int32 slot = 0; slot < slots; ++slot) {
        UIDRef slotFrame;
        std::vector<PictureSlotEntry> entries;
        if (!GetMergeRoutines().getPictureCacheSlot(slot, &slotFrame, &entries))
            continue;
        // The slot names its frame by UID alone; a UID that is no item of this document is skipped.
        if (!slotFrame.GetUID().IsValid() || !database->IsValidUID(slotFrame.GetUID()))
            continue;
        const UIDRef frame(database, slotFrame.GetUID());
        for (const PictureSlotEntry& entry : entries) {
            // A negative index marks an entry that names no cached picture.
            if (entry.cacheIndex < 0 || entry.itemIndex < 0 || entry.pictureIndex < 0)
                continue;
            UIDRef first, second;
            GetMergeRoutines().getCachedPictureItems(database, entry, &first, &second);
            // Move results are not checked, so one picture that cannot be moved does not stop the
            // others.
            if (first.GetUID().IsValid())
                MoveItemToTopLeftOf(first, frame);
            if (!second.GetUID().IsValid())
                continue;
            MoveItemToTopLeftOf(second, frame);
            int32 cacheEntry = 0;
            int16 placedNow = 0;
            // Ungrouping follows the move, so the group reaches the frame as one piece. It needs a
            // readable record, a nonzero `placedNow` and an item outside the document item lists.
            if (ReadPictureCacheRecord(second, &cacheEntry, &placedNow) && placedNow != 0 &&
                !IsInDocumentItemList(second))
                UngroupItemsRecursively(UIDList(second));
        }
    }
    // In any other mode, or without `mode`, both outputs keep the values the caller gave them.
    if (mode && *mode == 3) {
        if (outCheck) {
            InterfacePtr<IPageList> pages(document, UseDefaultIID());
            *outCheck = 0;
            // The loop stops at the first page that has such a rule, as one is enough for the
            // answer.
            for (int32 i = 0; pages && i < pages->GetPageCount() && !*outCheck; ++i)
                *outCheck = GetDocumentActions().pageHasRuleActions(document, i) ? 1 : 0;
        }
        if (outFlag)
            *outFlag = GetRuleTaggedPageCount() < 1 ? 1 : 0;
    }
    return 0;
}

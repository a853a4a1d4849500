/*
 * Tells what a page item is from its class, its place in the hierarchy, its thread-order record
 * and its rule tag, and leaves the document unchanged. The class tests share one lookup that first
 * checks that the UID is still in the database, so a deleted item simply has no class. The two
 * rule tests share one reader of the tag and differ only in the actions they look for.
 */
#include "walkers/document/LVTRPageItemTests.h"

#include "HostIDs.h"
#include "IDataBase.h"
#include "IGraphicFrameData.h"
#include "IHierarchy.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"
#include "foundation/clients/LVTRRulesClient.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "portability/TLWMemory.h"
#include "slugs/LVTRSlugStore.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace {
ClassID ClassOf(IDataBase* database, UID uid) {
    // The invalid class equals neither the spline nor the group class, so a missing item fails
    // each comparison made with it.
    return PageItemExists(UIDRef(database, uid)) ? database->GetClass(uid) : kInvalidClass;
}

// For a parent that holds frame A and a group G of frames B and C, the list gains A, B, C with
// recurseGroups and A, G without it.
void CollectChildren(IDataBase* database, UID parent, UIDList* out, int16 recurseGroups) {
    InterfacePtr<IHierarchy> hierarchy(database, parent, UseDefaultIID());
    if (!hierarchy)
        return;
    const int32 count = hierarchy->GetChildCount();
    for (int32 i = 0; i < count; ++i) {
        const UID child = hierarchy->GetChildUID(i);
        const ClassID cls = ClassOf(database, child);
        if (cls == kSplineItemBoss)
            out->Append(child);
        else if (cls == kGroupItemBoss && recurseGroups)
            CollectChildren(database, child, out, recurseGroups);
        else if (cls == kGroupItemBoss)
            out->Append(child);
    }
}

bool ReadThreadOrder(const UIDRef& frame, ThreadOrderRecord* order) {
    Ptr data = nullptr;
    uint32 size = 0;
    const int16 mode = GetSlugRecordMode(kSlugThreadOrder, gOperatingMode);
    if (!ReadSlugRecord(frame, kSlugOnPageItem, kSlugThreadOrder, &data, &size, mode))
        return false;
    // The size is checked before the copy, which would otherwise read past a shorter record. The
    // block is freed whether it fits or not.
    const bool fits = data && size == kThreadOrderRecordSize;
    if (fits)
        std::memcpy(order, data, kThreadOrderRecordSize);
    TLWDisposePtr(data);
    return fits;
}

// 1 when the item's rule tag has one of the actions; 0 when it has none, or no tag can be read.
int16 ItemRuleHasAction(const UIDRef& item, std::initializer_list<int32> wanted) {
    objectRuleSlugRec record{};
    RuleActionTypeList types;
    if (RulesGetItemRuleTag(item, &record, &types) != 0)
        return 0;
    // One match is enough: a tag with actions 3 and 29 answers 1 when 29 is wanted.
    return std::any_of(
               types.begin(), types.end(),
               [&](int32 type) { return std::find(wanted.begin(), wanted.end(), type) != wanted.end(); })
               ? 1
               : 0;
}
} // namespace

void CollectChildFrames(const UIDRef& parent, UIDList* out, int16 recurseGroups) {
    if (out && parent.IsValid())
        CollectChildren(parent.GetDataBase(), parent.GetUID(), out, recurseGroups);
}

int32 FindThreadedFrameInList(UIDList list, int32 chain, int32 position) {
    for (int32 i = 0; i < list.Length(); ++i) {
        ThreadOrderRecord order{};
        // The numbers are compared only after a successful read, because a zeroed record would
        // pass for chain 0, position 0.
        if (ReadThreadOrder(list.GetRef(i), &order) && order.chain == chain && order.position == position)
            return i;
    }
    return -1;
}

bool PageItemExists(const UIDRef& item) {
    IDataBase* database = item.GetDataBase();
    // The database is asked last, once both the pointer and the UID are known to be usable.
    return database && item.GetUID().IsValid() && database->IsValidUID(item.GetUID());
}

IFrameContentType::ContentType FrameContentTypeOf(const UIDRef& frame) {
    InterfacePtr<IFrameContentType> query(UtilsBoss::QueryUtils<IFrameContentType>());
    return query ? query->GetContentType(frame) : IFrameContentType::kNotAFrame;
}

int16 IsGraphicFrame(const UIDRef& item) {
    InterfacePtr<IGraphicFrameData> frame(item.GetDataBase(), item.GetUID(), UseDefaultIID());
    // A valid text content UID rules the item out even when its data calls it a graphic frame.
    return frame && frame->IsGraphicFrame() && !frame->GetTextContentUID().IsValid() ? 1 : 0;
}

int16 IsSplineItem(const UIDRef& item) {
    return ClassOf(item.GetDataBase(), item.GetUID()) == kSplineItemBoss ? 1 : 0;
}

int16 IsFrameContent(const UIDRef& item) {
    InterfacePtr<IHierarchy> hierarchy(item.GetDataBase(), item.GetUID(), UseDefaultIID());
    // Looks one level up only: an item in a group that itself sits in a frame answers 0, because
    // its parent is the group.
    return hierarchy && ClassOf(item.GetDataBase(), hierarchy->GetParentUID()) == kSplineItemBoss ? 1 : 0;
}

int16 ItemRuleMovesToLayer(const UIDRef& item) {
    return ItemRuleHasAction(item, {kRuleActionMoveFrameToLayer});
}

int16 ItemRuleChangesAppearance(const UIDRef& item) {
    // A tag that only moves the frame to a layer answers 0 here, since that action is not in this
    // list.
    return ItemRuleHasAction(item,
                             {kRuleActionSetFrameColor, kRuleActionSetFrameShade, kRuleActionSetStrokeColor,
                              kRuleActionSetStrokeShade, kRuleActionSetStrokeWidth});
}

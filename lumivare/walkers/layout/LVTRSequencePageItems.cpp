/*
 * Numbers page items by their position and writes each number into the item's keys.
 * SequencePageItemsWith gathers the items of the selection, the current page or each spread in
 * turn, drops those that do not qualify, and has the rest sorted and numbered. Sorting forms rows
 * or columns within a tolerance and orders each one along the other direction. The next number
 * passes from spread to spread, and all changes run inside one command sequence.
 */
#include "walkers/layout/LVTRSequencePageItems.h"

#include "CmdUtils.h"
#include "ICommandSequence.h"
#include "IDocument.h"
#include "IHierarchy.h"
#include "ILayoutUtils.h"
#include "IMasterSpreadList.h"
#include "IPageItemTypeUtils.h"
#include "IPageList.h"
#include "ISpread.h"
#include "ISpreadList.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"
#include "foundation/clients/LVTRCompanionClients.h"
#include "foundation/commands/LVTRCommandHelpers.h"
#include "foundation/commands/LVTRPageInfo.h"
#include "foundation/interfaces/LVTRProgress.h"
#include "foundation/messages/LVTRMessageNumbers.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "links/suites/LVTRSelectionWrappers.h"
#include "portability/TLWPascalStrings.h"
#include "walkers/callbacks/counting/LVTRCheckForLinksCallbacks.h"
#include "walkers/callbacks/proofing/LVTRProofCallbacks.h"
#include "walkers/document/LVTRDocumentData.h"
#include "walkers/document/LVTRItemGeometry.h"
#include "walkers/document/LVTRPageItemTests.h"
#include "walkers/layout/LVTRPageItemActions.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

namespace {

constexpr int64 kFixedOne = 65536;

InterfacePtr<IPageItemTypeUtils> TypeUtils() {
    return InterfacePtr<IPageItemTypeUtils>(UtilsBoss::QueryUtils<IPageItemTypeUtils>());
}

bool IsGroup(const UIDRef& item) {
    InterfacePtr<IPageItemTypeUtils> types = TypeUtils();
    return types && types->IsGroup(item);
}

bool HasLinks(const UIDRef& item) {
    int8 has = 0;
    return PageItemHasLinks(item, &has) == 0 && has != 0;
}

// A label counts whatever its text, as only the call's result is looked at. The copy is there
// because the call takes a non-const pointer.
bool HasScriptLabel(const UIDRef& item) {
    UIDRef target = item;
    uint8 label[256] = {0};
    return ScriptingGetItemLabel(&target, label, nullptr, nullptr, nullptr, nullptr, nullptr) == 0;
}

// Fixed point, floor(value × 65536 + 0.5), in 64 bits.
int64 ToFixed(PMReal value) {
    return static_cast<int64>(std::floor(static_cast<double>(value) * static_cast<double>(kFixedOne) + 0.5));
}

PMReal Top(const UIDRef& item) {
    return GetItemSpreadBounds(item).top;
}

PMReal Left(const UIDRef& item) {
    return GetItemSpreadBounds(item).left;
}

// Adds the frames of the list's groups (to any depth) when groups are not items, then keeps only the
// candidates.
void KeepCandidates(UIDList* items, int16 itemType, uint8 groupsAsItems) {
    if (!groupsAsItems) {
        // The length is taken before the loop because CollectChildFrames appends to this same
        // list, and the added frames need no second visit. The groups themselves fall out in the
        // filter below.
        const int32 listed = items->Length();
        for (int32 i = 0; i < listed; ++i)
            if (IsGroup(items->GetRef(i)))
                CollectChildFrames(items->GetRef(i), items, 1);
    }
    // Going backwards keeps the indexes still to be visited valid when an entry is removed.
    for (int32 i = items->Length() - 1; i >= 0; --i)
        if (!IsSequenceCandidate(items->GetRef(i), itemType, groupsAsItems))
            items->Remove(i);
}

void ItemsOnPage(const UIDRef& spread, int32 pageIndex, UIDList* out) {
    InterfacePtr<ISpread> data(spread, UseDefaultIID());
    if (data)
        data->GetItemsOnPage(pageIndex, out);
}

int16 ClampOrder(int16 order) {
    return order >= 1 && order <= 8 ? order : 1;
}

// The primary and inner keys of an order: rows (1 to 4) go by the vertical key first, columns (5 to 8)
// by the horizontal one.
struct OrderKeys {
    bool rows;
    int32 primary;
    int32 inner;
};

OrderKeys KeysOf(int16 order) {
    switch (ClampOrder(order)) {
    case 1:
        return {true, kSortTopToBottom, kSortLeftToRight};
    case 2:
        return {true, kSortTopToBottom, kSortRightToLeft};
    case 3:
        return {true, kSortBottomToTop, kSortLeftToRight};
    case 4:
        return {true, kSortBottomToTop, kSortRightToLeft};
    case 5:
        return {false, kSortLeftToRight, kSortTopToBottom};
    case 6:
        return {false, kSortRightToLeft, kSortTopToBottom};
    case 7:
        return {false, kSortLeftToRight, kSortBottomToTop};
    default:
        return {false, kSortRightToLeft, kSortBottomToTop};
    }
}

// Sorts [first, first + count) by one key, horizontal (1, 2) or vertical (3, 4).
void SortStretch(int32 key, int32 count, UIDList* items, int32 first) {
    const bool vertical = key == kSortTopToBottom || key == kSortBottomToTop;
    ShellSortPageItems(vertical ? 0 : key, vertical ? key : 0, count, items, static_cast<uint32>(first));
}

void SortAndNumber(const SequenceSettings& settings, UIDList* items, int32* next, uint8* overflowed) {
    if (items->Length() == 0)
        return;
    SortPageItems(settings.order, settings.tolerance, items);
    *next = NumberPageItems(*next, settings.increment, settings.proof, items, settings.itemType, overflowed);
}

} // namespace

SequenceSettings ReadSequenceSettings(const MergePrefsRecord& prefs) {
    SequenceSettings settings;
    settings.order = ClampOrder(prefs.seqOrder);
    const int16 type = prefs.seqItemType;
    // Values out of range become 0, for which IsSequenceCandidate turns down every frame, as it
    // does for 4. Groups can still qualify, since their test does not use the type.
    settings.itemType = type >= 1 && type <= 4 ? type : 0;
    settings.scope = prefs.seqScope;
    settings.start = prefs.seqStart;
    settings.increment = prefs.seqIncrement;
    // A negative tolerance would put items at equal height into separate rows, so it becomes 0.
    settings.tolerance = prefs.seqTolerance < 0 ? 0 : static_cast<int32>(prefs.seqTolerance);
    settings.proof = prefs.seqProof;
    settings.restartPerSpread = prefs.seqRestartPerSpread;
    settings.groupsAsItems = prefs.seqGroupsAsItems;
    return settings;
}

void SequencePageItems(IDocument* document, IActiveContext* context) {
    SequencePageItemsWith(document, context, ReadSequenceSettings(gMergePrefs));
}

void SequencePageItemsWith(IDocument* document, IActiveContext* context, const SequenceSettings& settings) {
    if (!document)
        return;
    ICommandSequence* sequence = BeginNamedCommandSequence("0x1B9E00kLVTRSequencePageItemsDialogTitleKey");
    IDataBase* database = ::GetDataBase(document);
    int32 next = settings.start;
    uint8 overflowed = 0;
    if (settings.scope == kSequenceScopeSelection) {
        UIDList items(database);
        GetSelectedFrames(context, &items, 0, 0);
        KeepCandidates(&items, settings.itemType, settings.groupsAsItems);
        SortAndNumber(settings, &items, &next, &overflowed);
    } else if (settings.scope == kSequenceScopeCurrentPage) {
        UIDList items(database);
        CollectCurrentPageItems(document, context, settings.itemType, settings.groupsAsItems, &items);
        SortAndNumber(settings, &items, &next, &overflowed);
    } else if (settings.scope == kSequenceScopeDocument) {
        InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
        const int32 count = spreads ? spreads->GetSpreadCount() : 0;
        // Overflow ends the loop at once; another numbering call would clear the flag.
        for (int32 i = 0; i < count && !overflowed; ++i) {
            UIDList items(database);
            CollectSpreadItems(document, i, settings.itemType, settings.groupsAsItems, &items);
            // With start 1, increment 1 and spreads of 3 and 2 items, the numbers run 1 to 3 and
            // then 4 to 5; with a restart the second spread gets 1 and 2.
            if (settings.restartPerSpread)
                next = settings.start;
            SortAndNumber(settings, &items, &next, &overflowed);
        }
    }
    EndCommandSequenceIfAny(sequence);
}

void CollectCurrentPageItems(IDocument* document, IActiveContext* context, int16 itemType,
                             uint8 groupsAsItems, UIDList* out) {
    UID page = kInvalidUID;
    GetCurrentPageUID(context, &page);
    if (!document || !out || !page.IsValid())
        return;
    IDataBase* database = ::GetDataBase(document);
    InterfacePtr<ILayoutUtils> layout(UtilsBoss::QueryUtils<ILayoutUtils>());
    // A master page is not in the document's page list, so it is looked up by UID among the master
    // spreads; other pages are found through their page index.
    if (layout && layout->IsMasterPage(UIDRef(database, page))) {
        int32 masterIndex = -1, pageInMaster = -1;
        InterfacePtr<IMasterSpreadList> masters(document, UseDefaultIID());
        if (!masters || !FindPageInMasterSpreads(document, page, &masterIndex, &pageInMaster))
            return;
        ItemsOnPage(UIDRef(database, masters->GetNthMasterSpreadUID(masterIndex)), pageInMaster, out);
    } else {
        InterfacePtr<IPageList> pages(document, UseDefaultIID());
        InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
        int32 spreadIndex = -1, pageInSpread = -1;
        if (!pages || !spreads ||
            !FindPageInSpreads(document, pages->GetPageIndex(page), &spreadIndex, &pageInSpread))
            return;
        ItemsOnPage(UIDRef(database, spreads->GetNthSpreadUID(spreadIndex)), pageInSpread, out);
    }
    // The filter runs over the whole list, so entries the caller had already put in are tested
    // too.
    KeepCandidates(out, itemType, groupsAsItems);
}

void CollectSpreadItems(IDocument* document, int32 spreadIndex, int16 itemType, uint8 groupsAsItems,
                        UIDList* out) {
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    if (!spreads || !out || spreadIndex < 0 || spreadIndex >= spreads->GetSpreadCount())
        return;
    const UIDRef spread(::GetDataBase(document), spreads->GetNthSpreadUID(spreadIndex));
    InterfacePtr<ISpread> data(spread, UseDefaultIID());
    if (!data)
        return;
    for (int32 page = 0; page < data->GetNumPages(); ++page)
        data->GetItemsOnPage(page, out);
    KeepCandidates(out, itemType, groupsAsItems);
}

// Groups are judged first and without the item type: they need a labelled item inside or links.
// Other items must be splines with a label or links before the type is looked at: 1 takes them
// all, 2 text frames and text on a path, 3 graphic frames.
int16 IsSequenceCandidate(const UIDRef& item, int16 itemType, uint8 groupsAsItems) {
    if (IsGroup(item))
        return groupsAsItems && (GroupHasLabeledItem(item) || HasLinks(item)) ? 1 : 0;
    if (!IsSplineItem(item))
        return 0;
    if (!HasScriptLabel(item) && !HasLinks(item))
        return 0;
    switch (itemType) {
    case 1:
        return 1;
    case 2: {
        InterfacePtr<IPageItemTypeUtils> types = TypeUtils();
        return types && (types->IsTextFrame(item) || types->IsTextOnPath(item)) ? 1 : 0;
    }
    case 3:
        return IsGraphicFrame(item) ? 1 : 0;
    default:
        return 0;
    }
}

uint8 GroupHasLabeledItem(const UIDRef& item) {
    if (!item.IsValid() || !IsGroup(item))
        return 0;
    InterfacePtr<IHierarchy> node(item, UseDefaultIID());
    if (!node)
        return 0;
    // A child that is not a group answers 0 in the recursive call, which ends the descent. The
    // label of the outermost group itself is not looked at.
    for (int32 i = 0; i < node->GetChildCount(); ++i) {
        const UIDRef child(item.GetDataBase(), node->GetChildUID(i));
        if (HasScriptLabel(child) || GroupHasLabeledItem(child))
            return 1;
    }
    return 0;
}

// Positive when a comes before b in the direction asked for, 0 when they are level. Top to bottom,
// with tops 10 for a and 30 for b, gives (30 - 10) × 65536 = 1310720. A valid vertical key decides
// alone; without one, a horizontal key other than left to right counts as right to left.
int64 ComparePageItemPositions(const UIDRef& a, const UIDRef& b, int32 horizontalKey, int32 verticalKey) {
    if (verticalKey == kSortTopToBottom)
        return ToFixed(Top(b)) - ToFixed(Top(a));
    if (verticalKey == kSortBottomToTop)
        return ToFixed(Top(a)) - ToFixed(Top(b));
    if (horizontalKey == kSortLeftToRight)
        return ToFixed(Left(b)) - ToFixed(Left(a));
    return ToFixed(Left(a)) - ToFixed(Left(b));
}

void ShellSortPageItems(int32 horizontalKey, int32 verticalKey, int32 count, UIDList* items, uint32 first) {
    // The range is checked in 64 bits so that a large first cannot wrap around. A stretch that
    // runs past the end of the list changes nothing.
    if (!items || count < 2 || static_cast<int64>(first) + count > items->Length())
        return;
    IDataBase* database = items->GetDataBase();
    std::vector<UID> uids;
    for (int32 i = 0; i < items->Length(); ++i)
        uids.push_back(items->At(i));
    // The starting gap comes from 1, 4, 13 and so on: 100 items give 100 / 9 = 11, hence gaps 13,
    // 4 and 1. Under 18 items a single pass with gap 1 does the work. Dividing by 3 leads back
    // through the same series, so the last pass has gap 1.
    int32 gap = 1;
    if (count / 9 >= 2)
        while (gap < count / 9)
            gap = 3 * gap + 1;
    UID* stretch = uids.data() + first;
    for (; gap > 0; gap /= 3) {
        for (int32 i = gap; i < count; ++i) {
            const UID inserted = stretch[i];
            int32 j = i;
            while (j >= gap &&
                   ComparePageItemPositions(UIDRef(database, inserted), UIDRef(database, stretch[j - gap]),
                                            horizontalKey, verticalKey) > 0) {
                stretch[j] = stretch[j - gap];
                j -= gap;
            }
            stretch[j] = inserted;
        }
    }
    items->Clear();
    for (UID uid : uids)
        items->Append(uid);
}

void SortPageItems(int16 order, int32 tolerance, UIDList* items) {
    if (!items || items->Length() < 2)
        return;
    const OrderKeys keys = KeysOf(order);
    // Half the tolerance in fixed point: 10 gives 5 × 65536 = 327680.
    const int64 threshold = static_cast<int64>(
        std::floor(static_cast<double>(tolerance) * 0.5 * static_cast<double>(kFixedOne) + 0.5));
    const int32 count = items->Length();
    SortStretch(keys.primary, count, items, 0);
    int32 rowStart = 0;
    for (int32 i = 1; i < count; ++i) {
        // How far item i lies past the row's first item along the primary direction.
        const int64 past =
            -ComparePageItemPositions(items->GetRef(i), items->GetRef(rowStart), keys.rows ? 0 : keys.primary,
                                      keys.rows ? keys.primary : 0);
        // The distance is taken from the row's first item and not from the neighbour, so that a
        // slanting line of items cannot stretch a row. With tolerance 10, tops of 100, 104 and 108
        // put the first two in one row and start another at 108, as 8 exceeds 5.
        if (past > threshold) {
            // A row is sorted only once it is complete; sorting earlier could move another item to
            // rowStart and shift the reference.
            if (i - rowStart >= 2)
                SortStretch(keys.inner, i - rowStart, items, rowStart);
            rowStart = i;
        } else if (i == count - 1) {
            // The last row has no later item to close it, so the end of the list does.
            SortStretch(keys.inner, count - rowStart, items, rowStart);
        }
    }
}

int32 NumberPageItems(int32 first, int32 increment, uint8 proof, UIDList* items, int16 itemType,
                      uint8* overflowed) {
    if (overflowed)
        *overflowed = 0;
    if (!items)
        return first;
    const int32 count = items->Length();
    // "Sequencing 24 page items"
    Str255 message = {0};
    GetMessageText(message, lvmsg::kSequencingProgress);
    Str255 countText;
    TLWNumToString(count, countText);
    ReplacePlaceholdersInPString(message, countText, nullptr, nullptr);
    ShowProgress(message, 0, 1, 0, 0, 0);
    const int32 step = count / 10 > 0 ? count / 10 : 1;
    // Held in 64 bits so that a number past the 32-bit range is noticed and does not wrap. From
    // 2147483647 with increment 1 the first item is numbered, and the second ends the loop with
    // the overflow flag set.
    int64 number = first;
    for (int32 i = 0; i < count; ++i) {
        if (number > std::numeric_limits<int32>::max() || number < std::numeric_limits<int32>::min()) {
            if (overflowed)
                *overflowed = 1;
            break;
        }
        InterfacePtr<IHierarchy> node(items->GetRef(i), UseDefaultIID());
        if (!node)
            break;
        char digits[16];
        const int length = std::snprintf(digits, sizeof digits, "%d", static_cast<int32>(number));
        Str255 key = {0};
        // The key is a Pascal string: 12 is stored as the length 2 followed by the two digits. The
        // longest number, -2147483648, has 11 characters and fits the buffer with its terminator.
        key[0] = static_cast<uint8>(length);
        for (int n = 0; n < length; ++n)
            key[1 + n] = static_cast<uint8>(digits[n]);
        ChangeKeysInPageItem(node.get(), key, itemType);
        if (proof) {
            showLinkKeys = 1;
            ProofPageItem(node.get());
        }
        number += increment;
        // With 24 items the step is 2, so progress shows at every second item; with fewer than 20
        // it shows at each one.
        if (i % step == 0)
            ShowProgress(message, static_cast<int16>(static_cast<int64>(i) * 100 / count), 1, 0, 0, 0);
    }
    ShowProgress(message, -1, 1, 0, 0, 0);
    // Overflow is also reported when each item got its number and only the next one would not fit.
    // The nearest 32-bit limit is returned then.
    if (number > std::numeric_limits<int32>::max() || number < std::numeric_limits<int32>::min()) {
        if (overflowed)
            *overflowed = 1;
        return number > 0 ? std::numeric_limits<int32>::max() : std::numeric_limits<int32>::min();
    }
    return static_cast<int32>(number);
}

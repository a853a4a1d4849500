/*
 * Moves a document's page items onto a fixed and a variable layer, depending on whether they carry
 * links. CreateFixedVariableLayers asks the user and opens a command sequence, inside which
 * SortDocument looks up the layers, checks the spreads without changing them, creates missing
 * layers and then sorts spread by spread. Checking and sorting share WalkSpreadItems, with
 * TLWLayerMask choosing the layers and TLWItemManipulator filling the two lists. Within a spread
 * the order is unlock, split groups, move.
 */
#include "merge/output/FixedVariableLayers.h"

#include "CAlert.h"
#include "CmdUtils.h"
#include "ErrorUtils.h"
#include "IBoolData.h"
#include "ICommand.h"
#include "ICommandSequence.h"
#include "IDocument.h"
#include "IDocumentLayer.h"
#include "IHierarchy.h"
#include "ILayerCmdData.h"
#include "ILockPosition.h"
#include "IPageItemTypeUtils.h"
#include "ISpreadLayer.h"
#include "ISpreadList.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"
#include "foundation/commands/LVTRCommandHelpers.h"
#include "foundation/messages/LVTRMessageNumbers.h"
#include "foundation/messages/LVTRMessages.h"
#include "merge/output/OutputFonts.h"
#include "portability/TLWMemoryFailure.h"
#include "walkers/callbacks/counting/LVTRCheckForLinksCallbacks.h"

#include <vector>

namespace {

// Guides have no class of their own in the host kit; pages are the class the walk meets.
constexpr ClassID kGuideItemClass{0x3301};

// A failed query counts as no links, so such an item is sorted as fixed.
bool HasLinks(const UIDRef& item) {
    int8 has = 0;
    return PageItemHasLinks(item, &has) == 0 && has != 0;
}

bool IsGroup(const UIDRef& item) {
    InterfacePtr<IPageItemTypeUtils> types(UtilsBoss::QueryUtils<IPageItemTypeUtils>());
    return types && types->IsGroup(item);
}

// Looks only at the listed items themselves. A group nested in another one shows up here after the
// outer group is dissolved.
bool HoldsGroup(const UIDList& items) {
    for (int32 i = 0; i < items.Length(); ++i)
        if (IsGroup(items.GetRef(i)))
            return true;
    return false;
}

// An item without a lock interface counts as unlocked.
UIDList LockedItems(const UIDList& items) {
    UIDList locked(items.GetDataBase());
    for (int32 i = 0; i < items.Length(); ++i) {
        InterfacePtr<ILockPosition> lock(items.GetRef(i), UseDefaultIID());
        if (lock && lock->GetLockState() == 1)
            locked.Append(items.At(i));
    }
    return locked;
}

void Unlock(const UIDList& items) {
    const UIDList locked = LockedItems(items);
    if (locked.Length() == 0)
        return;
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kLockPositionCmdBoss));
    // A null command yields a null data interface, so the one test below covers both.
    InterfacePtr<IBoolData> data(command.get(), UseDefaultIID());
    if (!data)
        return;
    data->Set(kFalse);
    command->SetItemList(locked);
    CmdUtils::ProcessCommand(command.get());
}

// The members the ungroup command left in the group's place; empty when it failed.
UIDList Ungroup(const UIDRef& group) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kUngroupCmdBoss));
    if (!command)
        return UIDList(group.GetDataBase());
    command->SetItemList(UIDList(group));
    // The failure is answered by the empty list, which SplitMixedGroups takes as "still a group".
    if (CmdUtils::ProcessCommand(command.get()) != kSuccess) {
        TLWClearAnsweredCommandError();
        return UIDList(group.GetDataBase());
    }
    return command->GetItemList();
}

// The new group, or the invalid reference when the group command failed.
UIDRef Group(const UIDList& items) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kGroupCmdBoss));
    if (!command)
        return UIDRef();
    command->SetItemList(items);
    // Success needs exactly one item in the command's list, the new group; anything else is
    // answered as a failure.
    if (CmdUtils::ProcessCommand(command.get()) != kSuccess || command->GetItemList().Length() != 1) {
        TLWClearAnsweredCommandError();
        return UIDRef();
    }
    return command->GetItemList().GetRef(0);
}

bool MoveToLayer(const UIDList& items, const UIDRef& layer) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kMoveToLayerCmdBoss));
    InterfacePtr<ILayerCmdData> data(command.get(), UseDefaultIID());
    if (!data)
        return false;
    data->SetLayer(layer.GetUID());
    command->SetItemList(items);
    if (CmdUtils::ProcessCommand(command.get()) == kSuccess)
        return true;
    TLWClearAnsweredCommandError();
    return false;
}

PMString Translated(const char* key) {
    PMString text(key);
    text.Translate();
    return text;
}

void ShowLayerError(const char* key, const PMString& layerName) {
    ShowErrorByKeyWithArgs(key, &layerName, nullptr, nullptr);
}

// The names serve for lookup, creation and error texts. A reference stays invalid until its layer
// is found or created.
struct Layers {
    PMString fixedName;
    PMString variableName;
    UIDRef fixedLayer;
    UIDRef variableLayer;
};

// Whether the document's items ask for the user's leave to unlock items or split groups, and the
// answer: false when the user said no. A spread that cannot be had ends with the error shown.
enum class CheckResult { kGoOn, kStop, kFailed };

// Changes nothing in the document. The first spread with a locked item or a linked group brings up
// the question and its answer stands for the whole document, so the user is asked at most once.
CheckResult CheckSpreads(IDocument* document, ISpreadList* spreads, const Layers& layers) {
    IDataBase* database = ::GetDataBase(document);
    // A layer that does not exist yet is an invalid reference here, which matches no spread layer,
    // so nothing is skipped on its account.
    const TLWLayerMask mask(layers.fixedLayer, layers.variableLayer);
    for (int32 i = 0; i < spreads->GetSpreadCount(); ++i) {
        TLWItemManipulator sorted(database);
        if (WalkSpreadItems(UIDRef(database, spreads->GetNthSpreadUID(i)), &sorted, mask) != 0)
            return CheckResult::kFailed;
        // Groups are looked for among the variable items only: a group without links moves to the
        // fixed layer whole.
        if (LockedItems(sorted.fixedItems).Length() > 0 || LockedItems(sorted.variableItems).Length() > 0 ||
            HoldsGroup(sorted.variableItems))
            return AskYesNoString(GetMessageString(lvmsg::kLockedOrGroupedQuestion), 1, CAlert::kWarningIcon)
                       ? CheckResult::kGoOn
                       : CheckResult::kStop;
    }
    return CheckResult::kGoOn;
}

// Makes the layer when the document has none of that name; false (the error shown) when it fails.
bool EnsureLayer(IDocument* document, const PMString& name, UIDRef* layer) {
    if (layer->IsValid())
        return true;
    if (FindOrCreateLayer(document, name, layer) == 0)
        return true;
    ShowLayerError("0x1B9B00kLVTRErrorCreatingLayerWithName", name);
    TLWClearAnsweredCommandError();
    return false;
}

// Sorts one spread's items onto the two layers; false (the error shown) when something failed.
bool SortSpread(const UIDRef& spread, const Layers& layers) {
    TLWItemManipulator sorted(spread.GetDataBase());
    if (WalkSpreadItems(spread, &sorted, TLWLayerMask(layers.fixedLayer, layers.variableLayer)) != 0) {
        ShowErrorByKey("0x1B9B00kLVTRErrorCreatingLayers");
        return false;
    }
    Unlock(sorted.fixedItems);
    Unlock(sorted.variableItems);
    // Each round dissolves one level. For a group holding a plain frame and an inner group with
    // links, the first round sends the frame to the fixed list and keeps the inner group, and the
    // second splits that one. A round that dissolves nothing ends the loop with an error, as it
    // would otherwise repeat forever.
    while (HoldsGroup(sorted.variableItems)) {
        if (!SplitMixedGroups(&sorted.variableItems, &sorted.fixedItems)) {
            ShowErrorByKey("0x1B9B00kLVTRErrorCreatingLayers");
            return false;
        }
    }
    // An empty list is no failure; its move is just left out.
    if (sorted.fixedItems.Length() > 0 && !MoveToLayer(sorted.fixedItems, layers.fixedLayer)) {
        ShowLayerError("0x1B9B00kLVTRErrorMovingItemsToLayer", layers.fixedName);
        return false;
    }
    if (sorted.variableItems.Length() > 0 && !MoveToLayer(sorted.variableItems, layers.variableLayer)) {
        ShowLayerError("0x1B9B00kLVTRErrorMovingItemsToLayer", layers.variableName);
        return false;
    }
    return true;
}

void SortDocument(IDocument* document) {
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    if (!spreads) {
        ShowErrorByKey("0x1B9B00kLVTRErrorCreatingLayers");
        return;
    }
    Layers layers;
    layers.fixedName = Translated("0x1B9B00kFixedLayerNameKey");
    layers.variableName = Translated("0x1B9B00kVariableLayerNameKey");
    // The lookup comes before the check because the layer mask needs both references.
    layers.fixedLayer = FindLayer(document, layers.fixedName);
    layers.variableLayer = FindLayer(document, layers.variableName);
    // Checking before any layer is created means that a "no" leaves the document unchanged.
    switch (CheckSpreads(document, spreads.get(), layers)) {
    case CheckResult::kStop:
        return;
    case CheckResult::kFailed:
        ShowErrorByKey("0x1B9B00kLVTRErrorCreatingLayers");
        return;
    case CheckResult::kGoOn:
        break;
    }
    if (!EnsureLayer(document, layers.fixedName, &layers.fixedLayer) ||
        !EnsureLayer(document, layers.variableName, &layers.variableLayer))
        return;
    IDataBase* database = ::GetDataBase(document);
    // The first failing spread ends the run; the spreads before it have already been sorted by
    // then.
    for (int32 i = 0; i < spreads->GetSpreadCount(); ++i)
        if (!SortSpread(UIDRef(database, spreads->GetNthSpreadUID(i)), layers))
            return;
}

} // namespace

int32 TLWItemManipulator::Visit(const UIDRef& item) {
    IDataBase* database = item.GetDataBase();
    const ClassID itemClass = database ? database->GetClass(item.GetUID()) : ClassID();
    if (itemClass == kPageBoss || itemClass == kGuideItemClass)
        return 1;
    (HasLinks(item) ? variableItems : fixedItems).Append(item.GetUID());
    return 1;
}

bool TLWLayerMask::Skip(const UIDRef& spreadLayer) const {
    InterfacePtr<ISpreadLayer> layer(spreadLayer, UseDefaultIID());
    if (!layer || !layer->IsVisible())
        return true;
    // Each spread has its own spread layers, while the targets are document layers, so the
    // comparison goes through the document layer behind this one.
    const UIDRef documentLayer(spreadLayer.GetDataBase(), layer->GetDocLayerUID());
    InterfacePtr<IDocumentLayer> known(documentLayer, UseDefaultIID());
    if (!known)
        return true;
    return documentLayer == fFixedLayer || documentLayer == fVariableLayer;
}

int32 WalkSpreadItems(const UIDRef& spread, TLWItemManipulator* visitor, const TLWLayerMask& mask) {
    InterfacePtr<IHierarchy> node(spread, UseDefaultIID());
    if (!node)
        return 1;
    IDataBase* database = spread.GetDataBase();
    // The pages layer comes first and holds the pages, never page items.
    for (int32 i = 1; i < node->GetChildCount(); ++i) {
        const UIDRef spreadLayer(database, node->GetChildUID(i));
        if (mask.Skip(spreadLayer))
            continue;
        InterfacePtr<IHierarchy> layerNode(spreadLayer, UseDefaultIID());
        if (!layerNode)
            continue;
        // Only direct children are visited, so a group arrives as one item. A visitor that answers
        // 0 ends the whole walk, not just this layer, and the result is still 0.
        for (int32 j = 0; j < layerNode->GetChildCount(); ++j)
            if (visitor->Visit(UIDRef(database, layerNode->GetChildUID(j))) == 0)
                return 0;
    }
    return 0;
}

// Builds the new variable list in `remaining` and replaces the caller's list at the end, while the
// fixed list is only added to. A group of two linked and two plain frames leaves two entries in
// the variable list and one new group in the fixed list.
uint8 SplitMixedGroups(UIDList* variableItems, UIDList* fixedItems) {
    IDataBase* database = variableItems->GetDataBase();
    UIDList remaining(database);
    uint8 dissolved = 0;
    for (int32 i = 0; i < variableItems->Length(); ++i) {
        const UIDRef item = variableItems->GetRef(i);
        if (!IsGroup(item)) {
            remaining.Append(item.GetUID());
            continue;
        }
        const UIDList members = Ungroup(item);
        if (members.Length() == 0) {
            // Kept as it is: the caller learns that nothing changed from the result.
            remaining.Append(item.GetUID());
            continue;
        }
        dissolved = 1;
        UIDList plain(database);
        for (int32 m = 0; m < members.Length(); ++m) {
            const UIDRef member = members.GetRef(m);
            // Members that are neither groups nor spline items go on neither list, so the caller
            // does not move them.
            if (!IsGroup(member) && database->GetClass(member.GetUID()) != kSplineItemBoss)
                continue;
            if (HasLinks(member))
                remaining.Append(member.GetUID());
            else
                plain.Append(member.GetUID());
        }
        if (plain.Length() == 1) {
            fixedItems->Append(plain.At(0));
        } else if (plain.Length() > 1) {
            const UIDRef regrouped = Group(plain);
            // When grouping fails the members are still sorted, one by one; only their being
            // grouped is lost.
            if (regrouped.IsValid())
                fixedItems->Append(regrouped.GetUID());
            else
                for (int32 p = 0; p < plain.Length(); ++p)
                    fixedItems->Append(plain.At(p));
        }
    }
    *variableItems = remaining;
    return dissolved;
}

void CreateFixedVariableLayers(const UIDRef& document) {
    InterfacePtr<IDocument> target(document, UseDefaultIID());
    if (!target)
        return;
    if (!AskYesNo("0x1B9B00kLVTRCreateLayersWarningMessageKey", 1, CAlert::kWarningIcon))
        return;
    // Opened only after the user agreed and closed on the single path below. SortDocument reports
    // its own errors and returns nothing, so the sequence is ended the same way after success,
    // refusal or failure.
    ICommandSequence* sequence =
        BeginCommandSequenceWithName(Translated("0x1B9B00kLayersSequenceNameKey"), 1);
    SortDocument(target.get());
    EndCommandSequenceIfAny(sequence);
}

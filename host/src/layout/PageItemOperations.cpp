// Page-item operations as commands: new frame, delete, group, ungroup and duplicate. Each keeps the layout a
// tree no deeper than the host reads, and fails without a change when an item of its list is no page
// item, so that a failed command leaves the document as it was.
#include "Command.h"

#include "CPMUnknown.h"
#include "CmdUtils.h"
#include "DocumentRegistration.h"
#include "DocumentsInternal.h"
#include "ErrorUtils.h"
#include "HostDocuments.h"
#include "HostRegistration.h"
#include "IAnchoredObjectData.h"
#include "ICommand.h"
#include "IDataBase.h"
#include "IDocumentLayer.h"
#include "IDuplicateCmdData.h"
#include "IDuplicateCmdUtils.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "ILayerList.h"
#include "ILayerUtils.h"
#include "IMultiColumnTextFrame.h"
#include "INewFrameCmdData.h"
#include "IPage.h"
#include "ISpread.h"
#include "ISpreadLayer.h"
#include "InterfacePtr.h"
#include "LayoutRegistration.h"
#include "LayoutStreams.h"
#include "ObjectModel.h"
#include "PersistentDataBase.h"
#include "TextFrameModel.h"
#include "UIDMap.h"
#include "UtilsBoss.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <vector>

namespace host {
namespace {
// A page item: it lies in the layout tree and has geometry, and is no page, spread or spread layer. An
// item anchored in text counts only where `anchoredToo` says so: its place is its anchor.
bool IsPageItem(IDataBase* database, UID uid, bool anchoredToo = false) {
    InterfacePtr<IHierarchy> node(database, uid, UseDefaultIID());
    return node && node->GetParentUID().IsValid() &&
           (anchoredToo || database->GetClass(node->GetParentUID()) != kInlineBoss) &&
           InterfacePtr<IGeometry>(database, uid, UseDefaultIID()) &&
           !InterfacePtr<IPage>(database, uid, UseDefaultIID()) &&
           !InterfacePtr<ISpreadLayer>(database, uid, UseDefaultIID()) &&
           !InterfacePtr<ISpread>(database, uid, UseDefaultIID());
}

// Every page item of the list, each once, and no UID that is none: else false.
bool AllPageItems(const UIDList& items, bool anchoredToo = false) {
    std::unordered_set<uint32> seen;
    for (int32 i = 0; i < items.Length(); ++i)
        if (!IsPageItem(items.GetDataBase(), items.At(i), anchoredToo) ||
            !seen.insert(items.At(i).Get()).second)
            return false;
    return !items.IsEmpty();
}

// How far below its spread a node lies: a spread layer 1, its items 2.
int32 Level(IDataBase* database, UID uid) {
    int32 level = 0;
    for (InterfacePtr<IHierarchy> at(database, uid, UseDefaultIID()); at; ++level) {
        if (InterfacePtr<ISpread>(database, GetUID(at.get()), UseDefaultIID()) || level > kMaxHierarchyDepth)
            break;
        at.reset(at->QueryParent());
    }
    return level;
}

// How many levels lie below the node (0 for a leaf).
int32 Height(IDataBase* database, UID top) {
    int32 height = 0;
    std::vector<std::pair<UID, int32>> pending{{top, 0}};
    std::unordered_set<uint32> seen;
    while (!pending.empty()) {
        const auto next = pending.back();
        pending.pop_back();
        if (!seen.insert(next.first.Get()).second)
            continue;
        height = std::max(height, next.second);
        if (InterfacePtr<IHierarchy> node = InterfacePtr<IHierarchy>(database, next.first, UseDefaultIID()))
            for (int32 i = 0; i < node->GetChildCount(); ++i)
                pending.emplace_back(node->GetChildUID(i), next.second + 1);
    }
    return height;
}

// Deletes the page items of the list with everything they hold; an item inside another listed item
// goes with it. A group left without members goes too, as the host keeps no empty group.
class DeleteCmd : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        IDataBase* database = GetItemList().GetDataBase();
        if (!AllPageItems(GetItemList(), true)) {
            SetError(kFailure);
            return;
        }
        for (int32 i = 0; i < GetItemList().Length(); ++i) {
            const UID uid = GetItemList().At(i);
            if (!database->IsValidUID(uid))
                continue;
            InterfacePtr<IHierarchy> node(database, uid, UseDefaultIID());
            InterfacePtr<IHierarchy> parent(node->QueryParent());
            if (parent)
                parent->RemoveChild(uid);
            // An anchored item takes its anchor along: no object character is left owning nothing.
            if (parent && DeleteAnchorWrapper(database, GetUID(parent.get())))
                parent.reset();
            DeleteTree(database, uid);
            while (parent && parent->GetChildCount() == 0 &&
                   database->GetClass(GetUID(parent.get())) == kGroupItemBoss) {
                InterfacePtr<IHierarchy> above(parent->QueryParent());
                const UID group = GetUID(parent.get());
                if (above)
                    above->RemoveChild(group);
                parent = above;
                database->DeleteUID(group);
            }
        }
    }
    PMString CreateName() override { return PMString("Delete", PMString::kNoTranslate); }
};

// Groups the items of the list, which share one parent (a spread layer or a group): the new group
// takes the place of the frontmost of them and holds them in their stacking order. The item list then
// holds the group.
class GroupCmd : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        IDataBase* database = GetItemList().GetDataBase();
        if (!AllPageItems(GetItemList())) {
            SetError(kFailure);
            return;
        }
        InterfacePtr<IHierarchy> first(database, GetItemList().At(0), UseDefaultIID());
        InterfacePtr<IHierarchy> parent(first->QueryParent());
        const UID parentUID = first->GetParentUID();
        std::vector<std::pair<int32, UID>> members;
        int32 deepest = 0;
        for (int32 i = 0; i < GetItemList().Length(); ++i) {
            const UID uid = GetItemList().At(i);
            InterfacePtr<IHierarchy> node(database, uid, UseDefaultIID());
            if (!parent || node->GetParentUID() != parentUID) {
                SetError(kFailure);
                return;
            }
            members.emplace_back(parent->GetChildIndex(uid), uid);
            deepest = std::max(deepest, Height(database, uid));
        }
        // The members go one level down: the deepest of them must still lie where a file is read.
        if (Level(database, parentUID) + 2 + deepest >= kMaxHierarchyDepth) {
            SetError(kFailure);
            return;
        }
        std::sort(members.begin(), members.end());
        const int32 position = members.back().first - static_cast<int32>(members.size()) + 1;
        const UID group = database->NewUID(kGroupItemBoss);
        InterfacePtr<IHierarchy> groupNode(database, group, UseDefaultIID());
        if (!groupNode) {
            SetError(ErrorUtils::PMGetGlobalErrorCode() != kSuccess ? ErrorUtils::PMGetGlobalErrorCode()
                                                                    : kFailure);
            return;
        }
        for (const auto& member : members) {
            parent->RemoveChild(member.second);
            groupNode->AddChild(member.second, -1);
        }
        parent->AddChild(group, position);
        SetItemList(UIDList(UIDRef(database, group)));
    }
    PMString CreateName() override { return PMString("Group", PMString::kNoTranslate); }
};

// Ungroups the groups of the list: each group's members take its place in its parent, in their
// order, and the group goes. The item list then holds the former members, group after group.
class UngroupCmd : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        IDataBase* database = GetItemList().GetDataBase();
        if (!AllPageItems(GetItemList())) {
            SetError(kFailure);
            return;
        }
        for (int32 i = 0; i < GetItemList().Length(); ++i)
            if (database->GetClass(GetItemList().At(i)) != kGroupItemBoss) {
                SetError(kFailure);
                return;
            }
        UIDList members(database);
        for (int32 i = 0; i < GetItemList().Length(); ++i) {
            const UID group = GetItemList().At(i);
            // A group inside another listed group that was ungrouped before it still exists: its
            // parent is then the outer group's parent.
            InterfacePtr<IHierarchy> node(database, group, UseDefaultIID());
            InterfacePtr<IHierarchy> parent(node->QueryParent());
            if (!parent) {
                SetError(kFailure);
                return;
            }
            int32 position = parent->GetChildIndex(group);
            parent->RemoveChild(group);
            while (node->GetChildCount() > 0) {
                const UID member = node->GetChildUID(0);
                node->RemoveChild(member);
                parent->AddChild(member, position++);
                members.Append(member);
            }
            database->DeleteUID(group);
        }
        SetItemList(members);
    }
    PMString CreateName() override { return PMString("Ungroup", PMString::kNoTranslate); }
};

class DuplicateCmdDataImpl : public CPMUnknown<IDuplicateCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(const PMPoint& offset, UID layer, bool16 option) override {
        fOffset = offset;
        fLayer = layer;
        fOption = option;
    }
    PMPoint GetOffset() const override { return fOffset; }
    UID GetLayer() const override { return fLayer; }
    bool16 GetOption() const override { return fOption; }

private:
    PMPoint fOffset;
    UID fLayer;
    bool16 fOption = kFalse;
};

// Copies each listed item with everything below it: every persistent implementation's state, the
// references inside the copied tree turned to the copies. A text frame's content is not copied (a
// story shown by two frames would need the text flow, which the host does not duplicate): its
// duplicate fails the command.
class DuplicateCmd : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        IDataBase* database = GetItemList().GetDataBase();
        InterfacePtr<IDuplicateCmdData> data(this, UseDefaultIID());
        if (!data || !AllPageItems(GetItemList())) {
            SetError(kFailure);
            return;
        }
        UIDList copies(database);
        for (int32 i = 0; i < GetItemList().Length(); ++i) {
            const UID copy = Duplicate(database, GetItemList().At(i), data->GetLayer(), data->GetOffset());
            if (!copy.IsValid()) {
                const ErrorCode posted = ErrorUtils::PMGetGlobalErrorCode();
                SetError(posted != kSuccess ? posted : kFailure);
                return;
            }
            copies.Append(copy);
        }
        SetItemList(copies);
    }
    PMString CreateName() override { return PMString("Duplicate", PMString::kNoTranslate); }

private:
    // Where the copy of `item` goes: in its group, or on the spread layer of `layer` (or of its own
    // layer) of its spread.
    static UID Destination(IDataBase* database, UID item, UID layer) {
        InterfacePtr<IHierarchy> node(database, item, UseDefaultIID());
        const UID parent = node->GetParentUID();
        InterfacePtr<ISpreadLayer> spreadLayer(database, parent, UseDefaultIID());
        // An anchored item's place is its anchor in the text: a copy beside it would be a second item
        // in one anchor.
        if (InterfacePtr<IAnchoredObjectData>(database, parent, UseDefaultIID()))
            return kInvalidUID;
        if (!spreadLayer)
            return !layer.IsValid() || layer == LayerOf(database, item) ? parent : kInvalidUID;
        if (!layer.IsValid())
            return parent;
        InterfacePtr<ILayerList> layers(database, database->GetRootUID(), UseDefaultIID());
        InterfacePtr<ISpread> spread(database, node->GetSpreadUID(), UseDefaultIID());
        if (!layers || layers->GetLayerIndex(layer) < 1 || !spread)
            return kInvalidUID;
        return spread->GetSpreadLayerUID(layer);
    }
    static UID LayerOf(IDataBase* database, UID item) {
        InterfacePtr<ILayerUtils> utils(UtilsBoss::QueryUtils<ILayerUtils>());
        InterfacePtr<IHierarchy> node(database, item, UseDefaultIID());
        InterfacePtr<IDocumentLayer> layer(utils && node ? utils->QueryLayer(node.get()) : nullptr);
        return layer ? GetUID(layer.get()) : kInvalidUID;
    }

    static UID Duplicate(IDataBase* database, UID item, UID layer, const PMPoint& offset) {
        const UID destination = Destination(database, item, layer);
        InterfacePtr<IHierarchy> target(database, destination, UseDefaultIID());
        const std::vector<UID> originals = Subtree(database, item);
        if (!target || Level(database, destination) + 1 + Height(database, item) >= kMaxHierarchyDepth)
            return kInvalidUID;
        for (UID uid : originals)
            if (InterfacePtr<IMultiColumnTextFrame>(database, uid, UseDefaultIID()))
                return kInvalidUID;
        UIDTranslationMap map;
        InterfacePtr<IHierarchy> node(database, item, UseDefaultIID());
        map.Add(node->GetParentUID(), destination);
        std::vector<UID> made;
        for (UID uid : originals) {
            const UID copy = database->NewUID(database->GetClass(uid));
            if (!copy.IsValid())
                return kInvalidUID;
            map.Add(uid, copy);
            made.push_back(copy);
        }
        for (size_t i = 0; i < originals.size(); ++i) {
            InterfacePtr<IPMUnknown> from(database->Instantiate(originals[i], IID_IBOSSINFO));
            InterfacePtr<IPMUnknown> to(database->Instantiate(made[i], IID_IBOSSINFO));
            for (const CreatedImplementation& created : GetKeptImplementations(from.get())) {
                CreatedImplementation into{};
                if (!created.readWrite || !FindPersistentImplementation(to.get(), created.id, &into))
                    continue;
                if (!StreamInImplementation(into, StreamOutImplementation(created, &map)))
                    return kInvalidUID;
            }
        }
        // The copy's own stream names its parent already; the parent learns of it here.
        target->AddChild(made.front(), -1);
        if (offset != PMPoint())
            for (UID uid : made)
                if (InterfacePtr<IGeometry> geometry =
                        InterfacePtr<IGeometry>(database, uid, UseDefaultIID()))
                    geometry->TransformInSpread(PMMatrix::Translation(offset.x, offset.y));
        return made.front();
    }
};

class NewFrameCmdDataImpl : public CPMUnknown<INewFrameCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(const UIDRef& parent, const PMRect& bounds, UID layer) override {
        fParent = parent;
        fBounds = bounds;
        fLayer = layer;
    }
    UIDRef GetParent() const override { return fParent; }
    PMRect GetBounds() const override { return fBounds; }
    UID GetLayer() const override { return fLayer; }

private:
    UIDRef fParent;
    PMRect fBounds;
    UID fLayer;
};

class NewFrameCmd : public Command {
public:
    using Command::Command;
    void SetUpTarget() override {
        InterfacePtr<INewFrameCmdData> data(this, UseDefaultIID());
        SetTarget(data ? data->GetParent().GetDataBase() : nullptr);
    }

protected:
    void Do() override {
        InterfacePtr<INewFrameCmdData> data(this, UseDefaultIID());
        const PMRect bounds = data ? data->GetBounds() : PMRect();
        const bool finite = std::isfinite(bounds.left) && std::isfinite(bounds.top) &&
                            std::isfinite(bounds.right) && std::isfinite(bounds.bottom);
        const UID frame = data && finite && data->GetParent().GetDataBase()
                              ? AddPageItem(data->GetParent(), kSplineItemBoss, bounds, data->GetLayer())
                              : kInvalidUID;
        if (!frame.IsValid()) {
            SetError(kFailure);
            return;
        }
        SetItemList(UIDList(UIDRef(data->GetParent().GetDataBase(), frame)));
    }
    PMString CreateName() override { return PMString("New Frame", PMString::kNoTranslate); }
};

class DuplicateCmdUtilsImpl : public CPMUnknown<IDuplicateCmdUtils> {
public:
    using CPMUnknown::CPMUnknown;
    ICommand* CreateDuplicateCommand(const UIDList& items, const PMPoint& offset, UID layer,
                                     bool16 option) const override {
        ICommand* command = CmdUtils::CreateCommand(kDuplicateCmdBoss);
        InterfacePtr<IDuplicateCmdData> data(command, UseDefaultIID());
        if (!data) {
            if (command)
                command->Release();
            return nullptr;
        }
        data->Set(offset, layer, option);
        command->SetItemList(items);
        return command;
    }
};
} // namespace

bool TransformPageItem(const UIDRef& item, const PMMatrix& change) {
    IDataBase* database = item.GetDataBase();
    if (!IsPageItem(database, item.GetUID()))
        return false;
    std::vector<InterfacePtr<IGeometry>> geometries;
    for (UID uid : Subtree(database, item.GetUID()))
        if (InterfacePtr<IGeometry> geometry = InterfacePtr<IGeometry>(database, uid, UseDefaultIID())) {
            const PMMatrix matrix = geometry->GetInnerToSpreadMatrix().Then(change);
            PMMatrix inverse;
            if (!change.IsFinite() || !matrix.IsFinite() || !matrix.Invert(&inverse))
                return false;
            geometries.push_back(std::move(geometry));
        }
    for (const InterfacePtr<IGeometry>& geometry : geometries)
        geometry->TransformInSpread(change);
    return true;
}

void RegisterPageItemOperationImplementations() {
    RegisterHostImplementation<DeleteCmd>(kDeleteCmdImpl);
    RegisterHostImplementation<GroupCmd>(kGroupCmdImpl);
    RegisterHostImplementation<UngroupCmd>(kUngroupCmdImpl);
    RegisterHostImplementation<DuplicateCmd>(kDuplicateCmdImpl);
    RegisterHostImplementation<DuplicateCmdDataImpl>(kDuplicateCmdDataImpl);
    RegisterHostImplementation<DuplicateCmdUtilsImpl>(kDuplicateCmdUtilsImpl);
    RegisterHostImplementation<NewFrameCmd>(kNewFrameCmdImpl);
    RegisterHostImplementation<NewFrameCmdDataImpl>(kNewFrameCmdDataImpl);
    RegisterItemListImplementations();
}
} // namespace host

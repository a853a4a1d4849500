// The document item list, the item test with the state it reads, and the follow-up for duplicated
// anchored objects.
#include "IDocumentItemList.h"

#include "CPMUnknown.h"
#include "HostRegistration.h"
#include "IAttributeBossList.h"
#include "IDataBase.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "IItemTestUtils.h"
#include "IMasterSpreadList.h"
#include "IPMStream.h"
#include "IPage.h"
#include "ISpreadList.h"
#include "InterfacePtr.h"
#include "LayoutRegistration.h"
#include "PersistentFields.h"
#include "PlacedContent.h"

#include <algorithm>

namespace host {
namespace {
// The items on the spread's layers, back to front, layer after layer.
void AppendSpreadItems(IDataBase* database, UID spread, UIDList* out) {
    // The tree is read at two levels, the spread's layers and their direct children. A group is
    // therefore listed as one item and its members are not.
    InterfacePtr<IHierarchy> top(database, spread, UseDefaultIID());
    for (int32 i = 0; top && i < top->GetChildCount(); ++i) {
        InterfacePtr<IHierarchy> layer(database, top->GetChildUID(i), UseDefaultIID());
        for (int32 j = 0; layer && j < layer->GetChildCount(); ++j) {
            const UID item = layer->GetChildUID(j);
            // Pages are children of a layer too, so they are told apart by their IPage interface
            // and left out.
            if (!InterfacePtr<IPage>(database, item, UseDefaultIID()))
                out->Append(item);
        }
    }
}

// The list and the membership test find their answer in different ways, one by walking down and
// the other by looking at the parent. A change to what counts as a listed item has to be made in
// both.
class DocumentItemListImpl : public CPMUnknown<IDocumentItemList> {
public:
    using CPMUnknown::CPMUnknown;

    UIDList GetItemList(IDataBase* database) const override {
        UIDList items(database);
        if (!database)
            return items;
        // Both spread lists are looked up on the database's root object, and one that is absent
        // adds nothing. Items on ordinary spreads come before those on master spreads.
        if (InterfacePtr<ISpreadList> spreads =
                InterfacePtr<ISpreadList>(database, database->GetRootUID(), UseDefaultIID()))
            for (int32 i = 0; i < spreads->GetSpreadCount(); ++i)
                AppendSpreadItems(database, spreads->GetNthSpreadUID(i), &items);
        if (InterfacePtr<IMasterSpreadList> masters =
                InterfacePtr<IMasterSpreadList>(database, database->GetRootUID(), UseDefaultIID()))
            for (int32 i = 0; i < masters->GetMasterSpreadCount(); ++i)
                AppendSpreadItems(database, masters->GetNthMasterSpreadUID(i), &items);
        return items;
    }
    // The item's own place answers without walking the document: it stands on a spread layer.
    bool16 IsInItemList(const UIDRef& item) const override {
        InterfacePtr<IHierarchy> node(item, UseDefaultIID());
        if (!node || InterfacePtr<IPage>(item, UseDefaultIID()))
            return kFalse;
        IDataBase* database = item.GetDataBase();
        // An item inside a group has the group as its parent and so answers kFalse, in line with
        // the list, which holds the group alone.
        return database->GetClass(node->GetParentUID()) == kSpreadLayerBoss ? kTrue : kFalse;
    }
};

class ItemTestStateImpl : public CPMUnknown<IItemTestState> {
public:
    using CPMUnknown::CPMUnknown;
    int32 GetState() const override { return fState; }
    void SetState(int32 state) override { ChangeField(*this, fState, state); }

    // One int32: the state.
    void ReadWrite(IPMStream* stream, ImplementationID) {
        XferKept(
            stream, [stream](int32& state) { stream->XferInt32(state); }, fState);
    }

private:
    // The same value GetItemState reports for an item without any state, so a new state object
    // reads as unmarked.
    int32 fState = 0;
};

// The state lives on a kItemTestAttrBoss in the item's attribute list, not on the item itself, and
// is added when a value other than 0 is first set.
class ItemTestUtilsImpl : public CPMUnknown<IItemTestUtils> {
public:
    using CPMUnknown::CPMUnknown;

    // The item must hang in the tree: one taken out with RemoveChild has an invalid parent and
    // cannot be tested. Members of a group pass, since any valid parent will do.
    bool16 CanTestItem(const UIDRef& item) const override {
        InterfacePtr<IHierarchy> node(item, UseDefaultIID());
        return node && node->GetParentUID().IsValid() && InterfacePtr<IGeometry>(item, UseDefaultIID()) &&
                       !InterfacePtr<IPage>(item, UseDefaultIID())
                   ? kTrue
                   : kFalse;
    }
    int32 GetItemState(const UIDRef& item) const override {
        InterfacePtr<IItemTestState> state = QueryState(item);
        return state ? state->GetState() : 0;
    }
    ErrorCode SetItemState(const UIDRef& item, int32 value) override {
        if (!CanTestItem(item))
            return kFailure;
        InterfacePtr<IItemTestState> state = QueryState(item);
        // Absence already reads as 0, so clearing an unmarked item succeeds without adding an
        // attribute to the document.
        if (!state && value == 0)
            return kSuccess;
        if (!state) {
            // Unlike QueryState, this asks the item for its list directly, because a value is
            // about to be stored and the list is needed even if it was not made before.
            InterfacePtr<IAttributeBossList> attributes(item, UseDefaultIID());
            if (!attributes || !attributes->AddBoss(kItemTestAttrBoss))
                return kFailure;
            // Looked up again because the earlier search ran before the attribute was added.
            state = QueryState(item);
            if (!state)
                return kFailure;
        }
        // Setting 0 on an existing state stores 0 and leaves the attribute in the list.
        state->SetState(value);
        return kSuccess;
    }
    bool16 TestItem(const UIDRef& item) const override { return GetItemState(item) != 0 ? kTrue : kFalse; }
    // An item listed twice is counted twice, and one without a state adds nothing.
    int32 CountTestedItems(const UIDList& items) const override {
        int32 count = 0;
        for (int32 i = 0; i < items.Length(); ++i)
            count += TestItem(items.GetRef(i)) ? 1 : 0;
        return count;
    }
    // Overwrites whatever number was there: marking an item with state 5 leaves it at 1.
    ErrorCode MarkItem(const UIDRef& item, bool16 marked) override {
        return SetItemState(item, marked ? 1 : 0);
    }

private:
    // Reading looks only at an attribute list the item has made: looking must not add state a save
    // would write.
    static InterfacePtr<IItemTestState> QueryState(const UIDRef& item) {
        // The UID is checked against the database before the lookup, so a stale or empty reference
        // yields a null state, which GetItemState reports as 0.
        InterfacePtr<IAttributeBossList> attributes =
            item.GetDataBase() && item.GetDataBase()->IsValidUID(item.GetUID())
                ? QueryIfMade<IAttributeBossList>(item.GetDataBase(), item.GetUID(), kAttributeBossListImpl)
                : InterfacePtr<IAttributeBossList>();
        return InterfacePtr<IItemTestState>(attributes ? static_cast<IItemTestState*>(attributes->QueryBoss(
                                                             kItemTestAttrBoss, IID_IITEMTESTSTATE))
                                                       : nullptr);
    }
};

} // namespace

void RegisterItemListImplementations() {
    RegisterHostImplementation<DocumentItemListImpl>(kDocumentItemListImpl);
    // The state is registered as persistent because it has a ReadWrite; the other two classes keep
    // no fields.
    RegisterPersistentHostImplementation<ItemTestStateImpl>(kItemTestStateImpl);
    RegisterHostImplementation<ItemTestUtilsImpl>(kItemTestUtilsImpl);
}
} // namespace host

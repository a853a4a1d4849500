// The layout tree of spreads, groups and page items.
#include "IHierarchy.h"

#include "CPMUnknown.h"
#include "CopyHooks.h"
#include "DocumentRegistration.h"
#include "HostRegistration.h"
#include "IDataBase.h"
#include "ISpread.h"
#include "InterfacePtr.h"
#include "LayoutStreams.h"
#include "PersistentDataBase.h"
#include "PersistentFields.h"

#include <typeinfo>

namespace host {
namespace {
class HierarchyImpl : public CPMUnknown<IHierarchy> {
public:
    using CPMUnknown::CPMUnknown;

    int32 GetChildCount() const override { return fChildren.Count(); }
    UID GetChildUID(int32 index) const override {
        // A walk of the layout asks for a node's children from the last to the first (a processor may
        // insert items beside the one it processed), and reads each item's objects one after the other,
        // each read waiting for the one before. Asked for the child before the one it was asked for
        // last, the node has the processor fetch what the walk reads of the next few children while it
        // is busy with this one.
        if (index >= 0 && index + 1 == fLastAsked)
            FetchAhead(index);
        fLastAsked = index;
        return fChildren.At(index);
    }
    IHierarchy* QueryChild(int32 index) const override { return QueryNode(fChildren.At(index)); }
    int32 GetChildIndex(UID child) const override { return fChildren.IndexOf(child); }
    UID GetParentUID() const override { return fParent; }
    IHierarchy* QueryParent() const override { return QueryNode(fParent); }

    UID GetSpreadUID() const override {
        InterfacePtr<IHierarchy> node(const_cast<HierarchyImpl*>(this), UseDefaultIID());
        for (int32 depth = 0; node && depth < kMaxHierarchyDepth; ++depth) {
            InterfacePtr<ISpread> spread(node.get(), UseDefaultIID());
            if (spread)
                return GetUID(node.get());
            node.reset(node->QueryParent());
        }
        return kInvalidUID;
    }

    void AddChild(UID child, int32 position) override {
        InsertUndoable(this, &HierarchyImpl::fChildren, child, position);
        if (InterfacePtr<IHierarchy> node{QueryNode(child)})
            node->SetParentUID(GetUID(this));
    }
    void RemoveChild(UID child) override {
        if (!RemoveUndoable(this, &HierarchyImpl::fChildren, child))
            return;
        if (InterfacePtr<IHierarchy> node{QueryNode(child)})
            node->SetParentUID(kInvalidUID);
    }
    void SetParentUID(UID parent) override { ChangeField(*this, fParent, parent); }

    void ReadWrite(IPMStream* stream, ImplementationID) {
        UID parent = fParent;
        XferUID(stream, parent);
        fChildren.Xfer(stream);
        if (stream->IsReading())
            fParent = parent;
    }
    bool CopyFrom(const HierarchyImpl& from, UIDMap* map) {
        fParent = CopyUID(from.fParent, map);
        fChildren.CopyFrom(from.fChildren, map);
        return true;
    }

private:
    // The four children before the one asked for are fetched, each a step further along than the one
    // after it, as the step before left it: the item's boss; its implementations (its boss in the
    // cache); its first child's boss (its node in the cache); that child's implementations. A text
    // frame's boss, node, multi-column item and that item's frame data are in the cache by the time the
    // walk comes to the frame. In such a walk, what is read here the step before fetched.
    void FetchAhead(int32 index) const {
        const auto* database = static_cast<const PersistentDataBase*>(GetDataBase(this));
        if (!database)
            return;
        Fetch(*database, fChildren.At(index - 4), false);
        Fetch(*database, fChildren.At(index - 3), true);
        if (const HierarchyImpl* node = FetchedNode(*database, index - 2))
            Fetch(*database, node->fChildren.At(0), false);
        if (const HierarchyImpl* node = FetchedNode(*database, index - 1))
            Fetch(*database, node->fChildren.At(0), true);
    }
    static void Fetch(const PersistentDataBase& database, UID uid, bool implementations) {
        if (uid.IsValid())
            PrefetchBoss(database.PeekBoss(uid), implementations);
    }
    // The node the child at `index` has made already, when it is one of this kind; null otherwise.
    const HierarchyImpl* FetchedNode(const PersistentDataBase& database, int32 index) const {
        const UID uid = fChildren.At(index);
        const IPMUnknown* made =
            uid.IsValid() ? FindMadeImplementation(database.PeekBoss(uid), IID_IHIERARCHY) : nullptr;
        return made && typeid(*made) == typeid(HierarchyImpl) ? static_cast<const HierarchyImpl*>(made)
                                                              : nullptr;
    }

    IHierarchy* QueryNode(UID uid) const {
        IDataBase* database = GetDataBase(this);
        return database && uid.IsValid()
                   ? static_cast<IHierarchy*>(database->Instantiate(uid, IID_IHIERARCHY))
                   : nullptr;
    }

    UID fParent;
    // The index GetChildUID was asked for last: no state of the node, only what a walk is doing.
    mutable int32 fLastAsked = -1;
    UIDSequence fChildren;
};
} // namespace

void RegisterHierarchyImplementation() {
    RegisterCopyableHostImplementation<HierarchyImpl>(kHierarchyImpl);
}
} // namespace host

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
#include "PersistentFields.h"

namespace host {
namespace {
class HierarchyImpl : public CPMUnknown<IHierarchy> {
public:
    using CPMUnknown::CPMUnknown;

    int32 GetChildCount() const override { return fChildren.Count(); }
    UID GetChildUID(int32 index) const override { return fChildren.At(index); }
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
    IHierarchy* QueryNode(UID uid) const {
        IDataBase* database = GetDataBase(this);
        return database && uid.IsValid()
                   ? static_cast<IHierarchy*>(database->Instantiate(uid, IID_IHIERARCHY))
                   : nullptr;
    }

    UID fParent;
    UIDSequence fChildren;
};
} // namespace

void RegisterHierarchyImplementation() {
    RegisterCopyableHostImplementation<HierarchyImpl>(kHierarchyImpl);
}
} // namespace host

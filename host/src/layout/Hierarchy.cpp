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
#include "TextFrameModel.h"

#include <algorithm>
#include <typeinfo>

namespace host {
namespace {
class HierarchyImpl : public CPMUnknown<IHierarchy> {
public:
    using CPMUnknown::CPMUnknown;

    int32 GetChildCount() const override { return fChildren.Count(); }
    UID GetChildUID(int32 index) const override {
        // A walk of the layout asks for a node's children from the last to the first (a processor may
        // insert items beside the one it processed), and reads each item's objects and a text frame's
        // story one after the other, each read waiting for the one before. Asked for its last child, or
        // for the child before the one it was asked for last and not fetched yet, the node has the
        // processor fetch what the walk reads of the next few children, all of them a step at a time:
        // their reads then wait for memory together. A node of one child, as a frame is of its content,
        // is no list to walk; a pass from the first child to the last has read them all.
        const bool fresh = index > 0 && index == fChildren.Count() - 1 && fLastAsked != index &&
                           fLastAsked != index - 1;
        if (fresh || (index >= 0 && index + 1 == fLastAsked && index < fFetchedFrom))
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
    // The children from `index` down, as many as kFetched, are taken one step further at each pass: the
    // item's boss; its implementations (its boss in the cache); its first child's boss (its node in the
    // cache); that child's implementations; and for a text frame, the story its multi-column item shows
    // and what a scan of the story reads (FetchShownStoryStep). A pass reads only what the pass before
    // fetched, for all of the children, so their misses overlap.
    void FetchAhead(int32 index) const {
        const auto* database = static_cast<const PersistentDataBase*>(GetDataBase(this));
        if (!database)
            return;
        constexpr int32 kFetched = 8;
        const int32 from = std::max(0, index - kFetched + 1);
        fFetchedFrom = from;
        const IPMUnknown* items[kFetched] = {};
        const IPMUnknown* contents[kFetched] = {};
        const int32 fetched = index - from + 1;
        for (int32 i = 0; i < fetched; ++i) {
            const UID uid = fChildren.At(index - i);
            items[i] = uid.IsValid() ? database->PeekBoss(uid) : nullptr;
            PrefetchBoss(items[i], false);
        }
        for (int32 i = 0; i < fetched; ++i)
            PrefetchBoss(items[i], true);
        for (int32 i = 0; i < fetched; ++i) {
            const HierarchyImpl* node = MadeNode(items[i]);
            const UID first = node ? node->fChildren.At(0) : kInvalidUID;
            contents[i] = first.IsValid() ? database->PeekBoss(first) : nullptr;
            PrefetchBoss(contents[i], false);
        }
        for (int32 i = 0; i < fetched; ++i)
            PrefetchBoss(contents[i], true);
        for (int step = 0; step < kShownStoryFetchSteps; ++step)
            for (int32 i = 0; i < fetched; ++i)
                if (contents[i])
                    FetchShownStoryStep(*database, contents[i], step);
    }
    // The node `boss` has made already, when it is one of this kind; null otherwise.
    static const HierarchyImpl* MadeNode(const IPMUnknown* boss) {
        const IPMUnknown* made = FindMadeImplementation(boss, IID_IHIERARCHY);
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
    // The first child the last fetch ahead reached.
    mutable int32 fFetchedFrom = 0;
    UIDSequence fChildren;
};
} // namespace

void RegisterHierarchyImplementation() {
    RegisterCopyableHostImplementation<HierarchyImpl>(kHierarchyImpl);
}
} // namespace host

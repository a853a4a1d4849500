// The document's layers, each spread's part of them, and the utility that finds an item's layer.
#include "ILayerList.h"

#include "CPMUnknown.h"
#include "CopyHooks.h"
#include "DocumentRegistration.h"
#include "HostRegistration.h"
#include "IDataBase.h"
#include "IDocumentLayer.h"
#include "IHierarchy.h"
#include "ILayerUtils.h"
#include "ISpreadLayer.h"
#include "InterfacePtr.h"
#include "LayoutStreams.h"
#include "PersistentFields.h"

namespace host {
namespace {
// An invalid UID or a null database gives null, so lookups can be chained without a check at each
// step. The cast holds because the object is asked for T's own default interface. Callers here put
// the result in an InterfacePtr or pass it on to their own caller.
template <class T> T* QueryAt(IDataBase* database, UID uid) {
    return database && uid.IsValid() ? static_cast<T*>(database->Instantiate(uid, T::kDefaultIID)) : nullptr;
}

class LayerListImpl : public CPMUnknown<ILayerList> {
public:
    using CPMUnknown::CPMUnknown;

    int32 GetCount() const override { return fLayers.Count(); }
    UID GetNthLayerUID(int32 index) const override { return fLayers.At(index); }
    IDocumentLayer* QueryLayer(int32 index) const override {
        // An index outside the list reads as kInvalidUID from At, so the answer is null rather
        // than a bad access.
        return QueryAt<IDocumentLayer>(GetDataBase(this), fLayers.At(index));
    }
    int32 GetLayerIndex(UID layer) const override { return fLayers.IndexOf(layer); }
    // The first match from the front wins: with layers named A, B, B, looking for B gives 1. A
    // layer that cannot be instantiated is passed over, but still counts in the index.
    int32 FindByName(const PMString& name) const override {
        for (int32 i = 0; i < fLayers.Count(); ++i) {
            InterfacePtr<IDocumentLayer> layer(QueryLayer(i));
            if (layer && layer->GetName() == name)
                return i;
        }
        return -1;
    }
    void InsertLayer(UID layer, int32 position) override {
        // The position is clamped before it is recorded for undo: with three layers, both -1 and 7
        // become 3, an append.
        InsertUndoable(this, &LayerListImpl::fLayers, layer, position);
    }
    // A UID that is not listed changes nothing and records nothing for undo.
    void RemoveLayer(UID layer) override { RemoveUndoable(this, &LayerListImpl::fLayers, layer); }

    void ReadWrite(IPMStream* stream, ImplementationID) { fLayers.Xfer(stream); }

private:
    UIDSequence fLayers;
};

class DocumentLayerImpl : public CPMUnknown<IDocumentLayer> {
public:
    using CPMUnknown::CPMUnknown;

    PMString GetName() const override { return fName; }
    void SetName(const PMString& name) override { ChangeName(*this, fName, name); }
    bool16 IsVisible() const override { return fVisible; }
    void SetVisible(bool16 visible) override { Set(fVisible, visible); }
    bool16 IsLocked() const override { return fLocked; }
    void SetLocked(bool16 locked) override { Set(fLocked, locked); }

    // A layer's name is the user's text in any script: it is kept as UTF-16.
    void ReadWrite(IPMStream* stream, ImplementationID) {
        XferKept(
            stream,
            [stream](PMString& name, bool16& visible, bool16& locked) {
                // The order of these three calls is the stored layout of a layer, so moving or
                // inserting one would misread data already written.
                XferUserText(stream, name);
                stream->XferBool(visible);
                stream->XferBool(locked);
            },
            fName, fVisible, fLocked);
    }

private:
    // Any nonzero bool16 is brought to kTrue first, so the field holds just the two values.
    void Set(bool16& flag, bool16 value) { ChangeField(*this, flag, value ? kTrue : kFalse); }

    PMString fName = PMString("", PMString::kNoTranslate);
    bool16 fVisible = kTrue;
    bool16 fLocked = kFalse;
};

class SpreadLayerImpl : public CPMUnknown<ISpreadLayer> {
public:
    using CPMUnknown::CPMUnknown;

    UID GetDocLayerUID() const override { return fLayer; }
    void SetDocLayerUID(UID layer) override { ChangeField(*this, fLayer, layer); }
    // Visibility and lock are not kept here but read from the document layer at each call, so
    // changing that layer shows at once on the spreads that refer to it. If the layer cannot be
    // found, both answers are kFalse.
    bool16 IsVisible() const override {
        InterfacePtr<IDocumentLayer> layer(QueryDocumentLayer());
        return layer ? layer->IsVisible() : kFalse;
    }
    bool16 IsLocked() const override {
        InterfacePtr<IDocumentLayer> layer(QueryDocumentLayer());
        return layer ? layer->IsLocked() : kFalse;
    }

    void ReadWrite(IPMStream* stream, ImplementationID) {
        XferKept(
            stream, [stream](UID& layer) { XferUID(stream, layer); }, fLayer);
    }
    // The counterpart of ReadWrite without a stream: the layer reference goes through the map in
    // the same way, so a field added to one must be added to the other. It assigns directly and
    // records no undo step of its own.
    bool CopyFrom(const SpreadLayerImpl& from, UIDMap* map) {
        fLayer = CopyUID(from.fLayer, map);
        return true;
    }

private:
    IDocumentLayer* QueryDocumentLayer() const { return QueryAt<IDocumentLayer>(GetDataBase(this), fLayer); }

    UID fLayer;
};

class LayerUtilsImpl : public CPMUnknown<ILayerUtils> {
public:
    using CPMUnknown::CPMUnknown;

    // The walk starts at the item itself, so a spread layer passed in gives its own UID. An item
    // with no spread layer above it gives kInvalidUID.
    UID GetSpreadLayerUID(const IPMUnknown* item) const override {
        InterfacePtr<IHierarchy> node(item, UseDefaultIID());
        // The depth limit ends the walk when a damaged parent chain loops back on itself.
        for (int32 depth = 0; node && depth < kMaxHierarchyDepth; ++depth) {
            if (InterfacePtr<ISpreadLayer>(node.get(), UseDefaultIID()))
                return GetUID(node.get());
            // The parent is fetched before reset lets go of the current node, which must still be
            // held for that call.
            node.reset(node->QueryParent());
        }
        return kInvalidUID;
    }
    // Goes from the item to its spread layer and from there to the document layer, all in the
    // item's database; a miss at either step gives null.
    IDocumentLayer* QueryLayer(const IPMUnknown* item) const override {
        IDataBase* database = GetDataBase(item);
        InterfacePtr<ISpreadLayer> spreadLayer(QueryAt<ISpreadLayer>(database, GetSpreadLayerUID(item)));
        return spreadLayer ? QueryAt<IDocumentLayer>(database, spreadLayer->GetDocLayerUID()) : nullptr;
    }
};
} // namespace

void RegisterLayerImplementations() {
    RegisterPersistentHostImplementation<LayerListImpl>(kLayerListImpl);
    RegisterPersistentHostImplementation<DocumentLayerImpl>(kDocumentLayerImpl);
    // Of these classes, this is the one that has a CopyFrom.
    RegisterCopyableHostImplementation<SpreadLayerImpl>(kSpreadLayerImpl);
    RegisterHostImplementation<LayerUtilsImpl>(kLayerUtilsImpl);
}
} // namespace host

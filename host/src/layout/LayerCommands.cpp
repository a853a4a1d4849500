// Layer operations as commands: new, delete, rename, show or hide, lock or unlock, and moving page
// items to a layer. The pages layer stays first and named, at least one layer for page items stays,
// and no two layers share a name; a command that would break any of it fails and changes nothing.
#include "Command.h"

#include "CPMUnknown.h"
#include "DocumentRegistration.h"
#include "ErrorUtils.h"
#include "HostDocuments.h"
#include "HostRegistration.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IDocumentLayer.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "ILayerCmdData.h"
#include "ILayerList.h"
#include "IPage.h"
#include "ISpread.h"
#include "ISpreadLayer.h"
#include "InterfacePtr.h"

#include <unordered_set>

namespace host {
namespace {
class LayerCmdDataImpl : public CPMUnknown<ILayerCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    void SetName(const PMString& name) override { fName = name; }
    PMString GetName() const override { return fName; }
    void SetPosition(int32 position) override { fPosition = position; }
    int32 GetPosition() const override { return fPosition; }
    void SetFlag(bool16 flag) override { fFlag = flag; }
    bool16 GetFlag() const override { return fFlag; }
    void SetLayer(UID layer) override { fLayer = layer; }
    UID GetLayer() const override { return fLayer; }

private:
    PMString fName;
    int32 fPosition = -1;
    bool16 fFlag = kFalse;
    UID fLayer;
};

// The base of the layer commands: the document of the item list (or, for a new layer, of the
// command's target) and its layer list.
class LayerCommand : public Command {
public:
    using Command::Command;

protected:
    InterfacePtr<ILayerCmdData> Data() { return InterfacePtr<ILayerCmdData>(this, UseDefaultIID()); }
    IDataBase* DataBase() const { return GetItemList().GetDataBase(); }
    InterfacePtr<ILayerList> Layers() const {
        IDataBase* database = DataBase();
        return database ? InterfacePtr<ILayerList>(database, database->GetRootUID(), UseDefaultIID())
                        : InterfacePtr<ILayerList>();
    }
    // The item list names document layers other than the pages layer, each once.
    bool ListsLayers() const {
        InterfacePtr<ILayerList> layers = Layers();
        std::unordered_set<uint32> seen;
        for (int32 i = 0; i < GetItemList().Length(); ++i)
            if (!layers || layers->GetLayerIndex(GetItemList().At(i)) < 1 ||
                !seen.insert(GetItemList().At(i).Get()).second)
                return false;
        return !GetItemList().IsEmpty();
    }
    void Fail() {
        const ErrorCode posted = ErrorUtils::PMGetGlobalErrorCode();
        SetError(posted != kSuccess ? posted : kFailure);
    }
};

// The item list names the document (any object of it): the new layer is put at the data's position
// and the item list then holds it.
class NewLayerCmd : public LayerCommand {
public:
    using LayerCommand::LayerCommand;

protected:
    void Do() override {
        InterfacePtr<ILayerCmdData> data = Data();
        IDataBase* database = DataBase();
        InterfacePtr<IDocument> document =
            database ? InterfacePtr<IDocument>(database, database->GetRootUID(), UseDefaultIID())
                     : InterfacePtr<IDocument>();
        if (!data || !document) {
            Fail();
            return;
        }
        const UID layer = AddLayer(document.get(), data->GetName(), data->GetPosition());
        if (!layer.IsValid()) {
            Fail();
            return;
        }
        SetItemList(UIDList(UIDRef(database, layer)));
    }
    PMString CreateName() override { return PMString("New Layer", PMString::kNoTranslate); }
};

class DeleteLayerCmd : public LayerCommand {
public:
    using LayerCommand::LayerCommand;

protected:
    void Do() override {
        InterfacePtr<ILayerList> layers = Layers();
        IDataBase* database = DataBase();
        InterfacePtr<IDocument> document =
            database ? InterfacePtr<IDocument>(database, database->GetRootUID(), UseDefaultIID())
                     : InterfacePtr<IDocument>();
        // Page items need a layer to go on: the last one besides the pages layer stays.
        if (!ListsLayers() || !document || layers->GetCount() - GetItemList().Length() < 2) {
            Fail();
            return;
        }
        for (int32 i = 0; i < GetItemList().Length(); ++i)
            RemoveLayer(document.get(), GetItemList().At(i));
    }
    PMString CreateName() override { return PMString("Delete Layer", PMString::kNoTranslate); }
};

class SetLayerNameCmd : public LayerCommand {
public:
    using LayerCommand::LayerCommand;

protected:
    void Do() override {
        InterfacePtr<ILayerCmdData> data = Data();
        InterfacePtr<ILayerList> layers = Layers();
        if (!data || !ListsLayers() || GetItemList().Length() != 1 || data->GetName().empty()) {
            Fail();
            return;
        }
        const UID uid = GetItemList().At(0);
        const int32 named = layers->FindByName(data->GetName());
        if (named >= 0 && layers->GetNthLayerUID(named) != uid) {
            Fail();
            return;
        }
        InterfacePtr<IDocumentLayer>(DataBase(), uid, UseDefaultIID())->SetName(data->GetName());
    }
    PMString CreateName() override { return PMString("Rename Layer", PMString::kNoTranslate); }
};

// Shows (kShow) or locks the listed layers as the data's flag says.
template <bool kShow> class LayerFlagCmd : public LayerCommand {
public:
    using LayerCommand::LayerCommand;

protected:
    void Do() override {
        InterfacePtr<ILayerCmdData> data = this->Data();
        if (!data || !this->ListsLayers()) {
            this->Fail();
            return;
        }
        for (int32 i = 0; i < this->GetItemList().Length(); ++i) {
            InterfacePtr<IDocumentLayer> layer(this->DataBase(), this->GetItemList().At(i), UseDefaultIID());
            if (kShow)
                layer->SetVisible(data->GetFlag());
            else
                layer->SetLocked(data->GetFlag());
        }
    }
    PMString CreateName() override {
        InterfacePtr<ILayerCmdData> data = this->Data();
        const bool on = data && data->GetFlag();
        return PMString(kShow ? (on ? "Show Layer" : "Hide Layer") : (on ? "Lock Layer" : "Unlock Layer"),
                        PMString::kNoTranslate);
    }
};

// Moves the listed page items, each lying directly in a spread layer, frontmost onto the data's layer
// on their spread. An item on that layer already stays where it is.
class MoveToLayerCmd : public LayerCommand {
public:
    using LayerCommand::LayerCommand;

protected:
    void Do() override {
        InterfacePtr<ILayerCmdData> data = Data();
        InterfacePtr<ILayerList> layers = Layers();
        IDataBase* database = DataBase();
        if (!data || !layers || layers->GetLayerIndex(data->GetLayer()) < 1 || GetItemList().IsEmpty()) {
            Fail();
            return;
        }
        std::unordered_set<uint32> seen;
        for (int32 i = 0; i < GetItemList().Length(); ++i) {
            const UID uid = GetItemList().At(i);
            InterfacePtr<IHierarchy> node(database, uid, UseDefaultIID());
            InterfacePtr<ISpreadLayer> from(database, node ? node->GetParentUID() : kInvalidUID,
                                            UseDefaultIID());
            if (!from || !InterfacePtr<IGeometry>(database, uid, UseDefaultIID()) ||
                InterfacePtr<IPage>(database, uid, UseDefaultIID()) || !seen.insert(uid.Get()).second) {
                Fail();
                return;
            }
        }
        for (int32 i = 0; i < GetItemList().Length(); ++i) {
            const UID uid = GetItemList().At(i);
            InterfacePtr<IHierarchy> node(database, uid, UseDefaultIID());
            InterfacePtr<ISpread> spread(database, node->GetSpreadUID(), UseDefaultIID());
            InterfacePtr<IHierarchy> to(database,
                                        spread ? spread->GetSpreadLayerUID(data->GetLayer()) : kInvalidUID,
                                        UseDefaultIID());
            if (!to) {
                Fail();
                return;
            }
            if (GetUID(to.get()) == node->GetParentUID())
                continue;
            InterfacePtr<IHierarchy> parent(node->QueryParent());
            parent->RemoveChild(uid);
            to->AddChild(uid, -1);
        }
    }
    PMString CreateName() override { return PMString("Move to Layer", PMString::kNoTranslate); }
};
} // namespace

void RegisterLayerCommandImplementations() {
    RegisterHostImplementation<LayerCmdDataImpl>(kLayerCmdDataImpl);
    RegisterHostImplementation<NewLayerCmd>(kNewLayerCmdImpl);
    RegisterHostImplementation<DeleteLayerCmd>(kDeleteLayerCmdImpl);
    RegisterHostImplementation<SetLayerNameCmd>(kSetLayerNameCmdImpl);
    RegisterHostImplementation<LayerFlagCmd<true>>(kShowLayerCmdImpl);
    RegisterHostImplementation<LayerFlagCmd<false>>(kLockLayerCmdImpl);
    RegisterHostImplementation<MoveToLayerCmd>(kMoveToLayerCmdImpl);
}
} // namespace host

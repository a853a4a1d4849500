// The plug-ins' tag data that the host keeps on document workspaces and page items, and the commands
// that write a page item's.
#include "Command.h"

#include "CPMUnknown.h"
#include "CopyHooks.h"
#include "DocumentRegistration.h"
#include "HostRegistration.h"
#include "IDataBase.h"
#include "IDocumentTagData.h"
#include "IDocumentTagDataArchive.h"
#include "IMemoryService.h"
#include "IPMStream.h"
#include "IPageItemTagData.h"
#include "ISession.h"
#include "ITableModel.h"
#include "ITableTagCmdData.h"
#include "InterfacePtr.h"
#include "PersistentFields.h"
#include "StoredBlob.h"
#include "TextIDs.h"

#include <cstring>
#include <vector>

namespace host {
namespace {
// The blob half of a stored tag-data implementation; the object is marked dirty only when the blob
// really changes, so that an unchanged write leaves nothing to undo.
template <class Interface> class StoredBlobData : public CPMUnknown<Interface> {
public:
    using CPMUnknown<Interface>::CPMUnknown;

    void* CopyBlob() const override { return fBlob.Copy(); }
    bool16 HasBlob() const override { return fBlob.Has() ? kTrue : kFalse; }
    void SetBlob(const void* blob, uint32 size) override {
        if (fBlob.Equals(blob, size))
            return;
        this->PreDirty();
        fBlob.Set(blob, size);
    }

protected:
    StoredBlob fBlob;
};

class DocumentTagDataImpl : public StoredBlobData<IDocumentTagData> {
public:
    using StoredBlobData::StoredBlobData;

    int16 GetTagsDisplayed() const override { return fTagsDisplayed; }
    void SetTagsDisplayed(int16 value) override { Change(fTagsDisplayed, value); }
    int16 GetTagsHilited() const override { return fTagsHilited; }
    void SetTagsHilited(int16 value) override { Change(fTagsHilited, value); }
    void SetChartTagsDisplayed(int16 value) override { Change(fChartTagsDisplayed, value); }
    int16 GetChartTagsDisplayed() const override { return fChartTagsDisplayed; }

    void ReadWrite(IPMStream* stream, ImplementationID) {
        stream->XferInt16(fTagsDisplayed);
        stream->XferInt16(fTagsHilited);
        stream->XferInt16(fChartTagsDisplayed);
        fBlob.Xfer(stream);
    }

private:
    void Change(int16& setting, int16 value) { ChangeField(*this, setting, value); }

    int16 fTagsDisplayed = 0;
    int16 fTagsHilited = 0;
    int16 fChartTagsDisplayed = 0;
};

class DocumentTagDataArchiveImpl : public StoredBlobData<IDocumentTagDataArchive> {
public:
    using StoredBlobData::StoredBlobData;

    void ReadWrite(IPMStream* stream, ImplementationID) { fBlob.Xfer(stream); }
};

class PageItemTagDataImpl : public StoredBlobData<IPageItemTagData> {
public:
    using StoredBlobData::StoredBlobData;

    PMString GetTagName() const override { return fTagName; }
    void SetTagName(const PMString& name) override { Change(fTagName, name); }
    PMString GetOwnerName() const override { return fOwner; }
    void SetOwnerName(const PMString& owner) override { Change(fOwner, owner); }
    bool16 HasTagName() const override { return fTagName.empty() ? kFalse : kTrue; }
    bool16 HasOwnerName() const override { return fOwner.empty() ? kFalse : kTrue; }

    void ReadWrite(IPMStream* stream, ImplementationID) {
        stream->XferString(fOwner);
        stream->XferString(fTagName);
        fBlob.Xfer(stream);
    }
    bool CopyFrom(const PageItemTagDataImpl& from, UIDMap*) {
        fOwner = CopiedString(from.fOwner);
        fTagName = CopiedString(from.fTagName);
        fBlob = from.fBlob;
        return true;
    }

private:
    void Change(PMString& field, const PMString& value) { ChangeName(*this, field, value); }

    PMString fOwner = PMString("", PMString::kNoTranslate);
    PMString fTagName = PMString("", PMString::kNoTranslate);
};

// What a write command carries: only the parts that were set are written.
class PageItemTagCmdDataImpl : public CPMUnknown<IPageItemTagData> {
public:
    using CPMUnknown::CPMUnknown;

    void* CopyBlob() const override { return fBlob.Copy(); }
    void SetBlob(const void* blob, uint32 size) override {
        fBlob.Set(blob, size);
        fBlobSet = true;
    }
    PMString GetTagName() const override { return fTagName; }
    void SetTagName(const PMString& name) override {
        fTagName = name;
        fTagNameSet = true;
    }
    PMString GetOwnerName() const override { return fOwner; }
    void SetOwnerName(const PMString& owner) override {
        fOwner = owner;
        fOwnerSet = true;
    }
    bool16 HasBlob() const override { return fBlobSet ? kTrue : kFalse; }
    bool16 HasTagName() const override { return fTagNameSet ? kTrue : kFalse; }
    bool16 HasOwnerName() const override { return fOwnerSet ? kTrue : kFalse; }

    const StoredBlob& GetStoredBlob() const { return fBlob; }

private:
    StoredBlob fBlob;
    PMString fTagName;
    PMString fOwner;
    bool fBlobSet = false;
    bool fTagNameSet = false;
    bool fOwnerSet = false;
};

// Writes the command's tag data to every item of its list, into the storage `kStorage` of the mode the
// command's class stands for. An item without that storage fails the command, and nothing is written.
template <uint32 kStorage> class SetPageItemTagDataCmd : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        InterfacePtr<IPageItemTagData> data(this, IID_IPAGEITEMTAGDATA);
        // The blob is taken straight from the command's data: no copy that could fail on the way.
        const auto* carried = dynamic_cast<const PageItemTagCmdDataImpl*>(data.get());
        const UIDList& items = GetItemList();
        IDataBase* database = items.GetDataBase();
        if (!carried || !database) {
            SetError(kFailure);
            return;
        }
        for (int32 i = 0; i < items.Length(); ++i) {
            InterfacePtr<IPageItemTagData> stored(
                static_cast<IPageItemTagData*>(database->Instantiate(items.At(i), PMIID(kStorage))));
            if (!stored) {
                SetError(kFailure);
                return;
            }
            if (data->HasOwnerName())
                stored->SetOwnerName(data->GetOwnerName());
            if (data->HasBlob())
                stored->SetBlob(carried->GetStoredBlob().Data(), carried->GetStoredBlob().Size());
            if (data->HasTagName())
                stored->SetTagName(data->GetTagName());
        }
    }
    PMString CreateName() override { return PMString("Set Tag Data", PMString::kNoTranslate); }
};
class TableTagCmdDataImpl : public CPMUnknown<ITableTagCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    void SetAttributes(const AttributeBossList& attributes) override { fAttributes = attributes; }
    const AttributeBossList& GetAttributes() const override { return fAttributes; }

private:
    AttributeBossList fAttributes;
};

// Applies the command's attributes to the table of every item of its list; an item that is no table in
// a document fails the command, and the tables before it keep what was applied until the command is
// undone with its sequence.
class SetTableTagDataCmd : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        InterfacePtr<ITableTagCmdData> data(this, IID_ITABLETAGCMDDATA);
        const UIDList& items = GetItemList();
        IDataBase* database = items.GetDataBase();
        if (!data || !database || items.Length() == 0) {
            SetError(kFailure);
            return;
        }
        for (int32 i = 0; i < items.Length(); ++i) {
            InterfacePtr<ITableAttrModifier> table(
                static_cast<ITableAttrModifier*>(database->Instantiate(items.At(i), IID_ITABLEATTRMODIFIER)));
            const ErrorCode error = table ? table->ApplyOverrides(&data->GetAttributes()) : kFailure;
            if (error != kSuccess) {
                SetError(error);
                return;
            }
        }
    }
    PMString CreateName() override { return PMString("Set Table Tag Data", PMString::kNoTranslate); }
};
} // namespace

void RegisterTagDataImplementations() {
    RegisterPersistentHostImplementation<DocumentTagDataImpl>(kDocumentTagDataImpl);
    RegisterPersistentHostImplementation<DocumentTagDataArchiveImpl>(kDocumentTagDataArchiveImpl);
    RegisterPersistentHostImplementation<DocumentTagDataArchiveImpl>(kCatalogDocumentTagDataArchiveImpl);
    RegisterCopyableHostImplementation<PageItemTagDataImpl>(kPageItemTagDataImpl);
    RegisterCopyableHostImplementation<PageItemTagDataImpl>(kCatalogPageItemTagDataImpl);
    RegisterHostImplementation<PageItemTagCmdDataImpl>(kPageItemTagCmdDataImpl);
    RegisterHostImplementation<SetPageItemTagDataCmd<0xC3B00>>(kSetPageItemTagDataCmdImpl);
    RegisterHostImplementation<SetPageItemTagDataCmd<0xC3800>>(kSetCatalogPageItemTagDataCmdImpl);
    RegisterHostImplementation<TableTagCmdDataImpl>(kTableTagCmdDataImpl);
    RegisterHostImplementation<SetTableTagDataCmd>(kSetTableTagDataCmdImpl);
}
} // namespace host

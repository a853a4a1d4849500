// Host commands the plug-ins create by class: preparing a document before its pages are built, and
// updating a document's preview.
#include "Command.h"

#include "CPMUnknown.h"
#include "DocumentRegistration.h"
#include "DocumentsInternal.h"
#include "HostRegistration.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IDocumentList.h"
#include "IPageBuildPreparation.h"
#include "IPrepareDocumentCmdData.h"
#include "ISession.h"
#include "IUIDData.h"
#include "InterfacePtr.h"

namespace host {
namespace {
// Parameters of the prepare command. Until Set is called the option is 0 and the flag kFalse, and
// the command passes both on uninterpreted.
class PrepareDocumentCmdDataImpl : public CPMUnknown<IPrepareDocumentCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(const UIDRef& document, int32 option, bool16 flag) override {
        fDocument = document;
        fOption = option;
        fFlag = flag;
    }
    UIDRef GetDocument() const override { return fDocument; }
    int32 GetOption() const override { return fOption; }
    bool16 GetFlag() const override { return fFlag; }

private:
    UIDRef fDocument;
    int32 fOption = 0;
    bool16 fFlag = kFalse;
};

// Hands the option and flag from the command's data to the document's own IPageBuildPreparation,
// which does the marking.
class PrepareDocumentCmd : public Command {
public:
    using Command::Command;

    // The target is the database of the document to prepare, or null when the command carries no
    // data interface.
    void SetUpTarget() override { SetTarget(Data() ? Data()->GetDocument().GetDataBase() : nullptr); }

protected:
    void Do() override {
        InterfacePtr<IPrepareDocumentCmdData> data = Data();
        const UIDRef document = data ? data->GetDocument() : UIDRef();
        IDataBase* database = document.GetDataBase();
        // The interface is instantiated on the document's UID in its database; without a database
        // there is nothing to ask and the pointer stays null.
        InterfacePtr<IPageBuildPreparation> preparation(
            database ? static_cast<IPageBuildPreparation*>(
                           database->Instantiate(document.GetUID(), IID_IPAGEBUILDPREPARATION))
                     : nullptr);
        // Missing data, a missing database and a document without the interface all end here as
        // kFailure. Past this point `data` is set, because the database could only come from it.
        if (!preparation) {
            SetError(kFailure);
            return;
        }
        preparation->MarkPrepared(data->GetOption(), data->GetFlag());
    }
    PMString CreateName() override { return PMString("Prepare Document", PMString::kNoTranslate); }

private:
    // Asks the command's own boss for its data, so the data implementation must be bound beside
    // the command; the result is null otherwise.
    InterfacePtr<IPrepareDocumentCmdData> Data() const {
        return InterfacePtr<IPrepareDocumentCmdData>(this, UseDefaultIID());
    }
};

// Drawing a preview is nothing in a headless host: the request is recorded for the document.
class UpdatePreviewCmd : public Command {
public:
    using Command::Command;

    // Takes the database from the same reference Do uses, so target and lookup agree.
    void SetUpTarget() override { SetTarget(Reference().GetDataBase()); }

protected:
    void Do() override {
        InterfacePtr<IDocumentList> list(GetExecutionContextSession(), UseDefaultIID());
        // The reference serves only to find the database: its UID is not looked at. A database
        // that belongs to no listed document, or a session without a document list, fails the
        // command.
        IDocument* document = list ? list->FindDoc(Reference().GetDataBase()) : nullptr;
        if (!document) {
            SetError(kFailure);
            return;
        }
        RecordPreviewUpdate(document);
    }
    PMString CreateName() override { return PMString("Update Preview", PMString::kNoTranslate); }

private:
    // Falls back to an empty reference when the command has no IUIDData, sparing both callers a
    // null check.
    UIDRef Reference() const {
        InterfacePtr<IUIDData> data(this, UseDefaultIID());
        return data ? data->GetRef() : UIDRef();
    }
};
} // namespace

void RegisterHostCommandImplementations() {
    RegisterHostImplementation<PrepareDocumentCmd>(kPrepareDocumentCmdImpl);
    RegisterHostImplementation<PrepareDocumentCmdDataImpl>(kPrepareDocumentCmdDataImpl);
    RegisterHostImplementation<UpdatePreviewCmd>(kUpdatePreviewCmdImpl);
}
} // namespace host

// Document file commands: opening, the close check and closing. Saving and reverting join them with the
// document file.
#include "IDocFileHandler.h"

#include "CPMUnknown.h"
#include "CommandProcessing.h"
#include "CreateObject.h"
#include "DocumentRegistration.h"
#include "HostDocumentFiles.h"
#include "HostDocuments.h"
#include "HostRegistration.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IDocumentList.h"
#include "IDocumentUtils.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "PersistentDataBase.h"

namespace host {
namespace {
// The open document the reference names (its database's root), or null.
IDocument* FindDocument(const UIDRef& reference) {
    // Documents are found by their database; an unknown or null one must come back as null from
    // the list for the next line to hold.
    InterfacePtr<IDocumentList> list(GetExecutionContextSession(), UseDefaultIID());
    IDocument* document = list ? list->FindDoc(reference.GetDataBase()) : nullptr;
    // An open database is not enough: the reference must carry the root's UID, so another object
    // of the same document is refused.
    return document && reference.GetUID() == reference.GetDataBase()->GetRootUID() ? document : nullptr;
}

class DocFileHandlerImpl : public CPMUnknown<IDocFileHandler> {
public:
    using CPMUnknown::CPMUnknown;

    bool16 CanClose(const UIDRef& document) const override {
        // The open document is looked up first, so the command check is reached just for a
        // database in the document list. The cast relies on those databases being
        // PersistentDataBase objects.
        return FindDocument(document) &&
                       !IsCommandAtWork(static_cast<const PersistentDataBase*>(document.GetDataBase()))
                   ? kTrue
                   : kFalse;
    }
    ErrorCode Close(const UIDRef& document) override {
        // Checks again by itself, so a caller that skipped CanClose cannot close a document while
        // a command is at work on it.
        if (!CanClose(document))
            return kFailure;
        return DocumentFile::Close(FindDocument(document));
    }
    ErrorCode Open(const IDFile& file, bool16 window, UIDRef* document) override {
        *document = UIDRef();
        std::string problem;
        IDocument* opened = DocumentFile::Open(file, window != kFalse, &problem);
        IDataBase* database = opened ? GetDataBase(opened) : nullptr;
        // The out reference was reset at the start and is filled in below this test, so a failed
        // open leaves it invalid.
        if (!database)
            return kFailure;
        *document = UIDRef(database, database->GetRootUID());
        return kSuccess;
    }
};

class DocumentUtilsImpl : public CPMUnknown<IDocumentUtils> {
public:
    using CPMUnknown::CPMUnknown;
    IDocFileHandler* QueryDocFileHandler() const override {
        // Each call makes a new handler, whose reference goes to the caller.
        return CreateObject2<IDocFileHandler>(kDocFileHandlerBoss);
    }
};
} // namespace

void RegisterDocFileHandlerImplementations() {
    RegisterHostImplementation<DocFileHandlerImpl>(kDocFileHandlerImpl);
    RegisterHostImplementation<DocumentUtilsImpl>(kDocumentUtilsImpl);
}
} // namespace host

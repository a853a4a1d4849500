// Document file commands: making a document, opening, the close and save checks, closing and saving,
// each through the document file with its signals.
#include "IDocFileHandler.h"

#include "CPMUnknown.h"
#include "CommandProcessing.h"
#include "CreateObject.h"
#include "DocumentRegistration.h"
#include "ErrorUtils.h"
#include "HostDocumentFiles.h"
#include "HostDocuments.h"
#include "HostRegistration.h"
#include "IDataBase.h"
#include "IDocFileHandlerUtils.h"
#include "IDocument.h"
#include "IDocumentList.h"
#include "IDocumentUtils.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "PersistentDataBase.h"

#include <string>

#include <unistd.h>

namespace host {
namespace {
// The open document the reference names (its database's root), or null.
IDocument* FindDocument(const UIDRef& reference) {
    InterfacePtr<IDocumentList> list(GetExecutionContextSession(), UseDefaultIID());
    IDocument* document = list ? list->FindDoc(reference.GetDataBase()) : nullptr;
    // The document is tested first, so the database is dereferenced only after a document was
    // found for it. A UID of another object in the same database, such as a page, gives null.
    return document && reference.GetUID() == reference.GetDataBase()->GetRootUID() ? document : nullptr;
}

class DocFileHandlerImpl : public CPMUnknown<IDocFileHandler> {
public:
    using CPMUnknown::CPMUnknown;

    // Refuses while a command is at work on the database. The cast is reached only for an open
    // document, and it relies on the database of such a document being a PersistentDataBase.
    bool16 CanClose(const UIDRef& document) const override {
        return FindDocument(document) &&
                       !IsCommandAtWork(static_cast<const PersistentDataBase*>(document.GetDataBase()))
                   ? kTrue
                   : kFalse;
    }
    ErrorCode Close(const UIDRef& document) override {
        // Checked again here for callers that did not ask CanClose first; once it passes,
        // FindDocument has a document to hand on. A refusal is only returned, whereas Save and
        // SaveAs also set the global error code.
        if (!CanClose(document))
            return kFailure;
        return DocumentFile::Close(FindDocument(document));
    }
    ErrorCode Open(const IDFile& file, bool16 window, UIDRef* document) override {
        *document = UIDRef();
        std::string problem;
        IDocument* opened = DocumentFile::Open(file, window != kFalse, &problem);
        IDataBase* database = opened ? GetDataBase(opened) : nullptr;
        // The reference was emptied on entry, so a failed open leaves the caller an empty one and
        // not a stale one. The problem text stays here: the caller learns only kFailure.
        if (!database)
            return kFailure;
        *document = UIDRef(database, database->GetRootUID());
        return kSuccess;
    }
    bool16 CanSave(const UIDRef& reference) const override {
        IDocument* document = FindDocument(reference);
        IDFile file;
        // A document that has no file yet, or one with an empty path, cannot be saved in place;
        // SaveAs takes it, since it asks only for the new path.
        if (!document || !document->GetFile(&file) || file.GetPath().empty() ||
            IsCommandAtWork(static_cast<const PersistentDataBase*>(reference.GetDataBase())))
            return kFalse;
        // A file that exists must be writable; a new one needs a writable folder, which the write checks.
        const std::string path = file.GetPath();
        // access returns 0 on success. A missing file fails F_OK and gives kTrue at once; an
        // existing read-only file passes F_OK, fails W_OK and gives kFalse.
        return ::access(path.c_str(), F_OK) != 0 || ::access(path.c_str(), W_OK) == 0 ? kTrue : kFalse;
    }
    ErrorCode SaveAs(const UIDRef& reference, const IDFile& file, int32 uiFlags) override;
    ErrorCode NewDocument(int32 pages, int32 pagesPerSpread, bool16 window, UIDRef* document) override;
    // Nothing is returned, so a failure reaches the caller only through the global error code.
    // When CanSave refuses, the code is kFailure and no write is tried.
    void Save(const UIDRef& reference, int32) override {
        std::string problem;
        const ErrorCode error =
            CanSave(reference) ? DocumentFile::Save(FindDocument(reference), &problem) : kFailure;
        if (error != kSuccess)
            ErrorUtils::PMSetGlobalErrorCode(error);
    }
};

// The error is both returned and set globally, so callers that watch either one see it. An unknown
// document or an empty path gives kFailure before DocumentFile is called.
ErrorCode DocFileHandlerImpl::SaveAs(const UIDRef& reference, const IDFile& file, int32) {
    IDocument* document = FindDocument(reference);
    std::string problem;
    const ErrorCode error =
        document && !file.GetPath().empty() ? DocumentFile::SaveAs(document, file, &problem) : kFailure;
    if (error != kSuccess)
        ErrorUtils::PMSetGlobalErrorCode(error);
    return error;
}

ErrorCode DocFileHandlerImpl::NewDocument(int32 pages, int32 pagesPerSpread, bool16 window,
                                          UIDRef* document) {
    *document = UIDRef();
    // Counts below 1 are refused before anything is made, and the caller's reference is already
    // empty by then.
    if (pages < 1 || pagesPerSpread < 1)
        return kFailure;
    NewDocumentSettings settings;
    settings.pages = pages;
    settings.pagesPerSpread = pagesPerSpread;
    settings.window = window != kFalse;
    IDocument* made = DocumentFile::New(settings);
    IDataBase* database = made ? GetDataBase(made) : nullptr;
    if (!database)
        return kFailure;
    *document = UIDRef(database, database->GetRootUID());
    return kSuccess;
}

class DocFileHandlerUtilsImpl : public CPMUnknown<IDocFileHandlerUtils> {
public:
    using CPMUnknown::CPMUnknown;
    // Answers null unless the reference names an open document by its root. The handler made is
    // not tied to that document: each later call on it names its document again.
    IDocFileHandler* QueryDocFileHandler(const UIDRef& document) const override {
        return FindDocument(document) ? CreateObject2<IDocFileHandler>(kDocFileHandlerBoss) : nullptr;
    }
};

class DocumentUtilsImpl : public CPMUnknown<IDocumentUtils> {
public:
    using CPMUnknown::CPMUnknown;
    // Needs no document, so this is the way to a handler for NewDocument or Open when none is open
    // yet.
    IDocFileHandler* QueryDocFileHandler() const override {
        return CreateObject2<IDocFileHandler>(kDocFileHandlerBoss);
    }
};
} // namespace

void RegisterDocFileHandlerImplementations() {
    RegisterHostImplementation<DocFileHandlerImpl>(kDocFileHandlerImpl);
    RegisterHostImplementation<DocumentUtilsImpl>(kDocumentUtilsImpl);
    RegisterHostImplementation<DocFileHandlerUtilsImpl>(kDocFileHandlerUtilsImpl);
}
} // namespace host

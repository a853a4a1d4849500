// The open documents: each one's database, the document list on the session, and making and closing
// documents.
#include "HostDocuments.h"

#include "CPMUnknown.h"
#include "CommandProcessing.h"
#include "DocumentFileFormat.h"
#include "DocumentRegistration.h"
#include "DocumentsInternal.h"
#include "HostRegistration.h"
#include "HostStyles.h"
#include "IDocument.h"
#include "IDocumentList.h"
#include "ISection.h"
#include "ISession.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "PersistentDataBase.h"

#include <algorithm>
#include <memory>

namespace host {
namespace {
struct OpenDocument {
    std::unique_ptr<PersistentDataBase> database;
    IDocument* document; // the database's root, which the database keeps
};

struct State {
    std::vector<OpenDocument> documents;
    int32 untitled = 0;
    bool leaveToTheSystem = false;
};

State& Documents() {
    static State state;
    return state;
}

std::vector<OpenDocument>::iterator FindOpen(const IDocument* document) {
    std::vector<OpenDocument>& documents = Documents().documents;
    for (auto open = documents.begin(); open != documents.end(); ++open)
        if (open->document == document)
            return open;
    return documents.end();
}

class DocumentListImpl : public CPMUnknown<IDocumentList> {
public:
    using CPMUnknown::CPMUnknown;

    int32 GetDocCount() const override { return static_cast<int32>(Documents().documents.size()); }
    IDocument* GetNthDoc(int32 index) const override {
        const std::vector<OpenDocument>& documents = Documents().documents;
        return index >= 0 && index < GetDocCount() ? documents[static_cast<size_t>(index)].document : nullptr;
    }
    IDocument* FindDoc(const IDataBase* database) const override {
        for (const OpenDocument& open : Documents().documents)
            if (open.database.get() == database)
                return open.document;
        return nullptr;
    }
};

PMString DocumentName(const NewDocumentSettings& settings) {
    ++Documents().untitled;
    if (!settings.name.empty())
        return settings.name;
    PMString name("Untitled-", PMString::kNoTranslate);
    name.AppendNumber(Documents().untitled);
    return name;
}

// The layout a new document starts with: its layers, its master and its spreads. False when a part
// could not be made.
// Every document has its section list from the start, empty or not. Made only when something asked for
// the sections (a dump, a page name, a check before a save), it would be in one saved file of a
// document and not in the next.
void MakeSectionList(IDocument* document) {
    InterfacePtr<ISectionList> sections(document, UseDefaultIID());
}

bool BuildLayout(IDocument* document, const NewDocumentSettings& settings) {
    if (!AddDefaultLayers(document))
        return false;
    UID master;
    if (!settings.masterName.empty()) {
        master = AddMasterSpread(document, settings.masterName, settings.pagesPerSpread);
        if (!master.IsValid())
            return false;
    }
    // 64-bit, so that the last step cannot overflow for a count near the largest int32.
    for (int64 made = 0; made < settings.pages; made += settings.pagesPerSpread) {
        const auto pages =
            static_cast<int32>(std::min<int64>(settings.pagesPerSpread, settings.pages - made));
        if (!AddSpread(document, pages, master).IsValid())
            return false;
    }
    return AddDefaultStylesSwatchesAndFonts(document);
}
} // namespace

void GetDocumentDataBases(std::vector<PersistentDataBase*>* databases) {
    databases->clear();
    for (const OpenDocument& open : Documents().documents)
        databases->push_back(open.database.get());
}

bool IsOpenDocument(const IDocument* document) {
    return document && FindOpen(document) != Documents().documents.end();
}

void NotifyDocumentList(ClassID change, IDocument* document) {
    ISession* session = GetExecutionContextSession();
    InterfacePtr<ISubject> subject(session, UseDefaultIID());
    if (subject)
        subject->Change(change, IID_IDOCUMENTLIST, document);
}

IDocument* NewDocument(const NewDocumentSettings& settings) {
    // Each spread's own bound is AddSpread's to keep.
    if (!GetExecutionContextSession() || settings.pages < 1 || settings.pagesPerSpread < 1)
        return nullptr;
    std::unique_ptr<PersistentDataBase> database(new PersistentDataBase);
    const UID root = database->NewUID(kDocBoss);
    const UID workspace = database->NewUID(kDocWorkspaceBoss);
    if (!root.IsValid() || !workspace.IsValid())
        return nullptr;
    database->SetRootUID(root);
    InterfacePtr<IDocument> document(static_cast<IDocument*>(database->Instantiate(root, IID_IDOCUMENT)));
    if (!document)
        return nullptr;
    document->SetDocWorkSpace(workspace);
    document->SetName(DocumentName(settings));
    if (!BuildLayout(document.get(), settings))
        return nullptr;
    MakeSectionList(document.get());
    // A new document has nothing to save yet.
    database->SetModified(kFalse);

    // Room first: a list that cannot grow must not take the database down while the document is held.
    Documents().documents.reserve(Documents().documents.size() + 1);
    PersistentDataBase* opened = database.get();
    Documents().documents.push_back(OpenDocument{std::move(database), document.get()});
    DataBaseOpened(opened);
    NotifyDocumentList(kDocumentAddedMessage, document.get());
    if (settings.window)
        OpenDocumentWindow(document.get());
    return document.get();
}

ErrorCode CloseDocument(IDocument* document) {
    auto open = FindOpen(document);
    if (open == Documents().documents.end())
        return kFailure;
    DataBaseClosing(open->database.get());
    CloseDocumentWindows(document);
    ForgetDocumentDrawing(document);
    std::unique_ptr<PersistentDataBase> database = std::move(open->database);
    Documents().documents.erase(open);
    // Observers still reach the document while they hear of its closing.
    NotifyDocumentList(kDocumentRemovedMessage, document);
    ForgetCarriedStreams(database.get());
    if (Documents().leaveToTheSystem)
        PersistentDataBase::LeaveToTheSystem(std::move(database));
    else
        database.reset();
    return kSuccess;
}

IDocument* AddOpenedDocument(std::unique_ptr<PersistentDataBase> database) {
    InterfacePtr<IDocument> document(
        static_cast<IDocument*>(database->Instantiate(database->GetRootUID(), IID_IDOCUMENT)));
    if (!document)
        return nullptr;
    MakeSectionList(document.get());
    Documents().documents.reserve(Documents().documents.size() + 1);
    PersistentDataBase* opened = database.get();
    Documents().documents.push_back(OpenDocument{std::move(database), document.get()});
    DataBaseOpened(opened);
    NotifyDocumentList(kDocumentAddedMessage, document.get());
    return document.get();
}

IDocument* ReplaceOpenDocument(IDocument* document, std::unique_ptr<PersistentDataBase> replacement) {
    auto open = FindOpen(document);
    InterfacePtr<IDocument> reverted(
        static_cast<IDocument*>(replacement->Instantiate(replacement->GetRootUID(), IID_IDOCUMENT)));
    if (open == Documents().documents.end() || !reverted)
        return nullptr;
    MakeSectionList(reverted.get());
    DataBaseClosing(open->database.get());
    std::unique_ptr<PersistentDataBase> old = std::move(open->database);
    open->database = std::move(replacement);
    open->document = reverted.get();
    DataBaseOpened(open->database.get());
    ReplaceDocumentWindows(document, reverted.get());
    ForgetDocumentDrawing(document);
    ForgetCarriedStreams(old.get());
    old.reset();
    return reverted.get();
}

void LeaveClosedDocumentsToTheSystem(bool leave) {
    Documents().leaveToTheSystem = leave;
}

void CloseAllDocuments() {
    while (!Documents().documents.empty())
        CloseDocument(Documents().documents.back().document);
    Documents().untitled = 0;
}

void RegisterDocumentListImplementation() {
    RegisterHostImplementation<DocumentListImpl>(kDocumentListImpl);
}
} // namespace host

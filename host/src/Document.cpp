// The document boss: the document itself, its spread and master spread lists, its page list, and the
// mark the prepare-document command leaves.
#include "IDocument.h"

#include "CPMUnknown.h"
#include "DocumentRegistration.h"
#include "HostRegistration.h"
#include "IDataBase.h"
#include "IMasterSpreadList.h"
#include "IPageBuildPreparation.h"
#include "IPageList.h"
#include "ISession.h"
#include "ISpread.h"
#include "ISpreadList.h"
#include "IWorkspace.h"
#include "InterfacePtr.h"
#include "LayoutStreams.h"

namespace host {
namespace {
// The name and the workspace are streamed with the document; the file location is held beside them
// in memory only.
class DocumentImpl : public CPMUnknown<IDocument> {
public:
    using CPMUnknown::CPMUnknown;

    PMString GetName() const override { return fName; }
    void SetName(const PMString& name) override {
        // An unchanged name returns before PreDirty, so it does not count as a change of the
        // document.
        if (name == fName)
            return;
        PreDirty();
        fName = name;
        // The assignment brings the given string's translation setting with it; a document name is
        // the user's text and must not be looked up as a string key.
        fName.SetTranslatable(kFalse);
    }
    UIDRef GetDocWorkSpace() const override { return UIDRef(GetDataBase(this), fWorkspace); }
    void SetDocWorkSpace(UID workspace) override {
        if (workspace == fWorkspace)
            return;
        PreDirty();
        fWorkspace = workspace;
    }
    bool16 GetFile(IDFile* file) const override {
        // An empty path means the document has no file. `file` may be null when the caller just
        // wants to know whether there is one.
        if (fFile.empty())
            return kFalse;
        if (file)
            *file = fFile;
        return kTrue;
    }
    // Where the document lies is no part of its contents: not streamed, not undone.
    void SetFile(const IDFile& file) override { fFile = file; }

    void ReadWrite(IPMStream* stream, ImplementationID) {
        PMString name = fName;
        UID workspace = fWorkspace;
        stream->XferString(name);
        XferUID(stream, workspace);
        // The members change together after a good read; a broken stream leaves the document as it
        // was.
        if (stream->IsReading() && stream->IsGood()) {
            fName = name;
            fWorkspace = workspace;
        }
    }

private:
    PMString fName = PMString("", PMString::kNoTranslate);
    UID fWorkspace;
    IDFile fFile;
};

// The order of the UIDs is the order of the spreads, and PageListImpl numbers the pages by it.
class SpreadListImpl : public CPMUnknown<ISpreadList> {
public:
    using CPMUnknown::CPMUnknown;

    int32 GetSpreadCount() const override { return fSpreads.Count(); }
    UID GetNthSpreadUID(int32 index) const override { return fSpreads.At(index); }
    int32 GetSpreadIndex(UID spread) const override { return fSpreads.IndexOf(spread); }
    void InsertSpread(UID spread, int32 position) override {
        PreDirty();
        fSpreads.Insert(spread, position);
    }
    void RemoveSpread(UID spread) override {
        // An unknown spread returns before PreDirty, so removing nothing does not mark the
        // document as changed.
        if (fSpreads.IndexOf(spread) < 0)
            return;
        PreDirty();
        fSpreads.Remove(spread);
    }

    void ReadWrite(IPMStream* stream, ImplementationID) { fSpreads.Xfer(stream); }

private:
    UIDSequence fSpreads;
};

class MasterSpreadListImpl : public CPMUnknown<IMasterSpreadList> {
public:
    using CPMUnknown::CPMUnknown;

    int32 GetMasterSpreadCount() const override { return fMasters.Count(); }
    UID GetNthMasterSpreadUID(int32 index) const override { return fMasters.At(index); }
    int32 GetMasterSpreadIndex(UID masterSpread) const override { return fMasters.IndexOf(masterSpread); }
    void InsertMasterSpread(UID masterSpread, int32 position) override {
        PreDirty();
        fMasters.Insert(masterSpread, position);
    }
    void RemoveMasterSpread(UID masterSpread) override {
        // As with spreads, removing a master that is not listed changes nothing.
        if (fMasters.IndexOf(masterSpread) < 0)
            return;
        PreDirty();
        fMasters.Remove(masterSpread);
    }

    void ReadWrite(IPMStream* stream, ImplementationID) { fMasters.Xfer(stream); }

private:
    UIDSequence fMasters;
};

// Kept by nobody: the pages are those of the spreads, so the list can never disagree with them.
class PageListImpl : public CPMUnknown<IPageList> {
public:
    using CPMUnknown::CPMUnknown;

    // Each question builds the page list anew, at the cost of a walk over the spreads; a loop that
    // asks for the count and each page repeats that walk every time.
    int32 GetPageCount() const override { return static_cast<int32>(Pages().size()); }
    UID GetNthPageUID(int32 index) const override {
        const std::vector<UID> pages = Pages();
        return index >= 0 && index < static_cast<int32>(pages.size()) ? pages[static_cast<size_t>(index)]
                                                                      : kInvalidUID;
    }
    int32 GetPageIndex(UID page) const override {
        const std::vector<UID> pages = Pages();
        for (size_t i = 0; i < pages.size(); ++i)
            if (pages[i] == page)
                return static_cast<int32>(i);
        return -1;
    }
    void GetPageString(UID page, PMString* name) const override {
        if (!name)
            return;
        *name = PMString("", PMString::kNoTranslate);
        // The page's name is its place in the whole document, counted from 1. With spreads of 1, 2
        // and 2 pages, the first page of the third spread has index 3 and is named "4". A page
        // that no spread holds gets the empty string.
        const int32 index = GetPageIndex(page);
        if (index >= 0)
            name->AppendNumber(index + 1);
    }

private:
    std::vector<UID> Pages() const {
        std::vector<UID> pages;
        // The spread list is asked from the same boss, so this implementation works just on a boss
        // that has an ISpreadList too.
        InterfacePtr<ISpreadList> spreads(this, UseDefaultIID());
        IDataBase* database = GetDataBase(this);
        if (!spreads || !database)
            return pages;
        for (int32 s = 0; s < spreads->GetSpreadCount(); ++s) {
            InterfacePtr<ISpread> spread(
                static_cast<ISpread*>(database->Instantiate(spreads->GetNthSpreadUID(s), IID_ISPREAD)));
            // A spread that cannot be instantiated is passed over, and later pages move up in the
            // numbering.
            if (!spread)
                continue;
            for (int32 p = 0; p < spread->GetNumPages(); ++p)
                pages.push_back(spread->GetNthPageUID(p));
        }
        return pages;
    }
};

class PageBuildPreparationImpl : public CPMUnknown<IPageBuildPreparation> {
public:
    using CPMUnknown::CPMUnknown;

    int32 GetTimesPrepared() const override { return fTimes; }
    int32 GetLastOption() const override { return fOption; }
    bool16 GetLastFlag() const override { return fFlag; }
    // Counts each preparation but remembers the option and flag of the last one only. The mark is
    // part of the streamed state, so it is kept with the document.
    void MarkPrepared(int32 option, bool16 flag) override {
        PreDirty();
        ++fTimes;
        fOption = option;
        // Any nonzero flag is stored as kTrue.
        fFlag = flag ? kTrue : kFalse;
    }

    void ReadWrite(IPMStream* stream, ImplementationID) {
        int32 times = fTimes;
        int32 option = fOption;
        bool16 flag = fFlag;
        stream->XferInt32(times);
        stream->XferInt32(option);
        stream->XferBool(flag);
        // The count, option and flag belong to the same preparation, so they are replaced together
        // or not at all.
        if (stream->IsReading() && stream->IsGood()) {
            fTimes = times;
            fOption = option;
            fFlag = flag;
        }
    }

private:
    int32 fTimes = 0;
    int32 fOption = 0;
    bool16 fFlag = kFalse;
};
} // namespace

void RegisterDocumentImplementations() {
    RegisterPersistentHostImplementation<DocumentImpl>(kDocumentImpl);
    RegisterPersistentHostImplementation<SpreadListImpl>(kSpreadListImpl);
    RegisterPersistentHostImplementation<MasterSpreadListImpl>(kMasterSpreadListImpl);
    // The page list is registered without persistence, because it has no state of its own to
    // stream.
    RegisterHostImplementation<PageListImpl>(kPageListImpl);
    RegisterPersistentHostImplementation<PageBuildPreparationImpl>(kPageBuildPreparationImpl);
}
} // namespace host

// Without a document this asks the session's workspace, with one the document's own, so the same
// interface can give application defaults or document settings. The caller gets a reference to
// release, or null when the workspace or the interface is not there.
IPMUnknown* QueryPreferences(PMIID iid, const IDocument* document) {
    if (!document) {
        ISession* session = GetExecutionContextSession();
        InterfacePtr<IWorkspace> workspace(session ? session->QueryWorkspace() : nullptr);
        return workspace ? workspace->QueryInterface(iid) : nullptr;
    }
    const UIDRef workspace = document->GetDocWorkSpace();
    return workspace.GetDataBase() ? workspace.GetDataBase()->Instantiate(workspace.GetUID(), iid) : nullptr;
}

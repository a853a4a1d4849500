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
#include "ISection.h"
#include "ISession.h"
#include "ISpread.h"
#include "ISpreadList.h"
#include "IWorkspace.h"
#include "InterfacePtr.h"
#include "LayoutStreams.h"
#include "PersistentDataBase.h"
#include "PersistentFields.h"
#include "UIDTable.h"

#include <unordered_set>

namespace host {
namespace {
class DocumentImpl : public CPMUnknown<IDocument> {
public:
    using CPMUnknown::CPMUnknown;

    PMString GetName() const override { return fName; }
    void SetName(const PMString& name) override { ChangeName(*this, fName, name); }
    UIDRef GetDocWorkSpace() const override { return UIDRef(GetDataBase(this), fWorkspace); }
    void SetDocWorkSpace(UID workspace) override { ChangeField(*this, fWorkspace, workspace); }
    bool16 GetFile(IDFile* file) const override {
        if (fFile.empty())
            return kFalse;
        if (file)
            *file = fFile;
        return kTrue;
    }
    // Where the document lies is no part of its contents: not streamed, not undone.
    void SetFile(const IDFile& file) override { fFile = file; }

    void ReadWrite(IPMStream* stream, ImplementationID) {
        XferKept(
            stream,
            [stream](PMString& name, UID& workspace) {
                stream->XferString(name);
                XferUID(stream, workspace);
            },
            fName, fWorkspace);
    }

    PMString Rename(const PMString& name) {
        PMString before = fName;
        fName = name;
        fName.SetTranslatable(kFalse);
        return before;
    }

private:
    PMString fName = PMString("", PMString::kNoTranslate);
    UID fWorkspace;
    IDFile fFile;
};

// Stamps that no two states of a spread list share (see SpreadListImpl::Stamp).
uint64 NewSpreadListStamp() {
    static uint64 next = 0;
    return ++next;
}

class SpreadListImpl : public CPMUnknown<ISpreadList> {
public:
    using CPMUnknown::CPMUnknown;

    int32 GetSpreadCount() const override { return fSpreads.Count(); }
    UID GetNthSpreadUID(int32 index) const override { return fSpreads.At(index); }
    int32 GetSpreadIndex(UID spread) const override { return fSpreads.IndexOf(spread); }
    // As InsertUndoable and RemoveUndoable do, with every change but an append (undo and redo included)
    // taking a new stamp.
    void InsertSpread(UID spread, int32 position) override {
        const int32 at = fSpreads.PositionFor(position);
        PreDirtyDelta<SpreadListImpl>([at](SpreadListImpl& self) { self.RemoveAt(at); },
                                      [spread, at](SpreadListImpl& self) { self.Insert(spread, at); },
                                      sizeof(UID));
        Insert(spread, at);
    }
    void RemoveSpread(UID spread) override {
        const int32 at = fSpreads.IndexOf(spread);
        if (at < 0)
            return;
        PreDirtyDelta<SpreadListImpl>([spread, at](SpreadListImpl& self) { self.Insert(spread, at); },
                                      [at](SpreadListImpl& self) { self.RemoveAt(at); }, sizeof(UID));
        RemoveAt(at);
    }

    void ReadWrite(IPMStream* stream, ImplementationID) {
        fSpreads.Xfer(stream);
        if (stream->IsReading())
            fStamp = NewSpreadListStamp();
    }
    // Changes whenever the list changes other than by appending: whoever saw the list with the same stamp
    // knows it still begins as it did then.
    uint64 Stamp() const { return fStamp; }

private:
    void Insert(UID spread, int32 at) {
        if (at != fSpreads.Count())
            fStamp = NewSpreadListStamp();
        fSpreads.Insert(spread, at);
    }
    void RemoveAt(int32 at) {
        fStamp = NewSpreadListStamp();
        fSpreads.RemoveAt(at);
    }

    UIDSequence fSpreads;
    uint64 fStamp = NewSpreadListStamp();
};

class MasterSpreadListImpl : public CPMUnknown<IMasterSpreadList> {
public:
    using CPMUnknown::CPMUnknown;

    int32 GetMasterSpreadCount() const override { return fMasters.Count(); }
    UID GetNthMasterSpreadUID(int32 index) const override { return fMasters.At(index); }
    int32 GetMasterSpreadIndex(UID masterSpread) const override { return fMasters.IndexOf(masterSpread); }
    void InsertMasterSpread(UID masterSpread, int32 position) override {
        InsertUndoable(this, &MasterSpreadListImpl::fMasters, masterSpread, position);
    }
    void RemoveMasterSpread(UID masterSpread) override {
        RemoveUndoable(this, &MasterSpreadListImpl::fMasters, masterSpread);
    }

    void ReadWrite(IPMStream* stream, ImplementationID) { fMasters.Xfer(stream); }

private:
    UIDSequence fMasters;
};

// The pages are those of the spreads, in spread order, so the list can never disagree with them. The
// order is kept, with each page's index, and made again only when the change log shows a change of the
// spread list or of a spread's pages: index, UID and name of a page cost the same in a document of
// ten thousand pages as in one of ten.
class PageListImpl : public CPMUnknown<IPageList> {
public:
    using CPMUnknown::CPMUnknown;

    int32 GetPageCount() const override { return static_cast<int32>(Order().pages.size()); }
    UID GetNthPageUID(int32 index) const override {
        const PageOrder& order = Order();
        return index >= 0 && index < static_cast<int32>(order.pages.size())
                   ? order.pages[static_cast<size_t>(index)]
                   : kInvalidUID;
    }
    int32 GetPageIndex(UID page) const override {
        const PageOrder& order = Order();
        const int32* found = order.index.Find(page.Get());
        return found ? *found : -1;
    }
    void GetPageString(UID page, PMString* name) const override {
        if (!name)
            return;
        *name = PMString("", PMString::kNoTranslate);
        const int32 index = GetPageIndex(page);
        if (index < 0)
            return;
        // A page of a section is named as its section numbers it; any other by its place.
        InterfacePtr<ISectionList> sections(this, UseDefaultIID());
        const UID uid = sections ? sections->GetSectionOfPage(page) : kInvalidUID;
        InterfacePtr<ISection> section(
            uid.IsValid() ? static_cast<ISection*>(GetDataBase(this)->Instantiate(uid, IID_ISECTION))
                          : nullptr);
        if (section)
            *name = FormatSectionPageName(sections->GetPageNumber(page), section->GetNumberStyle(),
                                          section->GetPrefix(), section->GetIncludePrefix());
        else
            name->AppendNumber(index + 1);
    }

private:
    struct PageOrder {
        std::vector<UID> pages;
        // By UID, as every walk of a merge asks for the page of each item, and each look at the change
        // log since asks whether the changed object is a spread, of tens of thousands.
        UIDTable<int32> index;
        // Every listed spread, instantiable or not: a spread brought back by an undo changes the order.
        UIDSet spreads;
        std::vector<UID> spreadOrder;
        // The spread list's stamp when the order was last made or taken on (0: not the host's list).
        uint64 spreadStamp = 0;
        uint64 mark = 0;
        bool made = false;
    };
    // What the changes since the mark did to the order: nothing, maybe spreads added to the list (the
    // list changed, no listed spread did), or anything.
    enum class Change { kNone, kListOnly, kAny };

    const PageOrder& Order() const {
        auto* database = static_cast<PersistentDataBase*>(GetDataBase(this));
        if (!database) {
            fOrder = PageOrder();
            return fOrder;
        }
        const Change change = fOrder.made ? ChangeSince(*database) : Change::kAny;
        // Page building adds spread after spread at the end: those are taken on without making the
        // whole order again.
        if (change == Change::kAny || (change == Change::kListOnly && !AppendNewSpreads(database)))
            Make(database);
        fOrder.mark = database->MarkChanges();
        return fOrder;
    }

    Change ChangeSince(const PersistentDataBase& database) const {
        // One reference captured: the visitor then fits in the function object without an allocation,
        // which every page lookup of a merge would pay.
        struct Visit {
            const PageListImpl* list;
            UID root;
            Change found;
        } visit{this, database.GetRootUID(), Change::kNone};
        const bool reached = database.VisitChangesSince(fOrder.mark, [&visit](const LoggedChange& change) {
            if (visit.found == Change::kAny)
                return;
            const bool listed = visit.list->fOrder.spreads.Has(change.uid.Get());
            if (change.kind != LoggedChange::kChanged || !change.implementation.IsValid()) {
                if (listed || (change.kind == LoggedChange::kChanged && change.uid == visit.root))
                    visit.found = Change::kAny;
            } else if (change.implementation == kSpreadImpl && listed) {
                visit.found = Change::kAny;
            } else if (change.implementation == kSpreadListImpl) {
                visit.found = Change::kListOnly;
            }
        });
        return reached ? visit.found : Change::kAny;
    }

    // When the list still begins with the spreads of the order, each in its place, and goes on with
    // spreads new to it, adds their pages; false (nothing changed) otherwise.
    bool AppendNewSpreads(IDataBase* database) const {
        InterfacePtr<ISpreadList> spreads(this, UseDefaultIID());
        const int32 known = static_cast<int32>(fOrder.spreadOrder.size());
        if (!spreads || spreads->GetSpreadCount() < known)
            return false;
        // The host's own list tells whether it was only appended to since; any other is compared.
        const auto* own = dynamic_cast<const SpreadListImpl*>(spreads.get());
        if (!own || own->Stamp() != fOrder.spreadStamp)
            for (int32 s = 0; s < known; ++s)
                if (spreads->GetNthSpreadUID(s) != fOrder.spreadOrder[static_cast<size_t>(s)])
                    return false;
        std::unordered_set<uint32> added;
        for (int32 s = known; s < spreads->GetSpreadCount(); ++s)
            if (fOrder.spreads.Has(spreads->GetNthSpreadUID(s).Get()) ||
                !added.insert(spreads->GetNthSpreadUID(s).Get()).second)
                return false;
        for (int32 s = known; s < spreads->GetSpreadCount(); ++s)
            AddSpread(database, spreads->GetNthSpreadUID(s));
        fOrder.spreadStamp = own ? own->Stamp() : 0;
        return true;
    }

    void Make(IDataBase* database) const {
        fOrder = PageOrder();
        fOrder.made = true;
        InterfacePtr<ISpreadList> spreads(this, UseDefaultIID());
        for (int32 s = 0; spreads && s < spreads->GetSpreadCount(); ++s)
            AddSpread(database, spreads->GetNthSpreadUID(s));
        const auto* own = dynamic_cast<const SpreadListImpl*>(spreads.get());
        fOrder.spreadStamp = own ? own->Stamp() : 0;
    }

    void AddSpread(IDataBase* database, UID uid) const {
        const auto* persistent = static_cast<const PersistentDataBase*>(database);
        fOrder.index.Cover(persistent->GetNextUID(), persistent->CountObjects());
        fOrder.spreads.Cover(persistent->GetNextUID(), persistent->CountObjects());
        fOrder.spreads.Insert(uid.Get());
        fOrder.spreadOrder.push_back(uid);
        InterfacePtr<ISpread> spread(static_cast<ISpread*>(database->Instantiate(uid, IID_ISPREAD)));
        for (int32 p = 0; spread && p < spread->GetNumPages(); ++p) {
            const UID page = spread->GetNthPageUID(p);
            fOrder.index.Emplace(page.Get(), static_cast<int32>(fOrder.pages.size()));
            fOrder.pages.push_back(page);
        }
    }

    mutable PageOrder fOrder;
};

class PageBuildPreparationImpl : public CPMUnknown<IPageBuildPreparation> {
public:
    using CPMUnknown::CPMUnknown;

    int32 GetTimesPrepared() const override { return fTimes; }
    int32 GetLastOption() const override { return fOption; }
    bool16 GetLastFlag() const override { return fFlag; }
    void MarkPrepared(int32 option, bool16 flag) override {
        PreDirty();
        ++fTimes;
        fOption = option;
        fFlag = flag ? kTrue : kFalse;
    }

    void ReadWrite(IPMStream* stream, ImplementationID) {
        XferKept(
            stream,
            [stream](int32& times, int32& option, bool16& flag) {
                stream->XferInt32(times);
                stream->XferInt32(option);
                stream->XferBool(flag);
            },
            fTimes, fOption, fFlag);
    }

private:
    int32 fTimes = 0;
    int32 fOption = 0;
    bool16 fFlag = kFalse;
};
} // namespace

PMString NameDocumentAfterFile(IDocument* document, const PMString& name) {
    auto* impl = dynamic_cast<DocumentImpl*>(document);
    return impl ? impl->Rename(name) : document->GetName();
}

void RegisterDocumentImplementations() {
    RegisterPersistentHostImplementation<DocumentImpl>(kDocumentImpl);
    RegisterPersistentHostImplementation<SpreadListImpl>(kSpreadListImpl);
    RegisterPersistentHostImplementation<MasterSpreadListImpl>(kMasterSpreadListImpl);
    RegisterHostImplementation<PageListImpl>(kPageListImpl);
    RegisterPersistentHostImplementation<PageBuildPreparationImpl>(kPageBuildPreparationImpl);
}
} // namespace host

IPMUnknown* QueryPreferences(PMIID iid, const IDocument* document) {
    if (!document) {
        ISession* session = GetExecutionContextSession();
        InterfacePtr<IWorkspace> workspace(session ? session->QueryWorkspace() : nullptr);
        return workspace ? workspace->QueryInterface(iid) : nullptr;
    }
    const UIDRef workspace = document->GetDocWorkSpace();
    return workspace.GetDataBase() ? workspace.GetDataBase()->Instantiate(workspace.GetUID(), iid) : nullptr;
}

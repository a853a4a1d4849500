// The session's selection: one abstract selection boss, owned by the session, that keeps what is
// selected and makes the concrete selection boss (text, table cells or layout) that plug-ins' concrete
// suites sit on. The selection is checked against its document whenever it is asked, so it follows
// edits made by anyone, undo included, without hooks in the text engine.
#include "BossTable.h"
#include "CPMUnknown.h"
#include "CommandProcessing.h"
#include "CreateObject.h"
#include "HostRegistration.h"
#include "HostSelection.h"
#include "IActiveContext.h"
#include "ICommandProcessor.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IDocumentList.h"
#include "IIntegratorTarget.h"
#include "ILayoutTarget.h"
#include "IObserver.h"
#include "ISelectionExtension.h"
#include "ISelectionManager.h"
#include "ISelectionUtils.h"
#include "ISession.h"
#include "ISubject.h"
#include "ITableModel.h"
#include "ITableTarget.h"
#include "ITextModel.h"
#include "ITextSelectionSuite.h"
#include "ITextTarget.h"
#include "InterfacePtr.h"
#include "PersistentDataBase.h"
#include "TextStory.h"
#include "UtilsBoss.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace host {
namespace {
// The session's own hold on its abstract selection.
class IActiveSelection : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IACTIVESELECTION;
    virtual ISelectionManager* GetManager() const = 0;
    // The manager once made; null before.
    virtual ISelectionManager* FindManager() const = 0;
};

bool IsPageItemClass(ClassID cls) {
    for (int depth = 0; depth < 16 && cls.IsValid(); ++depth) {
        if (cls == kPageItemBoss)
            return true;
        const BossDefinition* definition = BossTable::Get().Find(cls);
        if (!definition)
            return false;
        cls = definition->parent;
    }
    return false;
}

IDocument* FindOpenDocument(const IDataBase* database) {
    InterfacePtr<IDocumentList> documents(GetExecutionContextSession(), UseDefaultIID());
    return database && documents ? documents->FindDoc(database) : nullptr;
}

bool IsOpenDocument(const IDataBase* database) {
    return FindOpenDocument(database) != nullptr;
}

// Where an edit of a story's text lies: [at, oldEnd) of the old text became [at, newEnd) of the new.
struct Edit {
    TextIndex at = 0;
    TextIndex oldEnd = 0;
    TextIndex newEnd = 0;
};

Edit FindEdit(const std::u16string& before, const std::u16string& after) {
    const size_t shorter = std::min(before.size(), after.size());
    size_t prefix = 0;
    while (prefix < shorter && before[prefix] == after[prefix])
        ++prefix;
    size_t suffix = 0;
    while (suffix < shorter - prefix &&
           before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    Edit edit;
    edit.at = static_cast<TextIndex>(prefix);
    edit.oldEnd = static_cast<TextIndex>(before.size() - suffix);
    edit.newEnd = static_cast<TextIndex>(after.size() - suffix);
    return edit;
}

// A range's start leans forward (text inserted right at it goes before the range), its end leans back
// (text inserted right at it stays outside); a caret moves with text inserted at it. What lay in
// replaced text moves to where the replacement begins.
TextIndex MoveStart(TextIndex at, const Edit& edit) {
    if (at < edit.at)
        return at;
    if (at >= edit.oldEnd)
        return at + (edit.newEnd - edit.oldEnd);
    return edit.at;
}
TextIndex MoveEnd(TextIndex at, const Edit& edit) {
    if (at <= edit.at)
        return at;
    if (at >= edit.oldEnd)
        return at + (edit.newEnd - edit.oldEnd);
    return edit.at;
}

class SelectionManagerImpl : public CPMUnknown<ISelectionManager> {
public:
    using CPMUnknown::CPMUnknown;
    ~SelectionManagerImpl() override { StopObserving(); }

    // Suites that modules add to the abstract selection answer only while the current selection has a
    // concrete suite of theirs; the boss's own interfaces always answer.
    IPMUnknown* QueryInterface(PMIID iid) const override {
        if (BossTable::Get().FindBinder(kAbstractSelectionBoss, iid).empty())
            return GetBoss()->QueryInterface(iid);
        Refresh();
        if (!fConcrete)
            return nullptr;
        InterfacePtr<IPMUnknown> concrete(fConcrete->QueryInterface(iid));
        return concrete ? GetBoss()->QueryInterface(iid) : nullptr;
    }

    void DeselectAll() override {
        Clear();
        BroadcastUnlessCommandsRun();
    }

    bool16 SelectText(const UIDRef& storyRef, const RangeData& range) override {
        IDataBase* database = storyRef.GetDataBase();
        if (!IsOpenDocument(database) || !database->IsValidUID(storyRef.GetUID()))
            return kFalse;
        InterfacePtr<ITextModel> story(
            static_cast<ITextModel*>(database->Instantiate(storyRef.GetUID(), IID_ITEXTMODEL)));
        const TextStory* text = GetTextStory(story.get());
        if (!text || story->TotalLength() < 1)
            return kFalse;
        RangeData::Lean lean = RangeData::kLeanNone;
        TextIndex start = range.Start(&lean);
        TextIndex end = range.End();
        // Inside the thread of its start, short of the thread's closing character.
        TextIndex threadStart = 0;
        int32 span = 0;
        if (story->FindStoryThread(std::clamp(start, 0, story->TotalLength() - 1), &threadStart, &span) < 0)
            return kFalse;
        const TextIndex last = threadStart + span - 1;
        start = std::clamp(start, threadStart, last);
        end = std::clamp(end, start, last);
        Become(kTextSelected, kTextSelectionBoss, IID_ITEXTTARGET, database);
        if (!fConcrete)
            return kFalse;
        fUID = storyRef.GetUID();
        fStart = start;
        fEnd = end;
        fText = text->Text();
        Changed();
        return kTrue;
    }

    bool16 SelectCells(const UIDRef& tableRef, const GridArea& area) override {
        IDataBase* database = tableRef.GetDataBase();
        if (!IsOpenDocument(database) || !database->IsValidUID(tableRef.GetUID()))
            return kFalse;
        InterfacePtr<ITableModel> table(
            static_cast<ITableModel*>(database->Instantiate(tableRef.GetUID(), IID_ITABLEMODEL)));
        if (!table)
            return kFalse;
        const GridArea clipped = Clip(area, *table);
        if (clipped.IsEmpty())
            return kFalse;
        Become(kCellsSelected, kTableSelectionBoss, IID_ITABLETARGET, database);
        if (!fConcrete)
            return kFalse;
        fUID = tableRef.GetUID();
        fArea = clipped;
        Changed();
        return kTrue;
    }

    bool16 SelectPageItems(const UIDList& items) override {
        IDataBase* database = items.GetDataBase();
        if (items.IsEmpty() || !IsOpenDocument(database))
            return kFalse;
        UIDList distinct(database);
        for (int32 i = 0; i < items.Length(); ++i) {
            const UID uid = items[i];
            if (!database->IsValidUID(uid) || !IsPageItemClass(database->GetClass(uid)))
                return kFalse;
            if (distinct.Location(uid) < 0)
                distinct.Append(uid);
        }
        Become(kItemsSelected, kLayoutSelectionBoss, IID_ILAYOUTTARGET, database);
        if (!fConcrete)
            return kFalse;
        fItems = distinct;
        Changed();
        return kTrue;
    }

    SelectionKind GetSelectionKind() const override {
        Refresh();
        return fKind;
    }
    IDataBase* GetDataBase() const override {
        Refresh();
        return fDataBase;
    }
    IPMUnknown* QueryConcreteSelection(PMIID iid) const override {
        Refresh();
        return fConcrete ? fConcrete->QueryInterface(iid) : nullptr;
    }

    // What the concrete targets answer: the current state when `concrete` is still the current
    // selection's boss, else nothing.
    bool IsCurrent(const IPMUnknown* concrete) const {
        Refresh();
        return fConcrete && fConcrete.get() == concrete;
    }
    UIDRef GetSelectedRef() const { return UIDRef(fDataBase, fUID); }
    RangeData GetRange() const { return RangeData(fStart, fEnd); }
    GridArea GetArea() const { return fArea; }
    const UIDList& GetItems() const { return fItems; }
    ClassID GetConcreteClass() const {
        Refresh();
        return fConcrete ? ::GetClass(fConcrete.get()) : kInvalidClass;
    }

    // The document list tells of a document that closes while it still reaches it.
    void DocumentClosed(const IPMUnknown* document) {
        if (fDataBase && ::GetDataBase(document) == fDataBase)
            Clear();
    }
    // A reverted document is a new document in the old one's window: the front changes while the old
    // database still exists, which the check of the open document then sees.
    void FrontChanged() const { Refresh(); }

    // Tells the concrete suites' extensions what commands changed of the data they observe, and the
    // observers whether the selection changed and what the suites posted: once per command.
    void Broadcast() const {
        if (fBroadcasting)
            return;
        Refresh();
        if (!fChanged && !fConcrete)
            return;
        fBroadcasting = true;
        SuiteNotifications notifications;
        const std::vector<InterfacePtr<IPMUnknown>> extensions = Extensions();
        if (!extensions.empty() && fDataBase)
            TellModelChanges(extensions, &notifications);
        else if (fDataBase)
            fMark = static_cast<PersistentDataBase*>(fDataBase)->MarkChanges();
        const bool changed = fChanged;
        fChanged = false;
        if (changed)
            for (const InterfacePtr<IPMUnknown>& extension : extensions)
                AsExtension(extension)->SelectionChanged(&notifications);
        if (changed || !notifications.IsEmpty()) {
            InterfacePtr<ISubject> subject(static_cast<ISubject*>(GetBoss()->QueryInterface(IID_ISUBJECT)));
            SelectionMessage message(changed, notifications);
            if (subject)
                subject->Change(kSelectionChangedMessage, IID_ISELECTIONMANAGER, &message);
        }
        fBroadcasting = false;
    }

private:
    static GridArea Clip(const GridArea& area, const ITableModel& table) {
        GridArea clipped = area;
        clipped.topRow = std::max(clipped.topRow, 0);
        clipped.leftCol = std::max(clipped.leftCol, 0);
        clipped.bottomRow = std::min(clipped.bottomRow, table.GetTotalRows());
        clipped.rightCol = std::min(clipped.rightCol, table.GetTotalCols());
        return clipped;
    }

    static ISelectionExtension* AsExtension(const InterfacePtr<IPMUnknown>& face) {
        return dynamic_cast<ISelectionExtension*>(face.get());
    }
    // The selection extensions modules put on the concrete boss, in the order they were added.
    std::vector<InterfacePtr<IPMUnknown>> Extensions() const {
        std::vector<InterfacePtr<IPMUnknown>> extensions;
        if (!fConcrete)
            return extensions;
        for (const PMIID iid : BossTable::Get().AddedInterfaces(::GetClass(fConcrete.get()))) {
            InterfacePtr<IPMUnknown> face(fConcrete->QueryInterface(iid));
            if (face && AsExtension(face))
                extensions.push_back(std::move(face));
        }
        return extensions;
    }
    // The changes logged in the selection's document since the last time, as model changes of the
    // interfaces the extensions observe. A log that no longer reaches back counts as a change of the
    // selected items.
    void TellModelChanges(const std::vector<InterfacePtr<IPMUnknown>>& extensions,
                          SuiteNotifications* notifications) const {
        auto* database = static_cast<PersistentDataBase*>(fDataBase);
        std::map<uint32, std::vector<ISelectionExtension*>> observers;
        for (const InterfacePtr<IPMUnknown>& face : extensions)
            for (const PMIID iid : AsExtension(face)->GetObservedInterfaces())
                observers[iid.Get()].push_back(AsExtension(face));
        std::map<uint32, UIDList> changed;
        const auto note = [&](PMIID iid, UID uid) {
            auto list = changed.emplace(iid.Get(), UIDList(fDataBase)).first;
            if (list->second.Location(uid) < 0)
                list->second.Append(uid);
        };
        const bool reached =
            observers.empty() || database->VisitChangesSince(fMark, [&](const LoggedChange& change) {
                if (change.kind != LoggedChange::kChanged || !change.uid.IsValid() ||
                    !change.implementation.IsValid() || !database->IsValidUID(change.uid))
                    return;
                const PMIID iid =
                    BossTable::Get().FindInterfaceOf(database->GetClass(change.uid), change.implementation);
                if (iid.IsValid() && observers.count(iid.Get()))
                    note(iid, change.uid);
            });
        fMark = database->MarkChanges();
        if (!reached)
            for (const auto& observed : observers)
                for (int32 i = 0; i < fItems.Length(); ++i)
                    note(PMIID(observed.first), fItems[i]);
        for (const auto& items : changed)
            for (ISelectionExtension* extension : observers[items.first])
                extension->SelectionAttributeChanged(
                    notifications,
                    SelectionModelChange{kModelChangeMessage, PMIID(items.first), items.second});
    }

    void Changed() {
        fChanged = true;
        BroadcastUnlessCommandsRun();
    }
    // A change made outside commands is told at once; one made inside them when they end.
    void BroadcastUnlessCommandsRun() const {
        InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), UseDefaultIID());
        if (processor && processor->GetSequenceDepth() == 0)
            Broadcast();
    }

    // Keeps the concrete boss when the kind stays: a concrete suite that selects anew keeps its boss.
    void Become(SelectionKind kind, ClassID cls, PMIID iid, IDataBase* database) {
        if (kind != fKind || !fConcrete) {
            Clear();
            // Kept as the boss itself, which the concrete implementations compare with their own.
            InterfacePtr<IPMUnknown> made(CreateObject(cls, iid));
            fConcrete.reset(made ? made->QueryInterface(IID_IBOSSINFO) : nullptr);
            if (!fConcrete)
                return;
            for (const InterfacePtr<IPMUnknown>& extension : Extensions())
                AsExtension(extension)->Startup();
        }
        if (database != fDataBase && database)
            fMark = static_cast<PersistentDataBase*>(database)->MarkChanges();
        fKind = kind;
        fDataBase = database;
        fDocument = FindOpenDocument(database);
        fItems = UIDList(database);
        StartObserving();
    }

    void Clear() const {
        if (fKind != kNothingSelected)
            fChanged = true;
        if (fConcrete)
            for (const InterfacePtr<IPMUnknown>& extension : Extensions())
                AsExtension(extension)->Shutdown();
        fKind = kNothingSelected;
        fDataBase = nullptr;
        fDocument = nullptr;
        fUID = kInvalidUID;
        fStart = fEnd = 0;
        fText.clear();
        fArea = GridArea();
        fItems = UIDList();
        // The boss may call back into the selection while it goes: let go of it last.
        InterfacePtr<IPMUnknown> concrete(std::move(fConcrete));
        StopObserving();
    }

    void Refresh() const {
        if (fKind == kNothingSelected)
            return;
        // The document object as well as its database: a database freed by a revert and another made
        // at its address later must not pass for the selected one.
        if (!fDataBase || FindOpenDocument(fDataBase) != fDocument) {
            Clear();
            return;
        }
        switch (fKind) {
        case kTextSelected:
            FollowText();
            break;
        case kCellsSelected:
            FollowTable();
            break;
        case kItemsSelected:
            FollowItems();
            break;
        default:
            break;
        }
    }

    void FollowText() const {
        InterfacePtr<ITextModel> story(
            fDataBase->IsValidUID(fUID)
                ? static_cast<ITextModel*>(fDataBase->Instantiate(fUID, IID_ITEXTMODEL))
                : nullptr);
        const TextStory* text = GetTextStory(story.get());
        if (!text) {
            Clear();
            return;
        }
        if (text->Text() == fText)
            return;
        if (story->TotalLength() < 1) {
            Clear();
            return;
        }
        const Edit edit = FindEdit(fText, text->Text());
        if (fStart == fEnd) {
            fStart = fEnd = MoveStart(fStart, edit);
        } else {
            fStart = MoveStart(fStart, edit);
            fEnd = std::max(fStart, MoveEnd(fEnd, edit));
        }
        fText = text->Text();
        // Still short of its thread's closing character, which an edit may have moved under it.
        TextIndex threadStart = 0;
        int32 span = 0;
        if (story->FindStoryThread(std::clamp(fStart, 0, story->TotalLength() - 1), &threadStart, &span) <
            0) {
            Clear();
            return;
        }
        fStart = std::clamp(fStart, threadStart, threadStart + span - 1);
        fEnd = std::clamp(fEnd, fStart, threadStart + span - 1);
    }

    void FollowTable() const {
        InterfacePtr<ITableModel> table(
            fDataBase->IsValidUID(fUID)
                ? static_cast<ITableModel*>(fDataBase->Instantiate(fUID, IID_ITABLEMODEL))
                : nullptr);
        if (!table) {
            Clear();
            return;
        }
        fArea = Clip(fArea, *table);
        if (fArea.IsEmpty())
            Clear();
    }

    void FollowItems() const {
        for (int32 i = fItems.Length() - 1; i >= 0; --i)
            if (!fDataBase->IsValidUID(fItems[i]))
                fItems.Remove(i);
        if (fItems.IsEmpty())
            Clear();
    }

    void StartObserving() {
        if (fObserving)
            return;
        InterfacePtr<ISubject> subject(GetExecutionContextSession(), UseDefaultIID());
        InterfacePtr<IObserver> observer(this, UseDefaultIID());
        if (subject && observer) {
            subject->AttachObserver(observer.get(), IID_IDOCUMENTLIST, IID_IOBSERVER);
            fObserving = true;
        }
    }
    void StopObserving() const {
        if (!fObserving)
            return;
        fObserving = false;
        // While the session itself goes, its subject may be gone already; nothing sends changes then.
        ISession* session = GetExecutionContextSession();
        if (!session)
            return;
        InterfacePtr<ISubject> subject(session, UseDefaultIID());
        InterfacePtr<IObserver> observer(static_cast<IObserver*>(GetBoss()->QueryInterface(IID_IOBSERVER)));
        if (subject && observer)
            subject->DetachObserver(observer.get(), IID_IDOCUMENTLIST, IID_IOBSERVER);
    }

    mutable SelectionKind fKind = kNothingSelected;
    mutable IDataBase* fDataBase = nullptr;
    mutable const IDocument* fDocument = nullptr;
    mutable UID fUID;
    mutable TextIndex fStart = 0;
    mutable TextIndex fEnd = 0;
    mutable std::u16string fText; // the story's text when the range was last placed
    mutable GridArea fArea;
    mutable UIDList fItems;
    mutable InterfacePtr<IPMUnknown> fConcrete;
    mutable bool fObserving = false;
    // Since the last broadcast: the selection changed; where the document's change log stood.
    mutable bool fChanged = false;
    mutable uint64 fMark = 0;
    mutable bool fBroadcasting = false;
};

SelectionManagerImpl* ManagerOf(const IPMUnknown* face) {
    return face ? static_cast<SelectionManagerImpl*>(
                      InterfacePtr<ISelectionManager>(face, IID_ISELECTIONMANAGER).get())
                : nullptr;
}

SelectionManagerImpl* ActiveManager() {
    InterfacePtr<IActiveSelection> active(GetExecutionContextSession(), UseDefaultIID());
    return active ? static_cast<SelectionManagerImpl*>(active->GetManager()) : nullptr;
}

class SelectionObserverImpl : public CObserver {
public:
    using CObserver::CObserver;
    void Update(ClassID theChange, ISubject*, PMIID protocol, void* changedBy) override {
        if (protocol != IID_IDOCUMENTLIST)
            return;
        SelectionManagerImpl* manager = ManagerOf(this);
        if (!manager)
            return;
        if (theChange == kDocumentRemovedMessage)
            manager->DocumentClosed(static_cast<const IPMUnknown*>(static_cast<IDocument*>(changedBy)));
        else if (theChange == kFrontDocumentChangedMessage)
            manager->FrontChanged();
    }
};

class IntegratorTargetImpl : public CPMUnknown<IIntegratorTarget> {
public:
    using CPMUnknown::CPMUnknown;
    TargetSuiteCollection GetTarget(PMIID suite) const override {
        TargetSuiteCollection suites;
        SelectionManagerImpl* manager = ManagerOf(this);
        if (!manager)
            return suites;
        // Text, table cells, layout: this host has one concrete selection at a time, so the order
        // shows only in which boss answers.
        InterfacePtr<IPMUnknown> concrete(manager->QueryConcreteSelection(suite));
        if (concrete)
            suites.push_back(std::move(concrete));
        return suites;
    }
};

// The concrete targets answer only while their boss is the current selection's.
template <class Interface> class ConcreteImpl : public CPMUnknown<Interface> {
public:
    using CPMUnknown<Interface>::CPMUnknown;

protected:
    SelectionManagerImpl* Current() const {
        SelectionManagerImpl* manager = ActiveManager();
        return manager && manager->IsCurrent(this->GetBoss()) ? manager : nullptr;
    }
};

class TextTargetImpl : public ConcreteImpl<ITextTarget> {
public:
    using ConcreteImpl::ConcreteImpl;
    ITextFocus* QueryTextFocus() const override {
        return Current() ? static_cast<ITextFocus*>(GetBoss()->QueryInterface(IID_ITEXTFOCUS)) : nullptr;
    }
    UIDRef GetTextModel() const override {
        SelectionManagerImpl* manager = Current();
        return manager ? manager->GetSelectedRef() : UIDRef();
    }
    RangeData GetRange() const override {
        SelectionManagerImpl* manager = Current();
        return manager ? manager->GetRange() : RangeData();
    }
};

class TextFocusImpl : public ConcreteImpl<ITextFocus> {
public:
    using ConcreteImpl::ConcreteImpl;
    TextIndex GetStart(RangeData::Lean* lean) const override { return GetCurrentRange().Start(lean); }
    TextIndex GetEnd() const override { return GetCurrentRange().End(); }
    int32 GetLength() const override { return GetCurrentRange().Length(); }
    RangeData GetCurrentRange() const override {
        SelectionManagerImpl* manager = Current();
        return manager ? manager->GetRange() : RangeData();
    }
    ITextModel* QueryModel() const override {
        SelectionManagerImpl* manager = Current();
        if (!manager)
            return nullptr;
        const UIDRef story = manager->GetSelectedRef();
        return static_cast<ITextModel*>(story.GetDataBase()->Instantiate(story.GetUID(), IID_ITEXTMODEL));
    }
};

class TextSelectionSuiteImpl : public CPMUnknown<ITextSelectionSuite> {
public:
    using CPMUnknown::CPMUnknown;
    bool16 SetTextSelection(const UIDRef& story, const RangeData& range, int32, const RangeData*) override {
        SelectionManagerImpl* manager = ActiveManager();
        return manager ? manager->SelectText(story, range) : kFalse;
    }
};

class TableTargetImpl : public ConcreteImpl<ITableTarget> {
public:
    using ConcreteImpl::ConcreteImpl;
    UIDRef GetModel() const override {
        SelectionManagerImpl* manager = Current();
        return manager ? manager->GetSelectedRef() : UIDRef();
    }
    GridArea GetRange() const override {
        SelectionManagerImpl* manager = Current();
        return manager ? manager->GetArea() : GridArea();
    }
};

class LayoutTargetImpl : public ConcreteImpl<ILayoutTarget> {
public:
    using ConcreteImpl::ConcreteImpl;
    UIDList GetUIDList(int32, int32) const override {
        SelectionManagerImpl* manager = Current();
        return manager ? manager->GetItems() : UIDList();
    }
};

class ActiveSelectionImpl : public CPMUnknown<IActiveSelection> {
public:
    using CPMUnknown::CPMUnknown;
    ISelectionManager* GetManager() const override {
        if (!fManager)
            fManager.reset(CreateObject2<ISelectionManager>(kAbstractSelectionBoss));
        return fManager.get();
    }
    ISelectionManager* FindManager() const override { return fManager.get(); }

private:
    mutable InterfacePtr<ISelectionManager> fManager;
};

// A selection nobody asked for yet has nothing to tell.
void BroadcastActiveSelection() {
    InterfacePtr<IActiveSelection> active(GetExecutionContextSession(), UseDefaultIID());
    if (auto* manager = static_cast<SelectionManagerImpl*>(active ? active->FindManager() : nullptr))
        manager->Broadcast();
}

class SelectionUtilsImpl : public CPMUnknown<ISelectionUtils> {
public:
    using CPMUnknown::CPMUnknown;
    ISelectionManager* GetActiveSelection() const override { return ActiveManager(); }
};
} // namespace

SelectionFacts GetSelectionFacts() {
    SelectionFacts facts;
    SelectionManagerImpl* manager = ActiveManager();
    if (!manager)
        return facts;
    facts.kind = manager->GetSelectionKind();
    if (facts.kind == ISelectionManager::kNothingSelected)
        return facts;
    facts.database = manager->GetDataBase();
    facts.selected = manager->GetSelectedRef().GetUID();
    facts.range = manager->GetRange();
    facts.area = manager->GetArea();
    facts.items = manager->GetItems();
    const std::vector<PMIID> added = BossTable::Get().AddedInterfaces(manager->GetConcreteClass());
    facts.suites.assign(added.rbegin(), added.rend());
    return facts;
}

void RegisterSelectionImplementations() {
    RegisterHostImplementation<SelectionManagerImpl>(kSelectionManagerImpl);
    RegisterHostImplementation<IntegratorTargetImpl>(kIntegratorTargetImpl);
    RegisterHostImplementation<SelectionObserverImpl>(kSelectionObserverImpl);
    RegisterHostImplementation<TextTargetImpl>(kTextTargetImpl);
    RegisterHostImplementation<TextFocusImpl>(kTextFocusImpl);
    RegisterHostImplementation<TextSelectionSuiteImpl>(kTextSelectionSuiteImpl);
    RegisterHostImplementation<TableTargetImpl>(kTableTargetImpl);
    RegisterHostImplementation<LayoutTargetImpl>(kLayoutTargetImpl);
    RegisterHostImplementation<ActiveSelectionImpl>(kActiveSelectionImpl);
    RegisterHostImplementation<SelectionUtilsImpl>(kSelectionUtilsImpl);
    SetCommandsEndedHook(&BroadcastActiveSelection);
}
} // namespace host

ISelectionManager* IActiveContext::GetContextSelection() const {
    InterfacePtr<ISelectionUtils> utils(UtilsBoss::QueryUtils<ISelectionUtils>());
    return utils ? utils->GetActiveSelection() : nullptr;
}

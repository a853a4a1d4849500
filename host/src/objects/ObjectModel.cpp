#include "ObjectModel.h"

#include "BossTable.h"
#include "CreateObject.h"
#include "HostIDs.h"
#include "IActionComponent.h"
#include "IActionManager.h"
#include "IActiveContext.h"
#include "IAttributeBossList.h"
#include "IBoolData.h"
#include "IBooleanControlData.h"
#include "ICommand.h"
#include "ICommandInterceptor.h"
#include "ICommandProcessor.h"
#include "ICommandSequence.h"
#include "IControlView.h"
#include "IDataBase.h"
#include "IDialog.h"
#include "IDialogController.h"
#include "IDialogMgr.h"
#include "IDocFileHandler.h"
#include "IDocument.h"
#include "IDocumentLayer.h"
#include "IDocumentList.h"
#include "IDocumentSignalData.h"
#include "IDocumentTagData.h"
#include "IDocumentTagDataArchive.h"
#include "IDocumentUIUtils.h"
#include "IDocumentUtils.h"
#include "IDragDropTargetFlavorHelper.h"
#include "IDropDownListController.h"
#include "IDynamicMenu.h"
#include "IGeometry.h"
#include "IGraphicAttrRealNumber.h"
#include "IHierarchy.h"
#include "IIdleTask.h"
#include "IImplementationRegistry.h"
#include "IIntData.h"
#include "IK2ServiceProvider.h"
#include "IK2ServiceRegistry.h"
#include "ILanguageSetting.h"
#include "ILayerList.h"
#include "ILayerUtils.h"
#include "ILayoutUIUtils.h"
#include "ILayoutUtils.h"
#include "IListBoxController.h"
#include "ILocaleSetting.h"
#include "IMasterSpread.h"
#include "IMasterSpreadList.h"
#include "IMemoryService.h"
#include "IMenuManager.h"
#include "IObserver.h"
#include "IPDFPlacePrefs.h"
#include "IPMStream.h"
#include "IPage.h"
#include "IPageBuildPreparation.h"
#include "IPageItemTagData.h"
#include "IPageList.h"
#include "IPaletteUtils.h"
#include "IPanelControlData.h"
#include "IPanelMgr.h"
#include "IPrepareDocumentCmdData.h"
#include "IProgressBarControlData.h"
#include "IResponder.h"
#include "ISelectableDialogSwitcher.h"
#include "ISession.h"
#include "ISignalMgr.h"
#include "ISpread.h"
#include "ISpreadLayer.h"
#include "ISpreadList.h"
#include "IStartupShutdownService.h"
#include "IStringListControlData.h"
#include "ISubject.h"
#include "ITextAdornment.h"
#include "ITextControlData.h"
#include "ITextEditSelection.h"
#include "ITextValue.h"
#include "ITriStateControlData.h"
#include "IUIDData.h"
#include "IWidgetParent.h"
#include "IWorkspace.h"
#include "ImplementationStore.h"
#include "LiveObjects.h"
#include "ObjectArena.h"

#include <link.h>

#include <boost/container/small_vector.hpp>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace host {
namespace {
int32 gLiveBosses = 0;
int32 gLiveImplementations = 0;
std::function<void(const std::string&)> gReportSink;

// What an implementation must be to stand behind an SDK interface: whoever queries the interface
// casts the answer to the interface's class unchecked, so an implementation of another kind that a
// resource file binds there must never be handed out.
struct InterfaceKind {
    const char* name;
    bool (*holds)(const IPMUnknown* object);
};

// True when `type` lies in the host kit's own image, which stays loaded while the host runs; a
// plug-in's classes go with its module, and another class may later take the place of one of them.
bool IsHostKitType(const std::type_info* type) {
    struct Segment {
        uintptr_t begin;
        uintptr_t end;
    };
    static const std::vector<Segment> segments = [] {
        std::vector<Segment> found;
        dl_iterate_phdr(
            [](dl_phdr_info* info, size_t, void* data) -> int {
                const auto here = reinterpret_cast<uintptr_t>(&IsHostKitType);
                std::vector<Segment> loaded;
                bool mine = false;
                for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
                    const ElfW(Phdr)& header = info->dlpi_phdr[i];
                    if (header.p_type != PT_LOAD)
                        continue;
                    const uintptr_t begin = info->dlpi_addr + header.p_vaddr;
                    loaded.push_back(Segment{begin, begin + header.p_memsz});
                    mine = mine || (here >= begin && here < begin + header.p_memsz);
                }
                if (!mine)
                    return 0;
                *static_cast<std::vector<Segment>*>(data) = std::move(loaded);
                return 1;
            },
            &found);
        return found;
    }();
    const auto address = reinterpret_cast<uintptr_t>(type);
    return std::any_of(segments.begin(), segments.end(), [address](const Segment& segment) {
        return address >= segment.begin && address < segment.end;
    });
}

template <class Interface> bool IsOfKind(const IPMUnknown* object) {
    // Whether the cast succeeds depends on the object's class and on which of its parts `object` is;
    // at the object's start there is only one: the last class of the host kit found to hold the
    // interface there needs no second search (a command sequence object is made for every sequence,
    // and a merge nests thousands).
    static std::atomic<const std::type_info*> verified{nullptr};
    const std::type_info* type = &typeid(*object);
    const bool atStart = dynamic_cast<const void*>(object) == static_cast<const void*>(object);
    if (atStart && verified.load(std::memory_order_relaxed) == type)
        return true;
    if (dynamic_cast<const Interface*>(object) == nullptr)
        return false;
    if (atStart && IsHostKitType(type))
        verified.store(type, std::memory_order_relaxed);
    return true;
}

template <class Interface>
std::pair<uint32, InterfaceKind> Kind(const char* name, PMIID iid = Interface::kDefaultIID) {
    return {iid.Get(), InterfaceKind{name, &IsOfKind<Interface>}};
}

// The SDK's interfaces by the IDs the host knows them under: each default ID, and the second IDs the
// host's own code reads as the same class.
const InterfaceKind* FindInterfaceKind(PMIID iid) {
    static const std::unordered_map<uint32, InterfaceKind> kinds = {
        Kind<IActionComponent>("IActionComponent"),
        Kind<IActionManager>("IActionManager"),
        Kind<IActiveContext>("IActiveContext"),
        Kind<IAttributeBossList>("IAttributeBossList"),
        Kind<IBoolData>("IBoolData"),
        Kind<IBooleanControlData>("IBooleanControlData"),
        Kind<ICommand>("ICommand"),
        Kind<ICommandInterceptor>("ICommandInterceptor"),
        Kind<ICommandProcessor>("ICommandProcessor"),
        Kind<ICommandSequence>("ICommandSequence"),
        Kind<IControlView>("IControlView"),
        Kind<IDialog>("IDialog"),
        Kind<IDialogController>("IDialogController"),
        Kind<IDialogMgr>("IDialogMgr"),
        Kind<IDocFileHandler>("IDocFileHandler"),
        Kind<IDocument>("IDocument"),
        Kind<IDocumentLayer>("IDocumentLayer"),
        Kind<IDocumentList>("IDocumentList"),
        Kind<IDocumentSignalData>("IDocumentSignalData"),
        Kind<IDocumentTagData>("IDocumentTagData"),
        Kind<IDocumentTagDataArchive>("IDocumentTagDataArchive"),
        Kind<IDocumentUIUtils>("IDocumentUIUtils"),
        Kind<IDocumentUtils>("IDocumentUtils"),
        Kind<IDragDropTargetFlavorHelper>("IDragDropTargetFlavorHelper"),
        Kind<IDropDownListController>("IDropDownListController"),
        Kind<IDynamicMenu>("IDynamicMenu"),
        Kind<IGeometry>("IGeometry"),
        Kind<IGraphicAttrRealNumber>("IGraphicAttrRealNumber"),
        Kind<IHierarchy>("IHierarchy"),
        Kind<IImplementationRegistry>("IImplementationRegistry"),
        Kind<IIntData>("IIntData"),
        Kind<IK2ServiceProvider>("IK2ServiceProvider"),
        Kind<IK2ServiceRegistry>("IK2ServiceRegistry"),
        Kind<ILanguageSetting>("ILanguageSetting"),
        Kind<ILayerList>("ILayerList"),
        Kind<ILayerUtils>("ILayerUtils"),
        Kind<ILayoutUIUtils>("ILayoutUIUtils"),
        Kind<ILayoutUtils>("ILayoutUtils"),
        Kind<IListBoxController>("IListBoxController"),
        Kind<ILocaleSetting>("ILocaleSetting"),
        Kind<IMasterSpread>("IMasterSpread"),
        Kind<IMasterSpreadList>("IMasterSpreadList"),
        Kind<IMemoryService>("IMemoryService"),
        Kind<IMenuManager>("IMenuManager"),
        Kind<IObserver>("IObserver"),
        Kind<IPDFPlacePrefs>("IPDFPlacePrefs"),
        Kind<IPMStream>("IPMStream"),
        Kind<IPage>("IPage"),
        Kind<IPageBuildPreparation>("IPageBuildPreparation"),
        Kind<IPageItemTagData>("IPageItemTagData"),
        Kind<IPageList>("IPageList"),
        Kind<IPaletteUtils>("IPaletteUtils"),
        Kind<IPanelControlData>("IPanelControlData"),
        Kind<IPanelMgr>("IPanelMgr"),
        Kind<IPrepareDocumentCmdData>("IPrepareDocumentCmdData"),
        Kind<IProgressBarControlData>("IProgressBarControlData"),
        Kind<IResponder>("IResponder"),
        Kind<ISelectableDialogSwitcher>("ISelectableDialogSwitcher"),
        Kind<ISession>("ISession"),
        Kind<ISignalMgr>("ISignalMgr"),
        Kind<ISpread>("ISpread"),
        Kind<ISpreadLayer>("ISpreadLayer"),
        Kind<ISpreadList>("ISpreadList"),
        Kind<IStartupShutdownService>("IStartupShutdownService"),
        Kind<IStringListControlData>("IStringListControlData"),
        Kind<ISubject>("ISubject"),
        Kind<ITextAdornment>("ITextAdornment"),
        Kind<ITextControlData>("ITextControlData"),
        Kind<ITextEditSelection>("ITextEditSelection"),
        Kind<ITextValue>("ITextValue"),
        Kind<ITriStateControlData>("ITriStateControlData"),
        Kind<IUIDData>("IUIDData"),
        Kind<IWidgetParent>("IWidgetParent"),
        Kind<IWorkspace>("IWorkspace"),
        Kind<IIdleTaskMgr>("IIdleTaskMgr"),
        Kind<IPageItemTagData>("IPageItemTagData", IID_ICATALOGPAGEITEMTAGDATA),
        Kind<IDocumentTagDataArchive>("IDocumentTagDataArchive", IID_ICATALOGDOCUMENTTAGDATAARCHIVE),
    };
    const auto found = kinds.find(iid.Get());
    return found == kinds.end() ? nullptr : &found->second;
}

// A boss: its class, one reference count for all its interfaces, and the implementations created so
// far. Implementations are made on first query, so add-ins that arrive after the boss still show.
class Boss final : public IPMUnknown {
public:
    explicit Boss(ClassID cls) : fClass(cls) { ++gLiveBosses; }

    // In the room for objects, beside the implementations it makes next.
    static void* operator new(size_t size) { return AllocateObject(size); }
    static void operator delete(void* block, size_t size) { FreeObject(block, size); }

    ~Boss() override {
        fDying = true;
        // Destroy in the reverse order of creation: later implementations may hold on to earlier ones.
        for (auto slot = fSlots.rbegin(); slot != fSlots.rend(); ++slot) {
            slot->Procs().destroy(slot->object);
            --gLiveImplementations;
        }
        --gLiveBosses;
    }

    IPMUnknown* QueryInterface(PMIID iid) const override {
        if (iid == IID_IBOSSINFO) {
            AddRef();
            return const_cast<Boss*>(this);
        }
        for (const Slot& slot : fSlots)
            if (slot.iid == iid) {
                AddRef();
                return slot.object;
            }
        if (fDying)
            return nullptr;
        const ImplementationID impl = BossTable::Get().FindImplementation(fClass, iid);
        if (!impl.IsValid())
            return nullptr;
        uint32 procs = 0;
        const ImplementationStore::Registration* registration = ImplementationStore::Get().Find(impl, &procs);
        if (!registration) {
            Report("boss " + FormatID(fClass) + ": implementation " + FormatID(impl) + " of interface " +
                   FormatID(iid) + " is not registered");
            return nullptr;
        }
        // The constructor may query its own boss; hold the boss so that such a query cannot delete it.
        // The hold is let go on every way out but the one that hands the interface over.
        struct Hold {
            const Boss* boss;
            ~Hold() {
                if (boss)
                    boss->Release();
            }
        };
        AddRef();
        Hold hold{this};
        // An interface the boss has but cannot make for want of memory is no absent interface: a caller
        // would go on without it and do less than asked, reporting success. The std::bad_alloc goes on
        // to the operation around the query (a command, a document operation, an idle task, the
        // application's edge), which stops with the out-of-memory error and takes back what it made.
        IPMUnknown* object = nullptr;
        try {
            object = registration->create(const_cast<Boss*>(this));
        } catch (const std::bad_alloc&) {
            throw;
        } catch (...) {
            object = nullptr;
        }
        if (!object) {
            Report("boss " + FormatID(fClass) + ": implementation " + FormatID(impl) +
                   " could not be created");
            return nullptr;
        }
        const InterfaceKind* kind = FindInterfaceKind(iid);
        if (kind && !kind->holds(object)) {
            registration->destroy(object);
            // Asked again, the class answers that it has no such interface rather than repeat this.
            BossTable::Get().RefuseInterface(fClass, iid);
            const BossDefinition* definition = BossTable::Get().Find(fClass);
            const std::string binder = BossTable::Get().FindBinder(fClass, iid);
            Report((binder.empty() ? std::string("host kit") : binder) + ": boss " + FormatID(fClass) +
                   (definition && !definition->name.empty() ? " " + definition->name : std::string()) +
                   ": interface " + FormatID(iid) + " (" + kind->name + ") refused: implementation " +
                   FormatID(impl) + " is of another kind");
            return nullptr;
        }
        // A module's persistent data that a read makes on an object of a database holds nothing the
        // document had: it is saved only once it is changed (PreDirty) or streamed in. The host's own
        // implementations, whoever binds them, are saved as ever.
        const bool onDemand = registration->readWrite && registration->plugin != kHostKitPluginID &&
                              fDataBase && fUID.IsValid();
        try {
            fSlots.push_back(Slot{iid, procs | (onDemand ? Slot::kOnDemand : 0u), object});
        } catch (const std::bad_alloc&) {
            // A slot that cannot be kept takes its object with it.
            registration->destroy(object);
            throw;
        }
        fLastOnDemand = onDemand;
        hold.boss = nullptr;
        ++gLiveImplementations;
        return object; // the reference taken above is the caller's
    }

    void AddRef() const override { ++fRefCount; }

    void Release() const override {
        if (--fRefCount == 0 && !fDying)
            delete this;
        else if (fRefCount == 1 && fLastOnDemand && fDataBase && !fDying)
            DropUnkeptReads();
    }
    // Held by its database alone, nobody reads the module data that reads made here and that nothing
    // kept since: it goes, newest first (an implementation may hold on to one made before it), and a
    // read makes it again.
    void DropUnkeptReads() const {
        while (!fSlots.empty() && fSlots.back().OnDemand()) {
            const Slot gone = fSlots.back();
            fSlots.pop_back();
            gone.Procs().destroy(gone.object);
            --gLiveImplementations;
        }
        NoteLastSlot();
    }

    ClassID GetClassID() const { return fClass; }

    const IPMUnknown* FindMade(PMIID iid) const {
        for (const Slot& slot : fSlots)
            if (slot.iid == iid)
                return slot.object;
        return nullptr;
    }
    void Prefetch(bool implementations) const {
        const char* first = reinterpret_cast<const char*>(this);
        __builtin_prefetch(first);
        __builtin_prefetch(first + 64);
        __builtin_prefetch(first + sizeof(Boss) - 1);
        if (implementations)
            for (const Slot& slot : fSlots)
                __builtin_prefetch(slot.object);
    }

    bool FindCreated(const IPMUnknown* object, ImplementationID id, CreatedImplementation* found,
                     bool persistentOnly = false) const {
        for (const Slot& slot : fSlots) {
            if (object && slot.object != object)
                continue;
            const ImplementationProcs& procs = slot.Procs();
            if ((object || procs.id == id) && (!persistentOnly || procs.readWrite)) {
                *found = slot.Created();
                return true;
            }
        }
        return false;
    }
    bool DestroyCreated(PMIID iid) {
        for (auto slot = fSlots.begin(); slot != fSlots.end(); ++slot)
            if (slot->iid == iid) {
                const Slot gone = *slot;
                fSlots.erase(slot);
                NoteLastSlot();
                gone.Procs().destroy(gone.object);
                --gLiveImplementations;
                return true;
            }
        return false;
    }
    std::vector<CreatedImplementation> CreatedImplementations(bool keptOnly = false) const {
        std::vector<CreatedImplementation> created;
        created.reserve(fSlots.size());
        for (const Slot& slot : fSlots)
            if (!keptOnly || !slot.OnDemand())
                created.push_back(slot.Created());
        return created;
    }
    void Keep(const IPMUnknown* object) {
        for (Slot& slot : fSlots)
            if (slot.object == object)
                slot.procs &= ~Slot::kOnDemand;
        NoteLastSlot();
    }
    IDataBase* GetDataBase() const { return fDataBase; }
    void SetDataBase(IDataBase* database) { fDataBase = database; }
    UID GetUID() const { return fUID; }
    void SetUID(UID uid) { fUID = uid; }
    const BossHolder& GetHolder() const { return fHolder; }
    void SetHolder(const BossHolder& holder) { fHolder = holder; }

private:
    // Sixteen bytes, four to a cache line: a query reads the interface IDs alone, and what the boss
    // needs only to save or destroy an implementation lies in the process's table of routines.
    struct Slot {
        // Made by a read and neither changed nor streamed in since: not saved.
        static constexpr uint32 kOnDemand = 0x80000000u;

        PMIID iid;
        // The index of the implementation's routines (ImplementationStore::ProcsAt), with kOnDemand.
        uint32 procs;
        IPMUnknown* object;

        bool OnDemand() const { return (procs & kOnDemand) != 0; }
        const ImplementationProcs& Procs() const { return ImplementationStore::ProcsAt(procs & ~kOnDemand); }
        CreatedImplementation Created() const {
            const ImplementationProcs& routines = Procs();
            return CreatedImplementation{iid, routines.id, object, routines.readWrite};
        }
    };
    static_assert(sizeof(Slot) == 16, "a slot is an interface ID, an index and a pointer");

    // Whether the newest slot was made by a read: a release, which every query of a database's object
    // ends in, learns from the boss alone whether there is anything to drop.
    void NoteLastSlot() const { fLastOnDemand = !fSlots.empty() && fSlots.back().OnDemand(); }

    // What a query and a release read first, together.
    mutable int32 fRefCount = 0;
    mutable bool fDying = false;
    mutable bool fLastOnDemand = false;
    // Most bosses create a few implementations (a command's data one, a frame or a story two or
    // three): those need no allocation of their own and lie beside the boss.
    mutable boost::container::small_vector<Slot, 3> fSlots;
    ClassID fClass;
    UID fUID;
    IDataBase* fDataBase = nullptr;
    BossHolder fHolder;
};
} // namespace

void Report(const std::string& message) {
    if (gReportSink)
        gReportSink(message);
    else
        std::fprintf(stderr, "dtphost: %s\n", message.c_str());
}

void SetReportSink(std::function<void(const std::string&)> sink) {
    gReportSink = std::move(sink);
}

LiveObjectCounts GetLiveObjectCounts() {
    return LiveObjectCounts{gLiveBosses, gLiveImplementations};
}
} // namespace host

IPMUnknown* CreateObject(ClassID cls, PMIID iid) {
    if (!host::BossTable::Get().IsDefined(cls))
        return nullptr;
    auto* boss = new host::Boss(cls);
    boss->AddRef();
    IPMUnknown* face = nullptr;
    try {
        face = boss->QueryInterface(iid);
    } catch (const std::bad_alloc&) {
        boss->Release();
        throw;
    }
    boss->Release(); // the boss lives on through `face`, or goes now when it lacks the interface
    return face;
}

namespace host {
namespace {
// The boss behind an interface, counted until the holder goes, however it goes; null for a null face.
struct ReleaseBoss {
    void operator()(Boss* boss) const { boss->Release(); }
};
using BossRef = std::unique_ptr<Boss, ReleaseBoss>;
BossRef QueryBoss(const IPMUnknown* face) {
    return BossRef(face ? static_cast<Boss*>(face->QueryInterface(IID_IBOSSINFO)) : nullptr);
}
} // namespace

std::vector<CreatedImplementation> GetCreatedImplementations(const IPMUnknown* face) {
    const BossRef boss = QueryBoss(face);
    if (!boss)
        return {};
    std::vector<CreatedImplementation> created = boss->CreatedImplementations();
    return created;
}

std::vector<CreatedImplementation> GetKeptImplementations(const IPMUnknown* face) {
    const BossRef boss = QueryBoss(face);
    if (!boss)
        return {};
    std::vector<CreatedImplementation> kept = boss->CreatedImplementations(true);
    return kept;
}

void KeepImplementation(const IPMUnknown* implementation) {
    if (const BossRef boss = QueryBoss(implementation)) {
        boss->Keep(implementation);
    }
}

bool DestroyCreatedImplementation(const IPMUnknown* face, PMIID iid) {
    const BossRef boss = QueryBoss(face);
    if (!boss)
        return false;
    const bool destroyed = boss->DestroyCreated(iid);
    return destroyed;
}

bool FindCreatedImplementation(const IPMUnknown* face, const IPMUnknown* object, ImplementationID id,
                               CreatedImplementation* found) {
    const BossRef boss = QueryBoss(face);
    if (!boss)
        return false;
    const bool any = boss->FindCreated(object, id, found);
    return any;
}

bool FindPersistentImplementation(const IPMUnknown* face, ImplementationID id, CreatedImplementation* found) {
    const PMIID iid = face ? BossTable::Get().FindInterfaceOf(GetClass(face), id) : kInvalidInterfaceID;
    IPMUnknown* made = iid.IsValid() ? face->QueryInterface(iid) : nullptr;
    if (!made)
        return false;
    made->Release(); // the boss keeps it
    const BossRef boss = QueryBoss(face);
    if (!boss)
        return false;
    return boss->FindCreated(nullptr, id, found, true);
}

void SetBossDataBase(const IPMUnknown* face, IDataBase* database) {
    if (const BossRef boss = QueryBoss(face)) {
        boss->SetDataBase(database);
    }
}

IDataBase* GetBossDataBase(const IPMUnknown* face) {
    const BossRef boss = QueryBoss(face);
    if (!boss)
        return nullptr;
    IDataBase* database = boss->GetDataBase();
    return database;
}

void SetBossUID(const IPMUnknown* face, UID uid) {
    if (const BossRef boss = QueryBoss(face)) {
        boss->SetUID(uid);
    }
}

UID GetBossUID(const IPMUnknown* face) {
    const BossRef boss = QueryBoss(face);
    if (!boss)
        return kInvalidUID;
    const UID uid = boss->GetUID();
    return uid;
}

void SetBossHolder(const IPMUnknown* face, const BossHolder& holder) {
    if (const BossRef boss = QueryBoss(face)) {
        boss->SetHolder(holder);
    }
}

void PrefetchBoss(const IPMUnknown* boss, bool implementations) {
    if (boss)
        static_cast<const Boss*>(boss)->Prefetch(implementations);
}

const IPMUnknown* FindMadeImplementation(const IPMUnknown* boss, PMIID iid) {
    return boss ? static_cast<const Boss*>(boss)->FindMade(iid) : nullptr;
}

BossHolder GetBossHolder(const IPMUnknown* face) {
    const BossRef boss = QueryBoss(face);
    if (!boss)
        return BossHolder();
    const BossHolder holder = boss->GetHolder();
    return holder;
}
} // namespace host

IDataBase* GetDataBase(const IPMUnknown* face) {
    return host::GetBossDataBase(face);
}

UID GetUID(const IPMUnknown* face) {
    return host::GetBossUID(face);
}

UIDRef GetUIDRef(const IPMUnknown* face) {
    IDataBase* database = host::GetBossDataBase(face);
    return database ? UIDRef(database, host::GetBossUID(face)) : UIDRef();
}

ClassID GetClass(const IPMUnknown* face) {
    if (!face)
        return kInvalidClass;
    IPMUnknown* info = face->QueryInterface(IID_IBOSSINFO);
    if (!info)
        return kInvalidClass;
    const ClassID cls = static_cast<host::Boss*>(info)->GetClassID();
    info->Release();
    return cls;
}

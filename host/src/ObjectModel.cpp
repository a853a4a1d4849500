/*
 * Builds bosses, the objects that group several interfaces under one class and one reference
 * count. CreateObject makes a boss and queries its first interface; each query looks among the
 * implementations already created, then asks BossTable which one serves the interface and
 * ImplementationStore how to create it. The functions outside the class accept an interface
 * pointer, reach the boss by querying IID_IBOSSINFO, and give back the reference that query took.
 * Plain globals count live bosses and implementations.
 */
#include "ObjectModel.h"

#include "BossTable.h"
#include "CreateObject.h"
#include "HostIDs.h"
#include "IDataBase.h"
#include "ImplementationStore.h"
#include "LiveObjects.h"

#include <cstdio>
#include <vector>

namespace host {
namespace {
int32 gLiveBosses = 0;
int32 gLiveImplementations = 0;
std::function<void(const std::string&)> gReportSink;

// A boss: its class, one reference count for all its interfaces, and the implementations created so
// far. Implementations are made on first query, so add-ins that arrive after the boss still show.
class Boss final : public IPMUnknown {
public:
    // The count starts at 0, so the creator must take a reference before the first query;
    // otherwise the Release on a failed creation would bring the count to -1 rather than to 0.
    explicit Boss(ClassID cls) : fClass(cls) { ++gLiveBosses; }

    ~Boss() override {
        // Implementations may query or release the boss while they are destroyed. This flag keeps
        // Release from deleting the boss a second time, and keeps QueryInterface from adding to
        // fSlots while the loop below walks it.
        fDying = true;
        // Destroy in the reverse order of creation: later implementations may hold on to earlier ones.
        for (auto slot = fSlots.rbegin(); slot != fSlots.rend(); ++slot) {
            slot->destroy(slot->object);
            --gLiveImplementations;
        }
        --gLiveBosses;
    }

    IPMUnknown* QueryInterface(PMIID iid) const override {
        // The answer is the Boss itself, not a slot. The casts to Boss in QueryBoss and GetClass
        // depend on this.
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
        // A class that lacks the interface gets a silent null, as that is an ordinary answer. An
        // interface whose implementation was never registered is reported.
        const ImplementationStore::Registration* registration = ImplementationStore::Get().Find(impl);
        if (!registration) {
            Report("boss " + FormatID(fClass) + ": implementation " + FormatID(impl) + " of interface " +
                   FormatID(iid) + " is not registered");
            return nullptr;
        }
        // The constructor may query its own boss; hold the boss so that such a query cannot delete it.
        AddRef();
        IPMUnknown* object = nullptr;
        try {
            object = registration->create(const_cast<Boss*>(this));
        } catch (...) {
            // An exception is treated like a null result, so both end in the report and the
            // Release below.
            object = nullptr;
        }
        if (!object) {
            Report("boss " + FormatID(fClass) + ": implementation " + FormatID(impl) +
                   " could not be created");
            // This may delete the boss if nobody else holds it, so no member may be touched
            // afterwards. The report needs fClass and therefore comes first.
            Release();
            return nullptr;
        }
        ++gLiveImplementations;
        // The slot is added after the constructor returns. If creating A makes its constructor
        // query B, B's slot lands before A's, so the destructor destroys A first, while B still
        // exists.
        fSlots.push_back(Slot{iid, impl, object, registration->destroy, registration->readWrite});
        return object; // the reference taken above is the caller's
    }

    void AddRef() const override { ++fRefCount; }

    void Release() const override {
        if (--fRefCount == 0 && !fDying)
            delete this;
    }

    ClassID GetClassID() const { return fClass; }

    // A non-null `object` decides the match alone and `id` is ignored; with a null `object` the
    // first slot with that `id` is taken. Nothing is created here.
    bool FindCreated(const IPMUnknown* object, ImplementationID id, CreatedImplementation* found) const {
        for (const Slot& slot : fSlots)
            if (object ? slot.object == object : slot.impl == id) {
                *found = CreatedImplementation{slot.iid, slot.impl, slot.object, slot.readWrite};
                return true;
            }
        return false;
    }
    std::vector<CreatedImplementation> CreatedImplementations() const {
        std::vector<CreatedImplementation> created;
        for (const Slot& slot : fSlots)
            created.push_back(CreatedImplementation{slot.iid, slot.impl, slot.object, slot.readWrite});
        return created;
    }
    IDataBase* GetDataBase() const { return fDataBase; }
    void SetDataBase(IDataBase* database) { fDataBase = database; }
    UID GetUID() const { return fUID; }
    void SetUID(UID uid) { fUID = uid; }
    const BossHolder& GetHolder() const { return fHolder; }
    void SetHolder(const BossHolder& holder) { fHolder = holder; }

private:
    struct Slot {
        PMIID iid;
        ImplementationID impl;
        IPMUnknown* object;
        IImplementationRegistry::DestroyProc destroy;
        IImplementationRegistry::ReadWriteProc readWrite;
    };

    ClassID fClass;
    // Held as a plain pointer: the boss neither counts nor releases the database.
    IDataBase* fDataBase = nullptr;
    UID fUID;
    BossHolder fHolder;
    // These are mutable because QueryInterface, AddRef and Release are const, yet they count
    // references and create implementations.
    mutable int32 fRefCount = 0;
    mutable bool fDying = false;
    // Kept in order of creation, which the destructor relies on.
    mutable std::vector<Slot> fSlots;
};
} // namespace

void Report(const std::string& message) {
    if (gReportSink)
        gReportSink(message);
    else
        std::fprintf(stderr, "dtphost: %s\n", message.c_str());
}

// Setting an empty function brings back the output to stderr.
void SetReportSink(std::function<void(const std::string&)> sink) {
    gReportSink = std::move(sink);
}

LiveObjectCounts GetLiveObjectCounts() {
    return LiveObjectCounts{gLiveBosses, gLiveImplementations};
}
} // namespace host

// Returns one reference, owned by the caller. The count goes to 1 with AddRef, to 2 with a
// successful query and back to 1 with Release; if the query fails, Release takes it from 1 to 0
// and the boss is deleted.
IPMUnknown* CreateObject(ClassID cls, PMIID iid) {
    if (!host::BossTable::Get().IsDefined(cls))
        return nullptr;
    auto* boss = new host::Boss(cls);
    boss->AddRef();
    IPMUnknown* face = boss->QueryInterface(iid);
    boss->Release(); // the boss lives on through `face`, or goes now when it lacks the interface
    return face;
}

namespace host {
namespace {
// The boss behind an interface, counted; null for a null face.
Boss* QueryBoss(const IPMUnknown* face) {
    return face ? static_cast<Boss*>(face->QueryInterface(IID_IBOSSINFO)) : nullptr;
}
} // namespace

std::vector<CreatedImplementation> GetCreatedImplementations(const IPMUnknown* face) {
    Boss* boss = QueryBoss(face);
    if (!boss)
        return {};
    std::vector<CreatedImplementation> created = boss->CreatedImplementations();
    boss->Release();
    return created;
}

// Looks only among implementations that already exist; FindPersistentImplementation is the one
// that creates on demand.
bool FindCreatedImplementation(const IPMUnknown* face, const IPMUnknown* object, ImplementationID id,
                               CreatedImplementation* found) {
    Boss* boss = QueryBoss(face);
    if (!boss)
        return false;
    const bool any = boss->FindCreated(object, id, found);
    boss->Release();
    return any;
}

// Maps the implementation ID back to its interface through the class, then queries that interface
// so the implementation gets created if it wasn't yet. The result is false if it has no ReadWrite
// routine, even though the query may have created it.
bool FindPersistentImplementation(const IPMUnknown* face, ImplementationID id, CreatedImplementation* found) {
    const PMIID iid = face ? BossTable::Get().FindInterfaceOf(GetClass(face), id) : kInvalidInterfaceID;
    IPMUnknown* made = iid.IsValid() ? face->QueryInterface(iid) : nullptr;
    if (!made)
        return false;
    made->Release(); // the boss keeps it
    for (const CreatedImplementation& created : GetCreatedImplementations(face))
        if (created.id == id && created.readWrite) {
            *found = created;
            return true;
        }
    return false;
}

// A null face is ignored, as in the other setters here; the matching getters answer null,
// kInvalidUID or an empty holder instead.
void SetBossDataBase(const IPMUnknown* face, IDataBase* database) {
    if (Boss* boss = QueryBoss(face)) {
        boss->SetDataBase(database);
        boss->Release();
    }
}

IDataBase* GetBossDataBase(const IPMUnknown* face) {
    Boss* boss = QueryBoss(face);
    if (!boss)
        return nullptr;
    IDataBase* database = boss->GetDataBase();
    boss->Release();
    return database;
}

void SetBossUID(const IPMUnknown* face, UID uid) {
    if (Boss* boss = QueryBoss(face)) {
        boss->SetUID(uid);
        boss->Release();
    }
}

UID GetBossUID(const IPMUnknown* face) {
    Boss* boss = QueryBoss(face);
    if (!boss)
        return kInvalidUID;
    const UID uid = boss->GetUID();
    boss->Release();
    return uid;
}

void SetBossHolder(const IPMUnknown* face, const BossHolder& holder) {
    if (Boss* boss = QueryBoss(face)) {
        boss->SetHolder(holder);
        boss->Release();
    }
}

BossHolder GetBossHolder(const IPMUnknown* face) {
    Boss* boss = QueryBoss(face);
    if (!boss)
        return BossHolder();
    const BossHolder holder = boss->GetHolder();
    boss->Release();
    return holder;
}
} // namespace host

IDataBase* GetDataBase(const IPMUnknown* face) {
    return host::GetBossDataBase(face);
}

UID GetUID(const IPMUnknown* face) {
    return host::GetBossUID(face);
}

// Without a database the result is an empty UIDRef, even if the boss has a UID.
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
    // The class is copied out before the reference is given back.
    const ClassID cls = static_cast<host::Boss*>(info)->GetClassID();
    info->Release();
    return cls;
}

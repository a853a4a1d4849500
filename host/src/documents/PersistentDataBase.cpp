#include "PersistentDataBase.h"

#include "CreateObject.h"
#include "ErrorUtils.h"
#include "HostDocumentFiles.h"
#include "HostIDs.h"
#include "IdleScheduler.h"
#include "InterfacePtr.h"
#include "MemoryStreams.h"
#include "PossibleChanges.h"
#include "StreamUtil.h"

#include <algorithm>
#include <iterator>
#include <new>
#include <unordered_set>

namespace host {
namespace {
// An implementation made ready for a change, with its state before, until someone asks whether
// anything happened.
struct PossibleChange {
    PersistentDataBase* database;
    UID uid;
    ImplementationID id;
    std::vector<uint8> before;
};
// Past this many, the next is taken as a change without looking: the check stays cheap.
constexpr size_t kMaxPossibleChanges = 64;

std::vector<PossibleChange>& PossibleChanges() {
    // Never destroyed: a database may go after the end of main.
    static auto* changes = new std::vector<PossibleChange>;
    return *changes;
}

// Set while a PreDirty is logged: whether it is activity is found out later.
bool gLoggingPossibleChange = false;

void NotePossibleChange(PersistentDataBase* database, UID uid, const CreatedImplementation& implementation) {
    // Once anything was noted, whoever asks next learns of activity anyway.
    if (ActivityNotedSinceAsked())
        return;
    std::vector<PossibleChange>& possible = PossibleChanges();
    if (!uid.IsValid() || !implementation.readWrite || possible.size() >= kMaxPossibleChanges) {
        NoteActivity();
        return;
    }
    for (const PossibleChange& change : possible)
        if (change.database == database && change.uid == uid && change.id == implementation.id)
            return;
    possible.push_back(
        PossibleChange{database, uid, implementation.id, StreamOutImplementation(implementation)});
}
} // namespace

std::vector<uint8> StreamOutImplementation(const CreatedImplementation& implementation, UIDMap* map) {
    std::vector<uint8> bytes;
    StreamOutImplementation(implementation, &bytes, map);
    return bytes;
}

void StreamOutImplementation(const CreatedImplementation& implementation, std::vector<uint8>* bytes,
                             UIDMap* map) {
    bytes->clear();
    InterfacePtr<IPMStream> stream(StreamUtil::CreateMemoryStreamWrite(bytes));
    stream->SetUIDMap(map);
    implementation.readWrite(implementation.object, stream.get(), implementation.id);
    stream->Close();
}

bool StreamInImplementation(const CreatedImplementation& implementation, const std::vector<uint8>& bytes,
                            UIDMap* map) {
    InterfacePtr<IPMStream> stream(StreamUtil::CreateMemoryStreamRead(bytes));
    stream->SetUIDMap(map);
    implementation.readWrite(implementation.object, stream.get(), implementation.id);
    KeepImplementation(implementation.object);
    return stream->Close() != kFalse;
}

bool CopyImplementationState(const CreatedImplementation& from, const CreatedImplementation& into,
                             UIDMap* map, std::vector<uint8>* buffer) {
    buffer->clear();
    {
        InterfacePtr<IPMStream> out(StreamUtil::CreateMemoryStreamWrite(buffer));
        out->SetUIDMap(map);
        from.readWrite(from.object, out.get(), from.id);
        out->Close();
    }
    // The references were translated on the way out; read as they stand.
    InterfacePtr<IPMStream> in(CreateMemoryStreamReadOver(buffer->data(), buffer->size()));
    into.readWrite(into.object, in.get(), into.id);
    KeepImplementation(into.object);
    return in->Close() != kFalse;
}

size_t MeasureChanges(const ChangeList& changes) {
    size_t bytes = 0;
    for (const RecordedChange& change : changes) {
        bytes += sizeof(RecordedChange);
        if (const SavedStates* saved = change.saved.get()) {
            bytes += sizeof(SavedStates) + saved->before.size() + saved->after.size();
            for (const StoredImplementation& state : saved->states)
                bytes += sizeof(StoredImplementation) + state.bytes.size();
            for (const SavedStates::StoredObject& object : saved->objects) {
                bytes += sizeof(SavedStates::StoredObject);
                for (const StoredImplementation& state : object.states)
                    bytes += sizeof(StoredImplementation) + state.bytes.size();
            }
        }
        if (change.delta)
            bytes += sizeof(UndoDelta) + change.delta->bytes;
    }
    return bytes;
}

namespace {
// The log keeps this many entries at the most; an observer whose mark is older takes everything as
// changed.
constexpr size_t kMaxLoggedChanges = size_t(1) << 20;

const std::vector<StoredImplementation> kNoStates;

} // namespace

void PersistentDataBase::ObjectTable::Add(uint32 uid, IPMUnknown* boss, ClassID cls) {
    // The table grows to hold a UID when the objects would fill a good part of it.
    constexpr size_t kMinimum = size_t(1) << 16;
    if (uid >= fDense.size() && uid < std::max(kMinimum, 4 * (fCount + 1))) {
        fDense.resize(std::max<size_t>(uid + 1, fDense.size() * 2), Entry{});
        // The objects the map held below the table's new end move into it, where a look finds them.
        for (auto object = fSparse.begin(); object != fSparse.end();) {
            if (object->first < fDense.size()) {
                fDense[object->first] = object->second;
                object = fSparse.erase(object);
            } else {
                ++object;
            }
        }
    }
    if (uid < fDense.size()) {
        // A UID beyond an earlier table may already be in the map.
        if (!fSparse.empty() && fSparse.erase(uid))
            --fCount;
        fDense[uid] = Entry{boss, cls};
    } else {
        fSparse[uid] = Entry{boss, cls};
    }
    ++fCount;
}

IPMUnknown* PersistentDataBase::ObjectTable::Take(uint32 uid) {
    IPMUnknown* boss = nullptr;
    if (uid < fDense.size()) {
        boss = fDense[uid].boss;
        fDense[uid] = Entry{};
    }
    if (!boss && !fSparse.empty()) {
        const auto found = fSparse.find(uid);
        if (found != fSparse.end()) {
            boss = found->second.boss;
            fSparse.erase(found);
        }
    }
    if (boss)
        --fCount;
    return boss;
}

IPMUnknown* PersistentDataBase::ObjectTable::TakeNewest() {
    while (!fDense.empty() && !fDense.back().boss)
        fDense.pop_back();
    auto newestSparse = fSparse.end();
    for (auto object = fSparse.begin(); object != fSparse.end(); ++object)
        if (newestSparse == fSparse.end() || object->first > newestSparse->first)
            newestSparse = object;
    IPMUnknown* boss = nullptr;
    if (!fDense.empty() && (newestSparse == fSparse.end() || fDense.size() - 1 > newestSparse->first)) {
        boss = fDense.back().boss;
        fDense.pop_back();
    } else if (newestSparse != fSparse.end()) {
        boss = newestSparse->second.boss;
        fSparse.erase(newestSparse);
    }
    if (boss)
        --fCount;
    return boss;
}

std::vector<uint32> PersistentDataBase::ObjectTable::UIDs() const {
    std::vector<uint32> uids;
    uids.reserve(fCount);
    Visit([&uids](UID uid) {
        uids.push_back(uid.Get());
        return true;
    });
    return uids;
}

bool PersistentDataBase::ObjectTable::Visit(const std::function<bool(UID)>& visit) const {
    for (size_t uid = 0; uid < fDense.size(); ++uid)
        if (fDense[uid].boss && !visit(UID(static_cast<uint32>(uid))))
            return false;
    if (fSparse.empty())
        return true;
    // The map holds UIDs past the table's end only.
    std::vector<uint32> rest;
    rest.reserve(fSparse.size());
    for (const auto& object : fSparse)
        rest.push_back(object.first);
    std::sort(rest.begin(), rest.end());
    for (const uint32 uid : rest)
        if (!visit(UID(uid)))
            return false;
    return true;
}

namespace {
// What was made ready for a change goes with the database; its closing is activity anyway.
void ForgetPossibleChanges(const PersistentDataBase* database) {
    std::vector<PossibleChange>& possible = PossibleChanges();
    const auto mine = std::remove_if(possible.begin(), possible.end(), [database](const PossibleChange& change) {
        return change.database == database;
    });
    if (mine != possible.end()) {
        possible.erase(mine, possible.end());
        NoteActivity();
    }
}
} // namespace

void PersistentDataBase::LeaveToTheSystem(std::unique_ptr<PersistentDataBase> database) {
    if (!database)
        return;
    ForgetPossibleChanges(database.get());
    (void)database.release();
}

PersistentDataBase::~PersistentDataBase() {
    ForgetPossibleChanges(this);
    // Later objects may have been made from earlier ones: release them newest first. A destructor
    // cannot fail: without memory to list them, they are taken out of the table one by one.
    std::vector<UID> uids;
    try {
        uids = GetUIDs();
    } catch (const std::bad_alloc&) {
        while (IPMUnknown* boss = fObjects.TakeNewest()) {
            SetBossDataBase(boss, nullptr);
            SetBossUID(boss, kInvalidUID);
            boss->Release();
        }
        return;
    }
    for (auto uid = uids.rbegin(); uid != uids.rend(); ++uid) {
        IPMUnknown* boss = fObjects.Find(uid->Get());
        SetBossDataBase(boss, nullptr);
        SetBossUID(boss, kInvalidUID);
        boss->Release();
    }
}

void PersistentDataBase::BeginTransaction() {
    fLevels.push_back(Level{fChanges.size(), {}, fModified, fNextUID});
}

void PersistentDataBase::EndTransaction() {
    EndTransactionKeeping(nullptr, nullptr);
}

bool PersistentDataBase::EndTransactionKeeping(ChangeList* changes, bool16* modifiedBefore) {
    if (fLevels.empty()) {
        Report("a database transaction was ended that was never begun");
        return false;
    }
    if (fLevels.size() > 1) {
        // The enclosing transaction must be able to go back past this one too: it keeps the oldest
        // snapshot of each implementation. Deltas, creations and deletions all stay, in the order they
        // happened; but the changes of an object the enclosing transaction made go, as they would have
        // gone there (taking that transaction back deletes the object whatever its state, and its step
        // drops them): a merge's one long sequence keeps no record of the filling of its pages.
        // Which go is settled before any moves: memory that runs out meanwhile keeps them all, which
        // takes back to the same state, with more to take back.
        Level& outer = fLevels[fLevels.size() - 2];
        const size_t first = fLevels.back().firstChange;
        std::vector<bool> drop;
        try {
            drop.reserve(fChanges.size() - first);
            for (size_t index = first; index < fChanges.size(); ++index) {
                const RecordedChange& change = fChanges[index];
                drop.push_back(
                    ((change.kind == RecordedChange::kChanged || change.kind == RecordedChange::kDelta) &&
                     change.uid.IsValid() && change.uid.Get() >= outer.firstUID) ||
                    (change.kind == RecordedChange::kChanged && !FirstSnapshotIn(outer, change)));
            }
        } catch (const std::bad_alloc&) {
            drop.clear();
        }
        size_t kept = first;
        for (size_t index = first; index < fChanges.size(); ++index) {
            if (index - first < drop.size() && drop[index - first])
                continue;
            if (kept != index)
                fChanges[kept] = std::move(fChanges[index]);
            ++kept;
        }
        fChanges.erase(fChanges.begin() + static_cast<std::ptrdiff_t>(kept), fChanges.end());
        fLevels.pop_back();
        return false;
    }
    // The outermost level's records are all there are.
    const Level ended = std::move(fLevels.back());
    fLevels.pop_back();
    ChangeList endedChanges = std::move(fChanges);
    fChanges.clear();
    if (!changes)
        return false;
    DropCoveredChanges(endedChanges, ended.firstUID);
    // The step is kept as long as the history keeps it: a long one (a merge's) gives back what its
    // list grew past its records.
    if (endedChanges.size() >= 1024 &&
        endedChanges.capacity() - endedChanges.size() > endedChanges.size() / 8)
        endedChanges.shrink_to_fit();
    *changes = std::move(endedChanges);
    if (modifiedBefore)
        *modifiedBefore = ended.modifiedAtBegin;
    return true;
}

void PersistentDataBase::DropCoveredChanges(ChangeList& changes, uint32 firstUID) {
    const auto madeInStep = [firstUID](const RecordedChange& change) {
        return change.uid.IsValid() && change.uid.Get() >= firstUID;
    };
    const bool anyDelta = std::any_of(changes.begin(), changes.end(), [](const RecordedChange& change) {
        return change.kind == RecordedChange::kDelta;
    });
    ChangeKeys snapshotted;
    const auto covered = [&](const RecordedChange& change) {
        if (change.kind != RecordedChange::kChanged && change.kind != RecordedChange::kDelta)
            return false;
        if (madeInStep(change))
            return true;
        if (!anyDelta)
            return false;
        if (change.kind == RecordedChange::kChanged) {
            snapshotted.insert(KeyOf(change));
            return false;
        }
        return snapshotted.count(KeyOf(change)) != 0;
    };
    // Which changes go is settled before any of them moves. Memory that runs out meanwhile leaves every
    // change where it was: a step that keeps a covered change undoes to the same state, with more to
    // take back; a list left half compacted would have lost changes.
    std::vector<bool> drop;
    try {
        drop.reserve(changes.size());
        for (const RecordedChange& change : changes)
            drop.push_back(covered(change));
    } catch (const std::bad_alloc&) {
        return;
    }
    size_t kept = 0;
    for (size_t index = 0; index < changes.size(); ++index) {
        if (drop[index])
            continue;
        if (kept != index)
            changes[kept] = std::move(changes[index]);
        ++kept;
    }
    changes.erase(changes.begin() + static_cast<std::ptrdiff_t>(kept), changes.end());
}

void PersistentDataBase::AbortTransaction() {
    if (fLevels.empty()) {
        Report("a database transaction was aborted that was never begun");
        return;
    }
    Level aborted = std::move(fLevels.back());
    fLevels.pop_back();
    // Out of the list first: taking a change back may record one for the level around.
    const auto first = fChanges.begin() + static_cast<std::ptrdiff_t>(aborted.firstChange);
    ChangeList changes(std::make_move_iterator(first), std::make_move_iterator(fChanges.end()));
    fChanges.erase(first, fChanges.end());
    for (auto change = changes.rbegin(); change != changes.rend(); ++change)
        TakeBack(*change);
    fModified = aborted.modifiedAtBegin;
    // The UIDs handed out in the aborted transaction are not handed out again: whoever still holds
    // one must not find another object under it.
}

int32 PersistentDataBase::GetTransactionDepth() const {
    return static_cast<int32>(fLevels.size());
}

bool16 PersistentDataBase::IsModified() const {
    return fModified;
}

void PersistentDataBase::SetModified(bool16 modified) {
    fModified = modified ? kTrue : kFalse;
}

bool16 PersistentDataBase::IsValidUID(UID uid) const {
    return FindBoss(uid) ? kTrue : kFalse;
}

ClassID PersistentDataBase::GetClass(UID uid) const {
    return fObjects.FindClass(uid.Get());
}

IPMUnknown* PersistentDataBase::Instantiate(UID uid, PMIID iid) const {
    IPMUnknown* boss = FindBoss(uid);
    return boss ? boss->QueryInterface(iid) : nullptr;
}

UID PersistentDataBase::NewUID(ClassID cls) {
    if (GetUIDsLeft() == 0) {
        // Whatever was being made fails; a command or sequence around it ends in an abort.
        ErrorUtils::PMSetGlobalErrorCode(kNoUIDLeftError);
        return kInvalidUID;
    }
    IPMUnknown* boss = CreateObject(cls, IID_IBOSSINFO);
    if (!boss)
        return kInvalidUID;
    const UID uid(fNextUID++);
    AddNewObject(uid, boss);
    fModified = kTrue;
    Log(LoggedChange::kCreated, uid, kInvalidImpl);
    // The object made right after the last one this level recorded joins its record.
    if (!fLevels.empty() && fChanges.size() > fLevels.back().firstChange) {
        RecordedChange& last = fChanges.back();
        if (last.kind == RecordedChange::kCreated && !last.saved &&
            last.uid.Get() + last.count == uid.Get()) {
            ++last.count;
            return uid;
        }
    }
    RecordedChange created;
    created.kind = RecordedChange::kCreated;
    created.uid = uid;
    created.cls = cls;
    Record(std::move(created));
    return uid;
}

bool16 PersistentDataBase::DeleteUID(UID uid) {
    IPMUnknown* boss = FindBoss(uid);
    if (!boss || uid == fRoot)
        return kFalse;
    RecordedChange deleted;
    deleted.kind = RecordedChange::kDeleted;
    deleted.uid = uid;
    deleted.cls = ::GetClass(boss);
    if (!fLevels.empty())
        deleted.Saved().states = StoreObject(uid);
    Record(std::move(deleted));
    RemoveObject(uid);
    fModified = kTrue;
    return kTrue;
}

bool PersistentDataBase::MakeObjectWithUID(UID uid, ClassID cls) {
    if (!uid.IsValid() || uid.Get() > kLastUID || FindBoss(uid))
        return false;
    IPMUnknown* boss = CreateObject(cls, IID_IBOSSINFO);
    if (!boss)
        return false;
    AddNewObject(uid, boss);
    fNextUID = std::max(fNextUID, uid.Get() + 1);
    return true;
}

std::vector<UID> PersistentDataBase::GetUIDs() const {
    std::vector<UID> uids;
    const std::vector<uint32> numbers = fObjects.UIDs();
    uids.reserve(numbers.size());
    for (const uint32 number : numbers)
        uids.push_back(UID(number));
    return uids;
}

bool PersistentDataBase::VisitUIDs(const std::function<bool(UID)>& visit) const {
    return fObjects.Visit(visit);
}

void PersistentDataBase::UndoChanges(ChangeList& changes) {
    // What the step left is what stands now, so it is all taken for the redo before anything is taken
    // back: taking an object back may change another (a story loses the columns of a frame removed).
    for (auto change = changes.rbegin(); change != changes.rend(); ++change) {
        if (change->kind == RecordedChange::kChanged) {
            CreatedImplementation implementation{};
            SavedStates& saved = change->Saved();
            saved.hasAfter = FindImplementation(*change, &implementation);
            if (saved.hasAfter)
                saved.after = StreamOutImplementation(implementation);
        } else if (change->kind == RecordedChange::kCreated && change->count == 1) {
            SavedStates& saved = change->Saved();
            saved.hasAfter = FindBoss(change->uid) != nullptr;
            if (saved.hasAfter)
                saved.states = StoreObject(change->uid);
        } else if (change->kind == RecordedChange::kCreated) {
            SavedStates& saved = change->Saved();
            saved.objects.assign(change->count, SavedStates::StoredObject{});
            saved.hasAfter = false;
            for (uint32 i = 0; i < change->count; ++i) {
                const UID uid(change->uid.Get() + i);
                SavedStates::StoredObject& object = saved.objects[i];
                IPMUnknown* boss = FindBoss(uid);
                object.present = boss != nullptr;
                if (!boss)
                    continue;
                saved.hasAfter = true;
                object.cls = ::GetClass(boss);
                object.states = StoreObject(uid);
            }
        }
    }
    for (auto change = changes.rbegin(); change != changes.rend(); ++change)
        TakeBack(*change);
}

void PersistentDataBase::RedoChanges(const ChangeList& changes) {
    for (const RecordedChange& change : changes)
        DoAgain(change);
}

void PersistentDataBase::RecordBeforeChange(UID uid, const CreatedImplementation& implementation,
                                            bool16 markModified) {
    if (markModified)
        fModified = kTrue;
    gLoggingPossibleChange = true;
    Log(LoggedChange::kChanged, uid, implementation.id);
    gLoggingPossibleChange = false;
    NotePossibleChange(this, uid, implementation);
    if (fLevels.empty() || !implementation.readWrite || MadeInInnermostTransaction(uid))
        return;
    RecordedChange change;
    change.kind = RecordedChange::kChanged;
    change.uid = uid;
    change.implementation = implementation;
    if (!FirstSnapshotIn(fLevels.back(), change))
        return;
    change.Saved().before = StreamOutImplementation(implementation);
    fChanges.push_back(std::move(change));
}

void PersistentDataBase::RecordDelta(UID uid, const CreatedImplementation& implementation,
                                     std::shared_ptr<const UndoDelta> delta, bool16 markModified) {
    if (markModified)
        fModified = kTrue;
    Log(LoggedChange::kChanged, uid, implementation.id);
    if (fLevels.empty() || MadeInInnermostTransaction(uid))
        return;
    RecordedChange change;
    change.kind = RecordedChange::kDelta;
    change.uid = uid;
    change.implementation = implementation;
    change.delta = std::move(delta);
    fChanges.push_back(std::move(change));
}

bool PersistentDataBase::MadeInInnermostTransaction(UID uid) const {
    // Taking the transaction back deletes the object whatever its state, and ending it hands the object
    // to the enclosing one, where the same holds: its changes need no record.
    return uid.IsValid() && uid.Get() >= fLevels.back().firstUID;
}

void PersistentDataBase::RecordUnattributedChange(UID uid, bool16 markModified) {
    if (markModified)
        fModified = kTrue;
    Log(LoggedChange::kChanged, uid, kInvalidImpl);
}

uint64 PersistentDataBase::MarkChanges() {
    fLastMark = fNextSerial;
    return fNextSerial;
}

bool PersistentDataBase::VisitChangesSince(uint64 mark,
                                           const std::function<void(const LoggedChange&)>& visit) const {
    if (mark < fFirstLogged)
        return false;
    // Serials are consecutive from fFirstLogged, so the first entry since the mark is found directly.
    for (size_t i = static_cast<size_t>(mark - fFirstLogged); i < fLog.size(); ++i)
        visit(fLog[i]);
    return true;
}

void SettlePossibleChanges() {
    std::vector<PossibleChange> possible;
    possible.swap(PossibleChanges());
    if (ActivityNotedSinceAsked())
        return;
    for (const PossibleChange& change : possible) {
        InterfacePtr<IPMUnknown> boss(change.database->Instantiate(change.uid, IID_IBOSSINFO));
        CreatedImplementation now{};
        if (!boss || !FindCreatedImplementation(boss.get(), nullptr, change.id, &now) || !now.readWrite ||
            StreamOutImplementation(now) != change.before) {
            NoteActivity();
            return;
        }
    }
}

void PersistentDataBase::Log(LoggedChange::Kind kind, UID uid, ImplementationID implementation) {
    if (!gLoggingPossibleChange)
        NoteActivity();
    // The same change again tells no observer anything new unless one took a mark since.
    if (!fLog.empty()) {
        const LoggedChange& last = fLog.back();
        if (fNextSerial - 1 >= fLastMark && last.kind == kind && last.uid == uid &&
            last.implementation == implementation && kind == LoggedChange::kChanged)
            return;
    }
    if (fLog.size() >= kMaxLoggedChanges) {
        const size_t dropped = fLog.size() / 2;
        fLog.erase(fLog.begin(), fLog.begin() + static_cast<std::ptrdiff_t>(dropped));
        fFirstLogged += dropped;
    }
    fLog.push_back(LoggedChange{kind, uid, implementation});
    ++fNextSerial;
}

bool PersistentDataBase::FirstSnapshotIn(Level& level, const RecordedChange& change) {
    if (!level.changed)
        level.changed = std::make_unique<ChangeKeys>();
    return level.changed->insert(KeyOf(change)).second;
}

PersistentDataBase::ChangeKey PersistentDataBase::KeyOf(const RecordedChange& change) {
    if (change.uid.IsValid())
        return ChangeKey(true, change.uid.Get(), change.implementation.id.Get());
    return ChangeKey(false, reinterpret_cast<uintptr_t>(change.implementation.object),
                     change.implementation.id.Get());
}

IPMUnknown* PersistentDataBase::FindBoss(UID uid) const {
    return fObjects.Find(uid.Get());
}

bool PersistentDataBase::FindImplementation(const RecordedChange& change,
                                            CreatedImplementation* found) const {
    if (!change.uid.IsValid()) {
        *found = change.implementation;
        return true;
    }
    IPMUnknown* boss = FindBoss(change.uid);
    if (!boss)
        return false;
    InterfacePtr<IPMUnknown> face(boss->QueryInterface(change.implementation.iid));
    if (!face)
        return false;
    return FindCreatedImplementation(boss, nullptr, change.implementation.id, found) && found->readWrite;
}

void PersistentDataBase::RestoreImplementation(const RecordedChange& change,
                                               const std::vector<uint8>& bytes) {
    CreatedImplementation implementation{};
    if (!FindImplementation(change, &implementation) || !StreamInImplementation(implementation, bytes))
        Report("implementation " + FormatID(change.implementation.id) + " of object " +
               std::to_string(change.uid.Get()) + " could not be restored");
    Log(LoggedChange::kChanged, change.uid, change.implementation.id);
}

void PersistentDataBase::ApplyDelta(const RecordedChange& change, bool undo) {
    CreatedImplementation implementation{};
    if (!FindImplementation(change, &implementation)) {
        Report("a change of implementation " + FormatID(change.implementation.id) + " of object " +
               std::to_string(change.uid.Get()) + " could not be " + (undo ? "taken back" : "done again"));
        return;
    }
    (undo ? change.delta->undo : change.delta->redo)(implementation.object);
    Log(LoggedChange::kChanged, change.uid, change.implementation.id);
}

std::vector<StoredImplementation> PersistentDataBase::StoreObject(UID uid) const {
    std::vector<StoredImplementation> states;
    for (const CreatedImplementation& created : GetCreatedImplementations(FindBoss(uid)))
        if (created.readWrite)
            states.push_back(StoredImplementation{created.iid, created.id, StreamOutImplementation(created)});
    return states;
}

void PersistentDataBase::AddNewObject(UID uid, IPMUnknown* boss) {
    SetBossDataBase(boss, this);
    SetBossUID(boss, uid);
    try {
        fObjects.Add(uid.Get(), boss, ::GetClass(boss));
    } catch (const std::bad_alloc&) {
        // A table that cannot grow keeps no object: the new one goes with the failed operation.
        SetBossDataBase(boss, nullptr);
        SetBossUID(boss, kInvalidUID);
        boss->Release();
        throw;
    }
}

void PersistentDataBase::RemoveObject(UID uid) {
    IPMUnknown* boss = fObjects.Take(uid.Get());
    if (!boss)
        return;
    // Whoever still holds the object must not reach this database through it.
    SetBossDataBase(boss, nullptr);
    SetBossUID(boss, kInvalidUID);
    boss->Release();
    Log(LoggedChange::kDeleted, uid, kInvalidImpl);
}

void PersistentDataBase::RecreateObject(UID uid, ClassID cls,
                                        const std::vector<StoredImplementation>& states) {
    IPMUnknown* boss = CreateObject(cls, IID_IBOSSINFO);
    if (!boss) {
        Report("object " + std::to_string(uid.Get()) + " of class " + FormatID(cls) +
               " could not be made again");
        return;
    }
    RemoveObject(uid);
    AddNewObject(uid, boss);
    Log(LoggedChange::kCreated, uid, kInvalidImpl);
    for (const StoredImplementation& state : states) {
        RecordedChange change;
        change.uid = uid;
        change.implementation.iid = state.iid;
        change.implementation.id = state.id;
        RestoreImplementation(change, state.bytes);
    }
}

void PersistentDataBase::TakeBack(const RecordedChange& change) {
    switch (change.kind) {
    case RecordedChange::kChanged:
        RestoreImplementation(change, change.saved->before);
        break;
    case RecordedChange::kCreated:
        // The newest first, as one record each would have them go.
        for (uint32 i = change.count; i-- > 0;)
            RemoveObject(UID(change.uid.Get() + i));
        break;
    case RecordedChange::kDeleted:
        RecreateObject(change.uid, change.cls, change.saved ? change.saved->states : kNoStates);
        break;
    case RecordedChange::kDelta:
        ApplyDelta(change, true);
        break;
    }
}

void PersistentDataBase::DoAgain(const RecordedChange& change) {
    switch (change.kind) {
    case RecordedChange::kChanged:
        if (change.saved && change.saved->hasAfter)
            RestoreImplementation(change, change.saved->after);
        break;
    case RecordedChange::kCreated:
        if (!change.saved || !change.saved->hasAfter)
            break;
        if (change.count == 1) {
            RecreateObject(change.uid, change.cls, change.saved->states);
            break;
        }
        for (uint32 i = 0; i < change.count && i < change.saved->objects.size(); ++i)
            if (change.saved->objects[i].present)
                RecreateObject(UID(change.uid.Get() + i), change.saved->objects[i].cls,
                               change.saved->objects[i].states);
        break;
    case RecordedChange::kDeleted:
        RemoveObject(change.uid);
        break;
    case RecordedChange::kDelta:
        ApplyDelta(change, false);
        break;
    }
}

void PersistentDataBase::Record(RecordedChange change) {
    if (!fLevels.empty())
        fChanges.push_back(std::move(change));
}

void PreDirtyImplementation(IPMUnknown* boss, const IPMUnknown* implementation, ImplementationID prop,
                            bool16 allowModification) {
    // A nested boss has no database: a change of it is a change of the implementation holding it.
    if (const BossHolder holder = GetBossHolder(boss); holder.boss)
        return PreDirtyImplementation(holder.boss, nullptr, holder.implementation, allowModification);
    // Every database of the host is a PersistentDataBase.
    auto* database = static_cast<PersistentDataBase*>(GetBossDataBase(boss));
    if (!database)
        return;
    CreatedImplementation created{};
    if (FindCreatedImplementation(boss, prop.IsValid() ? nullptr : implementation, prop, &created)) {
        KeepImplementation(created.object);
        database->RecordBeforeChange(GetBossUID(boss), created, allowModification);
    } else
        database->RecordUnattributedChange(GetBossUID(boss), allowModification);
}

void PreDirtyImplementationDelta(IPMUnknown* boss, const IPMUnknown* implementation, UndoDelta delta) {
    if (const BossHolder holder = GetBossHolder(boss); holder.boss)
        return PreDirtyImplementation(holder.boss, nullptr, holder.implementation, kTrue);
    auto* database = static_cast<PersistentDataBase*>(GetBossDataBase(boss));
    if (!database)
        return;
    CreatedImplementation created{};
    if (FindCreatedImplementation(boss, implementation, kInvalidImpl, &created)) {
        KeepImplementation(created.object);
        database->RecordDelta(GetBossUID(boss), created, std::make_shared<const UndoDelta>(std::move(delta)),
                              kTrue);
    } else
        database->RecordUnattributedChange(GetBossUID(boss), kTrue);
}
} // namespace host

// The host's database of persistent bosses: transactions with PreDirty snapshots and implementation
// deltas, the modified flag, objects named by UID, streaming implementations through their ReadWrite
// routines, and the change log that tells observers what changed since a mark. The session workspace
// has one (without UIDs); each document has one, whose recorded changes the command processor keeps as
// undo steps.
#pragma once

#include "CPMUnknown.h"
#include "IDataBase.h"
#include "ObjectModel.h"
#include "UIDMap.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace host {
// The implementation's persistent state as its ReadWrite routine writes it. The references it moves
// pass through `map` when one is given.
std::vector<uint8> StreamOutImplementation(const CreatedImplementation& implementation,
                                           UIDMap* map = nullptr);
// The same into `bytes`, whose room is kept from one call to the next: for those who stream many.
void StreamOutImplementation(const CreatedImplementation& implementation, std::vector<uint8>* bytes,
                             UIDMap* map = nullptr);
// Reads `bytes` back through the ReadWrite routine; false when the routine wanted more bytes than
// there are or found them damaged.
bool StreamInImplementation(const CreatedImplementation& implementation, const std::vector<uint8>& bytes,
                            UIDMap* map = nullptr);

// Gives `into` the state of `from` (an implementation of the same ID on another boss), the references
// `from` writes passing through `map`, through one buffer the caller keeps from copy to copy: written, then
// read in place. False when `into`'s routine wanted more bytes than there are or found them damaged.
bool CopyImplementationState(const CreatedImplementation& from, const CreatedImplementation& into,
                             UIDMap* map, std::vector<uint8>* buffer);

// One persistent implementation of a boss with its streamed state.
struct StoredImplementation {
    PMIID iid;
    ImplementationID id;
    std::vector<uint8> bytes;
};

// The states a change keeps: kept apart from the change itself, so that the many changes that need
// none (creations, deltas) stay small to move.
struct SavedStates {
    // kChanged: the implementation's state before the change, and after it once an undo took it.
    std::vector<uint8> before;
    std::vector<uint8> after;
    // kCreated, kDeleted: the object's implementations as they stood before its deletion (kDeleted)
    // or, once an undo took the creation back, as they stood then (kCreated).
    std::vector<StoredImplementation> states;
    // kCreated of several objects: each object's class and implementations as they stood when an undo
    // took the creation back, in UID order; an object no longer there then is not made again.
    struct StoredObject {
        bool present = false;
        ClassID cls;
        std::vector<StoredImplementation> states;
    };
    std::vector<StoredObject> objects;
    // The after-state was taken (kChanged: `after`; kCreated: `states`), so the change can be done
    // again.
    bool hasAfter = false;
};

// One change a transaction recorded, with what taking it back (and doing it again) needs.
struct RecordedChange {
    enum Kind { kChanged, kCreated, kDeleted, kDelta };
    Kind kind = kChanged;
    // The boss by its UID; a boss of no UID (a workspace's) by `implementation.object`.
    UID uid;
    // kCreated, kDeleted: the object's class (of a kCreated of one object).
    ClassID cls;
    // kCreated: the objects of UIDs [uid, uid + count) were made one after the other, with nothing
    // recorded between them (a page's copy makes dozens at once): one record stands for them all.
    uint32 count = 1;
    // kChanged: the implementation `saved` holds the states of; kDelta: the implementation the delta
    // changes.
    CreatedImplementation implementation{};
    std::unique_ptr<SavedStates> saved;
    // kDelta: what the implementation keeps to take its change back and do it again.
    std::shared_ptr<const UndoDelta> delta;

    SavedStates& Saved() {
        if (!saved)
            saved = std::make_unique<SavedStates>();
        return *saved;
    }
};
using ChangeList = std::vector<RecordedChange>;

// Bytes a list of changes keeps, for the undo history's bound.
size_t MeasureChanges(const ChangeList& changes);

// One entry of a database's change log: which object changed, and which of its implementations.
// An entry's serial is where it stands in the log (the log's entries are consecutive), so it is not
// kept: a merge logs a million changes, and each entry is a third smaller without it.
struct LoggedChange {
    enum Kind : uint8 { kChanged, kCreated, kDeleted };
    Kind kind;
    UID uid;                         // kInvalidUID for a boss of no UID
    ImplementationID implementation; // kChanged; kInvalidImpl when the database could not tell
};

class PersistentDataBase : public IDataBase {
public:
    PersistentDataBase() = default;
    // Releases every object it keeps.
    ~PersistentDataBase() override;
    PersistentDataBase(const PersistentDataBase&) = delete;
    PersistentDataBase& operator=(const PersistentDataBase&) = delete;
    // Ends the database as its destructor does, short of releasing its objects: they stay where they
    // are until the process ends, which is about to, and the system takes its memory back whole.
    static void LeaveToTheSystem(std::unique_ptr<PersistentDataBase> database);

    void BeginTransaction() override;
    void EndTransaction() override;
    void AbortTransaction() override;
    int32 GetTransactionDepth() const override;
    bool16 IsModified() const override;

    UID GetRootUID() const override { return fRoot; }
    bool16 IsValidUID(UID uid) const override;
    ClassID GetClass(UID uid) const override;
    // The boss at `uid` as the table holds it, uncounted and unread; null when there is none.
    const IPMUnknown* PeekBoss(UID uid) const { return FindBoss(uid); }
    IPMUnknown* Instantiate(UID uid, PMIID iid) const override;
    UID NewUID(ClassID cls) override;
    bool16 DeleteUID(UID uid) override;

    // The object the database belongs to; it cannot be deleted.
    void SetRootUID(UID uid) { fRoot = uid; }
    // Every object, in UID order.
    std::vector<UID> GetUIDs() const;
    // The same, each UID handed to `visit` in turn without a list of them all, until `visit` answers
    // false; false then. A check of a large document reads its objects so at the height of its memory.
    bool VisitUIDs(const std::function<bool(UID)>& visit) const;
    size_t CountObjects() const { return fObjects.Count(); }
    // Reading a saved database: an object made under the UID it was saved with (no change is
    // recorded), and the next UID to hand out as it was saved. False for a UID in use, one above
    // kLastUID, or a class that is not defined.
    bool MakeObjectWithUID(UID uid, ClassID cls);
    uint32 GetNextUID() const { return fNextUID; }
    void SetNextUID(uint32 next) { fNextUID = next; }
    // How many objects can still be made: UIDs run up to kLastUID and are never handed out twice, so a
    // database whose next UID is past it makes no object (NewUID answers kInvalidUID and posts
    // kNoUIDLeftError) rather than wrap to UIDs in use.
    static constexpr uint32 kLastUID = 0xFFFFFFFE;
    uint32 GetUIDsLeft() const { return fNextUID > kLastUID ? 0 : kLastUID - fNextUID + 1; }

    // Ends the innermost transaction as EndTransaction does. When that was the outermost one and
    // `changes` is given, hands its changes over, and the modified flag as it stood at its beginning,
    // and returns true. The states after the changes are not taken here but by UndoChanges, which is
    // the first that needs them: a step that is never undone costs no second copy.
    bool EndTransactionKeeping(ChangeList* changes, bool16* modifiedBefore);
    // Put the states before, or after, a list of changes handed over by EndTransactionKeeping back in
    // place; only while no transaction is open. UndoChanges first takes the states after the
    // changes, for RedoChanges.
    void UndoChanges(ChangeList& changes);
    void RedoChanges(const ChangeList& changes);

    // Cleared once the database is saved.
    void SetModified(bool16 modified);
    // PreDirty's work for one implementation of a boss of this database (`uid` is the boss's UID, or
    // kInvalidUID for a boss the database names by no UID): a snapshot of its state, once per
    // transaction level.
    void RecordBeforeChange(UID uid, const CreatedImplementation& implementation, bool16 markModified);
    // The same for a change the implementation takes back itself: the delta joins the innermost
    // transaction, and nothing of the implementation's state is copied.
    void RecordDelta(UID uid, const CreatedImplementation& implementation,
                     std::shared_ptr<const UndoDelta> delta, bool16 markModified);
    // A change nobody could attribute to an implementation.
    void RecordUnattributedChange(UID uid, bool16 markModified);

    // The change log. A mark is where an observer stands; VisitChangesSince calls `visit` for every
    // change logged since it, oldest first, and answers false (visiting nothing) when the log no longer
    // reaches back that far: the observer must then take everything as changed. Every logged change is
    // activity for "run until quiet".
    uint64 MarkChanges();
    bool VisitChangesSince(uint64 mark, const std::function<void(const LoggedChange&)>& visit) const;

private:
    // Who a kChanged record is about: by UID and implementation, or by the implementation object.
    using ChangeKey = std::tuple<bool, uint64, uint32>;
    struct ChangeKeyHash {
        size_t operator()(const ChangeKey& key) const {
            return std::hash<uint64>()(std::get<1>(key) * 0x9E3779B97F4A7C15u ^ std::get<2>(key)) ^
                   std::get<0>(key);
        }
    };
    using ChangeKeys = std::unordered_set<ChangeKey, ChangeKeyHash>;
    struct Level {
        // Where the level's records start in fChanges: they run from there to the next level's start.
        size_t firstChange;
        // Made with the level's first snapshot: most nested levels take none.
        std::unique_ptr<ChangeKeys> changed;
        bool16 modifiedAtBegin;
        // The first UID handed out in the transaction: every object with this UID or a later one was
        // made in it, since UIDs only grow.
        uint32 firstUID;
    };

    static ChangeKey KeyOf(const RecordedChange& change);
    // True the first time a level is given the key of a snapshot.
    static bool FirstSnapshotIn(Level& level, const RecordedChange& change);
    bool MadeInInnermostTransaction(UID uid) const;
    IPMUnknown* FindBoss(UID uid) const;
    // The implementation a kChanged or kDelta record is about, created anew on a boss that was
    // recreated.
    bool FindImplementation(const RecordedChange& change, CreatedImplementation* found) const;
    void RestoreImplementation(const RecordedChange& change, const std::vector<uint8>& bytes);
    void ApplyDelta(const RecordedChange& change, bool undo);
    std::vector<StoredImplementation> StoreObject(UID uid) const;
    // Puts a boss just made into the table under `uid`; when the table cannot grow, the boss is released
    // and the std::bad_alloc goes on.
    void AddNewObject(UID uid, IPMUnknown* boss);
    void RemoveObject(UID uid);
    void RecreateObject(UID uid, ClassID cls, const std::vector<StoredImplementation>& states);
    void TakeBack(const RecordedChange& change);
    void DoAgain(const RecordedChange& change);
    void Record(RecordedChange change);
    // Drops from an ended step what its other records already cover, so that redo does nothing twice:
    // the deltas of an implementation after its first snapshot in the step, and the deltas and
    // snapshots of objects the step created.
    static void DropCoveredChanges(ChangeList& changes, uint32 firstUID);
    void Log(LoggedChange::Kind kind, UID uid, ImplementationID implementation);

    std::vector<Level> fLevels;
    // The records of every open level, outermost level first: a level that ends hands its records to
    // the one around it where they stand, with no list of its own to make, move and free (a merge
    // ends thousands of nested sequences, most with a record or two).
    ChangeList fChanges;
    bool16 fModified = kFalse;
    // Each object's boss, counted, by UID, with the object's class beside it: a walk of a large document
    // asks the class of every item it visits, and the table answers without reading the boss. UIDs are
    // handed out in order, so most sit in a table indexed by UID. A file may bring UIDs far beyond what
    // it holds; those go to a map rather than stretch the table.
    class ObjectTable {
    public:
        struct Entry {
            IPMUnknown* boss = nullptr;
            ClassID cls;
        };
        IPMUnknown* Find(uint32 uid) const { return FindEntry(uid).boss; }
        // kInvalidClass when there is no object at `uid`.
        ClassID FindClass(uint32 uid) const { return FindEntry(uid).cls; }
        // Puts `boss` of class `cls` at `uid`; there must be none there.
        void Add(uint32 uid, IPMUnknown* boss, ClassID cls);
        // Takes the boss at `uid` out of the table; null when there is none.
        IPMUnknown* Take(uint32 uid);
        size_t Count() const { return fCount; }
        // Every UID in the table, ascending.
        std::vector<uint32> UIDs() const;
        bool Visit(const std::function<bool(UID)>& visit) const;
        // Takes the boss of the highest UID out of the table, null when there is none; it needs no
        // memory, for a database that goes when there is none to list its UIDs.
        IPMUnknown* TakeNewest();

    private:
        const Entry& FindEntry(uint32 uid) const {
            static const Entry kNone{};
            if (uid < fDense.size())
                return fDense[uid];
            if (fSparse.empty())
                return kNone;
            const auto found = fSparse.find(uid);
            return found == fSparse.end() ? kNone : found->second;
        }

        std::vector<Entry> fDense;
        std::unordered_map<uint32, Entry> fSparse;
        size_t fCount = 0;
    };
    ObjectTable fObjects;
    // UIDs only grow: one handed out by an aborted transaction is never handed out again.
    uint32 fNextUID = 1;
    UID fRoot;

    std::vector<LoggedChange> fLog;
    uint64 fNextSerial = 1;
    // The oldest serial the log still holds, and the newest mark handed out.
    uint64 fFirstLogged = 1;
    uint64 fLastMark = 0;
};
} // namespace host

// The host's database of persistent bosses: transactions with PreDirty snapshots, the modified flag,
// objects named by UID, and streaming implementations through their ReadWrite routines. The session
// workspace has one (without UIDs); each document has one, whose recorded changes the command
// processor keeps as undo steps.
#pragma once

#include "IDataBase.h"
#include "ObjectModel.h"

#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace host {
// The implementation's persistent state as its ReadWrite routine writes it.
std::vector<uint8> StreamOutImplementation(const CreatedImplementation& implementation);
// Reads `bytes` back through the ReadWrite routine; false when the routine wanted more bytes than
// there are or found them damaged.
bool StreamInImplementation(const CreatedImplementation& implementation, const std::vector<uint8>& bytes);

// One persistent implementation of a boss with its streamed state.
struct StoredImplementation {
    PMIID iid;
    ImplementationID id;
    std::vector<uint8> bytes;
};

// One change a transaction recorded, with what taking it back (and doing it again) needs.
struct RecordedChange {
    enum Kind { kChanged, kCreated, kDeleted };
    Kind kind = kChanged;
    // The boss by its UID; a boss of no UID (a workspace's) by `implementation.object`.
    UID uid;
    // kChanged: the implementation whose state `before` (and `after`) hold.
    CreatedImplementation implementation{};
    std::vector<uint8> before;
    std::vector<uint8> after;
    // kCreated, kDeleted: the object's class; its implementations as they stood before its deletion
    // (kDeleted) or at the end of the step that created it (kCreated).
    ClassID cls;
    std::vector<StoredImplementation> states;
    // The after-state was taken: the object or implementation still existed when the step ended.
    bool hasAfter = false;
};
using ChangeList = std::vector<RecordedChange>;

class PersistentDataBase : public IDataBase {
public:
    PersistentDataBase() = default;
    // Releases every object it keeps.
    ~PersistentDataBase() override;
    PersistentDataBase(const PersistentDataBase&) = delete;
    PersistentDataBase& operator=(const PersistentDataBase&) = delete;

    void BeginTransaction() override;
    void EndTransaction() override;
    void AbortTransaction() override;
    int32 GetTransactionDepth() const override;
    bool16 IsModified() const override;

    UID GetRootUID() const override { return fRoot; }
    bool16 IsValidUID(UID uid) const override;
    ClassID GetClass(UID uid) const override;
    IPMUnknown* Instantiate(UID uid, PMIID iid) const override;
    UID NewUID(ClassID cls) override;
    bool16 DeleteUID(UID uid) override;

    // The object the database belongs to; it cannot be deleted.
    void SetRootUID(UID uid) { fRoot = uid; }
    // Every object, in UID order.
    std::vector<UID> GetUIDs() const;
    // Reading a saved database: an object made under the UID it was saved with (no change is
    // recorded), and the next UID to hand out as it was saved. False for a UID in use or a class
    // that is not defined.
    bool MakeObjectWithUID(UID uid, ClassID cls);
    uint32 GetNextUID() const { return fNextUID; }
    void SetNextUID(uint32 next) { fNextUID = next; }

    // Ends the innermost transaction as EndTransaction does. When that was the outermost one and
    // `changes` is given, hands its changes over with their after-states, and the modified flag as it
    // stood at its beginning, and returns true.
    bool EndTransactionKeeping(ChangeList* changes, bool16* modifiedBefore);
    // Put the states before, or after, a list of changes handed over by EndTransactionKeeping back in
    // place; only while no transaction is open.
    void UndoChanges(const ChangeList& changes);
    void RedoChanges(const ChangeList& changes);

    // Cleared once the database is saved.
    void SetModified(bool16 modified);
    // PreDirty's work for one implementation of a boss of this database (`uid` is the boss's UID, or
    // kInvalidUID for a boss the database names by no UID).
    void RecordBeforeChange(UID uid, const CreatedImplementation& implementation, bool16 markModified);

private:
    // Who a kChanged record is about: by UID and implementation, or by the implementation object.
    using ChangeKey = std::tuple<bool, uint64, uint32>;
    struct Level {
        ChangeList changes;
        std::set<ChangeKey> changed;
        bool16 modifiedAtBegin;
        uint32 nextUIDAtBegin;
    };

    static ChangeKey KeyOf(const RecordedChange& change);
    IPMUnknown* FindBoss(UID uid) const;
    // The implementation a kChanged record is about, created anew on a boss that was recreated.
    bool FindImplementation(const RecordedChange& change, CreatedImplementation* found) const;
    void RestoreImplementation(const RecordedChange& change, const std::vector<uint8>& bytes);
    std::vector<StoredImplementation> StoreObject(UID uid) const;
    void RemoveObject(UID uid);
    void RecreateObject(UID uid, ClassID cls, const std::vector<StoredImplementation>& states);
    void TakeBack(const RecordedChange& change);
    void DoAgain(const RecordedChange& change);
    void Record(RecordedChange change);

    std::vector<Level> fLevels;
    bool16 fModified = kFalse;
    // Each object's boss, counted.
    std::map<UID, IPMUnknown*> fObjects;
    uint32 fNextUID = 1;
    UID fRoot;
};
} // namespace host

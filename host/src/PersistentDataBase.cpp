/*
 * Keeps a stack of open transactions, each holding the state that implementations had before their
 * first change in it. PreDirtyImplementation finds the implementation about to change and has its
 * state streamed into the innermost level. Aborting streams those states back in, while ending
 * passes them to the enclosing level or, at the outermost, drops them.
 */
#include "PersistentDataBase.h"

#include "CPMUnknown.h"
#include "InterfacePtr.h"
#include "StreamUtil.h"

#include <algorithm>

namespace host {
// The same ReadWrite routine serves saving and restoring; the stream's direction decides which.
// The routine must not be null, which RecordBeforeChange checks first.
std::vector<uint8> StreamOutImplementation(const CreatedImplementation& implementation) {
    std::vector<uint8> bytes;
    InterfacePtr<IPMStream> stream(StreamUtil::CreateMemoryStreamWrite(&bytes));
    implementation.readWrite(implementation.object, stream.get(), implementation.id);
    stream->Close();
    return bytes;
}

bool StreamInImplementation(const CreatedImplementation& implementation, const std::vector<uint8>& bytes) {
    InterfacePtr<IPMStream> stream(StreamUtil::CreateMemoryStreamRead(bytes));
    implementation.readWrite(implementation.object, stream.get(), implementation.id);
    return stream->Close() != kFalse;
}

void PersistentDataBase::BeginTransaction() {
    // The modified flag is kept with the level so an abort can put it back.
    fLevels.push_back(Level{{}, fModified});
}

void PersistentDataBase::EndTransaction() {
    if (fLevels.empty()) {
        Report("a database transaction was ended that was never begun");
        return;
    }
    Level ended = std::move(fLevels.back());
    fLevels.pop_back();
    if (fLevels.empty())
        return;
    // The enclosing transaction must be able to go back past this one too: it keeps the oldest state
    // of each implementation.
    std::vector<Snapshot>& outer = fLevels.back().snapshots;
    // If the outer level holds A in state 1 and this one holds A in state 2, state 1 stays and
    // state 2 is dropped. A snapshot the outer level lacks moves over.
    for (Snapshot& snapshot : ended.snapshots) {
        const bool known = std::any_of(outer.begin(), outer.end(), [&](const Snapshot& held) {
            return held.implementation.object == snapshot.implementation.object;
        });
        if (!known)
            outer.push_back(std::move(snapshot));
    }
}

void PersistentDataBase::AbortTransaction() {
    if (fLevels.empty()) {
        Report("a database transaction was aborted that was never begun");
        return;
    }
    // The level is taken off the stack first, so anything recorded during the restore can't alter
    // the list being walked.
    Level aborted = std::move(fLevels.back());
    fLevels.pop_back();
    for (auto snapshot = aborted.snapshots.rbegin(); snapshot != aborted.snapshots.rend(); ++snapshot)
        if (!StreamInImplementation(snapshot->implementation, snapshot->bytes))
            Report("implementation " + FormatID(snapshot->implementation.id) +
                   " could not be restored by an aborted transaction");
    // Set last, so it overrides changes to the flag made during the restore.
    fModified = aborted.modifiedAtBegin;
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

// Must run before the change, since it streams out the current state. The modified flag is set
// even with no transaction open.
void PersistentDataBase::RecordBeforeChange(const CreatedImplementation& implementation,
                                            bool16 markModified) {
    if (markModified)
        fModified = kTrue;
    if (fLevels.empty() || !implementation.readWrite)
        return;
    // Only the innermost level is searched. An outer level may already hold an older state, but
    // this one needs its own to be aborted separately.
    std::vector<Snapshot>& snapshots = fLevels.back().snapshots;
    const bool known = std::any_of(snapshots.begin(), snapshots.end(), [&](const Snapshot& held) {
        return held.implementation.object == implementation.object;
    });
    if (!known)
        snapshots.push_back(Snapshot{implementation, StreamOutImplementation(implementation)});
}

void PreDirtyImplementation(IPMUnknown* boss, const IPMUnknown* implementation, ImplementationID prop,
                            bool16 allowModification) {
    // Every database of the host is a PersistentDataBase.
    auto* database = static_cast<PersistentDataBase*>(GetBossDataBase(boss));
    if (!database)
        return;
    // A valid `prop` selects by ID; otherwise the object pointer does. If nothing matches, no
    // state is saved and at most the modified flag is set.
    for (const CreatedImplementation& created : GetCreatedImplementations(boss))
        if (prop.IsValid() ? created.id == prop : created.object == implementation) {
            database->RecordBeforeChange(created, allowModification);
            return;
        }
    if (allowModification)
        database->SetModified(kTrue);
}
} // namespace host

// Base of every implementation: the implementation lives inside its boss and answers the three
// IPMUnknown operations for it.
#pragma once

#include "IPMUnknown.h"

#include <cstddef>
#include <functional>

namespace host {
// A change an implementation takes back and does again itself, so that undo keeps only what changed
// instead of a copy of the implementation's whole state. Both routines get the object that holds the
// implementation's state when they run: the same one, or one the host made again when it restored a
// deleted object.
struct UndoDelta {
    std::function<void(IPMUnknown* implementation)> undo;
    std::function<void(IPMUnknown* implementation)> redo;
    // What the delta keeps, for the bound of the undo history.
    size_t bytes = 0;
};

// What PreDirty does: records the implementation's streamed state for the transaction running on its
// boss's database (once per transaction), and marks the database modified unless
// `allowModification` is kFalse. `prop` names another implementation of the same boss; kInvalidImpl
// means `implementation` itself. Nothing happens on a boss of no database.
void PreDirtyImplementation(IPMUnknown* boss, const IPMUnknown* implementation, ImplementationID prop,
                            bool16 allowModification);
// What PreDirtyDelta does: `delta` joins the transaction running on the boss's database in place of a
// snapshot, and the database is marked modified.
void PreDirtyImplementationDelta(IPMUnknown* boss, const IPMUnknown* implementation, UndoDelta delta);
} // namespace host

template <class Interface> class CPMUnknown : public Interface {
public:
    explicit CPMUnknown(IPMUnknown* boss) : fBoss(boss) {}

    IPMUnknown* QueryInterface(PMIID iid) const override { return fBoss->QueryInterface(iid); }
    void AddRef() const override { fBoss->AddRef(); }
    void Release() const override { fBoss->Release(); }

    // The boss this implementation is part of (uncounted).
    IPMUnknown* GetBoss() const { return fBoss; }

    // Call before changing persistent state, inside a transaction of the boss's database.
    void PreDirty(ImplementationID prop = kInvalidImpl, bool16 allowModification = kTrue) {
        host::PreDirtyImplementation(fBoss, this, prop, allowModification);
    }

    // Call instead of PreDirty before a change that `undo` takes back and `redo` does again on an
    // implementation of this kind (`Self`, the implementation's class). Worth it for a large state
    // changed a little at a time: nothing of the state is copied, at any depth of nested sequences.
    template <class Self>
    void PreDirtyDelta(std::function<void(Self&)> undo, std::function<void(Self&)> redo, size_t bytes = 0) {
        host::UndoDelta delta;
        delta.undo = [undo](IPMUnknown* implementation) { undo(*static_cast<Self*>(implementation)); };
        delta.redo = [redo](IPMUnknown* implementation) { redo(*static_cast<Self*>(implementation)); };
        delta.bytes = bytes;
        host::PreDirtyImplementationDelta(fBoss, this, std::move(delta));
    }

private:
    IPMUnknown* fBoss;
};

// Base of every implementation: the implementation lives inside its boss and answers the three
// IPMUnknown operations for it.
#pragma once

#include "IPMUnknown.h"

namespace host {
// What PreDirty does: records the implementation's streamed state for the transaction running on its
// boss's database (once per transaction), and marks the database modified unless
// `allowModification` is kFalse. `prop` names another implementation of the same boss; kInvalidImpl
// means `implementation` itself. Nothing happens on a boss of no database.
void PreDirtyImplementation(IPMUnknown* boss, const IPMUnknown* implementation, ImplementationID prop,
                            bool16 allowModification);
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

private:
    IPMUnknown* fBoss;
};

// Base of every implementation: the implementation lives inside its boss and answers the three
// IPMUnknown operations for it.
#pragma once

#include "IPMUnknown.h"

template <class Interface> class CPMUnknown : public Interface {
public:
    explicit CPMUnknown(IPMUnknown* boss) : fBoss(boss) {}

    IPMUnknown* QueryInterface(PMIID iid) const override { return fBoss->QueryInterface(iid); }
    void AddRef() const override { fBoss->AddRef(); }
    void Release() const override { fBoss->Release(); }

    // The boss this implementation is part of (uncounted).
    IPMUnknown* GetBoss() const { return fBoss; }

private:
    IPMUnknown* fBoss;
};

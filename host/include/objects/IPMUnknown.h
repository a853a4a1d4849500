// The root of every host interface. An interface belongs to a boss; its reference count is the boss's.
#pragma once

#include "PMTypes.h"

class IPMUnknown {
public:
    // Answers the boss's interface `iid`, counted (the caller releases it), or null when the boss has none.
    virtual IPMUnknown* QueryInterface(PMIID iid) const = 0;
    virtual void AddRef() const = 0;
    virtual void Release() const = 0;

    // Implementations are destroyed through this by the destroy routine they register.
    virtual ~IPMUnknown() = default;
};

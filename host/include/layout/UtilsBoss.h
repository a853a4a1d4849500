// The host's utilities: stateless interfaces on a utilities boss, reached without a host object at hand.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"

class UtilsBoss {
public:
    // The utilities interface `iid` (counted), or null outside a session or when the host has none.
    static IPMUnknown* QueryUtils(PMIID iid);
    template <class T> static T* QueryUtils() { return static_cast<T*>(QueryUtils(T::kDefaultIID)); }
};

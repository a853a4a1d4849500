// Creating bosses by class ID.
#pragma once

#include "InterfacePtr.h"

// A new boss of class `cls`, answered as its interface `iid` (counted); null when the class is not
// defined, lacks the interface, or its implementation cannot be created.
IPMUnknown* CreateObject(ClassID cls, PMIID iid);

template <class T> T* CreateObject2(ClassID cls, PMIID iid = T::kDefaultIID) {
    return static_cast<T*>(CreateObject(cls, iid));
}

// The class of the boss an interface belongs to.
ClassID GetClass(const IPMUnknown* face);

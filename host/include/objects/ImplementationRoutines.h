// The four routines through which the host creates, destroys, sizes and streams an implementation
// class; one instantiation per class.
#pragma once

#include "IImplementationRegistry.h"

template <class T> IPMUnknown* CreateImplementation(IPMUnknown* boss) {
    return new T(boss);
}
template <class T> void DestroyImplementation(IPMUnknown* object) {
    delete object;
}
template <class T> size_t ImplementationSize() {
    return sizeof(T);
}
template <class T> void ReadWriteImplementation(IPMUnknown* object, IPMStream* stream, ImplementationID id) {
    static_cast<T*>(object)->ReadWrite(stream, id);
}

// Host implementations that take the state of another of their class directly, without a stream between:
// a copy of layout objects goes this way for every implementation that can, and through the stream for
// the rest (a plug-in's always).
#pragma once

#include "HostRegistration.h"

class UIDMap;

namespace host {
// Gives `into` the state of `from`, both of one class: what its ReadWrite would write and read back, the
// references passing through `map` (when one is given). False, having changed nothing, when it leaves
// this state to the stream.
using CopyProc = bool (*)(const IPMUnknown* from, IPMUnknown* into, UIDMap* map);

// The copy of the implementation `id` as it is registered now; null for one that copies only through its
// stream.
CopyProc FindCopyProc(ImplementationID id);
void RegisterCopyProc(ImplementationID id, CopyProc copy);

template <class T> bool CopyImplementationDirectly(const IPMUnknown* from, IPMUnknown* into, UIDMap* map) {
    return static_cast<T*>(into)->CopyFrom(*static_cast<const T*>(from), map);
}
// A persistent host implementation that also copies directly, through `bool CopyFrom(const T& from,
// UIDMap* map)`.
template <class T> void RegisterCopyableHostImplementation(ImplementationID id) {
    RegisterPersistentHostImplementation<T>(id);
    RegisterCopyProc(id, &CopyImplementationDirectly<T>);
}
} // namespace host

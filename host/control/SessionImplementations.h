// Implementations that code puts on the running session's boss, as a module's resource file adds
// one: a test stands in for a module (one the session is asked for by interface ID) for as long as it
// needs it.
#pragma once

#include "IImplementationRegistry.h"
#include "ImplementationRoutines.h"

#include <string>

namespace host {
struct SessionImplementation {
    PMIID iid;
    ImplementationID id;
    IImplementationRegistry::CreateProc create = nullptr;
    IImplementationRegistry::DestroyProc destroy = nullptr;
    IImplementationRegistry::SizeProc size = nullptr;
};

template <class T> SessionImplementation SessionImplementationOf(PMIID iid, ImplementationID id) {
    return SessionImplementation{iid, id, &CreateImplementation<T>, &DestroyImplementation<T>,
                                 &ImplementationSize<T>};
}

// Registers the implementation and binds it to the session boss under its interface. False, with the
// reason in `problem` and nothing changed, when no session runs, the session already has the interface,
// the ID is taken, or a routine is missing.
bool AddSessionImplementation(const SessionImplementation& implementation, std::string* problem);
// Takes back what AddSessionImplementation bound under `iid`: the session no longer has the interface,
// the implementation it made for it is destroyed now (nobody may still hold it) and its ID is free
// again. False when `iid` was not bound so. The session's end takes back whatever is left.
bool RemoveSessionImplementation(PMIID iid, std::string* problem);
} // namespace host

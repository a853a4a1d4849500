// Registering the host kit's own implementations, under the host kit's plug-in ID.
#pragma once

#include "HostIDs.h"
#include "ImplementationRoutines.h"
#include "ImplementationStore.h"
#include "ObjectArena.h"
#include "ObjectModel.h"

namespace host {
// The host kit's implementations lie in the room for objects, beside the objects made just before
// them; their alignment must be the arena's at most.
template <class T> IPMUnknown* CreateHostImplementation(IPMUnknown* boss) {
    static_assert(alignof(T) <= ObjectArena::kGranule, "the arena aligns to a granule");
    void* block = AllocateObject(sizeof(T));
    try {
        return new (block) T(boss);
    } catch (...) {
        FreeObject(block, sizeof(T));
        throw;
    }
}
template <class T> void DestroyHostImplementation(IPMUnknown* object) {
    T* implementation = static_cast<T*>(object);
    implementation->~T();
    FreeObject(implementation, sizeof(T));
}
template <class T>
void RegisterHostImplementation(ImplementationID id,
                                IImplementationRegistry::ReadWriteProc readWrite = nullptr) {
    std::string problem;
    if (!ImplementationStore::Get().Register(
            IImplementationRegistry::Registration{kHostKitPluginID, id, &CreateHostImplementation<T>,
                                                  &DestroyHostImplementation<T>, &ImplementationSize<T>,
                                                  readWrite, nullptr, nullptr, false},
            &problem))
        Report("host kit: " + problem);
}

// A host implementation whose state the host saves: it streams itself through `ReadWrite`.
template <class T> void RegisterPersistentHostImplementation(ImplementationID id) {
    RegisterHostImplementation<T>(id, &ReadWriteImplementation<T>);
}

// Each part of the kit that has implementations registers them here.
void RegisterMemoryServiceImplementation();
void RegisterScriptArgsImplementation();
void RegisterScriptProviderImplementation();
void RegisterErrorStringImplementation();
void RegisterIdleTaskManagerImplementation();
void RegisterWorkspaceImplementations();
void RegisterEpsExportImplementations();
void RegisterUserInterfaceImplementations();
void RegisterDocumentModelImplementations();
void RegisterDocumentFileImplementations();
} // namespace host

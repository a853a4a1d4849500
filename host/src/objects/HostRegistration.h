// Registering the host kit's own implementations, under the host kit's plug-in ID.
#pragma once

#include "HostIDs.h"
#include "ImplementationRoutines.h"
#include "ImplementationStore.h"
#include "ObjectModel.h"

namespace host {
template <class T>
void RegisterHostImplementation(ImplementationID id,
                                IImplementationRegistry::ReadWriteProc readWrite = nullptr) {
    std::string problem;
    if (!ImplementationStore::Get().Register(
            IImplementationRegistry::Registration{kHostKitPluginID, id, &CreateImplementation<T>,
                                                  &DestroyImplementation<T>, &ImplementationSize<T>,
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

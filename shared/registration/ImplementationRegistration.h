// The plug-in's registration list: one record per implementation class, put in place by static
// initialisation and handed to the host's implementation registry when the host asks the plug-in
// object to register.
#pragma once

#include "IImplementationRegistry.h"
#include "ImplementationRoutines.h"

struct ImplementationRegistration {
    ImplementationID implementationID;
    IImplementationRegistry::CreateProc create;
    IImplementationRegistry::DestroyProc destroy;
    IImplementationRegistry::SizeProc size;
    IImplementationRegistry::ReadWriteProc readWrite; // null unless the class is persistent
    void* reserved1;                                  // always null
    void* reserved2;                                  // always null
    ImplementationRegistration* next;                 // the record registered before this one
};

// Fills `storage` and links it at the head of the list, so the list runs in the reverse order of
// static initialisation. Returns `storage`.
ImplementationRegistration* AddImplementationRegistration(ImplementationRegistration* storage,
                                                          ImplementationID implementationID,
                                                          IImplementationRegistry::CreateProc create,
                                                          IImplementationRegistry::DestroyProc destroy,
                                                          IImplementationRegistry::SizeProc size,
                                                          IImplementationRegistry::ReadWriteProc readWrite,
                                                          void* reserved1, void* reserved2);

// The newest record; null while nothing is registered.
ImplementationRegistration* GetImplementationRegistrationHead();

// Walks the list from head to tail into the registry of the running session (interface 0x104).
// Without a session or registry nothing is registered.
void RegisterImplementationList(PluginID plugin);

#define LUMIVARE_REGISTRATION_CONCAT2(a, b) a##b
#define LUMIVARE_REGISTRATION_CONCAT(a, b) LUMIVARE_REGISTRATION_CONCAT2(a, b)
#define LUMIVARE_REGISTRATION(n, Class, implementationID, readWrite)                                         \
    static ImplementationRegistration LUMIVARE_REGISTRATION_CONCAT(gRegistrationStorage, n);                 \
    [[maybe_unused]] static ImplementationRegistration* const LUMIVARE_REGISTRATION_CONCAT(gRegistration,    \
                                                                                           n) =              \
        AddImplementationRegistration(&LUMIVARE_REGISTRATION_CONCAT(gRegistrationStorage, n),                \
                                      ImplementationID(implementationID), &CreateImplementation<Class>,      \
                                      &DestroyImplementation<Class>, &ImplementationSize<Class>, readWrite,  \
                                      nullptr, nullptr)

// Registers implementation class `Class` under `implementationID`; the class is constructed on its
// boss (`Class(IPMUnknown* boss)`).
#define REGISTER_IMPLEMENTATION(Class, implementationID)                                                     \
    LUMIVARE_REGISTRATION(__COUNTER__, Class, implementationID, nullptr)

// The same for a persistent class: the host streams it through its `ReadWrite(IPMStream*, ImplementationID)`.
#define REGISTER_PERSISTENT_IMPLEMENTATION(Class, implementationID)                                          \
    LUMIVARE_REGISTRATION(__COUNTER__, Class, implementationID, &ReadWriteImplementation<Class>)

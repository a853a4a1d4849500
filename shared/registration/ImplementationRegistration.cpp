/*
 * Collects implementation records in a singly linked list and later hands them to the host's
 * registry. Each record lives in storage the caller supplies, so adding one allocates nothing and
 * can run during static initialisation. Registration must come after the records are linked, since
 * it walks the list as it stands at that moment.
 */
#include "registration/ImplementationRegistration.h"

#include "ISession.h"
#include "InterfacePtr.h"

namespace {
// Constant-initialised, so it is null before the first static initialiser of the library runs.
ImplementationRegistration* gRegistrationHead = nullptr;
} // namespace

ImplementationRegistration* AddImplementationRegistration(ImplementationRegistration* storage,
                                                          ImplementationID implementationID,
                                                          IImplementationRegistry::CreateProc create,
                                                          IImplementationRegistry::DestroyProc destroy,
                                                          IImplementationRegistry::SizeProc size,
                                                          IImplementationRegistry::ReadWriteProc readWrite,
                                                          void* reserved1, void* reserved2) {
    storage->implementationID = implementationID;
    storage->create = create;
    storage->destroy = destroy;
    storage->size = size;
    storage->readWrite = readWrite;
    storage->reserved1 = reserved1;
    storage->reserved2 = reserved2;
    // The old head must be saved in the record before the head moves, or the earlier records are
    // lost. Adding A, B, C gives C, B, A. Only the pointer is kept, so the storage must outlive
    // the list, and a record may be linked only once: relinking the head would make it its own
    // successor.
    storage->next = gRegistrationHead;
    gRegistrationHead = storage;
    return storage;
}

ImplementationRegistration* GetImplementationRegistrationHead() {
    return gRegistrationHead;
}

void RegisterImplementationList(PluginID plugin) {
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IImplementationRegistry> registry(session, IImplementationRegistry::kDefaultIID);
    if (!registry)
        return;
    // The walk leaves the list intact, so a second call submits the same records again.
    for (const ImplementationRegistration* record = gRegistrationHead; record; record = record->next)
        registry->RegisterImplementation(plugin, record->implementationID, record->create, record->destroy,
                                         record->size, record->readWrite, record->reserved1,
                                         record->reserved2);
}

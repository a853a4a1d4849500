#include "CopyHooks.h"

#include <unordered_map>

namespace host {
namespace {
struct Hook {
    CopyProc copy;
    // The stream routine of the registration the copy belongs to: a registration that is no longer the
    // one in force (the store cleared, the ID taken by someone else) has no copy.
    IImplementationRegistry::ReadWriteProc readWrite;
};

std::unordered_map<ImplementationID, Hook>& Hooks() {
    static std::unordered_map<ImplementationID, Hook> hooks;
    return hooks;
}
} // namespace

void RegisterCopyProc(ImplementationID id, CopyProc copy) {
    const ImplementationStore::Registration* registration = ImplementationStore::Get().Find(id);
    if (registration && registration->plugin == kHostKitPluginID && registration->readWrite && copy)
        Hooks()[id] = Hook{copy, registration->readWrite};
}

CopyProc FindCopyProc(ImplementationID id) {
    const auto found = Hooks().find(id);
    if (found == Hooks().end())
        return nullptr;
    const ImplementationStore::Registration* registration = ImplementationStore::Get().Find(id);
    return registration && registration->plugin == kHostKitPluginID &&
                   registration->readWrite == found->second.readWrite
               ? found->second.copy
               : nullptr;
}
} // namespace host

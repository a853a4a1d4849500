#include "ImplementationStore.h"

namespace host {
ImplementationStore& ImplementationStore::Get() {
    static ImplementationStore store;
    return store;
}

bool ImplementationStore::Register(Registration registration, std::string* problem) {
    auto existing = fByID.find(registration.id);
    registration.accepted = existing == fByID.end() && registration.create && registration.destroy;
    fLog[registration.plugin].push_back(registration);
    if (existing != fByID.end()) {
        *problem = "implementation " + FormatID(registration.id) + " is already registered by plug-in " +
                   FormatID(existing->second.plugin) + "; the second registration is refused";
        return false;
    }
    if (!registration.accepted) {
        *problem = "implementation " + FormatID(registration.id) + " has no create or destroy routine";
        return false;
    }
    fByID.emplace(registration.id, registration);
    return true;
}

const ImplementationStore::Registration* ImplementationStore::Find(ImplementationID id) const {
    auto found = fByID.find(id);
    return found == fByID.end() ? nullptr : &found->second;
}

const std::vector<ImplementationStore::Registration>& ImplementationStore::LogOf(PluginID plugin) const {
    static const std::vector<Registration> none;
    auto found = fLog.find(plugin);
    return found == fLog.end() ? none : found->second;
}

int32 ImplementationStore::CountAccepted(PluginID plugin) const {
    int32 count = 0;
    for (const Registration& registration : LogOf(plugin))
        count += registration.accepted ? 1 : 0;
    return count;
}

void ImplementationStore::ForgetPlugin(PluginID plugin) {
    for (auto it = fByID.begin(); it != fByID.end();) {
        if (it->second.plugin == plugin)
            it = fByID.erase(it);
        else
            ++it;
    }
}

void ImplementationStore::Forget(ImplementationID id) {
    fByID.erase(id);
}

void ImplementationStore::Clear() {
    fByID.clear();
    fLog.clear();
}
} // namespace host

/*
 * Keeps the registrations in force by ID, a log of every attempt by plug-in, and a process-wide
 * table of routines. Register writes the log first and the other two only on acceptance.
 * Forgetting and clearing leave the table alone, so an index that a boss holds stays good after
 * its registration is gone.
 */
#include "ImplementationStore.h"

#include <map>
#include <tuple>

namespace host {
ImplementationStore& ImplementationStore::Get() {
    static ImplementationStore store;
    return store;
}

std::vector<ImplementationProcs>& ImplementationStore::Procs() {
    // Never destroyed: a boss that some static object holds may go after the statics of this file.
    static auto* procs = new std::vector<ImplementationProcs>();
    return *procs;
}

// The create routine is not part of the key, as a finished object no longer needs it. An ID
// forgotten and registered again with the same routines gets its old index; another destroy
// routine gets a new one.
uint32 ImplementationStore::InternProcs(const Registration& registration) {
    using Key = std::tuple<uint32, IImplementationRegistry::DestroyProc, IImplementationRegistry::ReadWriteProc>;
    static std::map<Key, uint32> known;
    const Key key(registration.id.Get(), registration.destroy, registration.readWrite);
    const auto found = known.find(key);
    if (found != known.end())
        return found->second;
    std::vector<ImplementationProcs>& procs = Procs();
    const auto index = static_cast<uint32>(procs.size());
    procs.push_back(ImplementationProcs{registration.id, registration.destroy, registration.readWrite});
    known.emplace(key, index);
    return index;
}

bool ImplementationStore::Register(Registration registration, std::string* problem) {
    auto existing = fByID.find(registration.id);
    // Overwrites whatever the caller put in `accepted`, before the log takes its copy, so that
    // refused attempts are logged as such.
    registration.accepted = existing == fByID.end() && registration.create && registration.destroy;
    fLog[registration.plugin].push_back(registration);
    if (existing != fByID.end()) {
        *problem = "implementation " + FormatID(registration.id) + " is already registered by plug-in " +
                   FormatID(existing->second.registration.plugin) + "; the second registration is refused";
        return false;
    }
    if (!registration.accepted) {
        *problem = "implementation " + FormatID(registration.id) + " has no create or destroy routine";
        return false;
    }
    const uint32 procs = InternProcs(registration);
    fByID.emplace(registration.id, Entry{registration, procs});
    return true;
}

// The pointer leads into the map and holds until that entry is forgotten or the store cleared;
// further registrations do not move it.
const ImplementationStore::Registration* ImplementationStore::Find(ImplementationID id) const {
    auto found = fByID.find(id);
    return found == fByID.end() ? nullptr : &found->second.registration;
}

// *procs is written only when the ID is found.
const ImplementationStore::Registration* ImplementationStore::Find(ImplementationID id, uint32* procs) const {
    auto found = fByID.find(id);
    if (found == fByID.end())
        return nullptr;
    *procs = found->second.procs;
    return &found->second.registration;
}

const std::vector<ImplementationStore::Registration>& ImplementationStore::LogOf(PluginID plugin) const {
    static const std::vector<Registration> none;
    auto found = fLog.find(plugin);
    return found == fLog.end() ? none : found->second;
}

// Counts from the log, so implementations forgotten since still count until Clear.
int32 ImplementationStore::CountAccepted(PluginID plugin) const {
    int32 count = 0;
    for (const Registration& registration : LogOf(plugin))
        count += registration.accepted ? 1 : 0;
    return count;
}

void ImplementationStore::ForgetPlugin(PluginID plugin) {
    for (auto it = fByID.begin(); it != fByID.end();) {
        // Erasing invalidates the iterator, so the loop goes on from the one erase returns.
        if (it->second.registration.plugin == plugin)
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

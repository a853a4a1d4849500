// Every implementation the host can create, by ID, with the log of what each plug-in registered.
#pragma once

#include "IImplementationRegistry.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace host {
class ImplementationStore {
public:
    using Registration = IImplementationRegistry::Registration;

    static ImplementationStore& Get();

    // Accepts the registration unless its ID is taken; the refusal's reason goes to `problem`.
    bool Register(Registration registration, std::string* problem);
    const Registration* Find(ImplementationID id) const;
    const std::vector<Registration>& LogOf(PluginID plugin) const;
    int32 CountAccepted(PluginID plugin) const;
    // Forgets a plug-in's implementations, for a module that is unloaded before its session ends.
    void ForgetPlugin(PluginID plugin);
    // Forgets one implementation; the log keeps its registration.
    void Forget(ImplementationID id);
    void Clear();

private:
    std::unordered_map<ImplementationID, Registration> fByID;
    std::unordered_map<PluginID, std::vector<Registration>> fLog;
};
} // namespace host

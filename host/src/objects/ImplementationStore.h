// Every implementation the host can create, by ID, with the log of what each plug-in registered.
#pragma once

#include "IImplementationRegistry.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace host {
// What a boss needs of an implementation it made, for as long as it keeps it: a boss may outlive the
// registration (an implementation forgotten while objects of it live), and its slots name these by
// index to stay small.
struct ImplementationProcs {
    ImplementationID id;
    IImplementationRegistry::DestroyProc destroy;
    IImplementationRegistry::ReadWriteProc readWrite;
};

class ImplementationStore {
public:
    using Registration = IImplementationRegistry::Registration;

    static ImplementationStore& Get();

    // Accepts the registration unless its ID is taken; the refusal's reason goes to `problem`.
    bool Register(Registration registration, std::string* problem);
    const Registration* Find(ImplementationID id) const;
    // The same, with the index of its routines in the process's table (ProcsAt) in *procs.
    const Registration* Find(ImplementationID id, uint32* procs) const;
    // Entries are never taken back, and the same routines share one: the table stays as small as the
    // set of implementations ever registered.
    static const ImplementationProcs& ProcsAt(uint32 index) { return Procs()[index]; }
    const std::vector<Registration>& LogOf(PluginID plugin) const;
    int32 CountAccepted(PluginID plugin) const;
    // Forgets a plug-in's implementations, for a module that is unloaded before its session ends.
    void ForgetPlugin(PluginID plugin);
    // Forgets one implementation; the log keeps its registration.
    void Forget(ImplementationID id);
    void Clear();

private:
    struct Entry {
        Registration registration;
        uint32 procs;
    };
    static std::vector<ImplementationProcs>& Procs();
    static uint32 InternProcs(const Registration& registration);

    std::unordered_map<ImplementationID, Entry> fByID;
    std::unordered_map<PluginID, std::vector<Registration>> fLog;
};
} // namespace host

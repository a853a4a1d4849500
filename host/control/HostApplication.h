// The running host: loads the modules of its installation tree, keeps the session, and shuts down.
#pragma once

#include "PMTypes.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace host {
struct HostSettings {
    // The host application folder; its Plug-Ins folder holds the modules and their resource files.
    std::string installationFolder;
    // The user's roaming application data folder.
    std::string roamingFolder;
    // Loads the modules in reverse name order: the plug-ins must work whichever starts first.
    bool reverseLoadOrder = false;
    // What each document's undo history may keep before its oldest steps go.
    uint64 undoHistoryLimitBytes = uint64(256) << 20;
    // Where problems met while loading are reported; stderr when empty.
    std::function<void(const std::string&)> report;
};

// Settings from the environment, for test programs and a dtphost without options:
// DTPHOST_INSTALL_DIR (else the folder of the running program) and XDG_CONFIG_HOME (else ~/.config).
HostSettings SettingsFromEnvironment();

// Starts the running program again once, at the top of main, with the C library's allocator tuned as
// dtphost runs: huge pages behind the heap, no trimming of its top and no separate mappings for large
// blocks, a longer per-size cache of freed blocks. A merge makes hundreds of megabytes of small objects;
// with the defaults a third of its run went to page faults and the allocator, as memory freed in one
// stage was given back and faulted in afresh by the next. The tunables are read at start-up only, hence
// the new start; a tunable the user names stands as set. Returns when the program was started so
// already, could not be started again, or is a build with the address sanitizer (its own allocator).
void StartWithTunedAllocator(char** argv);

struct ModuleReport {
    std::string name;
    std::string path;
    PluginID plugin;
    int32 implementationsRegistered = 0;
    std::vector<std::string> startupServices; // the start-up services it ran, in order
};

class HostApplication {
public:
    HostApplication();
    ~HostApplication();
    HostApplication(const HostApplication&) = delete;
    HostApplication& operator=(const HostApplication&) = delete;

    // Starts a session: the host's own bosses, then every module in name order, then start-up
    // services. False when the host itself cannot start (another session runs, its own resources are
    // broken); broken modules are reported and skipped.
    bool Start(const HostSettings& settings);
    // Runs shutdown services, ends the session and unloads the modules. Safe to call twice.
    void Shutdown();
    // Shutdown for a program that ends right after it: the documents still close with their signals
    // and the shutdown services run, but a release build leaves the documents' objects to the system,
    // which takes the memory of an ending process back whole, rather than freeing a merge's hundreds of
    // megabytes object by object. A build with the address sanitizer frees them, so that its leak
    // check still sees anything else that was left.
    void ShutdownBeforeExit();
    bool IsRunning() const;

    const std::vector<ModuleReport>& GetModules() const;
    // Every problem reported since Start, in order.
    const std::vector<std::string>& GetProblems() const;

private:
    struct State;
    std::unique_ptr<State> fState;
};
} // namespace host

#include "HostApplication.h"
#include "UndoHistoryControl.h"

#include "ActionsAndMenus.h"
#include "BossTable.h"
#include "CommandProcessing.h"
#include "CreateObject.h"
#include "HostDocumentFiles.h"
#include "HostDocuments.h"
#include "HostKitResources.h"
#include "IDocumentList.h"
#include "ISession.h"
#include "IStartupShutdownService.h"
#include "ImplementationStore.h"
#include "InterfacePtr.h"
#include "ModuleLoader.h"
#include "ObjectModel.h"
#include "ServiceRegistry.h"
#include "SessionImpl.h"
#include "SessionWorkspace.h"
#include "StringTable.h"
#include "UserInterface.h"

#include <boost/filesystem.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace fs = boost::filesystem;

namespace host {
namespace {
bool gSessionRunning = false;

// The folders a host starts on are looked up through error codes: a working folder that is gone or a
// link loop on the way is no reason to throw out of start-up.
std::string RunningProgramFolder() {
    char buffer[4096];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) {
        boost::system::error_code error;
        const fs::path here = fs::current_path(error);
        return error ? std::string(".") : here.string();
    }
    buffer[length] = '\0';
    return fs::path(buffer).parent_path().string();
}

std::string Absolute(const std::string& folder) {
    boost::system::error_code error;
    fs::path absolute(folder);
    if (!absolute.is_absolute()) {
        const fs::path here = fs::current_path(error);
        if (!error)
            absolute = here / absolute;
    }
    const fs::path canonical = fs::weakly_canonical(absolute, error);
    return (error ? absolute : canonical).string();
}

// Closes every open document through the document file, newest first, so that each sends its close
// signals. A document a responder keeps from closing is left to the final close.
void CloseDocumentsWithSignals() {
    InterfacePtr<IDocumentList> list(GetExecutionContextSession(), UseDefaultIID());
    for (int32 count = list ? list->GetDocCount() : 0; count > 0; --count) {
        IDocument* document = list->GetNthDoc(list->GetDocCount() - 1);
        if (!document || DocumentFile::Close(document) != kSuccess)
            break;
    }
}
} // namespace

HostSettings SettingsFromEnvironment() {
    HostSettings settings;
    const char* install = std::getenv("DTPHOST_INSTALL_DIR");
    settings.installationFolder = install && *install ? install : RunningProgramFolder();
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    if (config && *config)
        settings.roamingFolder = config;
    else
        settings.roamingFolder = (fs::path(home && *home ? home : "/") / ".config").string();
    return settings;
}

struct HostApplication::State {
    HostSettings settings;
    std::vector<LoadedModule> modules; // in load order
    std::vector<ModuleReport> reports; // same order
    std::vector<std::string> problems;
    IPMUnknown* session = nullptr;
    std::vector<IStartupShutdownService*> startupServices;
    bool running = false;

    void Problem(const std::string& message) {
        problems.push_back(message);
        if (settings.report)
            settings.report(message);
        else
            std::fprintf(stderr, "dtphost: %s\n", message.c_str());
    }

    bool DefineHostBosses();
    void LoadModules();
    void DefineModuleBosses();
    void RunStartupServices();
};

bool HostApplication::State::DefineHostBosses() {
    ResourceFile resources;
    std::string error;
    if (!ParseResourceFile(GetHostKitResourceText(), &resources, &error)) {
        Problem("host kit resources: " + error);
        return false;
    }
    for (BossDefinition& boss : resources.bosses) {
        boss.module.clear();
        if (!BossTable::Get().Define(boss, &error)) {
            Problem("host kit resources: " + error);
            return false;
        }
    }
    return true;
}

void HostApplication::State::LoadModules() {
    std::vector<std::string> listProblems;
    std::vector<std::string> paths =
        ListModules((fs::path(settings.installationFolder) / "Plug-Ins").string(), &listProblems);
    for (const std::string& problem : listProblems)
        Problem(problem);
    if (settings.reverseLoadOrder)
        std::reverse(paths.begin(), paths.end());
    for (const std::string& path : paths) {
        LoadedModule module;
        std::string problem;
        if (!LoadModule(path, &module, &problem)) {
            Problem(module.name + ": " + problem + "; module skipped");
            continue;
        }
        const PluginID plugin = module.resources.pluginID;
        std::string owner = plugin == kHostKitPluginID ? "the host kit" : "";
        for (const LoadedModule& loaded : modules)
            if (owner.empty() && loaded.resources.pluginID == plugin)
                owner = loaded.name;
        if (!owner.empty()) {
            Problem(module.name + ": plug-in ID " + FormatID(plugin) + " is already the ID of " + owner +
                    "; module skipped");
            UnloadModule(&module);
            continue;
        }
        try {
            module.plugIn->Register(plugin);
        } catch (...) {
            Problem(module.name + ": registration failed");
        }
        ModuleReport report;
        report.name = module.name;
        report.path = module.path;
        report.plugin = plugin;
        report.implementationsRegistered = ImplementationStore::Get().CountAccepted(plugin);
        reports.push_back(report);
        modules.push_back(std::move(module));
    }
}

// Bosses are checked only once every module has registered: a boss may name another module's
// implementation. One that names an implementation nobody registered is refused; its module stays.
void HostApplication::State::DefineModuleBosses() {
    for (size_t order = 0; order < modules.size(); ++order) {
        LoadedModule& module = modules[order];
        for (BossDefinition& boss : module.resources.bosses) {
            boss.moduleOrder = static_cast<int32>(order) + 1;
            std::string problem;
            bool complete = true;
            for (const InterfaceBinding& binding : boss.interfaces)
                if (!ImplementationStore::Get().Find(binding.impl)) {
                    Problem(module.name + ": boss " + FormatID(boss.cls) + " refused: implementation " +
                            FormatID(binding.impl) + " is not registered");
                    complete = false;
                    break;
                }
            if (complete && !BossTable::Get().Define(boss, &problem))
                Problem(module.name + ": " + problem);
        }
    }
    for (LoadedModule& module : modules) {
        for (const AddInDefinition& addIn : module.resources.addIns)
            for (const InterfaceBinding& binding : addIn.interfaces) {
                std::string problem;
                if (!ImplementationStore::Get().Find(binding.impl))
                    Problem(module.name + ": add-in to boss " + FormatID(addIn.cls) +
                            " refused: implementation " + FormatID(binding.impl) + " is not registered");
                else if (!BossTable::Get().AddIn(addIn.cls, binding, module.name, &problem))
                    Problem(module.name + ": " + problem);
            }
        for (const auto& entry : module.resources.strings)
            StringTable::Add(entry.first, entry.second);
    }
}

void HostApplication::State::RunStartupServices() {
    ServiceRegistry::Get().Build();
    FilterActions();
    for (const ServiceEntry* entry : ServiceRegistry::Get().ProvidersOf(kStartupShutdownService)) {
        // The object model hands out no implementation of another kind than the interface asked: a
        // start-up interface bound to one is reported where it is refused, and its service does not run.
        const bool bound = BossTable::Get().FindImplementation(entry->cls, IID_ISTARTUPSHUTDOWN).IsValid();
        auto* service =
            static_cast<IStartupShutdownService*>(entry->provider->QueryInterface(IID_ISTARTUPSHUTDOWN));
        if (!service) {
            if (!bound)
                Problem(entry->module + ": start-up service " + FormatID(entry->cls) +
                        " has no start-up interface");
            continue;
        }
        try {
            service->Startup();
        } catch (...) {
            Problem(entry->module + ": start-up service " + FormatID(entry->cls) + " failed");
        }
        startupServices.push_back(service);
        for (ModuleReport& report : reports)
            if (report.name == entry->module)
                report.startupServices.push_back(entry->bossName.empty()
                                                     ? FormatID(entry->cls)
                                                     : entry->bossName + " " + FormatID(entry->cls));
    }
}

HostApplication::HostApplication() : fState(new State) {}

HostApplication::~HostApplication() {
    Shutdown();
}

bool HostApplication::Start(const HostSettings& settings) {
    if (gSessionRunning || fState->running)
        return false;
    *fState = State();
    fState->settings = settings;
    fState->settings.installationFolder = Absolute(settings.installationFolder);
    fState->settings.roamingFolder = Absolute(settings.roamingFolder);
    SetReportSink([this](const std::string& message) { fState->Problem(message); });

    ImplementationStore::Get().Clear();
    BossTable::Get().Clear();
    StringTable::Clear();
    RegisterHostImplementations();
    if (!fState->DefineHostBosses()) {
        BossTable::Get().Clear();
        ImplementationStore::Get().Clear();
        SetReportSink(nullptr);
        return false;
    }
    SetSessionFolders(fState->settings.installationFolder, fState->settings.roamingFolder);
    UndoHistoryControl::SetLimit(fState->settings.undoHistoryLimitBytes);
    // The session exists before any module loads: their static initialisers may already ask it.
    fState->session = CreateObject(kSessionBoss, IID_ISESSION);
    SetExecutionContextSession(static_cast<ISession*>(fState->session));
    gSessionRunning = true;
    fState->running = true;

    fState->LoadModules();
    fState->DefineModuleBosses();
    std::vector<std::pair<std::string, const ResourceFile*>> moduleResources;
    for (const LoadedModule& module : fState->modules)
        moduleResources.emplace_back(module.name, &module.resources);
    StartUserInterface(moduleResources, [this](const std::string& problem) { fState->Problem(problem); });
    // Start-up services already find the values the last session saved.
    LoadSessionWorkspace();
    fState->RunStartupServices();
    return true;
}

void HostApplication::Shutdown() {
    if (!fState->running)
        return;
    // Sequences still running are taken back while their documents are open.
    EndCommandProcessing();
    // Documents close as the user would close them, with their signals, while the plug-ins still run:
    // their responders and observers see the last document go before anything shuts down.
    CloseDocumentsWithSignals();
    // Shutdown services run in the reverse of start-up order: a module started later may use one
    // started earlier until it is itself shut down.
    for (auto service = fState->startupServices.rbegin(); service != fState->startupServices.rend();
         ++service) {
        try {
            (*service)->Shutdown();
        } catch (...) {
            fState->Problem("a shutdown service failed");
        }
        (*service)->Release();
    }
    fState->startupServices.clear();
    // What the signals and the services left: their command state, and documents opened meanwhile.
    // Documents hold module implementations too: they close while the modules are loaded.
    EndCommandProcessing();
    CloseAllDocuments();
    // Its implementations may belong to modules and free memory-service blocks: both still exist here.
    CloseSessionWorkspace();
    EndUserInterface();
    ServiceRegistry::Get().ReleaseAll();
    ForgetAllIdleTasks();
    SetExecutionContextSession(nullptr);
    if (fState->session)
        fState->session->Release();
    fState->session = nullptr;

    // Nothing may call into a module once it is gone: forget its routines before unloading it.
    BossTable::Get().Clear();
    ImplementationStore::Get().Clear();
    StringTable::Clear();
    for (auto module = fState->modules.rbegin(); module != fState->modules.rend(); ++module)
        UnloadModule(&*module);
    fState->modules.clear();
    fState->running = false;
    gSessionRunning = false;
    SetReportSink(nullptr);
}

void HostApplication::ShutdownBeforeExit() {
#ifndef __SANITIZE_ADDRESS__
    LeaveClosedDocumentsToTheSystem(fState->running);
#endif
    Shutdown();
    LeaveClosedDocumentsToTheSystem(false);
}

bool HostApplication::IsRunning() const {
    return fState->running;
}

const std::vector<ModuleReport>& HostApplication::GetModules() const {
    return fState->reports;
}

const std::vector<std::string>& HostApplication::GetProblems() const {
    return fState->problems;
}
} // namespace host

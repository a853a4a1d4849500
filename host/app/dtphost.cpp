// dtphost: the stand-in host application, run from the command line.
//
//   dtphost [--install DIR] [--roaming DIR] [--reverse-load-order]
//       starts the host on its installation tree, prints each module loaded, and shuts down.
#include "HostApplication.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {
int Usage() {
    std::fprintf(stderr, "usage: dtphost [--install DIR] [--roaming DIR] [--reverse-load-order]\n");
    return 2;
}

void PrintModules(const host::HostApplication& application) {
    for (const host::ModuleReport& module : application.GetModules()) {
        std::string services;
        for (const std::string& service : module.startupServices)
            services += (services.empty() ? "" : ", ") + service;
        std::printf("module %s %s: %d implementations registered; start-up services run: %s\n",
                    module.name.c_str(), host::FormatID(module.plugin).c_str(),
                    module.implementationsRegistered, services.empty() ? "none" : services.c_str());
    }
}
} // namespace

int main(int argc, char** argv) {
    host::HostSettings settings = host::SettingsFromEnvironment();
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (!std::strcmp(argv[i], "--install") && hasValue)
            settings.installationFolder = argv[++i];
        else if (!std::strcmp(argv[i], "--roaming") && hasValue)
            settings.roamingFolder = argv[++i];
        else if (!std::strcmp(argv[i], "--reverse-load-order"))
            settings.reverseLoadOrder = true;
        else
            return Usage();
    }
    settings.report = [](const std::string& problem) {
        std::fprintf(stderr, "dtphost: %s\n", problem.c_str());
    };

    host::HostApplication application;
    if (!application.Start(settings)) {
        std::fprintf(stderr, "dtphost: the host could not start\n");
        return 1;
    }
    std::printf("host started on %s\n", settings.installationFolder.c_str());
    PrintModules(application);
    application.Shutdown();
    std::printf("host shut down\n");
    std::fflush(stdout);
    return 0;
}

// dtphost: the stand-in host application, run from the command line.
//
//   dtphost [--install DIR] [--roaming DIR] [--reverse-load-order]
//       starts the host on its installation tree, prints each module loaded, and shuts down.
//   dtphost [--install DIR] [--roaming DIR] [--reverse-load-order] run SCRIPT
//       starts the host the same way and runs the host script SCRIPT (docs/host-script.md).
//   dtphost [--install DIR] [--roaming DIR] [--reverse-load-order] dump DOCUMENT
//       starts the host the same way and prints the document file DOCUMENT, one line per fact.
#include "ClockControl.h"
#include "HostApplication.h"
#include "HostClock.h"
#include "HostDocumentFiles.h"
#include "HostScript.h"
#include "UIScript.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace {
// 2026-01-01T00:00:00Z: a script run sees the same clock every time, so its output is repeatable.
constexpr int64 kScriptClockStart = 1767225600000LL;

int Usage() {
    std::fprintf(stderr,
                 "usage: dtphost [--install DIR] [--roaming DIR] [--reverse-load-order] [run SCRIPT | dump "
                 "DOCUMENT]\n");
    // Not 2: that status tells a script run whose interactions went wrong.
    return 1;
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

int ListModules(const host::HostSettings& settings) {
    // Nobody scripts the main job: whatever the host asks is answered with the default, and shown.
    host::UIScript::SetAllowUnexpected(true);
    host::UIScript::SetEventPrinter([](const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    });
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
    host::UIScript::SetEventPrinter(nullptr);
    return 0;
}

// A folder opens like a file but fails on reading, and an empty script is a script: stdio tells both.
bool ReadScript(const std::string& path, std::string* text) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    char buffer[8192];
    size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text->append(buffer, count);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return !failed;
}

int RunScript(const host::HostSettings& settings, const std::string& scriptPath) {
    std::string text;
    if (!ReadScript(scriptPath, &text)) {
        std::fprintf(stderr, "dtphost: cannot read the script %s\n", scriptPath.c_str());
        return 1;
    }
    host::ClockControl::Fix(kScriptClockStart);
    host::HostScript script(std::cout, std::cerr);
    host::HostApplication application;
    if (!application.Start(settings)) {
        std::fprintf(stderr, "dtphost: the host could not start\n");
        return 1;
    }
    const bool stepsRan = script.RunSteps(text);
    // Shutdown services may still raise interactions; they count towards the exit status too.
    application.Shutdown();
    return script.Finish(stepsRan);
}
// The modules are loaded so that their classes and implementations read the document's objects.
int DumpDocument(const host::HostSettings& settings, const std::string& documentPath) {
    host::HostApplication application;
    if (!application.Start(settings)) {
        std::fprintf(stderr, "dtphost: the host could not start\n");
        return 1;
    }
    std::vector<std::string> lines;
    std::string problem;
    const bool dumped = host::DocumentFile::DumpFile(IDFile(documentPath), &lines, &problem);
    for (const std::string& line : lines)
        std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    application.Shutdown();
    if (!dumped) {
        std::fprintf(stderr, "dtphost: %s\n", problem.c_str());
        return 1;
    }
    return 0;
}
} // namespace

int main(int argc, char** argv) {
    host::HostSettings settings = host::SettingsFromEnvironment();
    std::string scriptPath;
    std::string documentPath;
    bool run = false;
    bool dump = false;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (!std::strcmp(argv[i], "--install") && hasValue)
            settings.installationFolder = argv[++i];
        else if (!std::strcmp(argv[i], "--roaming") && hasValue)
            settings.roamingFolder = argv[++i];
        else if (!std::strcmp(argv[i], "--reverse-load-order"))
            settings.reverseLoadOrder = true;
        else if (!std::strcmp(argv[i], "run") && hasValue && !run && !dump) {
            run = true;
            scriptPath = argv[++i];
        } else if (!std::strcmp(argv[i], "dump") && hasValue && !run && !dump) {
            dump = true;
            documentPath = argv[++i];
        } else
            return Usage();
    }
    settings.report = [](const std::string& problem) {
        std::fprintf(stderr, "dtphost: %s\n", problem.c_str());
    };
    if (dump)
        return DumpDocument(settings, documentPath);
    return run ? RunScript(settings, scriptPath) : ListModules(settings);
}

// dtphost: the stand-in host application, run from the command line. `dtphost --help` prints its forms.
#include "ClockControl.h"
#include "DocumentDumpLines.h"
#include "DocumentSaveChecks.h"
#include "HostApplication.h"
#include "HostClock.h"
#include "HostDocumentFiles.h"
#include "HostScript.h"
#include "IdleScheduler.h"
#include "UIScript.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <new>
#include <string>
#include <system_error>
#include <vector>


namespace {
// 2026-01-01T00:00:00Z: a script run sees the same clock every time, so its output is repeatable.
constexpr int64 kScriptClockStart = 1767225600000LL;

constexpr char kUsage[] =
    "usage: dtphost [OPTIONS]                 start the host, list the modules it loaded, run its idle\n"
    "                                         tasks until quiet, shut down\n"
    "       dtphost [OPTIONS] run SCRIPT      run a host script, one step a line\n"
    "       dtphost [OPTIONS] dump DOCUMENT   print a saved document, one line per fact\n"
    "       dtphost --help | -h               print this and exit\n"
    "       dtphost --version                 print the version and exit\n"
    "\n"
    "options:\n"
    "  --install DIR          the host installation folder, which holds Plug-Ins (default:\n"
    "                         $DTPHOST_INSTALL_DIR, else the folder of dtphost)\n"
    "  --roaming DIR          the user's roaming application data (default: $XDG_CONFIG_HOME,\n"
    "                         else ~/.config)\n"
    "  --reverse-load-order   load the modules in reverse name order\n"
    "  --check-saves          check every document before it is saved, as opening its file\n"
    "                         would, and refuse to write a damaged one\n"
    "\n"
    "exit status: 0 done; 1 an error, or a script step failed; 2 a script's interaction was\n"
    "unexpected, or an expected one never came\n";

// Not 2: that status tells a script run whose interactions went wrong.
int Refuse(const std::string& problem) {
    std::fprintf(stderr, "dtphost: %s\n(dtphost --help prints the usage)\n", problem.c_str());
    return 1;
}

// A host started on a folder without modules would run, but as nothing the user asked for.
bool CheckInstallationFolder(const std::string& folder, std::string* problem) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        *problem = "the installation folder \"" + folder + "\" " +
                   (fs::exists(folder, error) ? "is not a folder" : "does not exist");
        return false;
    }
    if (!fs::is_directory(fs::path(folder) / "Plug-Ins", error)) {
        *problem = "the installation folder \"" + folder + "\" has no Plug-Ins folder";
        return false;
    }
    return true;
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
    // A host that starts and quits still lets its idle tasks do what start-up left them.
    const host::IdleRunResult idle = host::IdleScheduler::RunUntilQuiet();
    std::printf("idle: %s after %d task runs\n", idle.quiet ? "quiet" : "not quiet", idle.taskRuns);
    application.Shutdown();
    std::printf("host shut down\n");
    std::fflush(stdout);
    host::UIScript::SetEventPrinter(nullptr);
    return 0;
}

constexpr size_t kMaxScriptBytes = size_t(64) << 20;

// A folder opens like a file but fails on reading, and an empty script is a script: stdio tells both.
bool ReadScript(const std::string& path, std::string* text, bool* tooLarge) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    char buffer[8192];
    size_t count;
    // A script is lines typed or written by a tool: anything larger is no script (docs/host-script.md).
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0 && text->size() <= kMaxScriptBytes)
        text->append(buffer, count);
    if (text->size() > kMaxScriptBytes) {
        std::fclose(file);
        *tooLarge = true;
        return false;
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return !failed;
}

int RunScript(const host::HostSettings& settings, const std::string& scriptPath) {
    std::string text;
    bool tooLarge = false;
    if (!ReadScript(scriptPath, &text, &tooLarge)) {
        std::fprintf(stderr,
                     tooLarge ? "dtphost: the script %s is above 64 MiB\n"
                              : "dtphost: cannot read the script %s\n",
                     scriptPath.c_str());
        return 1;
    }
    host::ClockControl::Fix(kScriptClockStart);
    host::HostScript script(std::cout, std::cerr);
    // What the plug-ins ask while they start (a preference file they reset) is answered by the
    // script's first lines.
    size_t firstStep = 0;
    if (!script.RunLeadingExpectations(text, &firstStep))
        return script.Finish(false);
    host::HostApplication application;
    if (!application.Start(settings)) {
        std::fprintf(stderr, "dtphost: the host could not start\n");
        return 1;
    }
    const bool stepsRan = script.RunSteps(text, firstStep);
    // Shutdown services may still raise interactions; they count towards the exit status too.
    application.ShutdownBeforeExit();
    return script.Finish(stepsRan);
}
// The modules are loaded so that their classes and implementations read the document's objects.
int DumpDocument(const host::HostSettings& settings, const std::string& documentPath) {
    host::HostApplication application;
    if (!application.Start(settings)) {
        std::fprintf(stderr, "dtphost: the host could not start\n");
        return 1;
    }
    std::string problem;
    // Printed as the lines are made: the dump of a large document is never held whole.
    const bool dumped = host::DocumentFile::DumpFile(
        IDFile(documentPath),
        [](const std::string& line) {
            std::fwrite(line.data(), 1, line.size(), stdout);
            std::fputc('\n', stdout);
        },
        &problem);
    std::fflush(stdout);
    application.ShutdownBeforeExit();
    if (!dumped) {
        std::fprintf(stderr, "dtphost: %s\n", problem.c_str());
        return 1;
    }
    return 0;
}
} // namespace

int Main(int argc, char** argv) {
    host::HostSettings settings = host::SettingsFromEnvironment();
    std::string command;
    std::string operand;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "--help" || argument == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (argument == "--version") {
            std::printf("dtphost %s\n", DTPHOST_VERSION);
            return 0;
        }
        if (argument == "--install" || argument == "--roaming") {
            if (!hasValue)
                return Refuse(argument + " needs a folder");
            (argument == "--install" ? settings.installationFolder : settings.roamingFolder) = argv[++i];
        } else if (argument == "--reverse-load-order") {
            settings.reverseLoadOrder = true;
        } else if (argument == "--check-saves") {
            host::DocumentFile::SetSaveChecks(true);
        } else if (argument.size() > 1 && argument[0] == '-') {
            return Refuse("unknown option \"" + argument + "\"");
        } else if ((argument == "run" || argument == "dump") && command.empty()) {
            if (!hasValue)
                return Refuse(argument + " needs a " + (argument == "run" ? "script" : "document"));
            command = argument;
            operand = argv[++i];
            // "dtphost run --help" asks how to run a script; no script is called that.
            if (operand == "--help" || operand == "-h") {
                std::fputs(kUsage, stdout);
                return 0;
            }
        } else {
            return Refuse("unexpected argument \"" + argument + "\"");
        }
    }
    std::string problem;
    if (!CheckInstallationFolder(settings.installationFolder, &problem))
        return Refuse(problem);
    settings.report = [](const std::string& problem) {
        std::fprintf(stderr, "dtphost: %s\n", problem.c_str());
    };
    if (command == "dump")
        return DumpDocument(settings, operand);
    return command == "run" ? RunScript(settings, operand) : ListModules(settings);
}


// Memory running out where nothing below could answer it ends the run with a message, not an abort.
int main(int argc, char** argv) {
    host::StartWithTunedAllocator(argv);
    try {
        return Main(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fputs("dtphost: out of memory; the run was stopped\n", stderr);
        return 1;
    }
}

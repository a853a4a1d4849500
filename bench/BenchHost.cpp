/*
 * Lays out a temporary folder tree holding an installation, a roaming folder and a place for
 * files, starts the host in it and deletes it at the end. The constructor publishes the root in a
 * process-wide string that the folder and module helpers read, so those need a constructed
 * BenchHost.
 */
#include "BenchHost.h"

#include <boost/filesystem.hpp>

#include <cstdio>
#include <fstream>

#include <unistd.h>

namespace fs = boost::filesystem;

namespace {
std::string& Root() {
    static std::string root;
    return root;
}
} // namespace

std::string BenchFolder() {
    return Root() + "/files";
}

std::string BenchProgramPath() {
    char path[4096];
    // readlink adds no terminating NUL, so the string is built from the returned length; a failure
    // gives -1 and an empty path.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}

bool InstallModule(const std::string& folder, const char* name) {
    const fs::path plugIns = fs::path(Root()) / "install/Plug-Ins";
    for (const std::string& file : {std::string(name) + ".so", std::string(name) + ".json"}) {
        boost::system::error_code error;
        fs::copy_file(fs::path(folder) / file, plugIns / file, fs::copy_options::overwrite_existing, error);
        if (error) {
            std::fprintf(stderr, "could not install %s: %s\n", file.c_str(), error.message().c_str());
            return false;
        }
    }
    return true;
}

BenchHost::BenchHost() {
    fRoot = (fs::temp_directory_path() / fs::unique_path("lumivare-bench-%%%%-%%%%")).string();
    // Must come before the call of BenchFolder below, which reads it.
    Root() = fRoot;
    fs::create_directories(fRoot + "/install/Plug-Ins");
    fs::create_directories(fRoot + "/install/Resources/Cookies");
    fs::create_directories(fRoot + "/roaming");
    fs::create_directories(BenchFolder());
    std::ofstream(fRoot + "/install/Resources/Cookies/ENABLE_POSIX_PATH");
    // This copy_file overload throws, so a missing bench module ends construction, whereas
    // InstallModule reports and returns false.
    for (const char* file : {"BenchData.so", "BenchData.json"})
        fs::copy_file(fs::path(LUMIVARE_BENCH_MODULE_DIR) / file, fs::path(fRoot) / "install/Plug-Ins" / file,
                      fs::copy_options::overwrite_existing);
}

BenchHost::~BenchHost() {
    // The host stops before its files are deleted; its own destructor would run only after this
    // body.
    fHost.Shutdown();
    boost::system::error_code ignored;
    fs::remove_all(fRoot, ignored);
}

bool BenchHost::Start() {
    host::HostSettings settings;
    settings.installationFolder = fRoot + "/install";
    settings.roamingFolder = fRoot + "/roaming";
    if (!fHost.Start(settings)) {
        std::fprintf(stderr, "the host did not start\n");
        return false;
    }
    return true;
}

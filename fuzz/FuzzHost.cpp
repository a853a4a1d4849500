/*
 * Lays out a throwaway installation under a uniquely named temporary folder and runs the host on
 * it. One function-local static holds both, and its constructor does all the setup. Every entry
 * point here goes through that static, so whichever is called first starts the host.
 */
#include "FuzzHost.h"

#include "HostApplication.h"

#include <boost/filesystem.hpp>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace fs = boost::filesystem;

namespace {
struct FuzzHost {
    std::string root;
    std::string scratch;
    host::HostApplication application;

    FuzzHost() {
        root = (fs::temp_directory_path() / fs::unique_path("lumivare-fuzz-%%%%-%%%%")).string();
        scratch = root + "/scratch";
        fs::create_directories(root + "/install/Plug-Ins");
        fs::create_directories(root + "/install/Resources/Cookies");
        fs::create_directories(root + "/roaming");
        fs::create_directories(scratch);
        std::ofstream(root + "/install/Resources/Cookies/ENABLE_POSIX_PATH");
        // The hook is declared weak, so its address is null in a program that does not define it
        // and has to be tested before the call.
        if (const char* wanted = FuzzHostModule ? FuzzHostModule() : nullptr) {
            const fs::path module(wanted);
            const fs::path plugins(root + "/install/Plug-Ins");
            fs::copy_file(module, plugins / module.filename());
            fs::copy_file(fs::path(module).replace_extension(".json"),
                          plugins / fs::path(module.filename()).replace_extension(".json"));
        }
        host::HostSettings settings;
        settings.installationFolder = root + "/install";
        settings.roamingFolder = root + "/roaming";
        if (!application.Start(settings)) {
            std::fprintf(stderr, "the host did not start\n");
            std::abort();
        }
    }
    ~FuzzHost() {
        // The host stops before its folders go; the error code keeps a failed removal from
        // throwing out of the destructor.
        application.Shutdown();
        boost::system::error_code ignored;
        fs::remove_all(root, ignored);
    }
};

FuzzHost& Host() {
    static FuzzHost host;
    return host;
}
} // namespace

void StartFuzzHost() {
    Host();
}

const std::string& FuzzScratchFolder() {
    return Host().scratch;
}

std::string WriteScratchFile(const std::string& name, const uint8_t* data, size_t size) {
    const std::string path = Host().scratch + "/" + name;
    // Truncating keeps the tail of a longer earlier input out of a shorter one.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

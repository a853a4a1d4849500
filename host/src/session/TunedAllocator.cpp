// The allocator's tuning, asked for by starting the program again: the C library reads its tunables at
// start-up only.
#include "HostApplication.h"

#include <cstdlib>
#include <string>

#include <unistd.h>

namespace host {
void StartWithTunedAllocator(char** argv) {
#ifndef __SANITIZE_ADDRESS__
    constexpr char kName[] = "GLIBC_TUNABLES";
    static const char* const kTunables[][2] = {
        {"glibc.malloc.hugetlb", "1"},         {"glibc.malloc.trim_threshold", "1073741824"},
        {"glibc.malloc.top_pad", "16777216"},  {"glibc.malloc.mmap_threshold", "33554432"},
        {"glibc.malloc.tcache_count", "1000"},
    };
    const char* tunables = std::getenv(kName);
    const std::string before = tunables ? tunables : "";
    std::string asked = before;
    for (const auto& tunable : kTunables) {
        if (before.find(tunable[0]) != std::string::npos)
            continue;
        asked += (asked.empty() ? "" : ":") + std::string(tunable[0]) + "=" + tunable[1];
    }
    // Started again already, or every tunable the user's own.
    if (asked == before || setenv(kName, asked.c_str(), 1) != 0)
        return;
    // Started by the file's own path where it can be read, so that the process keeps its name
    // (pgrep, top); /proc/self/exe alone would name it "exe".
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length > 0) {
        path[length] = '\0';
        execv(path, argv);
    }
    execv("/proc/self/exe", argv);
    // Not started again: go on as started, with the environment as it was.
    if (tunables)
        setenv(kName, before.c_str(), 1);
    else
        unsetenv(kName);
#else
    (void)argv;
#endif
}
} // namespace host

// Control of the file streams, for tests: this process runs as root in some build machines, which no
// folder permission stops.
#pragma once

#include <string>

namespace host {
struct FileStreamControl {
    // No new file can be created in this folder (an existing file there can still be rewritten).
    static void RefuseNewFilesIn(const std::string& folder);
    static void Reset();
};
} // namespace host

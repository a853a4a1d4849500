// The session workspace file under the roaming folder, read as a starting session reads it: a file
// that is refused, or whose stored states are damaged, is reported and set aside. Whatever was read is
// then written back, and the file this host wrote must read back without a problem. The workspace is
// closed after each input, so that the next starts from the defaults.
#include "FuzzHost.h"

#include "ObjectModel.h"
#include "SessionWorkspace.h"

#include <boost/filesystem.hpp>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace fs = boost::filesystem;

namespace {
std::vector<std::string>& Problems() {
    static std::vector<std::string> problems;
    return problems;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartFuzzHost();
    if (size > (64u << 10))
        return 0;
    // Problems are expected here, one or more an input: kept for the check, not piled up by the host.
    host::SetReportSink([](const std::string& problem) { Problems().push_back(problem); });
    const fs::path file(host::SessionWorkspacePath());
    fs::create_directories(file.parent_path());
    {
        std::ofstream out(file.string(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    Problems().clear();
    host::LoadSessionWorkspace();
    if (!host::SaveSessionWorkspace()) {
        std::fprintf(stderr, "the workspace read could not be written back\n");
        std::abort();
    }
    Problems().clear();
    host::LoadSessionWorkspace();
    if (!Problems().empty()) {
        std::fprintf(stderr, "the workspace file written reads back with a problem: %s\n",
                     Problems().front().c_str());
        std::abort();
    }
    host::CloseSessionWorkspace();
    boost::system::error_code ignored;
    fs::remove(file, ignored);
    fs::remove(file.string() + ".refused", ignored);
    return 0;
}

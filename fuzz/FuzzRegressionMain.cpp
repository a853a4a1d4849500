// The fuzz targets as one plain program: the first argument names the target, each further one is an
// input file or a folder whose files are inputs, and every input goes once through the target. The
// tests run each target over its corpus this way, so that an input that once failed stays fixed without
// a fuzzing engine in the build.
#include "FuzzTargets.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>

#include <cstring>

namespace {
namespace fs = boost::filesystem;

const FuzzTarget* gTarget = nullptr;

bool RunFile(const fs::path& file) {
    std::ifstream in(file.string(), std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", file.string().c_str());
        return false;
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An empty input is given a pointer of its own, as the fuzzing engine does.
    const uint8_t none = 0;
    gTarget->run(bytes.empty() ? &none : bytes.data(), bytes.size());
    return true;
}
} // namespace

// The host of the run installs a stand-in plug-in module only for the targets that need one.
const char* FuzzTargetModule() {
    return gTarget != nullptr ? gTarget->module : nullptr;
}

int main(int argc, char** argv) {
    for (size_t i = 0; argc > 1 && i < kFuzzTargetCount; ++i)
        if (std::strcmp(kFuzzTargets[i].name, argv[1]) == 0)
            gTarget = &kFuzzTargets[i];
    if (gTarget == nullptr) {
        std::fprintf(stderr, "usage: %s TARGET INPUT...; TARGET is one of:", argv[0]);
        for (size_t i = 0; i < kFuzzTargetCount; ++i)
            std::fprintf(stderr, " %s", kFuzzTargets[i].name);
        std::fprintf(stderr, "\n");
        return 2;
    }
    int inputs = 0;
    for (int i = 2; i < argc; ++i) {
        const fs::path path(argv[i]);
        std::vector<fs::path> files;
        if (fs::is_directory(path)) {
            for (const fs::directory_entry& entry : fs::recursive_directory_iterator(path))
                if (fs::is_regular_file(entry.path()))
                    files.push_back(entry.path());
        } else {
            files.push_back(path);
        }
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            if (!RunFile(file))
                return 1;
            ++inputs;
        }
    }
    std::printf("%d inputs ran\n", inputs);
    return 0;
}

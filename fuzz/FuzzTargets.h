// The fuzz targets that fuzz_regression holds, listed by fuzz/CMakeLists.txt (FuzzTargets.cpp in the
// build folder): each target's entry point is renamed FuzzTarget_NAME there.
#pragma once

#include <cstddef>
#include <cstdint>

struct FuzzTarget {
    const char* name;
    int (*run)(const uint8_t* data, size_t size);
    // Whether the stand-in main plug-in module is installed in the host the target runs in.
    bool withPlugin;
};
extern const FuzzTarget kFuzzTargets[];
extern const size_t kFuzzTargetCount;

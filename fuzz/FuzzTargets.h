// The fuzz targets that fuzz_regression holds, listed by fuzz/CMakeLists.txt (FuzzTargets.cpp in the
// build folder): each target's entry point is renamed FuzzTarget_NAME there.
#pragma once

#include <cstddef>
#include <cstdint>

struct FuzzTarget {
    const char* name;
    int (*run)(const uint8_t* data, size_t size);
    // The stand-in plug-in module installed in the host the target runs in, or null for none.
    const char* module;
};
extern const FuzzTarget kFuzzTargets[];
extern const size_t kFuzzTargetCount;

// A C++ heap that fails one allocation on request. The heap sweep's program replaces the global operator
// new with one that asks MayAllocate; in other programs nothing asks, and arming only counts nothing.
#pragma once

#include <cstdint>

namespace heap_failures {

struct State {
    bool armed = false;
    // Whether the C library's allocations (malloc, calloc, realloc) are counted and failed too; the
    // program interposes them only where it replaces operator new.
    bool cLibrary = false;
    int paused = 0;
    int64_t asked = 0;  // allocations counted since arming
    int64_t failAt = 0; // the one that fails; 0: none
};
inline State gState;

// From now on allocations are counted, and the failAt-th fails (0: none); with cLibrary, those of the
// C library's malloc family as well as operator new.
inline void Arm(int64_t failAt, bool cLibrary = false) {
    gState.armed = true;
    gState.cLibrary = cLibrary;
    gState.paused = 0;
    gState.asked = 0;
    gState.failAt = failAt;
}
// Stops counting; returns how many allocations were counted.
inline int64_t Disarm() {
    gState.armed = false;
    gState.cLibrary = false;
    gState.failAt = 0;
    return gState.asked;
}
inline bool MayAllocate() {
    if (!gState.armed || gState.paused > 0)
        return true;
    return ++gState.asked != gState.failAt;
}

// What a test does for itself (its bookkeeping of results) is neither counted nor failed.
class Pause {
public:
    Pause() { ++gState.paused; }
    ~Pause() { --gState.paused; }
    Pause(const Pause&) = delete;
    Pause& operator=(const Pause&) = delete;
};

} // namespace heap_failures

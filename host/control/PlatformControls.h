// Control of the platform's small services, for tests: a clipboard another program holds, keys held
// down, the beeps made, and the network adapters the machine seems to have.
#pragma once

#include "PlatformServices.h"

namespace host {
struct ClipboardControl {
    static void SetUnavailable(bool unavailable);
    // Opens that were never closed so far.
    static int32 UnbalancedOpens();
    static void Reset();
};

struct KeyboardControl {
    // Holds a key down or lets it go.
    static void SetKeyDown(Key key, bool down);
    static void ReleaseAllKeys();
};

int32 BeepCount();
void ResetBeepCount();

struct NetworkAdapterControl {
    // Replaces the machine's adapters by `adapters` (loopback and all-zero ones are still left out).
    static void Inject(const std::vector<NetworkAdapter>& adapters);
    // Makes the query fail with `error` (0 cancels).
    static void FailWith(int32 error);
    // Back to the machine's own adapters.
    static void UseMachineAdapters();
};
} // namespace host

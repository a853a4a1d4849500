// How the host copies the state of layout objects (a spread's duplicate, a master item's override): each
// host implementation that can takes its original's state directly, the others through their streams.
// Set to stream everything, the copies are made as before the direct copies were: what the direct ones
// are held to.
#pragma once

namespace host {
struct LayoutCopyControl {
    static void SetStreamEverything(bool stream);
    static bool GetStreamEverything();
};
} // namespace host

// Host-internal memory streams beside StreamUtil's: reading bytes in place, for copies of state made in
// numbers (a spread duplicated for every record of a merge), where a copy of each buffer would cost more
// than the read itself.
#pragma once

#include "IPMStream.h"

#include <cstddef>

namespace host {
// Reads the `size` bytes at `bytes`, which must stay as they are until the stream is released.
IPMStream* CreateMemoryStreamReadOver(const uint8* bytes, size_t size);
} // namespace host

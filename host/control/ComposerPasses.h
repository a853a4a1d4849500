// How often the composer laid a story out, so that a test or benchmark can tell what a change cost: one
// pass each time a story's composition is brought up to date after a change.
#pragma once

#include "PMTypes.h"

namespace host {
uint64 GetComposerPassCount();
} // namespace host

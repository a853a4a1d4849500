// How often the composer laid a story out, so that a test or benchmark can tell what a change cost: one
// pass each time a story's composition is brought up to date after a change; and how often a document
// was asked to lay all its stories out again.
#pragma once

#include "PMTypes.h"

namespace host {
uint64 GetComposerPassCount();
uint64 GetDocumentRecomposeCount();
} // namespace host

// The hidden scratch document of the preflight: asset files are test-placed into a frame of it, so that
// a file that cannot be placed is found before a merge. Made on the first test, kept until closed.
#pragma once

#include "IDFile.h"
#include "UIDRef.h"
#include "portability/TLWTypes.h"

// Both invalid when there is no scratch document.
extern UIDRef scratchDocument;
extern UIDRef scratchFrame; // 144 x 144 points at the top-left corner of the first page

// 2 for a file that does not exist (no document is made for it); -1 when the scratch document or its
// frame cannot be had; else the placement's result as an unsigned 16-bit value (0 placed).
int32 TestPlaceAssetFile(const IDFile& file);
// A document of one letter-size page without a window, and its test frame.
void CreateScratchDocument();
// Closes the scratch document without saving; nothing when there is none.
void CloseScratchDocument();

// The system's own style-tagged markup ("<B>", "@Head:", "<f"Font">", …) converted into InDesign
// Tagged Text.
#pragma once

#include "portability/TLWTypes.h"

// The worst growth of the conversion: no tag of the markup gives more than this many output bytes per
// input byte, so a destination of kStyleTagsGrowth × input + kStyleTagsHeaderRoom bytes always holds
// the output, header included.
constexpr int32 kStyleTagsGrowth = 12;
constexpr int32 kStyleTagsHeaderRoom = 128;

// Converts *length bytes of markup into the destination (*destinationLength bytes of room), adding the
// Tagged Text header when `addHeader` is set; *destinationLength receives the output length. 0 on
// success.
int32 ConvertToTaggedText(const char* bytes, int32* length, char* destination, int32* destinationLength,
                          uint8 addHeader);

// The soft return "<\n>": "<0x000D>" when non-zero, else "<0x000A>" (set by another module).
extern int16 gStyleTagsSoftReturnOption;

// The named RGB colours the dialogs offer for link highlights: a colour's name from its components and
// the components from a shown name. Components run from 0 to 65535; the first row, the default colour,
// takes the operating mode's own triple.
#pragma once

#include "PMString.h"
#include "portability/TLWTypes.h"

struct RGBColorNameRow {
    const char* key; // the display name's string key
    uint16 red, green, blue;
};

constexpr int32 kRGBColorNameCount = 25;
// The table in its order; row 0's triple is the one of operating mode 0.
extern const RGBColorNameRow RGBColorNameTable[kRGBColorNameCount];

// The default colour's triple in the operating mode (any mode but 0 takes the "Catalog" triple).
void GetDefaultRGBColor(int16 mode, uint16* red, uint16* green, uint16* blue);
// The translated name of the first row with the triple (the default row with the current mode's
// triple); empty when no row has it.
void GetRGBColorName(uint16 red, uint16 green, uint16 blue, PMString& name);
// The triple of the first row whose translated name is the text exactly; 0, 0, 0 when none is.
void GetRGBColorValues(const PMString& name, uint16* red, uint16* green, uint16* blue);

// The merge dialog's output-format popup, which the menus fill; a registering output device adds
// itself while the VDP mode is active (through foundation/interfaces/LVTRMenusAndPalette.h).
#pragma once

#include "portability/TLWTypes.h"

// Adds the device to the popup (PostScript, PDF, PPML and VPS; other ids are ignored).
void AddOutputFormatMenuItem(int32 deviceId);

// The main (variable-link) palette as the operating mode shows it.
#pragma once

#include "PMTypes.h"
#include "portability/TLWTypes.h"

// kTrue when the host's panel manager shows the main palette.
bool16 IsMainPaletteVisible();
// Gives the palette the face of `mode`: its widget group, title and size; then has it refresh its lists.
void LayoutPaletteForMode(int16 mode);
// Every idle run: the first time the palette is visible it is laid out for the operating mode; its
// list and an open data preview are redrawn.
void IdleRefreshPaletteAndPreview();

// Set once the main palette has been laid out for the operating mode in this process.
extern int16 gPaletteLaidOut;

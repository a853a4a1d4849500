// The main (variable-link) palette as the operating mode shows it: which of its widgets are shown and
// where they sit, its title and its size.
#pragma once

#include "PMString.h"
#include "PMTypes.h"
#include "foundation/interfaces/LVTRMenusAndPalette.h"
#include "portability/TLWTypes.h"

constexpr WidgetID kLVTRMainPaletteWidgetID{0x1B9B00};

// kTrue when the host's panel manager shows the main palette.
bool16 IsMainPaletteVisible();
// Shows the palette (non-zero) or hides it when it is shown.
void ShowMainPalette(int16 show);
// Sets the palette's size, keeping its top left corner; 0, or 1 when there is no palette.
int16 ResizeMainPalette(PMReal width, PMReal height);
// The title of the palette that holds the panel; 0, or 1 when there is no palette.
int16 SetMainPaletteTitle(const PMString& title);
// Gives the palette the face of `mode`: its widget group, title and size; then has it refresh its lists.
void LayoutPaletteForMode(int16 mode);
// Places the Catalog face's button row, left- or right-aligned as the preferences say.
void LayoutPaletteButtonRow();
// Every idle run: the first time the palette is visible it is laid out for the operating mode; then it
// is asked to refresh its lists, which it does only when someone requested it.
void IdleRefreshPaletteAndPreview();

// The VDP face's heights: collapsed, the least an expanded palette may have, and the current one.
extern int16 gPaletteCollapsedHeight;
extern int16 gPaletteMinExpandedHeight;
extern int16 gPaletteCurrentHeight;

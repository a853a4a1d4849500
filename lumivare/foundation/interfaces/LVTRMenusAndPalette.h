// The menus and the main palette as the lower layers reach them: the operating mode exchanges the
// menus and lays the palette out for its mode, and an output device that registers joins the merge
// dialog's output-format popup. The lower layers own this interface; the menus fill it at start-up.
// Until they do (a program that runs the lower layers alone) there are no menus and no palette.
#pragma once

#include "portability/TLWTypes.h"

class ILVTRMenusAndPalette {
public:
    virtual ~ILVTRMenusAndPalette() = default;
    // Installs the set of menus both modes share when it is not in place yet, then replaces the menus of
    // the other mode by those of `mode` (0 "VDP", 1 "Catalog"; any other value exchanges nothing).
    virtual void RebuildMenusForMode(int16 mode) = 0;
    // kTrue when the host's panel manager shows the main palette.
    virtual bool16 IsMainPaletteVisible() = 0;
    // Gives the palette the face of `mode`: its widget group, title and size; then has it refresh its
    // lists.
    virtual void LayoutPaletteForMode(int16 mode) = 0;
    // Adds the device to the output-format popup (PostScript, PDF, PPML and VPS; other ids are ignored).
    virtual void AddOutputFormatMenuItem(int32 deviceId) = 0;
};

// The menus and palette installed, or the stand-in under which there are none.
ILVTRMenusAndPalette& LVTRMenusAndPalette();
// The menus and palette reached from now on; returns those reached until now. Null restores the
// stand-in.
ILVTRMenusAndPalette* UseLVTRMenusAndPalette(ILVTRMenusAndPalette* menus);

// Set once the main palette has been laid out for the operating mode in this process.
extern int16 gPaletteLaidOut;

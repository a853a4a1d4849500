/*
 * Leaves menus and palette as they are and reports the palette as hidden, so calls here change
 * nothing on screen.
 */
#include "ui/menus/LVTRMainPalette.h"
#include "ui/menus/LVTRModeMenus.h"

void RebuildMenusForMode(int16) {}

bool16 IsMainPaletteVisible() {
    return kFalse;
}

void LayoutPaletteForMode(int16) {}

void IdleRefreshPaletteAndPreview() {}

#include "ui/menus/LVTRMenuInstall.h"

void InstallMainMenus() {}

void RemovePlugInMenus() {}

#include "foundation/LVTROutputFormatMenu.h"

void AddOutputFormatMenuItem(int32) {}

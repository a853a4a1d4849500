#include "ui/menus/LVTRInstalledMenus.h"

#include "ui/menus/LVTRModeMenus.h"
#include "ui/menus/LVTROutputFormatMenu.h"
#include "ui/palettes/LVTRMainPalette.h"

namespace {
// Each member names its routine from the global scope: the members carry the same names.
class MenusAndPalette final : public ILVTRMenusAndPalette {
public:
    void RebuildMenusForMode(int16 mode) override { ::RebuildMenusForMode(mode); }
    bool16 IsMainPaletteVisible() override { return ::IsMainPaletteVisible(); }
    void LayoutPaletteForMode(int16 mode) override { ::LayoutPaletteForMode(mode); }
    void AddOutputFormatMenuItem(int32 deviceId) override { ::AddOutputFormatMenuItem(deviceId); }
};

MenusAndPalette gMenusAndPalette;
} // namespace

ILVTRMenusAndPalette& LumivareMenusAndPalette() {
    return gMenusAndPalette;
}

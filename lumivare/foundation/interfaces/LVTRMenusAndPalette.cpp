#include "foundation/interfaces/LVTRMenusAndPalette.h"

int16 gPaletteLaidOut = 0;

namespace {
class NoMenusAndPalette final : public ILVTRMenusAndPalette {
public:
    void RebuildMenusForMode(int16) override {}
    bool16 IsMainPaletteVisible() override { return kFalse; }
    void LayoutPaletteForMode(int16) override {}
    void AddOutputFormatMenuItem(int32) override {}
};

NoMenusAndPalette gNoMenusAndPalette;
ILVTRMenusAndPalette* gMenusAndPalette = &gNoMenusAndPalette;
} // namespace

ILVTRMenusAndPalette& LVTRMenusAndPalette() {
    return *gMenusAndPalette;
}

ILVTRMenusAndPalette* UseLVTRMenusAndPalette(ILVTRMenusAndPalette* menus) {
    ILVTRMenusAndPalette* previous = gMenusAndPalette == &gNoMenusAndPalette ? nullptr : gMenusAndPalette;
    // Only the pointer is kept, so the object must live until another one or null is installed.
    gMenusAndPalette = menus ? menus : &gNoMenusAndPalette;
    return previous;
}

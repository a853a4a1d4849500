/*
 * Handles menu actions by matching their IDs against a fixed list; the result tells a caller
 * whether the action was consumed here or is left for another handler.
 */
#include "ui/menus/LVTRPaletteMenuActions.h"

#include "CAlert.h"
#include "PMString.h"
#include "ui/palettes/LVTRMainPalette.h"

namespace {
constexpr uint32 kAboutActions[] = {0x1B9B00, 0x1B9B0E, 0x1B9BA1};
constexpr uint32 kShowPaletteAction = 0x1B9D10;
} // namespace

void ShowAboutBox() {
    PMString message("0x1B9B00kLVTRAboutBoxStringKey");
    message.Translate();
    CAlert::ModalAlert(message, PMString("OK", PMString::kNoTranslate), PMString(), PMString(), 1,
                       CAlert::kErrorIcon);
}

bool RunPaletteMenuAction(ActionID action) {
    for (uint32 about : kAboutActions)
        if (action.Get() == about) {
            ShowAboutBox();
            return true;
        }
    if (action.Get() == kShowPaletteAction) {
        // Toggles: a visible palette is hidden, a hidden one shown.
        ShowMainPalette(IsMainPaletteVisible() ? 0 : 1);
        return true;
    }
    return false;
}

// The error preferences: how a merge handles overset stories and missing pictures, edited in the main
// dialog's working copy only.
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/prefs/LVTRErrorPrefsDialog.h"
#include "ui/dialogs/prefs/LVTRPrefsWidgets.h"
#include "ui/dialogs/prefs/LVTRSubPrefsDialogController.h"

// Set for the length of one dialog run. The controller is given the address of this pointer, not
// its value, since the framework creates the controller itself.
MergePrefsRecord* gErrorPrefsOpenerCopy = nullptr;

namespace {
// Each row gives the widget, its type, the byte offset in the preference record and the size
// there: 2 for a pop-up's int16, 1 for a check box.
constexpr PrefsField kFields[] = {
    {WidgetID(0x1B9D02), PrefsField::kDropDown, 8780, 2},
    {WidgetID(0x1B9D04), PrefsField::kDropDown, 8782, 2},
    {WidgetID(0x1B9D05), PrefsField::kCheckBox, 8784, 1},
    {WidgetID(0x1B9BF6), PrefsField::kCheckBox, 8629, 1},
};

class LVTRErrorPrefsDialogController : public LVTRSubPrefsDialogController {
public:
    // kFromOpenerCopy makes the dialog start from the main dialog's copy, so edits there that are
    // not yet saved are what it shows.
    explicit LVTRErrorPrefsDialogController(IPMUnknown* boss)
        : LVTRSubPrefsDialogController(boss, kFields, sizeof kFields / sizeof kFields[0],
                                       &gErrorPrefsOpenerCopy, kFromOpenerCopy) {}
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRErrorPrefsDialogController, kLVTRErrorPrefsDialogControllerImpl.Get());

bool16 RunErrorPrefsDialog(MergePrefsRecord* openerCopy) {
    return RunPrefsDialogOver(kLVTRErrorPrefsDialogRsrcID, &gErrorPrefsOpenerCopy, openerCopy);
}

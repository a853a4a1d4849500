// The name preferences: how output files are named, edited in an opener's copy only. No dialog opens
// it; the output preferences edit the same bytes.
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/prefs/LVTRNamePrefsDialog.h"
#include "ui/dialogs/prefs/LVTRPrefsWidgets.h"
#include "ui/dialogs/prefs/LVTRSubPrefsDialogController.h"

MergePrefsRecord* gNamePrefsOpenerCopy = nullptr;

namespace {
constexpr PrefsField kFields[] = {
    {WidgetID(0x1B9D10), PrefsField::kCheckBox, 8756, 1},
    {WidgetID(0x1B9D12), PrefsField::kDropDown, 8758, 2},
    {WidgetID(0x1B9D14), PrefsField::kText, 8760, 4},
};

class LVTRNamePrefsDialogController : public LVTRSubPrefsDialogController {
public:
    explicit LVTRNamePrefsDialogController(IPMUnknown* boss)
        : LVTRSubPrefsDialogController(boss, kFields, sizeof kFields / sizeof kFields[0],
                                       &gNamePrefsOpenerCopy, kFromOpenerCopy) {}
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRNamePrefsDialogController, kLVTRNamePrefsDialogControllerImpl.Get());

bool16 RunNamePrefsDialog(MergePrefsRecord* openerCopy) {
    return RunPrefsDialogOver(kLVTRNamePrefsDialogRsrcID, &gNamePrefsOpenerCopy, openerCopy);
}

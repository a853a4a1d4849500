// The numbering utility: the settings of the numbering data file the action writes once the dialog
// is confirmed.
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/numbering/LVTRNumberingDialogController.h"
#include "ui/dialogs/numbering/LVTRNumberingUtilityDialog.h"

namespace {
uint8 gNumberingUtilityCancelled = 0;
using LVTRNumberingUtilityDialogController =
    LVTRNumberingDialogController<kNumberingUtilityWidgets, ValidateNumberingUtility,
                                  &gNumberingUtilityCancelled>;
} // namespace

REGISTER_IMPLEMENTATION(LVTRNumberingUtilityDialogController,
                        kLVTRNumberingUtilityDialogControllerImpl.Get());

uint8 NumberingUtilityDialogWasCancelled() {
    return gNumberingUtilityCancelled;
}

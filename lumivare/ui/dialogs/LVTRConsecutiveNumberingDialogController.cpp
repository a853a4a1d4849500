// The consecutive numbering dialog: the settings the consecutive-number keyword link numbers a merge
// with, asked for before the merge starts.
#include "foundation/LVTRConsecutiveNumberingDialogController.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/LVTRNumberingDialogController.h"

namespace {
uint8 gConsecutiveNumberingCancelled = 0;
using LVTRConsecutiveNumberingDialogController =
    LVTRNumberingDialogController<kConsecutiveNumberingWidgets, ValidateConsecutiveNumbering,
                                  &gConsecutiveNumberingCancelled>;
} // namespace

REGISTER_IMPLEMENTATION(LVTRConsecutiveNumberingDialogController,
                        kLVTRConsecutiveNumberingDialogControllerImpl.Get());

uint8 ConsecutiveNumberingDialogWasCancelled() {
    return gConsecutiveNumberingCancelled;
}

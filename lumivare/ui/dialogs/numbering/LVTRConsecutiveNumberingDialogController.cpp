// The consecutive numbering dialog: the settings the consecutive-number keyword link numbers a merge
// with, asked for before the merge starts.
#include "foundation/messages/LVTRDialogOpeners.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/numbering/LVTRConsecutiveNumberingDialog.h"
#include "ui/dialogs/numbering/LVTRNumberingDialogController.h"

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

int16 RunConsecutiveNumberingDialog() {
    if (!RunDialogById(kLVTRConsecutiveNumberingDialogRsrcID, kLVTRModalDialogKind, 1, -1, -1, 0))
        return 0;
    return ConsecutiveNumberingDialogWasCancelled() ? 0 : 1;
}

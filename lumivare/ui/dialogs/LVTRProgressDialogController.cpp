// The progress dialog's controller: ShowProgress fills the dialog, so the host's defaults are all it
// needs.
#include "CDialogController.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/LVTRProgressDialog.h"

namespace {
class LVTRProgressDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRProgressDialogController, kLVTRProgressDialogControllerImpl.Get());

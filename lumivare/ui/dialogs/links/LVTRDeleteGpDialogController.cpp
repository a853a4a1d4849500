// The delete group picture dialog's controller: the question is the view's own text; the buttons answer
// (the observer), and a dialog closed otherwise leaves the asker's preset answer.
#include "CDialogController.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/links/LVTRDeleteGpDialog.h"

namespace {
class LVTRDeleteGpDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    void InitializeDialogFields() override {
        SetTriStateControlData(kLVTRDeleteGpDontAskWidgetID, ITriStateControlData::kUnselected);
    }
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRDeleteGpDialogController, kLVTRDeleteGpDialogControllerImpl.Get());

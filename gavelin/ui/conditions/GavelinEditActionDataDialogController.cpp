// The action data dialog's controller: OK asks first when the text names links the definition lacks.
#include "CDialogController.h"
#include "registration/ImplementationRegistration.h"
#include "ui/common/RulesDialogIDs.h"
#include "ui/conditions/ActionDataDialog.h"

namespace {
class LVTRRulesEditActionDataDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    void InitializeDialogFields() override { FillActionDataDialog(this); }
    WidgetID ValidateDialogFields() override { return ValidateActionData(this); }
    void ApplyDialogFields(WidgetID) override { StoreActionData(this); }
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRRulesEditActionDataDialogController,
                        kLVTRRulesEditActionDataDialogControllerImpl);

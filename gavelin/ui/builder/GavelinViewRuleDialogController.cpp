// The view rule dialog's controller: the whole rule as the builder rendered it, read-only.
#include "CDialogController.h"
#include "registration/ImplementationRegistration.h"
#include "ui/builder/RulesBuilderDialog.h"
#include "ui/common/RulesDialogIDs.h"

namespace {
class LVTRRulesViewRuleDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    void InitializeDialogFields() override { SetTextControlData(kRulesViewRuleTextWidgetID, gRulesViewText); }
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRRulesViewRuleDialogController, kLVTRRulesViewRuleDialogControllerImpl);

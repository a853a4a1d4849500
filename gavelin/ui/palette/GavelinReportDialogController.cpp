// The rules report dialog's controller: the report is built when the dialog opens and freed when it
// closes, whichever way.
#include "CDialogController.h"
#include "registration/ImplementationRegistration.h"
#include "tags/RuleTagReport.h"
#include "ui/common/RulesDialogIDs.h"
#include "ui/palette/RulesReportDialog.h"

namespace {
class LVTRRulesReportDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    void InitializeDialogFields() override { FillRuleTagReportList(this); }
    void ApplyDialogFields(WidgetID) override { ClearRuleTagReport(); }
    void UserCancelled() override { ClearRuleTagReport(); }
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRRulesReportDialogController, kLVTRRulesReportDialogControllerImpl);

// The value lists dialog's controller: its default button adds the entry, so validation never lets it
// close the dialog; Done and Cancel do.
#include "CDialogController.h"
#include "registration/ImplementationRegistration.h"
#include "ui/common/RulesDialogIDs.h"
#include "ui/valuelists/ValueListDialog.h"

namespace {
class LVTRRulesEditCritListDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    void InitializeDialogFields() override { FillValueListDialog(this); }

    WidgetID ValidateDialogFields() override {
        AddValueListEntry(this);
        return kRulesCritListAddWidgetID;
    }
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRRulesEditCritListDialogController, kLVTRRulesEditCritListDialogControllerImpl);

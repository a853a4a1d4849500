// The condition editor's controller: OK checks the panel that shows, copies every edit before it
// touches the condition, then stores both parts into the builder's rule.
#include "CDialogController.h"
#include "IPanelControlData.h"
#include "ISelectableDialogSwitcher.h"
#include "InterfacePtr.h"
#include "registration/ImplementationRegistration.h"
#include "ui/common/RulesDialogIDs.h"
#include "ui/conditions/ConditionEditor.h"
#include "widgets/TLWWidgetHelpers.h"

namespace {
class LVTRRulesCritActionDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    void InitializeDialogFields() override { FillConditionEditor(this); }

    WidgetID ValidateDialogFields() override {
        InterfacePtr<ISelectableDialogSwitcher> tabs(TLWFindWidget(this, kRulesEditorTabsWidgetID),
                                                     UseDefaultIID());
        const bool actions = tabs && tabs->GetSelectedPanel() == kRulesActionsPanelWidgetID;
        const WidgetID failed = actions ? ValidateActions(this) : ValidateCriteria(this);
        if (failed.IsValid())
            return failed;
        return StoreConditionEdit(this) ? kInvalidWidgetID : kOKButtonWidgetID;
    }

    void ApplyDialogFields(WidgetID) override { ApplyConditionEdit(); }

    void ClosingDialog() override { CloseConditionEditor(); }
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRRulesCritActionDialogController, kLVTRRulesCritActionDialogControllerImpl);

// The unmapped variable links warning: one list row per link name; OK and Cancel store nothing.
#include "ui/dialogs/records/LVTRUnmappedVariableLinksWarningDialog.h"

#include "CDialogController.h"
#include "IControlView.h"
#include "IListBoxController.h"
#include "IPanelControlData.h"
#include "ITextControlData.h"
#include "InterfacePtr.h"
#include "RsrcSpec.h"
#include "foundation/messages/LVTRDialogOpeners.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/records/LVTRDataCheckDialogIDs.h"

// Hands the names to the controller, which is created by the host and so cannot be given them as
// an argument.
std::vector<PMString> gUnmappedLinkNames;
uint8 gUnmappedLinksWarningCancelled = 0;

namespace {
class LVTRUnmappedVariableLinksWarningDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    void InitializeDialogFields() override {
        gUnmappedLinksWarningCancelled = 0;
        IControlView* list = FindWidget(kLVTRUnmappedLinksListWidgetID);
        InterfacePtr<IPanelControlData> rows(list, UseDefaultIID());
        InterfacePtr<IListBoxController> selection(list, UseDefaultIID());
        if (!rows || !selection)
            return;
        // Redrawing is held back while the rows are replaced. Each path from here must reach the
        // call that lifts it again, which is why a failed row leaves the loop and not the method.
        selection->SetRedrawSuspended(kTrue);
        rows->RemoveAll(kFalse);
        RsrcSpec cell;
        // The row view is made from a resource with the list's own plug-in and resource ID, in the
        // current locale.
        cell.locale = WLocaleSetting::GetLocale();
        cell.plugin = list->GetRsrcPluginID();
        cell.number = list->GetRsrcID();
        for (const PMString& name : gUnmappedLinkNames) {
            InterfacePtr<IControlView> row(CreateViewFromResource(cell));
            if (!row)
                break;
            row->SetWidgetID(kLVTRUnmappedLinksRowWidgetID);
            InterfacePtr<IPanelControlData> columns(row.get(), UseDefaultIID());
            InterfacePtr<ITextControlData> text(
                columns ? columns->FindWidget(kLVTRUnmappedLinksNameWidgetID) : nullptr, UseDefaultIID());
            if (text) {
                // The name is user data, so a copy is marked untranslatable before it is shown;
                // the shared list stays unchanged.
                PMString shown(name);
                shown.SetTranslatable(kFalse);
                text->SetString(shown, kFalse, kFalse);
            }
            rows->AddWidget(row.get(), IPanelControlData::kAppend, kFalse);
        }
        selection->SetRedrawSuspended(kFalse);
        selection->DeselectAll(kTrue, kFalse);
    }

    void UserCancelled() override { gUnmappedLinksWarningCancelled = 1; }
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRUnmappedVariableLinksWarningDialogController,
                        kLVTRUnmappedLinksDialogControllerImpl.Get());

// The names must be in place before the dialog runs, as its fields are filled from them, and they
// are cleared afterwards. The flag starts at 1 and InitializeDialogFields sets it to 0, so 0 is
// returned only if the dialog ran, was set up and was not cancelled.
uint8 RunUnmappedVariableLinksWarningDialog(const std::vector<PMString>& names) {
    gUnmappedLinkNames = names;
    gUnmappedLinksWarningCancelled = 1;
    const bool16 ran = RunDialogById(kLVTRUnmappedLinksDialogRsrcID, kLVTRModalDialogKind, 1, -1, -1, 0);
    gUnmappedLinkNames.clear();
    return ran && !gUnmappedLinksWarningCancelled ? 0 : 1;
}

// The set-name dialog: the name its opener put into the dialog's string data is edited in one field and
// handed back through the same string data on OK.
#include "CDialogController.h"
#include "IControlView.h"
#include "IDialog.h"
#include "IStringData.h"
#include "ITextEditSelection.h"
#include "InterfacePtr.h"
#include "registration/ImplementationRegistration.h"

#include "ui/BrimsetUIID.h"

namespace {
class BrimsetGetNameDlgController : public CDialogController {
public:
    using CDialogController::CDialogController;

    void InitializeDialogFields() override {
        InterfacePtr<IStringData> data(this, UseDefaultIID());
        PMString name = data ? data->GetString() : PMString();
        name.SetTranslatable(kFalse);
        SetTextControlData(kBrimsetSetNameWidgetID, name);
        InterfacePtr<ITextEditSelection> field(FindWidget(kBrimsetSetNameWidgetID), UseDefaultIID());
        if (field) {
            field->SetFocus();
            field->Select(0, PMString::kToEnd);
        }
    }

    void ApplyDialogFields(WidgetID) override {
        InterfacePtr<IStringData> data(this, UseDefaultIID());
        if (data)
            data->Set(GetTextControlData(kBrimsetSetNameWidgetID));
    }
};
} // namespace

REGISTER_IMPLEMENTATION(BrimsetGetNameDlgController, kBrimsetGetNameDlgControllerImpl.Get());

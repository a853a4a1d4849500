// The four-button modal alert: the opener's title, message and button titles; a button without a
// title is not there for the user. Return stands for the default button.
#include "CDialogController.h"
#include "IControlView.h"
#include "IDialog.h"
#include "foundation/messages/LVTRDialogOpeners.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/common/LVTRModalAlertDialog.h"

namespace {
class LVTRModalAlertDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    void InitializeDialogFields() override {
        PromptDialogFields.answer = 0;
        if (!PromptDialogFields.title.empty())
            SetWindowTitle(PromptDialogFields.title);
        for (int16 number = 1; number <= 4; ++number)
            SetUpButton(kLVTRModalAlertButtonWidgetIDs[number - 1],
                        PromptDialogFields.buttonTitles[number - 1],
                        number == PromptDialogFields.defaultButton ? kTrue : kFalse);
        PMString message = PromptDialogFields.message;
        message.SetTranslatable(kFalse);
        SetTextControlData(kLVTRModalAlertMessageWidgetID, message);
    }

    void ApplyDialogFields(WidgetID) override {
        PromptDialogFields.answer = PromptDialogFields.defaultButton;
    }

    // Escape leaves no answer, whatever a button pressed before it stored: the fourth button stores its
    // number before its chooser, and a chooser cancelled keeps the dialog open.
    void UserCancelled() override { PromptDialogFields.answer = 0; }

    virtual void SetUpButton(WidgetID button, const PMString& title, bool16 isDefault) {
        IControlView* view = FindWidget(button);
        if (!view)
            return;
        if (title.empty()) {
            view->Hide();
            view->Disable();
            return;
        }
        // The opener's titles are texts already, never keys.
        PMString text = title;
        text.SetTranslatable(kFalse);
        SetTextControlData(button, text);
        view->Show();
        view->Enable();
        if (isDefault)
            MakeDefaultButton(button);
    }

    virtual void MakeDefaultButton(WidgetID button) {
        if (IDialog* dialog = GetDialog())
            dialog->SetDefaultButton(button);
    }

    virtual void SetWindowTitle(const PMString& title) {
        if (IDialog* dialog = GetDialog())
            dialog->SetTitle(title);
    }
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRModalAlertDialogController, kLVTRModalAlertDialogControllerImpl.Get());

// The control box type picker's controller; the host's default dialog observer serves the dialog.
#include "CDialogController.h"
#include "IDialog.h"
#include "foundation/messages/LVTRDialogOpeners.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/links/LVTRControlBoxTypePickerDialog.h"
#include "widgets/TLWWidgetHelpers.h"

// These three carry the exchange with the caller: kind and editing flag go in, kind and cancelled
// flag come out.
int32 gControlBoxPickerKind = 0;
int16 gControlBoxPickerEditing = 0;
int16 gControlBoxPickerCancelled = 0;

namespace {
constexpr ImplementationID kLVTRControlBoxTypePickerDialogControllerImpl{0x1B9E20};
constexpr WidgetID kLVTRControlBoxKindWidgetID{0x1B9E1B};
constexpr int32 kKindCount = 6;

class LVTRControlBoxTypePickerDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    void InitializeDialogFields() override {
        SetWindowTitle();
        // A preset outside 0 to 5 falls back to the first entry: 5 is kept, while 6 or -1 becomes
        // 0.
        const int32 kind =
            gControlBoxPickerKind >= 0 && gControlBoxPickerKind < kKindCount ? gControlBoxPickerKind : 0;
        TLWSelectDropDownItem(this, kLVTRControlBoxKindWidgetID, kind, kTrue, 0);
    }

    // The one place that clears the cancelled flag, so a kind counts as chosen only after OK has
    // come through here.
    void ApplyDialogFields(WidgetID) override {
        gControlBoxPickerKind = TLWGetDropDownSelection(this, kLVTRControlBoxKindWidgetID);
        gControlBoxPickerCancelled = 0;
    }

    void UserCancelled() override { gControlBoxPickerCancelled = 1; }

    // Only the title depends on the editing flag; the list and the preset kind are handled alike
    // for a new and an existing box.
    virtual void SetWindowTitle() {
        if (IDialog* dialog = GetDialog()) {
            PMString title(gControlBoxPickerEditing
                               ? "0x1B9E00kLVTRControlBoxTypePickerDialogEditTitleKey"
                               : "0x1B9E00kLVTRControlBoxTypePickerDialogCreateTitleKey");
            title.Translate();
            dialog->SetTitle(title);
        }
    }
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRControlBoxTypePickerDialogController,
                        kLVTRControlBoxTypePickerDialogControllerImpl.Get());

bool RunControlBoxTypePicker() {
    // Preset to cancelled, so a dialog that closes without applying its fields is not taken for a
    // confirmed choice. A dialog that could not run gives false as well.
    gControlBoxPickerCancelled = 1;
    if (!RunDialogById(kLVTRControlBoxTypePickerDialogRsrcID, kLVTRModalDialogKind, 1, -1, -1, 0))
        return false;
    return gControlBoxPickerCancelled == 0;
}

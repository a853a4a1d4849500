// The grid size dialog: the tolerance of rows and columns of the sequence dialog's working copy, which
// reaches the preference file only when the sequence dialog is confirmed.
#include "CDialogController.h"
#include "foundation/messages/LVTRDialogOpeners.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "portability/TLWSystemUtils.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/numbering/LVTRSequenceGridSizeDialog.h"
#include "ui/dialogs/prefs/LVTRPrefsFields.h"
#include "widgets/TLWWidgetHelpers.h"

namespace {
constexpr int32 kGridSizeOffset = 24628;
constexpr int32 kDefaultGridSize = 72;

MergePrefsRecord* gGridWork = nullptr;

PMString Untranslated(PMString text) {
    text.SetTranslatable(kFalse);
    return text;
}

class LVTRSequenceGridSizeDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    void InitializeDialogFields() override {
        const MergePrefsRecord& shown = gGridWork ? *gGridWork : gMergePrefs;
        TLWSetWidgetText(this, kLVTRSequenceGridSizeWidgetID,
                         Untranslated(DecimalText(PrefsInt32(shown, kGridSizeOffset))));
    }

    // A grid size must be a whole number of at least 1: half of it is the tolerance of a row.
    WidgetID ValidateDialogFields() override {
        int32 value = 0;
        if (!ReadDecimal(TLWGetWidgetText(this, kLVTRSequenceGridSizeWidgetID), &value) || value < 1) {
            TLWSysBeep();
            return kLVTRSequenceGridSizeWidgetID;
        }
        return kInvalidWidgetID;
    }

    void ApplyDialogFields(WidgetID) override {
        int32 value = 0;
        if (gGridWork && ReadDecimal(TLWGetWidgetText(this, kLVTRSequenceGridSizeWidgetID), &value))
            SetPrefsInt32(*gGridWork, kGridSizeOffset, value);
    }

    void React(WidgetID widget) {
        if (widget != kLVTRSequenceGridDefaultWidgetID)
            return;
        TLWSetWidgetText(this, kLVTRSequenceGridSizeWidgetID, Untranslated(DecimalText(kDefaultGridSize)));
        TLWSetEditSelection(this, kLVTRSequenceGridSizeWidgetID, 0, 0x7FFF);
    }
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRSequenceGridSizeDialogController,
                        kLVTRSequenceGridSizeDialogControllerImpl.Get());

void SequenceGridSizeDialogReact(IDialogController* dialog, WidgetID widget) {
    if (auto* controller = dynamic_cast<LVTRSequenceGridSizeDialogController*>(dialog))
        controller->React(widget);
}

void RunSequenceGridSizeDialog(MergePrefsRecord* work) {
    gGridWork = work;
    RunDialogById(kLVTRSequenceGridSizeDialogRsrcID, kLVTRModalDialogKind, 1, -1, -1, 0);
    gGridWork = nullptr;
}

MergePrefsRecord* SequenceGridSizeWorkingCopy() {
    return gGridWork;
}

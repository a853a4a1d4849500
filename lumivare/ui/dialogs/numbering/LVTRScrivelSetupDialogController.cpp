// The chart-tag setup dialog: an effort code of at least five characters and a page list, both
// stripped of surrounding white space; an empty or short entry is asked for again in place.
#include "CDialogController.h"
#include "foundation/messages/LVTRDialogOpeners.h"
#include "foundation/text/LVTRTextHelpers.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWStringUtils.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/numbering/LVTRScrivelSetupDialog.h"
#include "walkers/callbacks/collectors/ChartSort.h"
#include "widgets/TLWWidgetHelpers.h"

// Edits two caller-owned Pascal strings in a modal dialog, reached through one global that is set
// only while the dialog runs. The controller shows the strings, checks the trimmed fields, and on
// OK trims them again straight into the caller's buffers. Cancel touches nothing but the flag, so
// the strings keep their earlier contents. Null pointers in the global are tolerated: they show as
// empty and are not written.
ScrivelSetupDialogFields gScrivelSetupDialogFields;

namespace {
constexpr uint8 kShortestEffortCode = 5;

PMString Literal(ConstStringPtr text) {
    PMString result;
    if (text)
        TLWPlatformPStringToPMString(result, text, 0);
    result.SetTranslatable(kFalse);
    return result;
}

// The field's text as a Pascal string without leading and trailing white space.
void StrippedField(const IDialogController* controller, WidgetID widget, Str255 text) {
    // The limit of 255 leaves room for the length byte, so `text` must have 256 bytes.
    TLWPMStringToPlatformPString(TLWGetWidgetText(controller, widget), text, 255);
    TrimPStringWhiteSpace(text, nullptr);
}

class LVTRScrivelSetupDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    void UserCancelled() override {
        if (gScrivelSetupDialogFields.cancel)
            *gScrivelSetupDialogFields.cancel = 1;
    }

    void InitializeDialogFields() override {
        const ScrivelSetupDialogFields& fields = gScrivelSetupDialogFields;
        SetTextControlData(kLVTRScrivelSetupEffortCodeWidgetID, Literal(fields.effortCode));
        SetTextControlData(kLVTRScrivelSetupPagesWidgetID, Literal(fields.pages));
    }

    // Stops at the first bad field, so when both are wrong only the effort code is prompted for.
    // The trimmed text is used for the tests alone; nothing is stored here.
    WidgetID ValidateDialogFields() override {
        Str255 text;
        StrippedField(this, kLVTRScrivelSetupEffortCodeWidgetID, text);
        // Compares the length byte after trimming: " AB12 " counts as 4 and is refused, "AB123"
        // counts as 5 and passes.
        if (text[0] < kShortestEffortCode) {
            const PMString typed = GetTextControlData(kLVTRScrivelSetupEffortCodeWidgetID);
            TLWFlashFieldPrompt(this, kLVTRScrivelSetupEffortCodeWidgetID,
                                PMString("0x1B9E00kLVTRScrivelSetupSelectAnEffortCodeTextKey"), typed);
            return kLVTRScrivelSetupEffortCodeWidgetID;
        }
        StrippedField(this, kLVTRScrivelSetupPagesWidgetID, text);
        // A page list of nothing but white space trims to length 0 and is refused too; what the
        // pages say is not checked here.
        if (text[0] == 0) {
            TLWFlashFieldPrompt(this, kLVTRScrivelSetupPagesWidgetID,
                                PMString("0x1B9E00kLVTRScrivelSetupSelectPagesTextKey"), PMString());
            return kLVTRScrivelSetupPagesWidgetID;
        }
        return kInvalidWidgetID;
    }

    void ApplyDialogFields(WidgetID) override {
        ScrivelSetupDialogFields& fields = gScrivelSetupDialogFields;
        // Writes directly into the opener's buffer, which therefore needs the full 256 bytes.
        if (fields.effortCode)
            StrippedField(this, kLVTRScrivelSetupEffortCodeWidgetID, fields.effortCode);
        if (fields.pages)
            StrippedField(this, kLVTRScrivelSetupPagesWidgetID, fields.pages);
        if (fields.cancel)
            *fields.cancel = 0;
    }
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRScrivelSetupDialogController, kLVTRScrivelSetupDialogControllerImpl.Get());

void RunChartTagSettingsDialog(int16* status) {
    // The string pointers come from gChartTagDialogFields, so OK changes the working values in
    // place and no copying back is needed. That global has to be filled before this call.
    gScrivelSetupDialogFields = {gChartTagDialogFields.effortCode, gChartTagDialogFields.pageList, status};
    RunDialogById(kLVTRScrivelSetupDialogRsrcID, kLVTRModalDialogKind, 0, -1, -1, 0);
    // Drops the borrowed pointers, `status` among them, once the dialog has closed.
    gScrivelSetupDialogFields = {};
}

// The chart-tag page-number warning: the pages typed beside the document's own, and the choice of one.
#include "CDialogController.h"
#include "foundation/messages/LVTRDialogOpeners.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWStringUtils.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/numbering/LVTRScrivelPgNumWarnDialog.h"

// Lets the user choose between two page lists and hands the choice back through pointers held in
// one global. RunPageNumberWarningDialog fills the global, runs the modal dialog and clears it
// again; in between, the controller shows both lists and writes the result on OK or Cancel.
// Because the global is shared, only one run can be active at a time.
ScrivelPgNumWarnDialogFields gScrivelPgNumWarnDialogFields;

namespace {
// Null gives an empty string. The text is marked as not translatable because it is user data, not
// a string key.
PMString Literal(ConstStringPtr text) {
    PMString result;
    if (text)
        TLWPlatformPStringToPMString(result, text, 0);
    result.SetTranslatable(kFalse);
    return result;
}

class LVTRScrivelPgNumWarnDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    void UserCancelled() override {
        ScrivelPgNumWarnDialogFields& fields = gScrivelPgNumWarnDialogFields;
        // A zero length byte empties the Pascal string.
        if (fields.resultPages)
            fields.resultPages[0] = 0;
        if (fields.cancel)
            *fields.cancel = 1;
    }

    void InitializeDialogFields() override {
        const ScrivelPgNumWarnDialogFields& fields = gScrivelPgNumWarnDialogFields;
        SetTextControlData(kLVTRScrivelPgNumWarnTypedWidgetID, Literal(fields.typedPages));
        SetTextControlData(kLVTRScrivelPgNumWarnDocumentWidgetID, Literal(fields.documentPages));
        // The typed list is preselected, so OK without touching the choice keeps it.
        SetTriStateControlData(kLVTRScrivelPgNumWarnUseTypedWidgetID, ITriStateControlData::kSelected);
    }

    void ApplyDialogFields(WidgetID) override {
        ScrivelPgNumWarnDialogFields& fields = gScrivelPgNumWarnDialogFields;
        const bool useTyped =
            GetTriStateControlData(kLVTRScrivelPgNumWarnUseTypedWidgetID) == ITriStateControlData::kSelected;
        // The chosen text comes from its widget, not from the opener's string; 255 bytes plus the
        // length byte fill the 256-byte result.
        if (fields.resultPages)
            TLWPMStringToPlatformPString(GetTextControlData(useTyped ? kLVTRScrivelPgNumWarnTypedWidgetID
                                                                     : kLVTRScrivelPgNumWarnDocumentWidgetID),
                                         fields.resultPages, 255);
        if (fields.cancel)
            *fields.cancel = 0;
    }
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRScrivelPgNumWarnDialogController,
                        kLVTRScrivelPgNumWarnDialogControllerImpl.Get());

void RunPageNumberWarningDialog(StringPtr pageList, ConstStringPtr documentPages, int16* status) {
    Str255 typed;
    // `pageList` is also the result buffer, so the list to show gets its own copy, which must live
    // until the dialog closes.
    TLWCopyPStringMax(typed, pageList, sizeof typed);
    gScrivelPgNumWarnDialogFields = {typed, documentPages, pageList, status};
    RunDialogById(kLVTRScrivelPgNumWarnDialogRsrcID, kLVTRModalDialogKind, 0, -1, -1, 0);
    // `typed` ends with this function, so no pointer to it may stay behind. *status is written
    // only by the OK and Cancel handlers; if neither runs, the caller's value stands.
    gScrivelPgNumWarnDialogFields = {};
}

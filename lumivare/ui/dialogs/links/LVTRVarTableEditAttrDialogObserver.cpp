// The observer of the variable-table edit dialog.
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/links/LVTRAttrRecordDialogController.h"
#include "ui/dialogs/links/LVTRVarTableEditAttrDialog.h"

namespace {
// Runs the shared record dialog observer for the variable table; the kind passed here has to stay
// the one the dialog's controller passes, since both halves serve one dialog.
class LVTRVarTableEditAttrDialogObserver : public LVTRAttrRecordDialogObserver {
public:
    explicit LVTRVarTableEditAttrDialogObserver(IPMUnknown* boss)
        : LVTRAttrRecordDialogObserver(boss, kVarTableDialogKind) {}
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRVarTableEditAttrDialogObserver, kLVTRVarTableEditAttrDialogObserverImpl.Get());

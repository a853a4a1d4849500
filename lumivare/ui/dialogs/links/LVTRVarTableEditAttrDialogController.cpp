// The controller of the variable-table edit dialog.
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/links/LVTRAttrRecordDialogController.h"
#include "ui/dialogs/links/LVTRVarTableEditAttrDialog.h"

namespace {
// Binds the shared record dialog controller to variable-table records: the constructor hands the
// base template the dialog kind and the exchange, so the record to edit has to lie in
// gVarTableDialogExchange before the dialog opens.
class LVTRVarTableEditAttrDialogController : public LVTRAttrRecordDialogController<VarTableAttrRec> {
public:
    explicit LVTRVarTableEditAttrDialogController(IPMUnknown* boss)
        : LVTRAttrRecordDialogController<VarTableAttrRec>(boss, kVarTableDialogKind,
                                                          gVarTableDialogExchange) {}
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRVarTableEditAttrDialogController,
                        kLVTRVarTableEditAttrDialogControllerImpl.Get());

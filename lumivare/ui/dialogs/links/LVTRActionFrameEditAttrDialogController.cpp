// The controller of the action-frame edit dialog.
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/links/LVTRActionFrameEditAttrDialog.h"
#include "ui/dialogs/links/LVTRAttrRecordDialogController.h"

namespace {
// Adds no behaviour of its own: it binds the shared record controller to the action-frame widget
// table and to gActionFrameDialogExchange, the exchange that RunActionFrameAction fills before the
// dialog opens and reads after it closes.
class LVTRActionFrameEditAttrDialogController : public LVTRAttrRecordDialogController<ActionFrameAttrRec> {
public:
    explicit LVTRActionFrameEditAttrDialogController(IPMUnknown* boss)
        : LVTRAttrRecordDialogController<ActionFrameAttrRec>(boss, kActionFrameDialogKind,
                                                             gActionFrameDialogExchange) {}
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRActionFrameEditAttrDialogController,
                        kLVTRActionFrameEditAttrDialogControllerImpl.Get());

// The observer of the action-frame edit dialog.
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/links/LVTRActionFrameEditAttrDialog.h"
#include "ui/dialogs/links/LVTRAttrRecordDialogController.h"

namespace {
// Only picks the widget set: kActionFrameDialogKind names the lists and the default button the
// base attaches to, and the base finds the matching controller by a dynamic_cast.
class LVTRActionFrameEditAttrDialogObserver : public LVTRAttrRecordDialogObserver {
public:
    explicit LVTRActionFrameEditAttrDialogObserver(IPMUnknown* boss)
        : LVTRAttrRecordDialogObserver(boss, kActionFrameDialogKind) {}
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRActionFrameEditAttrDialogObserver,
                        kLVTRActionFrameEditAttrDialogObserverImpl.Get());

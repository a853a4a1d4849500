// The variable-link name dialog's observer: the host's OK and Cancel are all it needs.
#include "CDialogObserver.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/common/LVTRGetVlNameDialog.h"

namespace {
class LVTRGetVlNameDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRGetVlNameDialogObserver, kLVTRGetVlNameDialogObserverImpl.Get());

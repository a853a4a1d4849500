// The get-name dialog's observer: the host's OK and Cancel buttons are all it has to watch, and the
// host watches those itself.
#include "CDialogObserver.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/common/LVTRGetNameDialog.h"

namespace {
class LVTRGetNameDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRGetNameDialogObserver, kLVTRGetNameDialogObserverImpl.Get());

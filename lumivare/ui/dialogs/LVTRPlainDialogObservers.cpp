// The observers of the numbering dialogs: the host's own OK and Cancel are all they watch.
#include "CDialogObserver.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/LVTRNumberingDialogs.h"

namespace {
class LVTRPlainDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRPlainDialogObserver, kLVTRNumberingUtilityDialogObserverImpl.Get());
REGISTER_IMPLEMENTATION(LVTRPlainDialogObserver, kLVTRConsecutiveNumberingDialogObserverImpl.Get());

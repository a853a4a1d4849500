// The observers of the numbering dialogs and the chart-tag dialogs: the host's own OK and Cancel are all
// they watch.
#include "CDialogObserver.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/numbering/LVTRConsecutiveNumberingDialog.h"
#include "ui/dialogs/numbering/LVTRNumberingUtilityDialog.h"
#include "ui/dialogs/numbering/LVTRScrivelPgNumWarnDialog.h"
#include "ui/dialogs/numbering/LVTRScrivelSetupDialog.h"

namespace {
class LVTRPlainDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRPlainDialogObserver, kLVTRNumberingUtilityDialogObserverImpl.Get());
REGISTER_IMPLEMENTATION(LVTRPlainDialogObserver, kLVTRConsecutiveNumberingDialogObserverImpl.Get());
REGISTER_IMPLEMENTATION(LVTRPlainDialogObserver, kLVTRScrivelSetupDialogObserverImpl.Get());
REGISTER_IMPLEMENTATION(LVTRPlainDialogObserver, kLVTRScrivelPgNumWarnDialogObserverImpl.Get());

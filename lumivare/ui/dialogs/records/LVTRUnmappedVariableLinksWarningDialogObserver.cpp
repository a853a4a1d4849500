// The unmapped variable links warning's observer: only OK and Cancel, which the host watches itself.
#include "CDialogObserver.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/records/LVTRDataCheckDialogIDs.h"

namespace {
class LVTRUnmappedVariableLinksWarningDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRUnmappedVariableLinksWarningDialogObserver,
                        kLVTRUnmappedLinksDialogObserverImpl.Get());

// The change keys dialog's observer: whatever reaches it, the scope label is told again.
#include "CDialogObserver.h"
#include "IDialogController.h"
#include "InterfacePtr.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/links/LVTRChangeKeysDialog.h"

namespace {
class LVTRChangeKeysDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;

    void Update(ClassID change, ISubject* subject, PMIID protocol, void* data) override {
        CDialogObserver::Update(change, subject, protocol, data);
        InterfacePtr<IDialogController> controller(this, UseDefaultIID());
        if (controller)
            SetChangeKeysScopeLabel(controller.get());
    }
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRChangeKeysDialogObserver, kLVTRChangeKeysDialogObserverImpl.Get());

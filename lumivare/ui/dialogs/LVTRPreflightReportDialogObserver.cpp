// The preflight report dialog's observer: a new selection in the asset list and the presses of its
// four buttons go to the controller.
#include "CDialogObserver.h"
#include "IControlView.h"
#include "IDialogController.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/LVTRPreflightReportDialog.h"

namespace {
// The buttons share one protocol and one rule, to act on a press. Attach and detach both walk this
// array, which keeps them in step.
constexpr WidgetID kButtons[] = {kLVTRPreflightSaveReportWidgetID, kLVTRPreflightSaveAssetsWidgetID,
                                 kLVTRPreflightStoreWidgetID, kLVTRPreflightVerifyWidgetID};

class LVTRPreFltRptDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;

    void AutoAttach() override {
        AttachToWidget(kLVTRPreflightListWidgetID, IID_ILISTBOXCONTROLLER);
        for (WidgetID button : kButtons)
            AttachToWidget(button, IID_IBOOLEANCONTROLDATA);
    }
    void AutoDetach() override {
        DetachFromWidget(kLVTRPreflightListWidgetID, IID_ILISTBOXCONTROLLER);
        for (WidgetID button : kButtons)
            DetachFromWidget(button, IID_IBOOLEANCONTROLDATA);
    }

    void Update(ClassID change, ISubject* subject, PMIID, void*) override {
        InterfacePtr<IControlView> view(subject, UseDefaultIID());
        InterfacePtr<IDialogController> controller(QueryDialogController());
        if (!view || !controller)
            return;
        const WidgetID widget = view->GetWidgetID();
        // The test for a press binds the buttons alone. A released button returns here, while a
        // change from the list goes on whatever its message is.
        if (widget != kLVTRPreflightListWidgetID && change != kTrueStateMessage)
            return;
        // The controller gets the widget ID but not the kind of change, so the ID is all it has to
        // tell a list selection from a button.
        PreflightReportReact(controller.get(), widget);
    }
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRPreFltRptDialogObserver, kLVTRPreflightReportDialogObserverImpl.Get());

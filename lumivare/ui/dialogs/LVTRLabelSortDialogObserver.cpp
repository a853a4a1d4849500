// The label sort dialog's observer: the default button stores the chosen layout at once.
#include "CDialogObserver.h"
#include "IDialogController.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/LVTRLabelSortDialogIDs.h"

namespace {
class LVTRLabelSortDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;

    // Attach and detach must name the same widget and protocol, or the observer would stay
    // attached after it meant to leave.
    void AutoAttach() override { AttachToWidget(kLVTRLabelSortDefaultWidgetID, IID_IBOOLEANCONTROLDATA); }
    void AutoDetach() override { DetachFromWidget(kLVTRLabelSortDefaultWidgetID, IID_IBOOLEANCONTROLDATA); }

    // A single widget is attached, so the sender needs no check. The change alone tells a press of
    // the button from its release.
    void Update(ClassID change, ISubject*, PMIID, void*) override {
        if (change != kTrueStateMessage)
            return;
        InterfacePtr<IDialogController> controller(QueryDialogController());
        if (controller)
            LabelSortStoreDefault(controller.get());
    }
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRLabelSortDialogObserver, kLVTRLabelSortDialogObserverImpl.Get());

// The quick setup dialog's observer: the three buttons run their operation on the controller; every
// change of a watched widget ends with the labels and the widgets' states.
#include "CDialogObserver.h"
#include "IControlView.h"
#include "IDialogController.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/sources/LVTRQuickSetupDialogController.h"

namespace {
// AutoAttach and AutoDetach both walk this array, but Update tests each button by name, so a new
// button also needs a branch there.
constexpr WidgetID kButtons[] = {kLVTRQuickSetupReadAgainWidgetID, kLVTRQuickSetupNumberWidgetID,
                                 kLVTRQuickSetupRenameWidgetID};
// Just the drop-downs Refresh depends on; the other popups are read when ReadPopups runs and need
// no watching.
constexpr WidgetID kDropDowns[] = {kLVTRQuickSetupFieldDelimiterWidgetID, kLVTRQuickSetupNoDataWidgetID};

class LVTRQuickSetupDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;

    void AutoAttach() override {
        AttachToWidget(kLVTRQuickSetupListWidgetID, IID_ILISTBOXCONTROLLER);
        for (WidgetID button : kButtons)
            AttachToWidget(button, IID_IBOOLEANCONTROLDATA);
        for (WidgetID dropDown : kDropDowns)
            AttachToWidget(dropDown, IID_IDROPDOWNLISTCONTROLLER);
        AttachToWidget(kLVTRQuickSetupLettersWidgetID, IID_ITRISTATECONTROLDATA);
    }

    // Mirrors AutoAttach pair by pair: each widget must be released with the same interface ID it
    // was attached with.
    void AutoDetach() override {
        DetachFromWidget(kLVTRQuickSetupListWidgetID, IID_ILISTBOXCONTROLLER);
        for (WidgetID button : kButtons)
            DetachFromWidget(button, IID_IBOOLEANCONTROLDATA);
        for (WidgetID dropDown : kDropDowns)
            DetachFromWidget(dropDown, IID_IDROPDOWNLISTCONTROLLER);
        DetachFromWidget(kLVTRQuickSetupLettersWidgetID, IID_ITRISTATECONTROLDATA);
    }

    void Update(ClassID change, ISubject* subject, PMIID protocol, void*) override {
        InterfacePtr<IDialogController> boss(QueryDialogController());
        // The operations belong to the concrete controller and not to IDialogController, so any
        // other controller ends the update here.
        auto* controller = dynamic_cast<LVTRQuickSetupDialogController*>(boss.get());
        if (!controller)
            return;
        InterfacePtr<IControlView> view(subject, UseDefaultIID());
        const WidgetID widget = view ? view->GetWidgetID() : WidgetID();
        // Rows are left out before Refresh, which itself rewrites the label of every row.
        if (widget == kLVTRQuickSetupRowWidgetID)
            return;
        // A button acts only on its true-state message; other changes go straight to Refresh.
        if (change == kTrueStateMessage && protocol == IID_IBOOLEANCONTROLDATA) {
            if (widget == kLVTRQuickSetupReadAgainWidgetID)
                controller->ReadAgain();
            else if (widget == kLVTRQuickSetupNumberWidgetID)
                controller->NumberFields();
            else if (widget == kLVTRQuickSetupRenameWidgetID)
                controller->RenameField();
        }
        // Comes after the operations because ReadAgain and NumberFields rebuild the list without
        // labels. A plain selection change also needs it, to enable the rename button.
        controller->Refresh();
    }
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRQuickSetupDialogObserver, kLVTRQuickSetupDialogObserverImpl.Get());

// The global search paths dialog's observer: the add and remove buttons, then the buttons' states
// (also after a row is selected).
#include "CDialogObserver.h"
#include "IControlView.h"
#include "IDialogController.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/prefs/LVTRGlobalSearchPathsDialogController.h"
#include "ui/dialogs/prefs/LVTRPrefsWidgets.h"

namespace {
// Turns widget notifications into calls on the controller, which owns the list and the working
// copy.
class LVTRGlobalSearchPathsDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;

    // The buttons report through their boolean data and the list through its list box controller,
    // so each is attached with its own interface ID.
    void AutoAttach() override {
        AttachToWidget(kLVTRGlobalSearchPathsAddWidgetID, IID_IBOOLEANCONTROLDATA);
        AttachToWidget(kLVTRGlobalSearchPathsRemoveWidgetID, IID_IBOOLEANCONTROLDATA);
        AttachToWidget(kLVTRGlobalSearchPathsListWidgetID, IID_ILISTBOXCONTROLLER);
    }

    // Must mirror AutoAttach pair by pair, or a widget would keep notifying this observer.
    void AutoDetach() override {
        DetachFromWidget(kLVTRGlobalSearchPathsAddWidgetID, IID_IBOOLEANCONTROLDATA);
        DetachFromWidget(kLVTRGlobalSearchPathsRemoveWidgetID, IID_IBOOLEANCONTROLDATA);
        DetachFromWidget(kLVTRGlobalSearchPathsListWidgetID, IID_ILISTBOXCONTROLLER);
    }

    void Update(ClassID change, ISubject* subject, PMIID, void*) override {
        InterfacePtr<IDialogController> boss(QueryDialogController());
        auto* controller = dynamic_cast<LVTRGlobalSearchPathsDialogController*>(boss.get());
        if (!controller)
            return;
        InterfacePtr<IControlView> view(subject, UseDefaultIID());
        // Only a button going to its true state counts as a press. A change of the list's
        // selection leaves the default WidgetID, which matches neither button, and goes straight
        // on to the button states.
        const WidgetID pressed = change == kTrueStateMessage && view ? view->GetWidgetID() : WidgetID();
        if (pressed == kLVTRGlobalSearchPathsAddWidgetID)
            controller->AddFolder();
        else if (pressed == kLVTRGlobalSearchPathsRemoveWidgetID)
            controller->RemoveFolder();
        // Runs after adding or removing, so that it sees the new row count and selection.
        controller->UpdateButtonStates();
    }
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRGlobalSearchPathsDialogObserver, kLVTRGlobalSearchPathsDialogObserverImpl.Get());

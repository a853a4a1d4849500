// The record definitions list dialog's observer: a new selection in the names list and the nine
// buttons, each handed to the controller.
#include "CDialogObserver.h"
#include "IControlView.h"
#include "IDialogController.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/LVTRDbDefsDialogController.h"
#include "ui/dialogs/LVTRDefinitionsListDialog.h"

namespace {
// Each button listed here is attached and detached under the boolean protocol, and its ID is what
// ButtonPressed has to tell them apart by.
constexpr WidgetID kButtons[] = {
    kLVTRDbDefsDuplicateWidgetID, kLVTRDbDefsDeleteWidgetID, kLVTRDbDefsNewWidgetID,
    kLVTRDbDefsRenameWidgetID,    kLVTRDbDefsEditWidgetID,   kLVTRDbDefsSetupWidgetID,
    kLVTRDbDefsOpenDataWidgetID,  kLVTRDbDefsImportWidgetID, kLVTRDbDefsExportWidgetID};

class LVTRDbDefsDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;

    void AutoAttach() override {
        AttachToWidget(kLVTRDbDefsNamesWidgetID, IID_IDROPDOWNLISTCONTROLLER);
        for (WidgetID button : kButtons)
            AttachToWidget(button, IID_IBOOLEANCONTROLDATA);
    }

    // Mirrors AutoAttach widget for widget and protocol for protocol; a widget added to one
    // belongs in the other.
    void AutoDetach() override {
        DetachFromWidget(kLVTRDbDefsNamesWidgetID, IID_IDROPDOWNLISTCONTROLLER);
        for (WidgetID button : kButtons)
            DetachFromWidget(button, IID_IBOOLEANCONTROLDATA);
    }

    void Update(ClassID change, ISubject* subject, PMIID protocol, void*) override {
        InterfacePtr<IDialogController> boss(QueryDialogController());
        // SelectionChanged and ButtonPressed are called on the concrete class, hence the cast; a
        // missing or different controller gives null and the change is ignored. The boss pointer
        // holds the reference while the plain pointer is in use.
        auto* controller = dynamic_cast<LVTRDbDefsDialogController*>(boss.get());
        if (!controller)
            return;
        // The names list is the one widget attached under this protocol, so its ID need not be
        // checked.
        if (protocol == IID_IDROPDOWNLISTCONTROLLER) {
            controller->SelectionChanged();
            return;
        }
        InterfacePtr<IControlView> view(subject, UseDefaultIID());
        // Just the change to the true state counts as a press; other messages from a button are
        // ignored.
        if (change == kTrueStateMessage && view)
            controller->ButtonPressed(view->GetWidgetID());
    }
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRDbDefsDialogObserver, kLVTRDbDefsDialogObserverImpl.Get());

// The variable-link report dialog's observer: the list's selection, the save and the show buttons.
#include "CDialogObserver.h"
#include "IControlView.h"
#include "IDialogController.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/LVTRVarLinkReportDialogIDs.h"

namespace {
// Attaching and detaching both walk this list, so a button added here is covered by both; it also
// needs its own branch in Update.
constexpr WidgetID kButtons[] = {kLVTRVarLinkSaveWidgetID, kLVTRVarLinkShowWidgetID};

// Passes the report's list and button events to functions that work on the dialog's controller; it
// keeps no state of its own.
class LVTRVarLnkRptDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;

    void AutoAttach() override {
        AttachToWidget(kLVTRVarLinkListWidgetID, IID_ILISTBOXCONTROLLER);
        for (WidgetID button : kButtons)
            AttachToWidget(button, IID_IBOOLEANCONTROLDATA);
    }
    // Has to mirror AutoAttach, with the same widgets and the same interfaces.
    void AutoDetach() override {
        DetachFromWidget(kLVTRVarLinkListWidgetID, IID_ILISTBOXCONTROLLER);
        for (WidgetID button : kButtons)
            DetachFromWidget(button, IID_IBOOLEANCONTROLDATA);
    }

    void Update(ClassID change, ISubject* subject, PMIID, void*) override {
        InterfacePtr<IControlView> view(subject, UseDefaultIID());
        InterfacePtr<IDialogController> controller(QueryDialogController());
        if (!view || !controller)
            return;
        const WidgetID widget = view->GetWidgetID();
        // The list is handled before the change is tested, so each of its notifications counts as
        // a selection change. The test below is for the buttons alone.
        if (widget == kLVTRVarLinkListWidgetID) {
            VarLinkReportSelectionChanged(controller.get());
            return;
        }
        // Only a button's change to the true state is a press; other changes are ignored.
        if (change != kTrueStateMessage)
            return;
        if (widget == kLVTRVarLinkSaveWidgetID)
            VarLinkReportSave(controller.get());
        else if (widget == kLVTRVarLinkShowWidgetID)
            VarLinkReportShowSelected(controller.get());
    }
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRVarLnkRptDialogObserver, kLVTRVarLinkReportDialogObserverImpl.Get());

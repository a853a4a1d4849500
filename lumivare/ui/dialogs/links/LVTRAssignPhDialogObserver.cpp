// The assign placeholder dialog's observer: the auxiliary-entry pop-up, the three check boxes and the
// remove button, which takes the selection's links off and closes the dialog.
#include "CDialogObserver.h"
#include "IControlView.h"
#include "IDialog.h"
#include "IDialogController.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/links/LVTRAssignPhDialog.h"

namespace {
// Attaching and detaching walk this same list, so a box added here is covered by both.
constexpr WidgetID kCheckBoxes[] = {kLVTRAssignPhUseCriteriaWidgetID, kLVTRAssignPhUseStyleWidgetID,
                                    kLVTRAssignPhLockWidgetID};

// Listens to the controls whose change affects others. Except for the remove button, a message
// ends in AssignPhUpdateStates, which works the states out afresh, so the check boxes need no
// branch of their own.
class LVTRAssignPhDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;

    void AutoAttach() override {
        AttachToWidget(kLVTRAssignPhAuxEntryWidgetID, IID_IDROPDOWNLISTCONTROLLER);
        for (WidgetID box : kCheckBoxes)
            AttachToWidget(box, IID_ITRISTATECONTROLDATA);
        AttachToWidget(kLVTRAssignPhRemoveWidgetID, IID_IBOOLEANCONTROLDATA);
    }
    void AutoDetach() override {
        DetachFromWidget(kLVTRAssignPhAuxEntryWidgetID, IID_IDROPDOWNLISTCONTROLLER);
        for (WidgetID box : kCheckBoxes)
            DetachFromWidget(box, IID_ITRISTATECONTROLDATA);
        DetachFromWidget(kLVTRAssignPhRemoveWidgetID, IID_IBOOLEANCONTROLDATA);
    }

    void Update(ClassID change, ISubject* subject, PMIID, void*) override {
        InterfacePtr<IDialogController> dialog(QueryDialogController());
        InterfacePtr<IControlView> view(subject, UseDefaultIID());
        if (!dialog || !view)
            return;
        const WidgetID widget = view->GetWidgetID();
        if (widget == kLVTRAssignPhAuxEntryWidgetID && change == kPopupChangeStateMessage) {
            // Has to come before the update below, since it may put the pop-up back to the keys
            // entry, and the update shows the field that matches the pop-up.
            AssignPhAuxEntryChanged(dialog.get());
        } else if (widget == kLVTRAssignPhRemoveWidgetID && change == kTrueStateMessage) {
            // The removal sets the changed flag, which must reach the opener before the dialog
            // closes. Closing by the cancel path skips validation and apply, so the link just
            // removed is not assigned again. The return skips an update of a closing dialog.
            AssignPhRemoveLinks(dialog.get());
            AssignPhTellOpener();
            if (IDialog* shown = GetDialog())
                shown->RunCancelPath();
            return;
        }
        AssignPhUpdateStates(dialog.get());
    }
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRAssignPhDialogObserver, kLVTRAssignPhDialogObserverImpl.Get());

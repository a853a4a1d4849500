// The rules report dialog's observer: the list's selection and the go-to and remove buttons.
#include "CDialogObserver.h"
#include "IControlView.h"
#include "IDialogController.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "registration/ImplementationRegistration.h"
#include "ui/common/RulesDialogIDs.h"
#include "ui/palette/RulesReportDialog.h"

namespace {
// Listens to the report list and its two buttons and passes their events, together with the
// dialog's controller, to the report routines. AutoAttach and AutoDetach must name the same widget
// and protocol pairs, or an attachment outlives its detach. Update sorts an event by protocol and
// message first and looks at the widget's ID last.
class LVTRRulesReportDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;

    void AutoAttach() override {
        AttachToWidget(kRulesReportGoToWidgetID, IID_IBOOLEANCONTROLDATA);
        AttachToWidget(kRulesReportRemoveWidgetID, IID_IBOOLEANCONTROLDATA);
        AttachToWidget(kRulesReportListWidgetID, IID_ILISTBOXCONTROLLER);
    }
    void AutoDetach() override {
        DetachFromWidget(kRulesReportGoToWidgetID, IID_IBOOLEANCONTROLDATA);
        DetachFromWidget(kRulesReportRemoveWidgetID, IID_IBOOLEANCONTROLDATA);
        DetachFromWidget(kRulesReportListWidgetID, IID_ILISTBOXCONTROLLER);
    }

    void Update(ClassID change, ISubject* subject, PMIID protocol, void*) override {
        InterfacePtr<IControlView> sender(subject, UseDefaultIID());
        InterfacePtr<IDialogController> dialog(this, UseDefaultIID());
        if (!sender || !dialog)
            return;
        const WidgetID widget = sender->GetWidgetID();
        // A selection change in the list just refreshes the buttons. Anything else has to be a
        // true-state message to go further, so a button falling back to false does not run its
        // action a second time.
        if (protocol == IID_ILISTBOXCONTROLLER && change == kListSelectionChangedMessage)
            UpdateRuleTagReportButtons(dialog.get());
        else if (change != kTrueStateMessage)
            return;
        else if (widget == kRulesReportGoToWidgetID)
            GoToRuleTagReportEntry(dialog.get());
        else if (widget == kRulesReportRemoveWidgetID)
            RemoveRuleTagReportEntryTag(dialog.get());
    }
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRRulesReportDialogObserver, kLVTRRulesReportDialogObserverImpl);

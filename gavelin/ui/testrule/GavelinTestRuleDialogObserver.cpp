// The test rule dialog's observer: the record number, the two boxes and the buttons go to the
// controller. OK is the dialog's own and runs in its OK path.
#include "CDialogObserver.h"
#include "IControlView.h"
#include "IDialogController.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "registration/ImplementationRegistration.h"
#include "ui/common/RulesDialogIDs.h"
#include "ui/testrule/GavelinTestRuleDialogController.h"

namespace {
// AutoAttach and AutoDetach both walk this list, which keeps their calls in pairs. A button added
// here also needs its own branch at the end of Update, or its clicks are dropped there.
constexpr WidgetID kButtons[] = {kRulesTestPreviousWidgetID, kRulesTestNextWidgetID,
                                 kRulesTestSelectDataWidgetID};
constexpr WidgetID kBoxes[] = {kRulesTestUseDataWidgetID, kRulesTestAskingWidgetID};

class LVTRRulesTestRuleDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;

    // Each widget is attached on one protocol, and Update branches on that protocol before it
    // looks at the widget.
    void AutoAttach() override {
        AttachToWidget(kRulesTestRecordWidgetID, IID_ITEXTCONTROLDATA);
        for (WidgetID box : kBoxes)
            AttachToWidget(box, IID_ITRISTATECONTROLDATA);
        for (WidgetID button : kButtons)
            AttachToWidget(button, IID_IBOOLEANCONTROLDATA);
    }

    // Mirrors AutoAttach widget for widget and protocol for protocol; a change to one belongs in
    // the other.
    void AutoDetach() override {
        DetachFromWidget(kRulesTestRecordWidgetID, IID_ITEXTCONTROLDATA);
        for (WidgetID box : kBoxes)
            DetachFromWidget(box, IID_ITRISTATECONTROLDATA);
        for (WidgetID button : kButtons)
            DetachFromWidget(button, IID_IBOOLEANCONTROLDATA);
    }

    void Update(ClassID change, ISubject* subject, PMIID protocol, void*) override {
        InterfacePtr<IDialogController> boss(QueryDialogController());
        // The plain pointer borrows the reference held by `boss`, so it must not outlive this
        // call. The cast gives null for a controller of another class, and the change is then
        // ignored.
        auto* controller = dynamic_cast<LVTRRulesTestRuleDialogController*>(boss.get());
        InterfacePtr<IControlView> view(subject, UseDefaultIID());
        if (!controller || !view)
            return;
        const WidgetID widget = view->GetWidgetID();
        if (protocol == IID_ITEXTCONTROLDATA) {
            if (change == kTextChangeStateMessage && widget == kRulesTestRecordWidgetID)
                controller->RecordTextChanged();
            return;
        }
        // The kind of change is not looked at, so ticking and clearing a box both reach the
        // controller.
        if (protocol == IID_ITRISTATECONTROLDATA) {
            if (widget == kRulesTestUseDataWidgetID)
                controller->UseDataChanged();
            else if (widget == kRulesTestAskingWidgetID)
                controller->AskingChanged();
            return;
        }
        // What is left comes from the buttons. Only the change to the true state counts as a
        // click; other messages from a button end here.
        if (change != kTrueStateMessage)
            return;
        if (widget == kRulesTestPreviousWidgetID)
            controller->Previous();
        else if (widget == kRulesTestNextWidgetID)
            controller->Next();
        else if (widget == kRulesTestSelectDataWidgetID)
            controller->SelectData();
    }
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRRulesTestRuleDialogObserver, kLVTRRulesTestRuleDialogObserverImpl);

// The rules builder's observer: each list, box and button hands its change to the controller; the
// conditions list's drop target asks for a move. After every change an edit the condition editor stored
// is shown.
#include "CDialogObserver.h"
#include "IControlView.h"
#include "IDialogController.h"
#include "IListBoxDragDrop.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "registration/ImplementationRegistration.h"
#include "ui/builder/GavelinRulesBuilderDialogController.h"
#include "ui/common/RulesDialogIDs.h"
#include "ui/conditions/ConditionDragDrop.h"

namespace {
// Attaching and detaching loop over these same arrays, which keeps the two balanced. A new button
// needs an entry here and also a branch in Dispatch; with only the entry its press is received and
// ignored.
constexpr WidgetID kButtons[] = {kRulesEditCriteriaWidgetID,    kRulesEditActionsWidgetID,
                                 kRulesAddConditionWidgetID,    kRulesDuplicateConditionWidgetID,
                                 kRulesDeleteConditionWidgetID, kRulesNewRuleWidgetID,
                                 kRulesRenameRuleWidgetID,      kRulesSaveRuleAsWidgetID,
                                 kRulesDeleteRuleWidgetID,      kRulesSaveWidgetID,
                                 kRulesViewRuleWidgetID,        kRulesTestRuleWidgetID};
constexpr WidgetID kBoxes[] = {kRulesShowAllWidgetID, kRulesIfElseWidgetID};
constexpr WidgetID kLists[] = {kRulesRuleListWidgetID, kRulesConditionListWidgetID};

class LVTRRulesRulesBuilderDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;

    void AutoAttach() override {
        // The conditions list is observed through two interfaces: this one brings the drop
        // target's moves, the list controller below brings selection changes.
        AttachToWidget(kRulesConditionListWidgetID, IID_ILISTBOXDRAGDROP);
        for (WidgetID list : kLists)
            AttachToWidget(list, IID_ILISTBOXCONTROLLER);
        for (WidgetID box : kBoxes)
            AttachToWidget(box, IID_ITRISTATECONTROLDATA);
        for (WidgetID button : kButtons)
            AttachToWidget(button, IID_IBOOLEANCONTROLDATA);
    }

    void AutoDetach() override {
        // Detaching must name the same widget and interface pairs as AutoAttach, or an observer
        // stays attached.
        DetachFromWidget(kRulesConditionListWidgetID, IID_ILISTBOXDRAGDROP);
        for (WidgetID list : kLists)
            DetachFromWidget(list, IID_ILISTBOXCONTROLLER);
        for (WidgetID box : kBoxes)
            DetachFromWidget(box, IID_ITRISTATECONTROLDATA);
        for (WidgetID button : kButtons)
            DetachFromWidget(button, IID_IBOOLEANCONTROLDATA);
    }

    void Update(ClassID change, ISubject* subject, PMIID protocol, void* data) override {
        InterfacePtr<IDialogController> boss(QueryDialogController());
        // The handlers called here belong to the builder's own controller class, not to
        // IDialogController; with any other controller the change is dropped.
        auto* controller = dynamic_cast<LVTRRulesRulesBuilderDialogController*>(boss.get());
        if (!controller)
            return;
        Dispatch(controller, change, subject, protocol, data);
        // This runs after the handler, whichever branch Dispatch took, so an edit stored in the
        // meantime shows up with the next change of any kind. Without a pending request it does
        // nothing.
        controller->RefreshAfterEdit();
    }

private:
    static void Dispatch(LVTRRulesRulesBuilderDialogController* controller, ClassID change, ISubject* subject,
                         PMIID protocol, void* data) {
        // The move is recognised by its message, before the widget and protocol are looked at,
        // because only this message carries a RulesRowMove in its data. A null pointer is ignored.
        if (change == kRulesMoveConditionMessage) {
            if (const auto* move = static_cast<const RulesRowMove*>(data))
                controller->MoveCondition(move->from, move->to);
            return;
        }
        InterfacePtr<IControlView> view(subject, UseDefaultIID());
        // Without a view the ID stays at its default, and the branches below compare against the
        // dialog's own widgets.
        const WidgetID widget = view ? view->GetWidgetID() : WidgetID();
        if (protocol == IID_ILISTBOXCONTROLLER) {
            // The list controller interface can report other changes as well; only a new selection
            // matters here.
            if (change != kListSelectionChangedMessage)
                return;
            if (widget == kRulesRuleListWidgetID)
                controller->RuleSelectionChanged();
            else if (widget == kRulesConditionListWidgetID)
                controller->ConditionSelectionChanged();
            return;
        }
        // No message is filtered here, since both checking and unchecking count; the controller
        // reads the box's state itself.
        if (protocol == IID_ITRISTATECONTROLDATA) {
            if (widget == kRulesShowAllWidgetID)
                controller->ShowAllChanged();
            else if (widget == kRulesIfElseWidgetID)
                controller->IfElseChanged();
            return;
        }
        // From here on the change comes from a button. Only its true state means a press, so the
        // return to the false state does not run the command a second time.
        if (change != kTrueStateMessage)
            return;
        // Both edit buttons lead to the same method: false opens the criteria panel and true the
        // actions panel.
        if (widget == kRulesEditCriteriaWidgetID)
            controller->EditCondition(false);
        else if (widget == kRulesEditActionsWidgetID)
            controller->EditCondition(true);
        else if (widget == kRulesAddConditionWidgetID)
            controller->AddCondition();
        else if (widget == kRulesDuplicateConditionWidgetID)
            controller->DuplicateCondition();
        else if (widget == kRulesDeleteConditionWidgetID)
            controller->DeleteCondition();
        else if (widget == kRulesNewRuleWidgetID)
            controller->NewRule();
        else if (widget == kRulesRenameRuleWidgetID)
            controller->RenameRule();
        else if (widget == kRulesSaveRuleAsWidgetID)
            controller->SaveRuleAs();
        else if (widget == kRulesDeleteRuleWidgetID)
            controller->DeleteRule();
        else if (widget == kRulesSaveWidgetID)
            controller->Save();
        else if (widget == kRulesViewRuleWidgetID)
            controller->ViewRule();
        else if (widget == kRulesTestRuleWidgetID)
            controller->TestRule();
    }
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRRulesRulesBuilderDialogObserver, kLVTRRulesRulesBuilderDialogObserverImpl);

// The condition editor's observer: the controls of both panels, the rows' drops, and the panel guard,
// which sends the user back to a panel that fails its checks. Going back is no switch of the user's, so
// it runs no check of its own: one alert, even when both panels fail.
#include "CSelectableDialogObserver.h"
#include "IControlView.h"
#include "IDialogController.h"
#include "IListBoxDragDrop.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "engine/RulesSupport.h"
#include "registration/ImplementationRegistration.h"
#include "ui/common/RulesDialogIDs.h"
#include "ui/conditions/ConditionDragDrop.h"
#include "ui/conditions/ConditionEditor.h"

namespace {
// Connects the editor's controls to the functions that edit criteria and actions. The tables group
// the widgets by the interface through which they are observed, and AutoAttach and AutoDetach both
// walk them through Each, so the two cannot drift apart. Update finds the widget behind a change,
// offers it to Dispatch and passes on to the base class what Dispatch declines. PanelSwitched runs
// after a switch, checks the panel just left and goes back if it fails.
constexpr WidgetID kDropDowns[] = {kRulesCritConnectorWidgetID, kRulesCritSourceWidgetID,
                                   kRulesCritOperatorWidgetID,  kRulesCritCloseWidgetID,
                                   kRulesActionPopupWidgetID,   kRulesActionParameterWidgetID};
constexpr WidgetID kTexts[] = {kRulesCritValueWidgetID, kRulesActionTextWidgetID};
constexpr WidgetID kBoxes[] = {kRulesCritAndWidgetID, kRulesCritOrWidgetID, kRulesCritParenthesesWidgetID,
                               kRulesCritCaseWidgetID};
constexpr WidgetID kButtons[] = {
    kRulesCritAddWidgetID,      kRulesCritDeleteWidgetID,      kRulesCritDuplicateWidgetID,
    kRulesCritEditListWidgetID, kRulesCritDataWidgetID,        kRulesActionAddWidgetID,
    kRulesActionDeleteWidgetID, kRulesActionDuplicateWidgetID, kRulesActionDataWidgetID};
constexpr WidgetID kLists[] = {kRulesCritListBoxWidgetID, kRulesActionListWidgetID};

// Keeps no state of its own between messages; what the handlers share is in gConditionEditor.
class LVTRRulesCritActionDialogObserver : public CSelectableDialogObserver {
public:
    using CSelectableDialogObserver::CSelectableDialogObserver;

    void AutoAttach() override {
        CSelectableDialogObserver::AutoAttach();
        Each([this](WidgetID widget, PMIID protocol) { AttachToWidget(widget, protocol); });
    }

    // Undoes AutoAttach in reverse order: the editor's controls first, the base class last.
    void AutoDetach() override {
        Each([this](WidgetID widget, PMIID protocol) { DetachFromWidget(widget, protocol); });
        CSelectableDialogObserver::AutoDetach();
    }

    void Update(ClassID change, ISubject* subject, PMIID protocol, void* data) override {
        InterfacePtr<IDialogController> dialog(QueryDialogController());
        InterfacePtr<IControlView> view(subject, UseDefaultIID());
        const WidgetID widget = view ? view->GetWidgetID() : WidgetID();
        // The base class sees a change only when there is no dialog controller or Dispatch returns
        // false, so a change handled here is not handled a second time.
        if (!dialog || !Dispatch(dialog.get(), widget, change, protocol, data))
            CSelectableDialogObserver::Update(change, subject, protocol, data);
    }

protected:
    void PanelSwitched(WidgetID left, WidgetID shown) override {
        InterfacePtr<IDialogController> dialog(QueryDialogController());
        if (!dialog)
            return;
        // The default condition's criteria cannot be edited, so the user is sent back to the
        // actions. Returning here skips the checks below, which leaves this alert as the only one.
        if (gConditionEditor.defaultCondition && shown == kRulesCriteriaPanelWidgetID) {
            EditorAlert("0xE6300kLVTRRulesErrorCantEditCriteriaForDefaultConditionKey", kAlertKindOK);
            SelectPanel(kRulesActionsPanelWidgetID);
            return;
        }
        // The validators show the alert and select the failing row themselves; all that remains
        // here is to bring the panel back.
        if (left == kRulesCriteriaPanelWidgetID && ValidateCriteria(dialog.get()).IsValid())
            SelectPanel(kRulesCriteriaPanelWidgetID);
        else if (left == kRulesActionsPanelWidgetID && ValidateActions(dialog.get()).IsValid())
            SelectPanel(kRulesActionsPanelWidgetID);
    }

private:
    // Calls act with each widget and its protocol. The list boxes are passed twice, once for
    // selection and once for drops, since each protocol needs its own attachment.
    template <class Do> static void Each(Do act) {
        for (WidgetID widget : kDropDowns)
            act(widget, IID_IDROPDOWNLISTCONTROLLER);
        for (WidgetID widget : kTexts)
            act(widget, IID_ITEXTCONTROLDATA);
        for (WidgetID widget : kBoxes)
            act(widget, IID_ITRISTATECONTROLDATA);
        for (WidgetID widget : kButtons)
            act(widget, IID_IBOOLEANCONTROLDATA);
        for (WidgetID widget : kLists) {
            act(widget, IID_ILISTBOXCONTROLLER);
            act(widget, IID_ILISTBOXDRAGDROP);
        }
    }

    // True when the change was one of the editor's controls.
    static bool Dispatch(IDialogController* dialog, WidgetID widget, ClassID change, PMIID protocol,
                         void* data) {
        // Recognised by the message and before any protocol test, because the last test below
        // would turn away IID_ILISTBOXDRAGDROP. The data is read as a RulesRowMove, so the sender
        // must pass one; with null nothing moves, yet the message still counts as handled.
        if (change == kRulesMoveConditionMessage) {
            const auto* move = static_cast<const RulesRowMove*>(data);
            if (move && widget == kRulesCritListBoxWidgetID)
                MoveCriterion(dialog, move->from, move->to);
            else if (move && widget == kRulesActionListWidgetID)
                MoveAction(dialog, move->from, move->to);
            return true;
        }
        // Other list-box controller messages are claimed too, but nothing is done for them.
        if (protocol == IID_ILISTBOXCONTROLLER) {
            if (change == kListSelectionChangedMessage && widget == kRulesCritListBoxWidgetID)
                CriteriaRowSelected(dialog);
            else if (change == kListSelectionChangedMessage && widget == kRulesActionListWidgetID)
                ActionRowSelected(dialog);
            return true;
        }
        // A drop-down or text widget not named here falls through to CriteriaFieldChanged, so a
        // new control of the actions panel needs a branch of its own before that.
        if (protocol == IID_IDROPDOWNLISTCONTROLLER || protocol == IID_ITEXTCONTROLDATA) {
            if (widget == kRulesActionPopupWidgetID)
                ActionChosen(dialog);
            else if (widget == kRulesActionParameterWidgetID)
                ActionParameterChosen(dialog);
            else if (widget == kRulesActionTextWidgetID)
                ActionTextChanged(dialog);
            else
                CriteriaFieldChanged(dialog, widget);
            return true;
        }
        // Of the boxes in the table, the And, Or and parentheses ones share CombineModeChanged;
        // only the case box has its own handler.
        if (protocol == IID_ITRISTATECONTROLDATA) {
            if (widget == kRulesCritCaseWidgetID)
                CaseFlagChanged(dialog);
            else
                CombineModeChanged(dialog);
            return true;
        }
        if (protocol != IID_IBOOLEANCONTROLDATA)
            return false;
        // A button acts only on the change to its true state; its other state changes are
        // swallowed, so that one press does not run the action twice.
        if (change != kTrueStateMessage)
            return true;
        if (widget == kRulesCritAddWidgetID)
            AddCriterion(dialog);
        else if (widget == kRulesCritDeleteWidgetID)
            DeleteCriterion(dialog);
        else if (widget == kRulesCritDuplicateWidgetID)
            DuplicateCriterion(dialog);
        else if (widget == kRulesCritEditListWidgetID)
            EditCriterionValueList(dialog);
        else if (widget == kRulesCritDataWidgetID)
            EditCriterionValueText(dialog);
        else if (widget == kRulesActionAddWidgetID)
            AddAction(dialog);
        else if (widget == kRulesActionDeleteWidgetID)
            DeleteAction(dialog);
        else if (widget == kRulesActionDuplicateWidgetID)
            DuplicateAction(dialog);
        else if (widget == kRulesActionDataWidgetID)
            EditActionText(dialog);
        return true;
    }
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRRulesCritActionDialogObserver, kLVTRRulesCritActionDialogObserverImpl);

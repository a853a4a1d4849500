// The value lists dialog's observer: the list's selection, the entry and the buttons.
#include "CDialogObserver.h"
#include "IControlView.h"
#include "IDialogController.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "registration/ImplementationRegistration.h"
#include "ui/common/RulesDialogIDs.h"
#include "ui/valuelists/ValueListDialog.h"

namespace {
// Add is not listed because it is the default button: the controller adds the entry while
// validating. AutoAttach and AutoDetach share the list, and each button in it has a branch in
// Update.
constexpr WidgetID kButtons[] = {kRulesCritListFileNameWidgetID, kRulesCritListDeleteWidgetID,
                                 kRulesCritListReplaceWidgetID,  kRulesCritListDoneWidgetID,
                                 kRulesCritListImportWidgetID,   kRulesCritListExportWidgetID};

class LVTRRulesEditCritListDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;

    // The list is watched through its list box controller, the entry through its text data and the
    // buttons through their boolean data; Update tells the three apart by these protocols.
    void AutoAttach() override {
        AttachToWidget(kRulesCritListWidgetID, IID_ILISTBOXCONTROLLER);
        AttachToWidget(kRulesCritListEntryWidgetID, IID_ITEXTCONTROLDATA);
        for (WidgetID button : kButtons)
            AttachToWidget(button, IID_IBOOLEANCONTROLDATA);
    }

    // Undoes AutoAttach with the same widget and protocol pairs.
    void AutoDetach() override {
        DetachFromWidget(kRulesCritListWidgetID, IID_ILISTBOXCONTROLLER);
        DetachFromWidget(kRulesCritListEntryWidgetID, IID_ITEXTCONTROLDATA);
        for (WidgetID button : kButtons)
            DetachFromWidget(button, IID_IBOOLEANCONTROLDATA);
    }

    // Finds the widget that changed from the subject's view, then hands the open dialog to one of
    // the functions of ValueListDialog. Without a dialog controller or a view there is nothing to
    // act on, and the change is dropped.
    void Update(ClassID change, ISubject* subject, PMIID protocol, void*) override {
        InterfacePtr<IDialogController> dialog(QueryDialogController());
        InterfacePtr<IControlView> view(subject, UseDefaultIID());
        if (!dialog || !view)
            return;
        const WidgetID widget = view->GetWidgetID();
        if (protocol == IID_ILISTBOXCONTROLLER) {
            if (change == kListSelectionChangedMessage)
                ValueListSelectionChanged(dialog.get());
            return;
        }
        // Any change of the entry's text refreshes the dialog, because Add and Replace are enabled
        // only while the entry holds text.
        if (protocol == IID_ITEXTCONTROLDATA) {
            RefreshValueListDialog(dialog.get());
            return;
        }
        // A button also reports other changes than being pressed; acting on the true state alone
        // runs its command once per click.
        if (change != kTrueStateMessage)
            return;
        if (widget == kRulesCritListFileNameWidgetID)
            ChooseValueFileName(dialog.get());
        else if (widget == kRulesCritListDeleteWidgetID)
            DeleteSelectedValue(dialog.get());
        else if (widget == kRulesCritListReplaceWidgetID)
            ReplaceSelectedValue(dialog.get());
        else if (widget == kRulesCritListImportWidgetID)
            ImportValueList(dialog.get());
        else if (widget == kRulesCritListExportWidgetID)
            ExportValueList(dialog.get());
        else if (widget == kRulesCritListDoneWidgetID)
            StoreValueListAndClose(dialog.get());
    }
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRRulesEditCritListDialogObserver, kLVTRRulesEditCritListDialogObserverImpl);

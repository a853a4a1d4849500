// The variable link options dialog's observer: its four pop-ups. An insertion pop-up's entry goes into
// the file-name template; every change updates the enabled states.
#include "CDialogObserver.h"
#include "IControlView.h"
#include "IDialogController.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/links/LVTRVariableLinkOptionsDialog.h"
#include "widgets/TLWWidgetHelpers.h"

namespace {
// Listens to the four pop-ups from AutoAttach to AutoDetach, which walk the same table so that
// each attachment is undone. Update records a key type pick, passes an insertion on to the
// controller file's helper and then refreshes the enabled states.
class LVTRVariableLinkOptionsDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;

    void AutoAttach() override {
        for (WidgetID widget : kPopups)
            AttachToWidget(widget, IID_IDROPDOWNLISTCONTROLLER);
    }
    void AutoDetach() override {
        for (WidgetID widget : kPopups)
            DetachFromWidget(widget, IID_IDROPDOWNLISTCONTROLLER);
    }

    void Update(ClassID change, ISubject* subject, PMIID, void*) override {
        InterfacePtr<IDialogController> dialog(QueryDialogController());
        InterfacePtr<IControlView> view(subject, UseDefaultIID());
        if (!dialog || !view)
            return;
        const WidgetID widget = view->GetWidgetID();
        // ApplyDialogFields replaces a stored key type the list lacks only when this flag is set.
        if (widget == kLVTRLinkOptionsKeyTypeWidgetID)
            gVariableLinkOptionsKeyTypePicked = true;
        // Entry 0 is left out because the insertion itself returns the pop-up to it; without the
        // test that change would ask for another insertion.
        if (change == kPopupChangeStateMessage &&
            (widget == kLVTRLinkOptionsInsertTextWidgetID || widget == kLVTRLinkOptionsInsertLinkWidgetID) &&
            TLWGetDropDownSelection(dialog.get(), widget) > 0)
            InsertPopupTextAtSelection(dialog.get(), widget, kLVTRLinkOptionsPDFTemplateWidgetID);
        UpdateVariableLinkOptionsStates(dialog.get());
    }

private:
    static constexpr WidgetID kPopups[] = {
        kLVTRLinkOptionsKeyTypeWidgetID, kLVTRLinkOptionsInsertTextWidgetID,
        kLVTRLinkOptionsInsertLinkWidgetID, kLVTRLinkOptionsPDFModeWidgetID};
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRVariableLinkOptionsDialogObserver,
                        kLVTRVariableLinkOptionsDialogObserverImpl.Get());

// The edit data string dialog's observer: the two pop-ups and the file-name button.
#include "CDialogObserver.h"
#include "IControlView.h"
#include "IDialogController.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/links/LVTREditDataStringDialogIDs.h"
#include "widgets/TLWWidgetHelpers.h"

namespace {
// Connects the dialog's three active widgets to the functions that do their work. It keeps no
// state of its own: each message is identified by the widget that sent it and passed on.
class LVTREditDataStringDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;

    void AutoAttach() override {
        AttachToWidget(kLVTRDataStringLinkPopupWidgetID, IID_IDROPDOWNLISTCONTROLLER);
        AttachToWidget(kLVTRDataStringTemplatePopupWidgetID, IID_IDROPDOWNLISTCONTROLLER);
        AttachToWidget(kLVTRDataStringFileNameWidgetID, IID_IBOOLEANCONTROLDATA);
    }
    // Mirrors AutoAttach pair by pair; a widget added there needs the same interface ID here, or
    // its attachment outlives the dialog.
    void AutoDetach() override {
        DetachFromWidget(kLVTRDataStringLinkPopupWidgetID, IID_IDROPDOWNLISTCONTROLLER);
        DetachFromWidget(kLVTRDataStringTemplatePopupWidgetID, IID_IDROPDOWNLISTCONTROLLER);
        DetachFromWidget(kLVTRDataStringFileNameWidgetID, IID_IBOOLEANCONTROLDATA);
    }

    void Update(ClassID change, ISubject* subject, PMIID, void*) override {
        InterfacePtr<IDialogController> dialog(QueryDialogController());
        InterfacePtr<IControlView> view(subject, UseDefaultIID());
        if (!dialog || !view)
            return;
        const WidgetID widget = view->GetWidgetID();
        // The button is settled first because it has no drop-down selection for the test below to
        // read.
        if (widget == kLVTRDataStringFileNameWidgetID) {
            if (change == kTrueStateMessage)
                InsertFileNameIntoDataString(dialog.get());
            return;
        }
        // Entry 0 is the resting position, so selecting it does nothing. This also ends the
        // message that a handler may cause by setting its pop-up back to 0 after an insertion.
        if (change != kPopupChangeStateMessage || TLWGetDropDownSelection(dialog.get(), widget) <= 0)
            return;
        if (widget == kLVTRDataStringLinkPopupWidgetID)
            InsertVariableLinkToken(dialog.get());
        else if (widget == kLVTRDataStringTemplatePopupWidgetID)
            ApplyDataStringTemplate(dialog.get());
    }
};
} // namespace

REGISTER_IMPLEMENTATION(LVTREditDataStringDialogObserver, kLVTREditDataStringDialogObserverImpl.Get());

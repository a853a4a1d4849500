// The field names dialog's observer: each button runs its row operation on the controller, and after
// every change the labels, the count and the buttons follow the rows.
#include "CDialogObserver.h"
#include "IControlView.h"
#include "IDialogController.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/sources/LVTRFieldNamesDialog.h"
#include "ui/dialogs/sources/LVTRFieldNamesDialogController.h"

namespace {
// AutoAttach and AutoDetach both walk this array, so a button added here is attached and detached
// alike. It still needs its own branch in Update before a press does anything.
constexpr WidgetID kButtons[] = {kLVTRFieldNamesClearWidgetID,  kLVTRFieldNamesAddWidgetID,
                                 kLVTRFieldNamesDeleteWidgetID, kLVTRFieldNamesInsertWidgetID,
                                 kLVTRFieldNamesNameWidgetID,   kLVTRFieldNamesMakeLinksWidgetID};

class LVTRFieldNamesDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;

    // Each widget is watched through the interface it reports on: the list through its list box
    // controller, the buttons through their boolean data, the letters check box through its
    // tri-state data. AutoDetach has to name the same pairs, or an attachment would be left
    // behind.
    void AutoAttach() override {
        AttachToWidget(kLVTRFieldNamesListWidgetID, IID_ILISTBOXCONTROLLER);
        for (WidgetID button : kButtons)
            AttachToWidget(button, IID_IBOOLEANCONTROLDATA);
        AttachToWidget(kLVTRFieldNamesLettersWidgetID, IID_ITRISTATECONTROLDATA);
    }

    void AutoDetach() override {
        DetachFromWidget(kLVTRFieldNamesListWidgetID, IID_ILISTBOXCONTROLLER);
        for (WidgetID button : kButtons)
            DetachFromWidget(button, IID_IBOOLEANCONTROLDATA);
        DetachFromWidget(kLVTRFieldNamesLettersWidgetID, IID_ITRISTATECONTROLDATA);
    }

    void Update(ClassID change, ISubject* subject, PMIID, void*) override {
        InterfacePtr<IDialogController> boss(QueryDialogController());
        // The cast gives null both for a missing controller and for one of another class, so the
        // single test below covers the two cases.
        auto* controller = dynamic_cast<LVTRFieldNamesDialogController*>(boss.get());
        if (!controller)
            return;
        // Only a button going to its true state runs a row operation. A list selection or a change
        // of the letters check box skips this block and goes straight to Refresh.
        if (change == kTrueStateMessage) {
            InterfacePtr<IControlView> view(subject, UseDefaultIID());
            const WidgetID pressed = view ? view->GetWidgetID() : WidgetID();
            if (pressed == kLVTRFieldNamesClearWidgetID)
                controller->ClearRows();
            else if (pressed == kLVTRFieldNamesAddWidgetID)
                controller->AddRow();
            else if (pressed == kLVTRFieldNamesDeleteWidgetID)
                controller->DeleteRow();
            else if (pressed == kLVTRFieldNamesInsertWidgetID)
                controller->InsertRow();
            else if (pressed == kLVTRFieldNamesNameWidgetID)
                controller->NameRow();
            else if (pressed == kLVTRFieldNamesMakeLinksWidgetID)
                controller->MakeVariableLinks();
        }
        // Runs after the row operation, so that it sees the rows as that operation left them.
        controller->Refresh();
    }
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRFieldNamesDialogObserver, kLVTRFieldNamesDialogObserverImpl.Get());

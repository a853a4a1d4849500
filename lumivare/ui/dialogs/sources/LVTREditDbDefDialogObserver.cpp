// The record definition editor's observer: the drop-downs whose choice changes the layout, the buttons
// that open the dialogs of the definition's parts and the picture search switch, each handed to the
// controller.
#include "CDialogObserver.h"
#include "IControlView.h"
#include "IDialogController.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/sources/LVTREditDbDefDialog.h"
#include "ui/dialogs/sources/LVTREditDbDefDialogController.h"

namespace {
// Only the mode and the delimiter kind change other widgets in SelectionChanged; the rest merely
// bring the picture path button up to date.
constexpr WidgetID kDropDowns[] = {kLVTREditDbDefModeWidgetID,          kLVTREditDbDefKeyFieldWidgetID,
                                   kLVTREditDbDefSqlPrologueWidgetID,   kLVTREditDbDefSqlEpilogueWidgetID,
                                   kLVTREditDbDefDelimiterKindWidgetID, kLVTREditDbDefRecordDelimiterWidgetID,
                                   kLVTREditDbDefQualifierWidgetID,     kLVTREditDbDefImportTableWidgetID,
                                   kLVTREditDbDefExportTableWidgetID,   kLVTREditDbDefImportSetWidgetID,
                                   kLVTREditDbDefExportSetWidgetID};
// Each button here has its branch in the controller's ButtonPressed, so a new one must be added in
// both places.
constexpr WidgetID kButtons[] = {kLVTREditDbDefPicPathWidgetID, kLVTREditDbDefFieldNamesWidgetID,
                                 kLVTREditDbDefPriceStylesWidgetID, kLVTREditDbDefVarLinksWidgetID,
                                 kLVTREditDbDefCriteriaWidgetID};

// Holds no state of its own: it sorts each notice by protocol and passes the widget's ID to the
// controller.
class LVTREditDbDefDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;

    void AutoAttach() override {
        for (WidgetID widget : kDropDowns)
            AttachToWidget(widget, IID_IDROPDOWNLISTCONTROLLER);
        for (WidgetID button : kButtons)
            AttachToWidget(button, IID_IBOOLEANCONTROLDATA);
        AttachToWidget(kLVTREditDbDefPictureSearchWidgetID, IID_ITRISTATECONTROLDATA);
    }

    // Goes through the same lists and protocols as AutoAttach, so every attachment is undone.
    void AutoDetach() override {
        for (WidgetID widget : kDropDowns)
            DetachFromWidget(widget, IID_IDROPDOWNLISTCONTROLLER);
        for (WidgetID button : kButtons)
            DetachFromWidget(button, IID_IBOOLEANCONTROLDATA);
        DetachFromWidget(kLVTREditDbDefPictureSearchWidgetID, IID_ITRISTATECONTROLDATA);
    }

    void Update(ClassID change, ISubject* subject, PMIID protocol, void*) override {
        InterfacePtr<IDialogController> boss(QueryDialogController());
        // The cast gives null for a controller of another class, and the notice is then ignored.
        auto* controller = dynamic_cast<LVTREditDbDefDialogController*>(boss.get());
        InterfacePtr<IControlView> view(subject, UseDefaultIID());
        if (!controller || !view)
            return;
        if (protocol == IID_IDROPDOWNLISTCONTROLLER) {
            controller->SelectionChanged(view->GetWidgetID());
        } else if (protocol == IID_IBOOLEANCONTROLDATA) {
            // A button also reports other state changes; acting on the true state alone opens the
            // dialog once for a press.
            if (change == kTrueStateMessage)
                controller->ButtonPressed(view->GetWidgetID());
        } else {
            // What remains is the tri-state protocol, to which only the picture search check box
            // is attached.
            controller->EnablePicturePathButton();
        }
    }
};
} // namespace

REGISTER_IMPLEMENTATION(LVTREditDbDefDialogObserver, kLVTREditDbDefDialogObserverImpl.Get());

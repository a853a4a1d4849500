// The action data dialog's observer: the link and template pop-ups and the file-name button.
#include "CDialogObserver.h"
#include "IControlView.h"
#include "IDialogController.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "registration/ImplementationRegistration.h"
#include "ui/common/RulesDialogIDs.h"
#include "ui/conditions/ActionDataDialog.h"

namespace {
// Turns changes of three widgets in the action data dialog into edits made by shared dialog
// functions. AutoAttach and AutoDetach must name the same pairs of widget and protocol, so a
// widget added to one belongs in the other too. Update finds out which widget sent the change and
// passes the dialog's controller to the matching function.
class LVTRRulesEditActionDataDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;

    void AutoAttach() override {
        AttachToWidget(kRulesActionDataLinkWidgetID, IID_IDROPDOWNLISTCONTROLLER);
        AttachToWidget(kRulesActionDataTemplateWidgetID, IID_IDROPDOWNLISTCONTROLLER);
        AttachToWidget(kRulesActionDataFileNameWidgetID, IID_IBOOLEANCONTROLDATA);
    }

    void AutoDetach() override {
        DetachFromWidget(kRulesActionDataLinkWidgetID, IID_IDROPDOWNLISTCONTROLLER);
        DetachFromWidget(kRulesActionDataTemplateWidgetID, IID_IDROPDOWNLISTCONTROLLER);
        DetachFromWidget(kRulesActionDataFileNameWidgetID, IID_IBOOLEANCONTROLDATA);
    }

    void Update(ClassID change, ISubject* subject, PMIID protocol, void*) override {
        InterfacePtr<IDialogController> dialog(QueryDialogController());
        // The sender is known only as a subject; its view supplies the ID that tells the widgets
        // apart.
        InterfacePtr<IControlView> view(subject, UseDefaultIID());
        if (!dialog || !view)
            return;
        const WidgetID widget = view->GetWidgetID();
        // The pop-ups act on whatever change they report, while the button acts only on its true
        // state, so its release inserts nothing.
        if (widget == kRulesActionDataLinkWidgetID)
            InsertActionDataLink(dialog.get());
        else if (widget == kRulesActionDataTemplateWidgetID)
            ApplyActionDataTemplate(dialog.get());
        else if (widget == kRulesActionDataFileNameWidgetID && protocol == IID_IBOOLEANCONTROLDATA &&
                 change == kTrueStateMessage)
            InsertActionDataFileName(dialog.get());
    }
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRRulesEditActionDataDialogObserver, kLVTRRulesEditActionDataDialogObserverImpl);

// The search criteria dialog's observer: a new selection in the records list, the check boxes that
// enable their texts and the four record buttons, each handed to the controller.
#include "CDialogObserver.h"
#include "IControlView.h"
#include "IDialogController.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/LVTRSearchCriteriaDialog.h"

namespace {
constexpr WidgetID kButtons[] = {kLVTRCriteriaStoreWidgetID, kLVTRCriteriaStoreAsWidgetID,
                                 kLVTRCriteriaDeleteWidgetID, kLVTRCriteriaNewWidgetID};
constexpr WidgetID kCheckBoxes[] = {kLVTRCriteriaPrefixOnWidgetID, kLVTRCriteriaSuffixOnWidgetID,
                                    kLVTRCriteriaSearchOnWidgetIDs[0], kLVTRCriteriaSearchOnWidgetIDs[1],
                                    kLVTRCriteriaSearchOnWidgetIDs[2]};

class LVTRSearchCriteriaDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;

    void AutoAttach() override {
        AttachToWidget(kLVTRCriteriaListWidgetID, IID_ILISTBOXCONTROLLER);
        for (WidgetID widget : kCheckBoxes)
            AttachToWidget(widget, IID_ITRISTATECONTROLDATA);
        for (WidgetID button : kButtons)
            AttachToWidget(button, IID_IBOOLEANCONTROLDATA);
    }

    void AutoDetach() override {
        DetachFromWidget(kLVTRCriteriaListWidgetID, IID_ILISTBOXCONTROLLER);
        for (WidgetID widget : kCheckBoxes)
            DetachFromWidget(widget, IID_ITRISTATECONTROLDATA);
        for (WidgetID button : kButtons)
            DetachFromWidget(button, IID_IBOOLEANCONTROLDATA);
    }

    void Update(ClassID change, ISubject* subject, PMIID protocol, void*) override {
        InterfacePtr<IDialogController> boss(QueryDialogController());
        InterfacePtr<IControlView> view(subject, UseDefaultIID());
        if (!boss || !view)
            return;
        if (protocol == IID_ILISTBOXCONTROLLER)
            CriteriaDialogEvent(boss.get(), CriteriaDialogEventKind::kListSelection, view->GetWidgetID());
        else if (protocol == IID_IBOOLEANCONTROLDATA) {
            if (change == kTrueStateMessage)
                CriteriaDialogEvent(boss.get(), CriteriaDialogEventKind::kButton, view->GetWidgetID());
        } else
            CriteriaDialogEvent(boss.get(), CriteriaDialogEventKind::kCheckBox, view->GetWidgetID());
    }
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRSearchCriteriaDialogObserver, kLVTRSearchCriteriaDialogObserverImpl.Get());

// The edit record range dialog's observer: hands the changes of its popups and search text and the
// presses of its buttons to the controller.
#include "CDialogObserver.h"
#include "IControlView.h"
#include "IDialogController.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/LVTREditRecordRangeDialog.h"

namespace {
// One row ties a widget and its protocol to the kind of change the controller is told about, so
// the controller's function never sees widget IDs.
struct Watched {
    WidgetID widget;
    PMIID protocol;
    EditRecordRangeChange change;
};
// The link popup and the search text share kOther and are therefore handled alike; the match popup
// and the two buttons each have a kind of their own.
const Watched kWatched[] = {
    {kLVTRRangeLinkWidgetID, IID_IDROPDOWNLISTCONTROLLER, EditRecordRangeChange::kOther},
    {kLVTRRangeMatchWidgetID, IID_IDROPDOWNLISTCONTROLLER, EditRecordRangeChange::kMatchMode},
    {kLVTRRangeSearchWidgetID, IID_ITEXTCONTROLDATA, EditRecordRangeChange::kOther},
    {kLVTRRangeLocateWidgetID, IID_IBOOLEANCONTROLDATA, EditRecordRangeChange::kLocate},
    {kLVTRRangeImportWidgetID, IID_IBOOLEANCONTROLDATA, EditRecordRangeChange::kImport},
};

class LVTREditRecordRangeDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;

    void AutoAttach() override {
        for (const Watched& each : kWatched)
            AttachToWidget(each.widget, each.protocol);
    }
    void AutoDetach() override {
        for (const Watched& each : kWatched)
            DetachFromWidget(each.widget, each.protocol);
    }

    void Update(ClassID change, ISubject* subject, PMIID protocol, void*) override {
        InterfacePtr<IControlView> view(subject, UseDefaultIID());
        if (!view)
            return;
        const WidgetID widget = view->GetWidgetID();
        for (const Watched& each : kWatched) {
            // Widget and protocol must both match, so a message that fits no row runs through the
            // loop without effect.
            if (each.widget != widget || each.protocol != protocol)
                continue;
            // Buttons react to the change to the true state alone. Returning is enough, as no
            // other row has the same widget.
            if (each.protocol == IID_IBOOLEANCONTROLDATA && change != kTrueStateMessage)
                return;
            // Queried only once a row has matched; without a controller the change is dropped.
            InterfacePtr<IDialogController> controller(QueryDialogController());
            if (controller)
                EditRecordRangeReact(controller.get(), each.change);
            // One message leads to at most one reaction.
            return;
        }
    }
};
} // namespace

REGISTER_IMPLEMENTATION(LVTREditRecordRangeDialogObserver, kLVTREditRecordRangeDialogObserverImpl.Get());

// The variable links dialog's observer: the panel switch, the list, the pop-ups, buttons, check boxes
// and edit boxes whose changes the dialog answers; every change ends with the widgets' states.
#include "CSelectableDialogObserver.h"
#include "IControlView.h"
#include "IDialogController.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/links/LVTRVariableLinksDialog.h"

namespace {
// Turns widget notifications of the variable links dialog into VarLinksChange values and passes
// them to the dialog's controller. One table drives attaching, detaching and dispatch, so the
// three cannot drift apart. Update finds the row for the widget and protocol, filters out messages
// that do not count, and calls React; a panel switch reaches React by its own route with the index
// of the new panel. The observer keeps no state.
struct Watched {
    WidgetID widget;
    PMIID protocol;
    VarLinksChange change;
};

// A row is found by widget and protocol together, and the first match wins, so a pair should
// appear once. The function widget has two rows because it reports both a choice from its list and
// typed text. Changes marked kOther have no value of their own to tell them apart in the reaction.
constexpr Watched kWatched[] = {
    {kVarLinksListWidgetID, IID_ILISTBOXCONTROLLER, VarLinksChange::kListSelection},
    {kVarLinksTypeWidgetID, IID_IDROPDOWNLISTCONTROLLER, VarLinksChange::kType},
    {kVarLinksNoDataWidgetID, IID_IDROPDOWNLISTCONTROLLER, VarLinksChange::kNoData},
    {kVarLinksMissingAssetWidgetID, IID_IDROPDOWNLISTCONTROLLER, VarLinksChange::kMissingAsset},
    {kVarLinksPicturePositionWidgetID, IID_IDROPDOWNLISTCONTROLLER, VarLinksChange::kOther},
    {kVarLinksImportPositionWidgetID, IID_IDROPDOWNLISTCONTROLLER, VarLinksChange::kOther},
    {kVarLinksImportFilterWidgetID, IID_IDROPDOWNLISTCONTROLLER, VarLinksChange::kOther},
    {kVarLinksBoxActionWidgetID, IID_IDROPDOWNLISTCONTROLLER, VarLinksChange::kBoxAction},
    {kVarLinksFunctionWidgetID, IID_IDROPDOWNLISTCONTROLLER, VarLinksChange::kOther},
    {kVarLinksFunctionWidgetID, IID_ITEXTCONTROLDATA, VarLinksChange::kOther},
    {kVarLinksBarcodeFormatWidgetID, IID_IDROPDOWNLISTCONTROLLER, VarLinksChange::kBarcodeFormat},
    {kVarLinksFieldPopupWidgetID, IID_IDROPDOWNLISTCONTROLLER, VarLinksChange::kOther},
    {kVarLinksApplyToAllWidgetID, IID_IBOOLEANCONTROLDATA, VarLinksChange::kApplyToAll},
    {kVarLinksDefaultWidgetID, IID_IBOOLEANCONTROLDATA, VarLinksChange::kDefault},
    {kVarLinksOptionsWidgetID, IID_IBOOLEANCONTROLDATA, VarLinksChange::kOptions},
    {kVarLinksNewFromCurrentWidgetID, IID_IBOOLEANCONTROLDATA, VarLinksChange::kNewFromCurrent},
    {kVarLinksDeleteWidgetID, IID_IBOOLEANCONTROLDATA, VarLinksChange::kDelete},
    {kVarLinksNewWidgetID, IID_IBOOLEANCONTROLDATA, VarLinksChange::kNew},
    {kVarLinksMissingAssetChooseWidgetID, IID_IBOOLEANCONTROLDATA, VarLinksChange::kChoose},
    {kVarLinksLockedWidgetID, IID_ITRISTATECONTROLDATA, VarLinksChange::kOther},
    {kVarLinksPrefixOnWidgetID, IID_ITRISTATECONTROLDATA, VarLinksChange::kOther},
    {kVarLinksAddToGroupWidgetID, IID_ITRISTATECONTROLDATA, VarLinksChange::kOther},
    {kVarLinksSuffixOnWidgetID, IID_ITRISTATECONTROLDATA, VarLinksChange::kOther},
    {kVarLinksPrefixWidgetID, IID_ITEXTCONTROLDATA, VarLinksChange::kPrefixText},
    {kVarLinksSuffixWidgetID, IID_ITEXTCONTROLDATA, VarLinksChange::kSuffixText},
    {kVarLinksColorWidgetID, IID_IDROPDOWNLISTCONTROLLER, VarLinksChange::kColor},
};

class LVTRVariableLinksDialogObserver : public CSelectableDialogObserver {
public:
    using CSelectableDialogObserver::CSelectableDialogObserver;

    // The base class attaches first and, in AutoDetach, detaches last, so the watched widgets are
    // released in the reverse order of the two stages.
    void AutoAttach() override {
        CSelectableDialogObserver::AutoAttach();
        for (const Watched& each : kWatched)
            AttachToWidget(each.widget, each.protocol);
    }

    void AutoDetach() override {
        for (const Watched& each : kWatched)
            DetachFromWidget(each.widget, each.protocol);
        CSelectableDialogObserver::AutoDetach();
    }

    void Update(ClassID change, ISubject* subject, PMIID protocol, void* changedBy) override {
        // The base class sees every notification before the table is searched, including those for
        // widgets that have no row here.
        CSelectableDialogObserver::Update(change, subject, protocol, changedBy);
        // The subject is the widget that changed; one without a control view has no widget ID to
        // look up and is dropped.
        InterfacePtr<IControlView> view(subject, UseDefaultIID());
        if (!view)
            return;
        const WidgetID widget = view->GetWidgetID();
        for (const Watched& each : kWatched) {
            // Typing in the function widget arrives with the text protocol: its drop-down row is
            // passed over here and the row after it matches.
            if (each.widget != widget || each.protocol != protocol)
                continue;
            // Buttons answer their press alone; check boxes every change of state.
            if (protocol == IID_IBOOLEANCONTROLDATA && change != kTrueStateMessage)
                return;
            // Text widgets can send other messages under the same protocol; only a change of the
            // text itself goes on to the controller.
            if (protocol == IID_ITEXTCONTROLDATA && change != kTextChangeStateMessage)
                return;
            // The index -1 says that no panel was switched; a real index comes only from
            // PanelSwitched.
            React(each.change, -1);
            return;
        }
    }

protected:
    // The base class calls this when another panel is shown. The first ID is not needed, because
    // the reaction depends only on the panel now visible.
    void PanelSwitched(WidgetID, WidgetID shown) override {
        React(VarLinksChange::kPanelSwitched, VarLinksPanelIndex(shown));
    }

private:
    void React(VarLinksChange change, int32 panelIndex) {
        // The query hands over a reference, which the InterfacePtr releases at the end of the
        // call. Without a controller the change is dropped.
        InterfacePtr<IDialogController> controller(QueryDialogController());
        if (controller)
            VarLinksDialogReact(controller.get(), change, panelIndex);
    }
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRVariableLinksDialogObserver, kLVTRVariableLinksDialogObserverImpl.Get());

// The copy-fit plug-in's action component: its About action, and the host actions its filter hands it.
// Such an action warns first, when the user asked for it, that the front document still holds overset
// text; otherwise it runs through the component the host had chosen for it, whose states it also keeps.
#include "CActionComponent.h"
#include "CAlert.h"
#include "IActionManager.h"
#include "IActiveContext.h"
#include "IDocument.h"
#include "ILayoutUIUtils.h"
#include "IPMStream.h"
#include "ISession.h"
#include "IWorkspace.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"
#include "registration/ImplementationRegistration.h"

#include "engine/FitPrefs.h"
#include "engine/IBrimsetFacade.h"
#include "ui/BrimsetPanel.h"
#include "ui/IBrimsetActionFilterData.h"
#include "ui/OwnComponentTable.h"
#include "ui/SingleActionStateList.h"

#include <map>

namespace {
InterfacePtr<IBrimsetActionFilterData> QueryFilterData() {
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IWorkspace> workspace(session ? session->QueryWorkspace() : nullptr);
    return InterfacePtr<IBrimsetActionFilterData>(workspace.get(), UseDefaultIID());
}

int32 OwnClassOf(ActionID action) {
    InterfacePtr<IBrimsetActionFilterData> data = QueryFilterData();
    return data ? data->Lookup(static_cast<int32>(action.Get())) : 0;
}

uint8 InterceptOption(ActionID action) {
    switch (action.Get()) {
    case 260:
        return gFitPrefs.interceptAction260;
    case 261:
        return gFitPrefs.interceptAction261;
    case 2563:
        return gFitPrefs.interceptAction2563;
    case 113411:
        return gFitPrefs.interceptAction113411;
    default:
        return 0;
    }
}

class BrimsetActionComponent : public CActionComponent {
public:
    using CActionComponent::CActionComponent;

    void UpdateActionStates(IActiveContext* context, IActionStateList* list, GSysPoint mouse,
                            IPMUnknown* widget) override {
        for (int32 i = list->Length() - 1; i >= 0; --i) {
            const ActionID action = list->GetNthAction(i);
            if (action == kBrimsetAboutActionID)
                continue;
            const int32 cls = OwnClassOf(action);
            if (cls == 0)
                continue;
            InterfacePtr<IActionComponent> own = GetActionOwnComponent(cls);
            if (!own)
                continue;
            SingleActionStateList single(action, list->GetNthActionState(i), list->GetNthActionName(i));
            own->UpdateActionStates(context, &single, mouse, widget);
            list->SetNthActionState(i, single.GetNthActionState(0));
            list->SetNthActionName(i, single.GetNthActionName(0));
        }
    }

    void DoAction(IActiveContext* context, ActionID action, GSysPoint mouse, IPMUnknown* widget) override {
        if (action == kBrimsetAboutActionID) {
            CAlert::ModalAlert(PMString("F4BAbTxt"), PMString("OK"), PMString(), PMString(), 1,
                               CAlert::kMessageIcon);
            return;
        }
        RunInterceptedAction(context, action, mouse, widget);
    }

    void ReadWrite(IPMStream* stream, ImplementationID) { XferOwnComponents(stream, &fTable); }

private:
    void RunInterceptedAction(IActiveContext* context, ActionID action, GSysPoint mouse, IPMUnknown* widget) {
        const int32 cls = OwnClassOf(action);
        if (cls == 0)
            return;
        if (!gFitPrefs.disabled && InterceptOption(action) && ShowOversetInstead(context))
            return;
        if (InterfacePtr<IActionComponent> own = GetActionOwnComponent(cls))
            own->DoAction(context, action, mouse, widget);
    }

    // When the front document holds an overset frame and the user would rather see it: selects it,
    // scrolls to it and shows the panel.
    bool ShowOversetInstead(IActiveContext* context) {
        IDocument* document = context ? context->GetContextDocument() : nullptr;
        if (!document) {
            InterfacePtr<ILayoutUIUtils> utils(UtilsBoss::QueryUtils<ILayoutUIUtils>());
            document = utils ? utils->GetFrontDocument() : nullptr;
        }
        InterfacePtr<IBrimsetFacade> facade(UtilsBoss::QueryUtils<IBrimsetFacade>());
        if (!document || !facade)
            return false;
        const UIDRef frame =
            facade->GetFirstOversetFrame(document, gFitPrefs.ignoreWhiteSpace ? kTrue : kFalse);
        if (!frame.IsValid() || !AskYesNo("F4BDHOBAlrt"))
            return false;
        facade->SelectFrame(frame, 0);
        if (ILayoutView* view = context ? context->GetContextView() : nullptr)
            facade->ScrollToItem(view, frame);
        if (!IsBrimsetPanelVisible())
            ShowBrimsetPanel(1);
        return true;
    }

    // The session's component of the class, found once and kept; the host keeps components in no
    // database, so the table notes each as found, without a UID.
    InterfacePtr<IActionComponent> GetActionOwnComponent(int32 cls) {
        const auto cached = fCache.find(cls);
        if (cached != fCache.end())
            return cached->second;
        InterfacePtr<IActionManager> manager(GetExecutionContextSession(), UseDefaultIID());
        InterfacePtr<IActionComponent> own(
            manager ? manager->QueryComponentOfClass(ClassID(static_cast<uint32>(cls))) : nullptr);
        if (!own)
            return own;
        if (!FindOwnComponent(fTable, cls)) {
            PreDirty(kBrimsetActionComponentImpl);
            fTable.push_back(OwnComponentEntry{cls, false, 0});
        }
        fCache.emplace(cls, own);
        return own;
    }

    std::vector<OwnComponentEntry> fTable;
    std::map<int32, InterfacePtr<IActionComponent>> fCache;
};
} // namespace

REGISTER_PERSISTENT_IMPLEMENTATION(BrimsetActionComponent, kBrimsetActionComponentImpl.Get());

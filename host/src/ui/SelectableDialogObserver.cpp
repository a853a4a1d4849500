// The SDK's selectable dialog observer base: it hears the tab panel switch.
#include "CSelectableDialogObserver.h"

#include "IControlView.h"
#include "IPanelControlData.h"
#include "ISelectableDialogSwitcher.h"
#include "ISubject.h"
#include "WidgetSupport.h"

// Looked up afresh for each call. Without a tab panel the callers end up with empty interface
// pointers.
IControlView* CSelectableDialogObserver::FindTabPanel() const {
    return host::FindFirstTabPanel(this);
}

WidgetID CSelectableDialogObserver::GetSelectedPanel() const {
    InterfacePtr<ISelectableDialogSwitcher> switcher(FindTabPanel(), UseDefaultIID());
    return switcher ? switcher->GetSelectedPanel() : kInvalidWidgetID;
}

bool16 CSelectableDialogObserver::SelectPanel(WidgetID panel) {
    InterfacePtr<ISelectableDialogSwitcher> switcher(FindTabPanel(), UseDefaultIID());
    if (!switcher || !switcher->SwitchDialogPanelByID(panel, kFalse))
        return kFalse;
    // The switch above was made without notification, so Update will not run for it. Without this
    // line the next switch would name the wrong panel as the one left.
    fShown = panel;
    return kTrue;
}

void CSelectableDialogObserver::AutoAttach() {
    InterfacePtr<ISubject> subject(FindTabPanel(), UseDefaultIID());
    if (subject)
        subject->AttachObserver(this, IID_ISELECTABLEDIALOGSWITCHER, GetAttachIID());
    // The first switch after attaching needs to know which panel it leaves.
    fShown = GetSelectedPanel();
}

void CSelectableDialogObserver::AutoDetach() {
    InterfacePtr<ISubject> subject(FindTabPanel(), UseDefaultIID());
    if (subject)
        subject->DetachObserver(this, IID_ISELECTABLEDIALOGSWITCHER, GetAttachIID());
}

void CSelectableDialogObserver::Update(ClassID change, ISubject*, PMIID protocol, void*) {
    if (change != kPanelSwitchedMessage || protocol != IID_ISELECTABLEDIALOGSWITCHER)
        return;
    // The panel being left is known only from fShown, so it is read before being overwritten.
    // PanelSwitched runs after the update and only when the panel really differs.
    const WidgetID left = fShown;
    fShown = GetSelectedPanel();
    if (left != fShown)
        PanelSwitched(left, fShown);
}

void CSelectableDialogObserver::PanelSwitched(WidgetID, WidgetID) {}

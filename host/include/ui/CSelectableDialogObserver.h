// Base of the observers of selectable dialogs: it hears the dialog's tab panel switch and tells the
// derived class which panel was left and which is shown. A derived class that attaches to more calls
// this AutoAttach and AutoDetach too, and hands on to this Update what it does not handle.
#pragma once

#include "CDialogObserver.h"

class CSelectableDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;

    void AutoAttach() override;
    void AutoDetach() override;
    void Update(ClassID change, ISubject* subject, PMIID protocol, void* changedBy) override;

protected:
    // The user (or code that notifies) switched from panel `left` to panel `shown`.
    virtual void PanelSwitched(WidgetID left, WidgetID shown);
    // Shows `panel` without a switch being heard (PanelSwitched is not called): how a guard goes back to
    // the panel the user tried to leave. False when the tab panel holds no such panel.
    bool16 SelectPanel(WidgetID panel);
    // The panel shown, or kInvalidWidgetID when the dialog has no tab panel.
    WidgetID GetSelectedPanel() const;
    // The dialog's first tab panel (uncounted), or null.
    IControlView* FindTabPanel() const;

private:
    WidgetID fShown;
};

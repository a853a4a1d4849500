// Base of dialog (and panel) observers. The host runs a dialog's OK and Cancel buttons itself; a
// derived observer attaches to the widgets it cares about in AutoAttach and detaches in AutoDetach.
#pragma once

#include "IObserver.h"

class IControlView;
class IDialog;
class IDialogController;

class CDialogObserver : public CObserver {
public:
    explicit CDialogObserver(IPMUnknown* boss, PMIID attachIID = IID_IOBSERVER)
        : CObserver(boss, attachIID) {}

protected:
    // Attaches this observer to the subject of widget `id` of its dialog or panel, for changes on
    // `protocol`; false when there is no such widget.
    bool16 AttachToWidget(WidgetID id, PMIID protocol);
    void DetachFromWidget(WidgetID id, PMIID protocol);
    IControlView* FindWidget(WidgetID id) const;
    // The dialog of the observer's boss (uncounted) and its controller (counted); null for a panel.
    IDialog* GetDialog() const;
    IDialogController* QueryDialogController() const;
};

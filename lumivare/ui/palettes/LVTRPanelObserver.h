// Base of a palette's observer that follows the active selection and hears the palette's own controls:
// each control of its table on the protocol the table names. A change of the selection goes to the
// selection handlers, a change of a control to HandleControlChange.
#pragma once

#include "ActiveSelectionObserver.h"
#include "IDialogController.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "widgets/TLWWidgetHelpers.h"

#include <cstddef>

struct PanelControl {
    WidgetID widget;
    PMIID protocol;
};

class LVTRPanelObserver : public ActiveSelectionObserver {
public:
    template <size_t N>
    LVTRPanelObserver(IPMUnknown* boss, PMIID attachIID, const PanelControl (&controls)[N])
        : ActiveSelectionObserver(boss, attachIID), fControls(controls), fCount(N) {}

    void Update(ClassID change, ISubject* subject, PMIID protocol, void* changedBy) override {
        if (protocol == IID_ISELECTIONMANAGER) {
            ActiveSelectionObserver::Update(change, subject, protocol, changedBy);
            return;
        }
        HandleControlChange(change, subject, protocol);
    }

protected:
    virtual void HandleControlChange(ClassID change, ISubject* subject, PMIID protocol) = 0;

    void AttachToControls(IDialogController* panel) {
        for (size_t i = 0; i < fCount; ++i) {
            InterfacePtr<ISubject> subject(TLWFindWidget(panel, fControls[i].widget), UseDefaultIID());
            if (subject && !subject->IsAttached(this, fControls[i].protocol, GetAttachIID()))
                subject->AttachObserver(this, fControls[i].protocol, GetAttachIID());
        }
    }
    void DetachFromControls(IDialogController* panel) {
        for (size_t i = 0; i < fCount; ++i) {
            InterfacePtr<ISubject> subject(TLWFindWidget(panel, fControls[i].widget), UseDefaultIID());
            if (subject && subject->IsAttached(this, fControls[i].protocol, GetAttachIID()))
                subject->DetachObserver(this, fControls[i].protocol, GetAttachIID());
        }
    }

private:
    const PanelControl* fControls;
    size_t fCount;
};

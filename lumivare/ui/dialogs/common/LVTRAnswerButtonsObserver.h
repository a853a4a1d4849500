// The observer of a question answered by its buttons: button n of the list answers n; the dialog then
// closes. Derived observers name their buttons and check box and where the answer goes.
#pragma once

#include "CDialogObserver.h"
#include "HostIDs.h"

class LVTRAnswerButtonsObserver : public CDialogObserver {
public:
    LVTRAnswerButtonsObserver(IPMUnknown* boss, const WidgetID* buttons, int32 count, WidgetID dontAsk)
        : CDialogObserver(boss), fButtons(buttons), fCount(count), fDontAsk(dontAsk) {}

    void AutoAttach() override;
    void AutoDetach() override;
    void Update(ClassID change, ISubject* subject, PMIID protocol, void* data) override;

protected:
    virtual void Answer(int16 answer, int16 dontAsk) = 0;

private:
    const WidgetID* fButtons;
    int32 fCount;
    WidgetID fDontAsk;
};

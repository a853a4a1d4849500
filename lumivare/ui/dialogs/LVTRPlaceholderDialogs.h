// The questions about placeholders: the delete placeholder dialog (view 280) the merge shows for a link
// without data, and the delete group picture dialog (view 292) the frame proof shows for a group
// picture. Each closes with one of its buttons, whose answer and do-not-ask-again flag go to the
// opener's words.
#pragma once

#include "CDialogObserver.h"
#include "HostIDs.h"

constexpr ImplementationID kLVTRDeletePhDialogControllerImpl{0x1B9D20};
constexpr ImplementationID kLVTRDeletePhDialogObserverImpl{0x1B9D21};
constexpr WidgetID kLVTRDeletePhKeepWidgetID{0x1B9DC7};
constexpr WidgetID kLVTRDeletePhDeleteWidgetID{0x1B9DC8};
constexpr WidgetID kLVTRDeletePhReplaceWidgetID{0x1B9DC9};
constexpr WidgetID kLVTRDeletePhMessageWidgetID{0x1B9DCB};
constexpr WidgetID kLVTRDeletePhDontAskWidgetID{0x1B9DCC};

constexpr ImplementationID kLVTRDeleteGpDialogControllerImpl{0x1B9D26};
constexpr ImplementationID kLVTRDeleteGpDialogObserverImpl{0x1B9D27};
constexpr WidgetID kLVTRDeleteGpKeepWidgetID{0x1B9DF0};
constexpr WidgetID kLVTRDeleteGpDeleteWidgetID{0x1B9DF1};
constexpr WidgetID kLVTRDeleteGpDontAskWidgetID{0x1B9DF4};

// The observer of a question answered by its buttons: button n of the list answers n; the dialog then
// closes. Derived observers name their buttons and check box and where the answer goes.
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

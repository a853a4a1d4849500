/*
 * Turns a button press into a numbered answer, passes it with the check box's state to the derived
 * class, and closes the dialog.
 */
#include "ui/dialogs/common/LVTRAnswerButtonsObserver.h"

#include "IControlView.h"
#include "IDialog.h"
#include "ISubject.h"
#include "ITriStateControlData.h"
#include "InterfacePtr.h"

void LVTRAnswerButtonsObserver::AutoAttach() {
    for (int32 i = 0; i < fCount; ++i)
        AttachToWidget(fButtons[i], IID_IBOOLEANCONTROLDATA);
}

void LVTRAnswerButtonsObserver::AutoDetach() {
    for (int32 i = 0; i < fCount; ++i)
        DetachFromWidget(fButtons[i], IID_IBOOLEANCONTROLDATA);
}

void LVTRAnswerButtonsObserver::Update(ClassID change, ISubject* subject, PMIID, void*) {
    if (change != kTrueStateMessage)
        return;
    InterfacePtr<IControlView> view(subject, UseDefaultIID());
    // Without a view the invalid ID is compared, which matches no real button.
    const WidgetID pressed = view ? view->GetWidgetID() : kInvalidWidgetID;
    for (int32 i = 0; i < fCount; ++i) {
        if (fButtons[i] != pressed)
            continue;
        InterfacePtr<ITriStateControlData> box(FindWidget(fDontAsk), UseDefaultIID());
        // Answers count from 1, so the third button gives 3. A missing check box counts as not
        // ticked.
        Answer(static_cast<int16>(i + 1), box && box->GetState() == ITriStateControlData::kSelected ? 1 : 0);
        if (IDialog* dialog = GetDialog())
            dialog->Close();
        return;
    }
}

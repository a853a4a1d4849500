// The record list dialog's observer: the copy button puts the shown numbers on the clipboard.
#include "CDialogObserver.h"
#include "IControlView.h"
#include "IDialogController.h"
#include "ISubject.h"
#include "ITextControlData.h"
#include "InterfacePtr.h"
#include "foundation/text/LVTRTextHelpers.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/records/LVTRDataCheckDialogIDs.h"

namespace {
// Watches the copy button only while attached; AutoDetach must name the same widget and interface
// as AutoAttach.
class LVTRRecordListDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;

    void AutoAttach() override { AttachToWidget(kLVTRRecordListCopyWidgetID, IID_IBOOLEANCONTROLDATA); }
    void AutoDetach() override { DetachFromWidget(kLVTRRecordListCopyWidgetID, IID_IBOOLEANCONTROLDATA); }

    // Other messages than the button's true state are ignored, so they copy nothing. The text is
    // taken from the widget rather than built again, so the clipboard gets exactly what the dialog
    // shows.
    void Update(ClassID theChange, ISubject*, PMIID, void*) override {
        if (theChange != kTrueStateMessage)
            return;
        InterfacePtr<ITextControlData> text(FindWidget(kLVTRRecordListTextWidgetID), UseDefaultIID());
        if (text)
            CopyTextToClipboard(text->GetString());
    }
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRRecordListDialogObserver, kLVTRRecordListDialogObserverImpl.Get());

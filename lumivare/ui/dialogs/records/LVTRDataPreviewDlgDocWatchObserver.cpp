// The data preview dialog's watch on the application's document list: whenever the list changes, the
// navigation follows whether the preview's document is in front. It watches only while the dialog is
// open.
#include "IDocumentList.h"
#include "IObserver.h"
#include "ISession.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/records/LVTRDataPreviewDialogIDs.h"

namespace {
InterfacePtr<ISubject> DocumentListSubject() {
    return InterfacePtr<ISubject>(GetExecutionContextSession(), UseDefaultIID());
}

class LVTRDataPreviewDlgDocWatchObserver : public CObserver {
public:
    explicit LVTRDataPreviewDlgDocWatchObserver(IPMUnknown* boss)
        : CObserver(boss, IID_ILVTRDATAPREVIEWDOCWATCHOBSERVER) {}
    // The subject does not count its observers: one still attached must not outlive its boss.
    ~LVTRDataPreviewDlgDocWatchObserver() override { AutoDetach(); }
    LVTRDataPreviewDlgDocWatchObserver(const LVTRDataPreviewDlgDocWatchObserver&) = delete;
    LVTRDataPreviewDlgDocWatchObserver& operator=(const LVTRDataPreviewDlgDocWatchObserver&) = delete;

    void AutoAttach() override {
        InterfacePtr<ISubject> subject = DocumentListSubject();
        if (subject && !subject->IsAttached(this, IID_IDOCUMENTLIST, GetAttachIID()))
            subject->AttachObserver(this, IID_IDOCUMENTLIST, GetAttachIID());
    }

    void AutoDetach() override {
        InterfacePtr<ISubject> subject = DocumentListSubject();
        if (subject && subject->IsAttached(this, IID_IDOCUMENTLIST, GetAttachIID()))
            subject->DetachObserver(this, IID_IDOCUMENTLIST, GetAttachIID());
    }

    void Update(ClassID, ISubject*, PMIID protocol, void*) override {
        if (protocol == IID_IDOCUMENTLIST)
            DataPreviewDocumentsChanged();
    }
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRDataPreviewDlgDocWatchObserver, kLVTRDataPreviewDocWatchObserverImpl.Get());

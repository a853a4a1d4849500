// The doc watch observer: watches the host's document list while documents are open, and makes the
// front document's definition current whenever another document comes to the front.
#include "IDataBase.h"
#include "IDocument.h"
#include "IDocumentList.h"
#include "IObserver.h"
#include "ISession.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "drivers/LVTRDocWatch.h"
#include "merge/batch/BatchProcessing.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/LVTRDataPreviewDialogController.h"
#include "widgets/TLWFrontDocument.h"

namespace {
int32 CountOpenDocuments() {
    InterfacePtr<IDocumentList> list(GetExecutionContextSession(), UseDefaultIID());
    return list ? list->GetDocCount() : 0;
}

InterfacePtr<ISubject> DocumentListSubject() {
    return InterfacePtr<ISubject>(GetExecutionContextSession(), UseDefaultIID());
}

UIDRef FrontDocumentRef() {
    IDataBase* database = GetDataBase(GetFrontDocument());
    return database ? UIDRef(database, database->GetRootUID()) : UIDRef();
}
} // namespace

class LVTRDocWatchObserver : public CObserver {
public:
    explicit LVTRDocWatchObserver(IPMUnknown* boss) : CObserver(boss, IID_ILVTRDOCWATCHOBSERVER) {}
    // The subject does not count its observers: one still attached must not outlive its boss.
    ~LVTRDocWatchObserver() override { Detach(); }

    void Update(ClassID theChange, ISubject* theSubject, PMIID protocol, void* changedBy) override;
    void AutoAttach() override;
    void AutoDetach() override;

private:
    void Detach() {
        InterfacePtr<ISubject> subject = DocumentListSubject();
        if (subject && subject->IsAttached(this, IID_IDOCUMENTLIST, GetAttachIID()))
            subject->DetachObserver(this, IID_IDOCUMENTLIST, GetAttachIID());
    }
};

void LVTRDocWatchObserver::Update(ClassID theChange, ISubject*, PMIID protocol, void*) {
    if (IsDataPreviewOpen() && !IsDataPreviewSuspended() && FrontDocumentRef() != GetDataPreviewDocument())
        CloseDataPreview();
    if (IsDocumentProcessingRunning() || theChange != kFrontDocumentChangedMessage ||
        protocol != IID_IDOCUMENTLIST)
        return;
    if (GetFrontDocument())
        LoadFrontDocumentDefinition(0);
}

void LVTRDocWatchObserver::AutoAttach() {
    CObserver::AutoAttach();
    if (CountOpenDocuments() > 1)
        return;
    InterfacePtr<ISubject> subject = DocumentListSubject();
    if (subject && !subject->IsAttached(this, IID_IDOCUMENTLIST, GetAttachIID()))
        subject->AttachObserver(this, IID_IDOCUMENTLIST, GetAttachIID());
}

void LVTRDocWatchObserver::AutoDetach() {
    CObserver::AutoDetach();
    if (CountOpenDocuments() == 0)
        Detach();
}

REGISTER_IMPLEMENTATION(LVTRDocWatchObserver, kLVTRDocWatchObserverImpl);

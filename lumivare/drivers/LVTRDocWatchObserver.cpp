// The doc watch observer: watches the host's document list while documents are open, and makes the
// front document's definition current whenever another document comes to the front.
#include "IDataBase.h"
#include "IDocument.h"
#include "IDocumentList.h"
#include "InterfacePtr.h"
#include "docwatch/LVTRDocumentListObserver.h"
#include "drivers/LVTRDocWatch.h"
#include "merge/batch/BatchProcessing.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/records/LVTRDataPreviewDialog.h"
#include "widgets/TLWFrontDocument.h"

namespace {
UIDRef FrontDocumentRef() {
    IDataBase* database = GetDataBase(GetFrontDocument());
    return database ? UIDRef(database, database->GetRootUID()) : UIDRef();
}
} // namespace

class LVTRDocWatchObserver : public LVTRDocumentListObserver {
public:
    explicit LVTRDocWatchObserver(IPMUnknown* boss)
        : LVTRDocumentListObserver(boss, IID_ILVTRDOCWATCHOBSERVER) {}

    void Update(ClassID theChange, ISubject* theSubject, PMIID protocol, void* changedBy) override;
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

REGISTER_IMPLEMENTATION(LVTRDocWatchObserver, kLVTRDocWatchObserverImpl);

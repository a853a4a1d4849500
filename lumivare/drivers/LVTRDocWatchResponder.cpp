// The doc watch responder: what the main plug-in does at each document signal.
#include "ErrorUtils.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "IDocumentSignalData.h"
#include "IObserver.h"
#include "IResponder.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "data/access/LVTRDocumentDefinition.h"
#include "data/access/MergeState.h"
#include "drivers/LVTRDocWatch.h"
#include "drivers/LVTRIdleTask.h"
#include "drivers/MergeStages.h"
#include "foundation/commands/LVTRCommandHelpers.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "merge/AsyncReplies.h"
#include "merge/batch/BatchProcessing.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/records/LVTRDataPreviewDialog.h"

namespace {
constexpr char kPreviewSaveErrorKey[] = "0x1B9D00kLVTRDataPreviewSaveDocErrorKey";
constexpr char kPreviewRevertErrorKey[] = "0x1B9D00kLVTRDataPreviewRevertDocErrorKey";
constexpr char kMergeQueuedSaveErrorKey[] = "0x1B9D00kLVTRMergeQueuedSaveErrorKey";
constexpr char kMergeStoppedSaveErrorKey[] = "0x1B9D00kLVTRMergeStoppedSaveErrorKey";
constexpr ErrorCode kRefusedByDocWatch = 1;

// The open document the signal names, or null (before new and open, after close).
IDocument* OpenDocumentOf(const UIDRef& reference) {
    InterfacePtr<IDocumentList> list(GetExecutionContextSession(), UseDefaultIID());
    return list && reference.GetDataBase() ? list->FindDoc(reference.GetDataBase()) : nullptr;
}

bool IsOpenPreviewDocument(const UIDRef& document) {
    return document.GetDataBase() && document == GetDataPreviewDocument() && IsDataPreviewOpen();
}

// The data preview works on its document: with the preference set, saving or reverting it under the
// open preview is refused.
bool RefuseForDataPreview(const UIDRef& document, const char* errorKey) {
    if (!gMergePrefs.protectDataPreview || !IsOpenPreviewDocument(document))
        return false;
    ShowErrorByKey(errorKey);
    ErrorUtils::PMSetGlobalErrorCode(kRefusedByDocWatch);
    return true;
}

// A merge that was asked for has not begun until the idle task takes it up: a save in between would
// keep the document as it was before the merge, which is never what the one who started it meant.
// The merge's own saves run inside the task and pass.
// A merge that stopped before it finished (for want of memory, or at an error) left its document with
// part of the merge, just as unfinished: it is refused the same way until the document is reverted or
// closed.
bool RefuseWhileMergeQueued(const UIDRef& document) {
    const char* key = nullptr;
    if (IsMergeStoppedIn(document.GetDataBase()))
        key = kMergeStoppedSaveErrorKey;
    else if (GetMergeState() == kMergeSetUp && !IsIdleTaskRunning())
        key = kMergeQueuedSaveErrorKey;
    if (!key)
        return false;
    ShowErrorByKey(key);
    ErrorUtils::PMSetGlobalErrorCode(kRefusedByDocWatch);
    return true;
}
} // namespace

class LVTRDocWatchResponder : public CResponder {
public:
    using CResponder::CResponder;
    void Respond(ISignalMgr* signalMgr) override;

private:
    void AutoAttachObserver() {
        InterfacePtr<IObserver> observer(this, IID_ILVTRDOCWATCHOBSERVER);
        if (observer)
            observer->AutoAttach();
    }
    void AutoDetachObserver() {
        InterfacePtr<IObserver> observer(this, IID_ILVTRDOCWATCHOBSERVER);
        if (observer)
            observer->AutoDetach();
    }
};

void LVTRDocWatchResponder::Respond(ISignalMgr* signalMgr) {
    InterfacePtr<IDocumentSignalData> data(signalMgr, UseDefaultIID());
    if (!data)
        return;
    const UIDRef reference = data->GetDocument();
    IDocument* document = OpenDocumentOf(reference);
    switch (signalMgr->GetServiceID().Get()) {
    case 3594: // before new
        CloseActiveDataPreview();
        break;
    case 3596: // after new
        UpdateDocumentDefinitionLink(document);
        AutoAttachObserver();
        break;
    case 3599: // after open
        SetDocumentOpenedFlag();
        AutoAttachObserver();
        if (IsExpectedOpenDocument(reference)) {
            SelectDocumentDefinition(document);
            ClearExpectedOpenDocument();
        }
        ReplyToCallerModule(0, 0);
        break;
    case 3600: // before save
    case 3602: // before save as
        // A refused save leaves the document as it is.
        if (!RefuseWhileMergeQueued(reference) && !RefuseForDataPreview(reference, kPreviewSaveErrorKey))
            UpdateDocumentDefinitionLink(document);
        break;
    case 3601: // after save
    case 3603: // after save as
        ReplyToCallerModule(0, 0);
        break;
    case 3604: // before save a copy
        if (!RefuseWhileMergeQueued(reference))
            UpdateDocumentDefinitionLink(document);
        break;
    case 3607: // before revert
        if (!RefuseForDataPreview(reference, kPreviewRevertErrorKey))
            ForgetMergeStoppedIn(reference.GetDataBase());
        break;
    case 3608: // after revert
        SelectDocumentDefinition(document);
        break;
    case 3609: // before close
        ForgetMergeStoppedIn(reference.GetDataBase());
        if (IsOpenPreviewDocument(reference))
            CloseDataPreview();
        break;
    case 3610: // after close
        if (!IsDocumentProcessingRunning())
            LoadFrontDocumentDefinition(1);
        ReplyToCallerModule(0, 0);
        AutoDetachObserver();
        break;
    default:
        break;
    }
}

REGISTER_IMPLEMENTATION(LVTRDocWatchResponder, kLVTRDocWatchResponderImpl);

/*
 * Reaches host services through short-lived interface pointers and returns early when one is null.
 * The sequence functions hand out a raw pointer that the caller must give back to
 * EndCommandSequenceIfAny, which accepts null. Two pieces of state outlast a call: the name buffer
 * behind GetFrontDocumentName, and the expected file with its flag, which SetExpectedOpenDocument
 * fills, IsExpectedOpenDocument reads and ClearExpectedOpenDocument resets.
 */
#include "foundation/commands/LVTRCommandHelpers.h"

#include "CmdUtils.h"
#include "ICommand.h"
#include "ICommandInterceptor.h"
#include "ICommandProcessor.h"
#include "ICommandSequence.h"
#include "IDataBase.h"
#include "IDocFileHandler.h"
#include "IDocument.h"
#include "IDocumentList.h"
#include "IDocumentUIUtils.h"
#include "IDocumentUtils.h"
#include "ILayoutUIUtils.h"
#include "IMasterSpread.h"
#include "IMasterSpreadList.h"
#include "IPrepareDocumentCmdData.h"
#include "ISession.h"
#include "IWorkspace.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"
#include "foundation/commands/LVTRCommandInterceptor.h"
#include "portability/TLWStringUtils.h"
#include "widgets/TLWFrontDocument.h"

namespace {
// One buffer serves every call of GetFrontDocumentName, so a later call overwrites what an earlier
// pointer shows; copy the name to keep it.
Str255 gFrontDocumentName = {0};

IDFile gExpectedOpenFile;
// Kept apart from the file, so that a default IDFile does not have to stand for "nothing
// expected".
bool gExpectingOpen = false;

InterfacePtr<ICommandProcessor> QueryCommandProcessor() {
    return InterfacePtr<ICommandProcessor>(GetExecutionContextSession(), UseDefaultIID());
}
} // namespace

ICommandSequence* BeginNamedCommandSequence(const char* name) {
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    if (sequence)
        sequence->SetName(PMString(name));
    return sequence;
}

ICommandSequence* BeginCommandSequenceWithName(const PMString& name, int16 keepUndo) {
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    if (!sequence)
        return nullptr;
    // A sequence begun and never ended would hold every later command of the session inside it.
    try {
        sequence->SetName(name);
    } catch (...) {
        CmdUtils::AbortCommandSequence(sequence);
        throw;
    }
    // Any value but 0 leaves the undoability the sequence began with.
    if (keepUndo == 0)
        sequence->SetUndoability(ICommand::kNotUndoable);
    return sequence;
}

void EndCommandSequenceIfAny(ICommandSequence* sequence) {
    if (sequence)
        CmdUtils::EndCommandSequence(sequence);
}

void RunPrePageBuildCommand(const UIDRef& document) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kPrepareDocumentCmdBoss));
    InterfacePtr<IPrepareDocumentCmdData> data(command.get(), UseDefaultIID());
    if (!command || !data)
        return;
    data->Set(document, 0, kTrue);
    CmdUtils::ProcessCommand(command.get());
}

bool16 FindMasterSpreadByName(IDocument* document, const char* name, int32* index) {
    if (index)
        *index = -1;
    InterfacePtr<IMasterSpreadList> masters(document, UseDefaultIID());
    IDataBase* database = GetDataBase(document);
    if (!masters || !database || !name)
        return kFalse;
    // Marked as not translatable, so that the characters are compared as given.
    const PMString wanted(name, PMString::kNoTranslate);
    for (int32 i = 0; i < masters->GetMasterSpreadCount(); ++i) {
        InterfacePtr<IMasterSpread> master(static_cast<IMasterSpread*>(
            database->Instantiate(masters->GetNthMasterSpreadUID(i), IID_IMASTERSPREAD)));
        // An entry without the interface is skipped but still counts, as the index is the position
        // in the list.
        if (master && master->GetName() == wanted) {
            if (index)
                *index = i;
            return kTrue;
        }
    }
    return kFalse;
}

StringPtr GetFrontDocumentName() {
    // Emptied first, so that without a front document the caller gets length 0 and not the name
    // from an earlier call.
    gFrontDocumentName[0] = 0;
    if (IDocument* document = GetFrontDocument())
        TLWPMStringToPlatformPString(document->GetName(), gFrontDocumentName, 255);
    return gFrontDocumentName;
}

void InvalidateDocumentViews(IDocument* document) {
    InterfacePtr<ILayoutUIUtils> layout(UtilsBoss::QueryUtils<ILayoutUIUtils>());
    if (layout && document)
        layout->InvalidateViews(document);
}

void InvalidateAllDocumentViews() {
    InterfacePtr<IDocumentList> documents(GetExecutionContextSession(), UseDefaultIID());
    if (!documents)
        return;
    for (int32 i = 0; i < documents->GetDocCount(); ++i)
        InvalidateDocumentViews(documents->GetNthDoc(i));
}

bool16 DocumentHasOpenWindow(IDocument* document) {
    InterfacePtr<IDocumentUIUtils> windows(UtilsBoss::QueryUtils<IDocumentUIUtils>());
    return windows && windows->CountWindows(document) > 0 ? kTrue : kFalse;
}

ErrorCode UndoToNamedStep(const PMString& stepName, IDataBase* database) {
    InterfacePtr<ICommandProcessor> processor = QueryCommandProcessor();
    if (!processor || !database)
        return kFailure;
    // The name is searched for before anything is undone, so an unknown name leaves the document
    // as it is. With steps C, B, A (newest first) and the name B, `through` becomes 1 and the loop
    // below undoes twice, leaving A.
    const int32 steps = processor->CountUndoSteps(database);
    int32 through = -1;
    for (int32 step = 0; step < steps && through < 0; ++step)
        if (processor->GetUndoStepName(database, step) == stepName)
            through = step;
    if (through < 0)
        return kFailure;
    for (int32 step = 0; step <= through; ++step) {
        // Each undo takes the newest step left, so the loop only counts. After an error the steps
        // already undone stay undone.
        const ErrorCode error = processor->Undo(database);
        if (error != kSuccess)
            return error;
    }
    return kSuccess;
}

void CloseDocumentIfAllowed(const UIDRef& document) {
    if (!document.IsValid())
        return;
    InterfacePtr<IDocumentUtils> utils(UtilsBoss::QueryUtils<IDocumentUtils>());
    InterfacePtr<IDocFileHandler> handler(utils ? utils->QueryDocFileHandler() : nullptr);
    if (handler && handler->CanClose(document))
        handler->Close(document);
}

void InstallCommandInterceptor(bool16 install) {
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IWorkspace> workspace(session ? session->QueryWorkspace() : nullptr);
    // The interceptor object belongs to the session workspace and keeps its own installed flag, so
    // this function needs no state.
    InterfacePtr<ICommandInterceptor> interceptor(workspace.get(), IID_ILVTRCOMMANDINTERCEPTOR);
    if (!interceptor)
        return;
    if (install)
        interceptor->InstallSelf();
    else
        interceptor->DeinstallSelf();
}

int16 SetExpectedOpenDocument(const IDFile& file) {
    gExpectedOpenFile = file;
    gExpectingOpen = true;
    return 1;
}

void ClearExpectedOpenDocument() {
    gExpectedOpenFile = IDFile();
    gExpectingOpen = false;
}

bool16 IsExpectedOpenDocument(const UIDRef& document) {
    if (!gExpectingOpen || !document.GetDataBase())
        return kFalse;
    InterfacePtr<IDocument> opened(
        static_cast<IDocument*>(document.GetDataBase()->Instantiate(document.GetUID(), IID_IDOCUMENT)));
    IDFile file;
    // A document that gives no file is not the expected one. A match does not end the expectation:
    // it holds until ClearExpectedOpenDocument or the next SetExpectedOpenDocument.
    return opened && opened->GetFile(&file) && file.IsSameFile(gExpectedOpenFile) ? kTrue : kFalse;
}

// The Catalog mode's document processing as another module drives it: a document prepared for
// processing, its page range and options set, the run started for the idle task, and the current
// selection filled from the current record at once, and the group pictures of its pages removed.
#include "IActiveContext.h"
#include "IDocument.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "data/access/MergeState.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "links/suites/LVTRSelectionWrappers.h"
#include "merge/MergeControlRoutines.h"
#include "merge/MergeHelpers.h"
#include "merge/MergeLists.h"
#include "merge/ProcessState.h"
#include "merge/module/MergeControl.h"
#include "merge/module/ModuleSelectors.h"
#include "merge/module/ModuleServer.h"
#include "portability/TLWPascalStrings.h"

namespace {
// The cast wraps into the negative int16 range: 59497 - 65536 = -6039, and 59498 below becomes
// -6038.
constexpr int16 kProcessBadFitSetErr = static_cast<int16>(59497);
constexpr int16 kProcessBadTextFramesModeErr = static_cast<int16>(59498);
constexpr int16 kProcessingRulesKind = 1;

// The page range of 560 and 561: both pages given, neither negative, the first not after the last.
int16 SetPageRange(const ModuleCall& call) {
    if (!call.Slot(1) || !call.Slot(2))
        return kModuleRangeErr;
    const int32 first = call.Int32(1);
    const int32 last = call.Int32(2);
    // Equal pages pass, and so does 0 with 0, the pair ServePrepareProcessing sets; 5 with 3 is
    // refused. Both tests come before the first store, so a refused call leaves the earlier range
    // whole.
    if (first < 0 || last < 0 || first > last)
        return kModuleRangeErr;
    gProcessState.firstPage = first;
    gProcessState.lastPage = last;
    return 0;
}

} // namespace

// Sets up a run without starting it: module state 1 marks the document as prepared, and
// ServeStartProcessing later moves it to 2 and raises the request.
int16 ServePrepareProcessing(const ModuleCall& call) {
    const auto* document = call.SlotAs<const UIDRef>(1);
    if (!document)
        return kModuleBadDocumentErr;
    SavePrefsFile();
    ProcessState& process = gProcessState;
    process.processDocument = *document;
    process.processModuleState = 1;
    process.processApplyData = 1;
    process.processBatchList = 0;
    process.processReport = 0;
    gMergePrefs.batchReport = 0;
    // Zeroing drops the range of an earlier run, so a module has to set its pages after this call,
    // not before it.
    process.firstPage = 0;
    process.lastPage = 0;
    GetMergeControl().resetForMergeStart(noErr);
    ClearMergeProblemLists();
    gMergeState.rulesKind = kProcessingRulesKind;
    return 0;
}

int16 ServeSetProcessingPages(const ModuleCall& call) {
    if (gProcessState.processRunning)
        return kModuleMergeBusyErr;
    return SetPageRange(call);
}

// The options take effect step by step and are not rolled back: a valid text frames mode stays set
// even when the fit set or the page range is then refused.
int16 ServeSetProcessingOptions(const ModuleCall& call) {
    if (gProcessState.processRunning)
        return kModuleMergeBusyErr;
    int16 error = 0;
    if (call.Slot(4)) {
        const int32 mode = call.Int32(4);
        if (mode >= 0 && mode <= 2)
            gMergePrefs.textFramesMode = static_cast<int16>(mode);
        else
            error = kProcessBadTextFramesModeErr;
    }
    // The error test stands last so that the fit set is applied even after a bad mode; the mode's
    // error is then the one returned.
    if (call.Slot(3) && !ApplyModuleFitSet(call.Int32(3)) && error == 0)
        error = kProcessBadFitSetErr;
    // Without both page slots the call ends here, so slots 5 and 6 are not read and the
    // preferences are not saved.
    if (error != 0 || !call.Slot(1) || !call.Slot(2))
        return error;
    if (const int16 range = SetPageRange(call))
        return range;
    gMergePrefs.option19069 = call.Byte(5);
    gMergePrefs.allowMasterSpreadGroupPictures = call.Byte(6);
    SavePrefsFile();
    return 0;
}

// Only raises the request and returns; the idle task does the processing later, so 0 means
// accepted, not finished.
int16 ServeStartProcessing(const ModuleCall&) {
    if (gProcessState.processRunning)
        return kModuleMergeBusyErr;
    gProcessState.processRequested = 1;
    gModuleMode = 1;
    gProcessState.processModuleState = 2;
    return 0;
}

// Works within the call and raises no request; the flags are set as for an applying run with
// neither batch nor report, and they keep these values afterwards.
int16 ServeFillSelection(const ModuleCall&) {
    ProcessState& process = gProcessState;
    process.processApplyData = 1;
    process.processBatchList = 0;
    process.processReport = 0;
    gMergeState.rulesKind = kProcessingRulesKind;
    InterfacePtr<IActiveContext> context(GetExecutionContextSession(), UseDefaultIID());
    PriceSelection(context.get());
    return 0;
}

int16 ServeRemoveGroupPictures(const ModuleCall& call) {
    InterfacePtr<IDocument> document(call.Ref(1), UseDefaultIID());
    // The walk covers the pages the module chose for processing, not those of the last merge.
    MergeState& state = gMergeState;
    // The pass range is shared merge state, so it is kept here and put back after the walk,
    // whatever status the walk returns.
    const int32 first = state.passFirstPage;
    const int32 last = state.passLastPage;
    state.passFirstPage = gProcessState.firstPage;
    state.passLastPage = gProcessState.lastPage;
    PMString message;
    const int32 status = RunDeleteGroupPicturePass(document.get(), &message);
    state.passFirstPage = first;
    state.passLastPage = last;
    Str255 text = {0};
    TLWCStringToPString(text, message.GetUTF8String().c_str());
    // The message goes back on failure as well as on success.
    call.SetPString(2, text);
    return static_cast<int16>(status);
}

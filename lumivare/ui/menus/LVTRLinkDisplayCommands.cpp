#include "ui/menus/LVTRLinkDisplayCommands.h"

#include "CmdUtils.h"
#include "ErrorUtils.h"
#include "IDocument.h"
#include "foundation/commands/LVTRCommandHelpers.h"
#include "foundation/messages/LVTRMessages.h"
#include "portability/TLWMemoryFailure.h"
#include "walkers/callbacks/proofing/LVTRDisplayCallbacks.h"
#include "walkers/document/LVTRDocumentData.h"
#include "walkers/document/LVTRDocumentWalker.h"
#include "widgets/TLWFrontDocument.h"

namespace {
constexpr const char* kDisplaySequenceFailedKey = "0x1B9B00kLVTRErrorDisplaySequenceFailed";
// What the sequence's end sees when a step inside failed without leaving an error of its own.
constexpr ErrorCode kToggleFailed = 1;

// A half-done toggle (the mode flipped, some stories rewritten) would leave text that no longer
// matches the mode: the posted error makes the sequence's end take every step back.
void FailSequence(ErrorCode error) {
    ShowErrorByKey(kDisplaySequenceFailedKey);
    if (ErrorUtils::PMGetGlobalErrorCode() == kSuccess)
        ErrorUtils::PMSetGlobalErrorCode(error != kSuccess ? error : kToggleFailed);
}
} // namespace

ErrorCode ToggleLinkDisplayMode() {
    IDocument* document = GetFrontDocument();
    if (!document)
        return 0;
    ICommandSequence* sequence = BeginNamedCommandSequence("0x1B9B00kLVTRDisplaySequenceStringKey");
    if (!sequence) {
        ShowErrorByKey(kDisplaySequenceFailedKey);
        return 0;
    }
    const int32 switched = SetLinkDisplayMode(GetLinkDisplayMode() == 0 ? 1 : 0);
    if (switched != 0) {
        FailSequence(switched);
    } else {
        LVTRToggleStoryCallback callback;
        const int32 walked = callback.GetStatus() == 0 ? WalkDocumentStories(document, &callback) : 1;
        if (callback.GetStatus() != 0 || walked != 0)
            FailSequence(walked);
    }
    const ErrorCode result = CmdUtils::EndCommandSequence(sequence);
    // The sequence has answered for the error; left set, it would fail the next command too.
    TLWClearAnsweredCommandError();
    return result;
}

void TraceLinks() {
    IDocument* document = GetFrontDocument();
    if (!document)
        return;
    LVTRTraceStoryCallback callback;
    if (callback.GetStatus() == 0)
        WalkDocumentStories(document, &callback);
}

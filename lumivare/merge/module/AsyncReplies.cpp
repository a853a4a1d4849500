// The asynchronous operations of the module interface: the save and reopen of the working copy and of
// the template, the font extraction and the resource check before output. Each answers its module once
// through selector 402: at once when it fails or has nothing to do, else from the document watch once the
// host signals that the save, open or close happened.
#include "merge/AsyncReplies.h"

#include "IDocument.h"
#include "InterfacePtr.h"
#include "data/access/MergeState.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "merge/MergeHelpers.h"
#include "merge/MergeLists.h"
#include "merge/module/ModuleSelectors.h"
#include "merge/output/OutputFonts.h"
#include "merge/pages/MergeTables.h"
#include "merge/pages/PageBuilding.h"
#include "modules/ModuleCallBlock.h"
#include "portability/TLWFourCharCode.h"
#include "walkers/callbacks/reports/LVTRResourceIssues.h"

#include <string>

namespace {
// An asynchronous selector arrives: the record starts again and the caller becomes the reply target,
// replacing one that was never answered.
void BeginAsyncOperation(const ModuleCall& call) {
    BeginModuleReply(call.selector, call.record ? static_cast<uint32>(call.record->callerCode) : 0);
}

bool IsOpen(const UIDRef& document) {
    InterfacePtr<IDocument> open(document, UseDefaultIID());
    return open != nullptr;
}

// A failed operation answers -1 (unless it was answered already) and leaves its error to be shown at
// the end of the call.
int16 Failed(OSErr error) {
    ReplyToCallerModule(0, -1);
    LastStatus = error;
    return 0;
}
} // namespace

int16 ServeDocumentOpenedFlag(const ModuleCall& call) {
    call.SetInt16(1, TakeDocumentOpenedFlag());
    return 0;
}

int16 ServeWorkingCopyOperation(const ModuleCall& call) {
    BeginAsyncOperation(call);
    MergeState& state = gMergeState;
    switch (call.selector) {
    case 530: {
        if (call.Option(0))
            CopyDocumentFontsFolder(call.Ref(1), 0);
        const OSErr saved = SaveWorkingCopy(call.Ref(1), noErr);
        if (saved != noErr)
            return Failed(kWorkingCopySaveError);
        BackupMergeTables(noErr);
        return 0;
    }
    case 531: {
        if (IsOpen(state.workingDocument)) {
            ReplyToCallerModule(0, 0);
            return 0;
        }
        UIDRef opened;
        if (ReopenWorkingCopy(&opened, noErr) != noErr)
            return Failed(kWorkingCopyOpenError);
        if (auto* out = call.SlotAs<UIDRef>(1))
            *out = opened;
        RestoreMergeTables(noErr);
        return 0;
    }
    case 532: {
        auto* out = call.SlotAs<UIDRef>(1);
        if (!IsOpen(state.workingDocument)) {
            if (out)
                *out = UIDRef();
            ReplyToCallerModule(0, 0);
            return 0;
        }
        UIDRef closed = state.workingDocument;
        if (CloseWorkingDocumentTo(&closed, noErr) != noErr)
            return Failed(kWorkingDocumentCloseError);
        if (out)
            *out = UIDRef();
        return 0;
    }
    case 533:
        if (SetTemplateFile(call.Ref(1), noErr) != noErr)
            return Failed(kTemplateFileError);
        return 0;
    case 534: {
        UIDRef opened;
        if (OpenTemplateDocument(&opened, noErr) != noErr)
            return Failed(kTemplateOpenError);
        if (auto* out = call.SlotAs<UIDRef>(1))
            *out = opened;
        return 0;
    }
    default:
        return 0;
    }
}

int16 ServeExtractDocumentFonts(const ModuleCall& call) {
    BeginAsyncOperation(call);
    std::string destination;
    if (!call.CString(2, kModulePathSize, &destination)) {
        ReplyToCallerModule(0, -1);
        return 0;
    }
    const uint8 show = call.Slot(5) ? call.Byte(5) : 1;
    const int16 status =
        ExtractDocumentFonts(call.Ref(1), call.Slot(2) ? destination.c_str() : nullptr,
                             call.SlotAs<ExtractedFontEntry*>(3), call.SlotAs<int32>(4), show, 0);
    ReplyToCallerModule(0, status);
    return 0;
}

namespace {
// Used fonts come with every document that holds text: only what is wrong counts as a link issue.
int32 CountLinkProblems() {
    int32 count = 0;
    for (const MergeIssue& issue : gLinkIssueList)
        if (issue.value != 0)
            ++count;
    return count;
}
} // namespace

int16 ServeResourceCheck(const ModuleCall& call) {
    BeginAsyncOperation(call);
    const uint32 caller = call.record ? static_cast<uint32>(call.record->callerCode) : 0;
    const uint8 countFirst = call.Slot(5) ? call.Byte(5) : 1;
    CheckDocumentResources(call.Ref(1), countFirst, call.Slot(6) ? 1 : 0, 0, nullptr);
    const int32 pictures = static_cast<int32>(gPlacedPictureIssueList.size());
    const int32 textFrames = static_cast<int32>(gTextFrameIssueList.size());
    const int32 links = CountLinkProblems();
    int32 itemsListed = 0;
    int32 itemsWithLinks = 0;
    if (!call.Slot(7) || call.Byte(7) != 0)
        GetResourceCheckCounts(&itemsListed, &itemsWithLinks);
    call.SetByte(6, static_cast<uint8>(pageNumberMarkersFound));
    const DocumentParameters& parameters = gMergeState.documentParameters;
    call.SetByte(8, parameters.hasFrameContent != 0);
    call.SetByte(9, parameters.hasAppearanceRule != 0);
    call.SetByte(10, parameters.hasLostInline != 0);
    const bool outputModule = caller == TLWFourCharCode("AQMf") || caller == TLWFourCharCode("AQMh");
    const bool itemsNeedAttention = itemsListed != 0 && caller == TLWFourCharCode("ZidD");
    const bool linkedItemsNeedAttention = itemsWithLinks != 0 && outputModule;
    uint8 declined = 0;
    if (call.Option(0) && (pictures || textFrames || links || itemsNeedAttention || linkedItemsNeedAttention))
        declined =
            ConfirmModuleOperation(caller, pictures, textFrames, links, itemsListed, itemsWithLinks) != 0;
    ClearPlacedPictureIssueList();
    ClearResourceCheckCounters();
    ClearTextFrameIssueList();
    ClearLinkIssueList();
    ReplyToCallerModule(declined, static_cast<int16>(LastStatus));
    return 0;
}

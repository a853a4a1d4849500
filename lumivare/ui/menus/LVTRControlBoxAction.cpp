#include "ui/menus/LVTRControlBoxAction.h"

#include "IActiveContext.h"
#include "ISelectionManager.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "foundation/LVTRCommandHelpers.h"
#include "foundation/LVTRControlBoxPicker.h"
#include "foundation/LVTRMessages.h"
#include "links/LVTRSelectionWrappers.h"
#include "links/suites/ILVTRSuiteFrame.h"
#include "links/suites/ILVTRSuiteText.h"
#include "walkers/document/LVTRLinkTests.h"
#include "walkers/document/LVTRTextFrameThreads.h"
#include "walkers/document/LVTRTextQueries.h"
#include "walkers/layout/LVTRControlBoxes.h"

namespace {
// The selected frames through the frame suite; without it, the first frame of the text selection's
// story.
UIDList CandidateFrames(IActiveContext* context) {
    ISelectionManager* selection = context ? context->GetContextSelection() : nullptr;
    UIDList items;
    if (!selection)
        return items;
    if (InterfacePtr<ILVTRSuiteFrame> frames{selection, UseDefaultIID()}) {
        GetSelectedFrames(context, &items, 1, noErr);
        return items;
    }
    if (InterfacePtr<ILVTRSuiteText> text{selection, UseDefaultIID()}) {
        int32 start = 0;
        int32 length = 0;
        UIDRef story;
        text->GetSelectionRange(start, length, story);
        UIDRef first;
        GetStoryFirstFrameRef(&first, story);
        if (first.GetDataBase() && first.GetUID().IsValid())
            items = UIDList(first);
    }
    return items;
}
} // namespace

void RunControlBoxAction(IActiveContext* context) {
    const UIDList candidates = CandidateFrames(context);
    const UIDRef frame = candidates.Length() == 1 ? candidates.GetRef(0) : UIDRef();
    if (candidates.Length() != 1 || !QueryTextFrameStory(frame)) {
        ShowErrorByKey("0x1B9E00kLVTRErrorControlBoxNoFrameSelected");
        return;
    }
    int32 kind = 0;
    gControlBoxPickerEditing = GetControlBoxKind(frame, &kind) ? 1 : 0;
    gControlBoxPickerKind = gControlBoxPickerEditing ? kind : 0;
    if (!RunControlBoxTypePicker())
        return;
    ICommandSequence* sequence = BeginNamedCommandSequence(
        gControlBoxPickerEditing ? "0x1B9D00kLVTREditControlBoxCommandSequenceName"
                                 : "0x1B9D00kLVTRCreateControlBoxCommandSequenceName");
    AssignControlBoxKind(frame, static_cast<uint32>(gControlBoxPickerKind));
    EndCommandSequenceIfAny(sequence);
}

bool IsCandidateControlBox(IActiveContext* context) {
    const UIDList candidates = CandidateFrames(context);
    return candidates.Length() == 1 && GetControlBoxKind(candidates.GetRef(0), nullptr);
}

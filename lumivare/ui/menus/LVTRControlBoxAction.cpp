/*
 * Marks a single text frame as a control box, or changes its kind, and tells the menu which of the
 * two applies. The picker shares two globals with this code: they carry the present kind in and
 * the chosen kind out.
 */
#include "ui/menus/LVTRControlBoxAction.h"

#include "ITextModel.h"
#include "foundation/commands/LVTRCommandHelpers.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/text/LVTRTextQueries.h"
#include "ui/dialogs/links/LVTRControlBoxTypePickerDialog.h"
#include "ui/menus/LVTRActionSelection.h"
#include "walkers/document/LVTRLinkTests.h"
#include "walkers/layout/LVTRControlBoxes.h"

void RunControlBoxAction(IActiveContext* context) {
    const UIDList candidates = CandidateFrames(context);
    const UIDRef frame = candidates.Length() == 1 ? candidates.GetRef(0) : UIDRef();
    // The count is tested first, so the story query never sees the empty reference.
    if (candidates.Length() != 1 || !QueryTextFrameStory(frame)) {
        ShowErrorByKey("0x1B9E00kLVTRErrorControlBoxNoFrameSelected");
        return;
    }
    int32 kind = 0;
    gControlBoxPickerEditing = GetControlBoxKind(frame, &kind) ? 1 : 0;
    gControlBoxPickerKind = gControlBoxPickerEditing ? kind : 0;
    // Leaving here, before the sequence begins, keeps a cancelled picker from creating an undo
    // step.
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
    // Null because only the presence of a kind matters.
    return candidates.Length() == 1 && GetControlBoxKind(candidates.GetRef(0), nullptr);
}

#include "ui/menus/LVTRActionComponent.h"

#include "IActionStateList.h"
#include "foundation/LVTRAttrRecordActions.h"
#include "foundation/LVTRDefinitionDialogs.h"
#include "foundation/LVTRDocumentDefinition.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/LVTRPreferencesDialog.h"
#include "merge/MergeMenu.h"
#include "merge/MergeStages.h"
#include "merge/batch/ProcessDocument.h"
#include "registration/ImplementationRegistration.h"
#include "ui/menus/LVTRClearSelectionRange.h"
#include "ui/menus/LVTRDocumentActionMenus.h"
#include "ui/menus/LVTRLinkDisplayCommands.h"
#include "ui/menus/LVTRTagConversionCommands.h"
#include "walkers/document/LVTRDocumentData.h"
#include "widgets/TLWFrontDocument.h"

namespace {
// A document whose linked record definition is gone and cannot be restored stops these actions: the
// restore has told the user why.
bool DocumentDefinitionChecked() {
    return RestoreMissingDocumentDefinition(&gDefinitionsChanged) == 0;
}
} // namespace

void LVTRActionComponent::DoAction(IActiveContext* context, ActionID action, GSysPoint, IPMUnknown*) {
    if (RunDocumentActionMenu(action, context))
        return;
    if (action == kLVTRClearSelectionRangeActionID) {
        ClearSelectionRange(context);
        return;
    }
    if (action == kLVTRConvertTextTagsToVarLinksActionID) {
        ConvertTextTagsToVarLinks(GetFrontDocument());
        return;
    }
    if (action == kLVTRConvertVarLinksToTextTagsActionID) {
        ConvertVarLinksToTextTags(GetFrontDocument());
        return;
    }
    if (action == kLVTRTraceLinksActionID) {
        TraceLinks();
        return;
    }
    if (action == kLVTRToggleLinkDisplayActionID) {
        ToggleLinkDisplayMode();
        return;
    }
    if (RunDefinitionDialogAction(action))
        return;
    if (action == kLVTRPreferencesActionID) {
        RunPreferencesAction();
        return;
    }
    if (RunAttrRecordAction(action, context))
        return;
    if (action == kLVTRReportActionID) {
        if (DocumentDefinitionChecked())
            RunReportDialog();
        return;
    }
    if (action == kMergeDialogActionID) {
        if (DocumentDefinitionChecked())
            LastStatus = static_cast<int16>(MergeThroughDialog());
        return;
    }
    if (!FindMergeMenuAction(action) || !DocumentDefinitionChecked())
        return;
    // The idle task shows a failed start through the pending-error mechanism.
    LastStatus = static_cast<int16>(PerformMergeMenuAction(action));
}

void LVTRActionComponent::UpdateActionStates(IActiveContext*, IActionStateList* list, GSysPoint,
                                             IPMUnknown*) {
    const bool withDocument = GetFrontDocument() != nullptr;
    for (int32 n = 0; n < list->Length(); ++n) {
        const ActionID action = list->GetNthAction(n);
        int32 state = 0;
        if (GetDocumentActionMenuState(action, withDocument, &state))
            list->SetNthActionState(n, state);
        else if (action == kLVTRReportActionID || action == kLVTRConvertTextTagsToVarLinksActionID ||
                 action == kLVTRConvertVarLinksToTextTagsActionID)
            list->SetNthActionState(n, withDocument ? kEnabledAction : kDisabled_Unselected);
        else if (action == kMergeDialogActionID)
            list->SetNthActionState(n, IsMergeIdle() ? kEnabledAction : kDisabled_Unselected);
        else if (action == kLVTRTraceLinksActionID && withDocument)
            list->SetNthActionState(n, kEnabledAction);
        else if (action == kLVTRToggleLinkDisplayActionID && withDocument)
            list->SetNthActionState(n, GetLinkDisplayMode() != 0 ? kEnabledAction | kSelectedAction
                                                                 : kEnabledAction);
    }
}

REGISTER_IMPLEMENTATION(LVTRActionComponent, kLVTRActionComponentImpl);

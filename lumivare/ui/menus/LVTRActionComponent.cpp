#include "ui/menus/LVTRActionComponent.h"

#include "IActionStateList.h"
#include "foundation/LVTRDocumentDefinition.h"
#include "foundation/LVTRGlobals.h"
#include "merge/MergeMenu.h"
#include "merge/batch/ProcessDocument.h"
#include "registration/ImplementationRegistration.h"
#include "ui/menus/LVTRDocumentActionMenus.h"
#include "ui/menus/LVTRTagConversionCommands.h"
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
    if (action == kLVTRConvertTextTagsToVarLinksActionID) {
        ConvertTextTagsToVarLinks(GetFrontDocument());
        return;
    }
    if (action == kLVTRReportActionID) {
        if (DocumentDefinitionChecked())
            RunReportDialog();
        return;
    }
    if (!FindMergeMenuAction(action) || !DocumentDefinitionChecked())
        return;
    // The idle task shows a failed start through the pending-error mechanism.
    LastStatus = static_cast<int16>(PerformMergeMenuAction(action));
}

void LVTRActionComponent::UpdateActionStates(IActiveContext*, IActionStateList* list, GSysPoint,
                                             IPMUnknown*) {
    for (int32 n = 0; n < list->Length(); ++n) {
        int32 state = 0;
        if (GetDocumentActionMenuState(list->GetNthAction(n), GetFrontDocument() != nullptr, &state))
            list->SetNthActionState(n, state);
        else if (list->GetNthAction(n) == kLVTRReportActionID)
            list->SetNthActionState(n, GetFrontDocument() ? kEnabledAction : kDisabled_Unselected);
    }
}

REGISTER_IMPLEMENTATION(LVTRActionComponent, kLVTRActionComponentImpl);

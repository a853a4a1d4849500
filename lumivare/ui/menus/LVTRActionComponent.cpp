/*
 * Routes each action of the plug-in to the code that carries it out. DoAction first lets the
 * document's record definition be restored where the action depends on it, then offers the action
 * to a chain of handlers and single ID tests; the first that takes it ends the call. Handlers for
 * whole groups return true when the action was theirs. Setup and merge actions leave their result
 * in the global LastStatus. The states of the menu items are worked out elsewhere, and
 * UpdateActionStates only passes the call on.
 */
#include "ui/menus/LVTRActionComponent.h"

#include "IActionStateList.h"
#include "data/access/LVTRCurrentDefinition.h"
#include "data/access/LVTRDocumentDefinition.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/clients/LVTRRulesClient.h"
#include "foundation/messages/LVTRDialogOpeners.h"
#include "foundation/messages/LVTRMessages.h"
#include "links/suites/LVTRSelectionWrappers.h"
#include "merge/MergeMenu.h"
#include "merge/batch/BatchProcessing.h"
#include "merge/batch/ProcessDocument.h"
#include "merge/module/LVTRTagConversionCommands.h"
#include "portability/TLWPascalStrings.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/links/LVTRAttrRecordActions.h"
#include "ui/dialogs/numbering/LVTRUtilityDialogActions.h"
#include "ui/dialogs/prefs/LVTRMainPrefsDialog.h"
#include "ui/dialogs/sources/LVTRDefinitionDialogActions.h"
#include "ui/dialogs/sources/LVTRQuickSetupDialog.h"
#include "ui/menus/LVTRActionStates.h"
#include "ui/menus/LVTRClearSelectionRange.h"
#include "ui/menus/LVTRControlBoxAction.h"
#include "ui/menus/LVTRDocumentActionMenus.h"
#include "ui/menus/LVTRLinkDisplayCommands.h"
#include "ui/menus/LVTRMenuActions.h"
#include "ui/menus/LVTRPaletteMenuActions.h"
#include "walkers/document/LVTRDocumentData.h"
#include "walkers/document/LVTRPdfImportOptions.h"
#include "widgets/TLWFrontDocument.h"

#include <algorithm>
#include <iterator>

namespace {
constexpr ActionID kLVTRRulesActionID{0x1B9D04};
// The label sort dialog on its own: the layout it stores serves the next label-sort merge.
constexpr ActionID kLVTRLabelSortActionID{0x1B9D3F};
constexpr int32 kLabelSortDialogView = 314;
constexpr ActionID kLVTRSetPDFPageNumberActionID{0x1B9D3E};
constexpr ActionID kLVTRQuickSetupActionID{0x1B9C03};

// The rules builder on the current definition's rule set: the rules plug-in opens it.
void OpenRulesBuilder() {
    // Only -1018 is reported, with the message that the rules plug-in is not present; other
    // results pass without a message from here.
    if (RulesSelectRuleSet(GetCurrentDefinitionName(), nullptr) == -1018)
        ShowErrorByKey("0x1B9E00kLVTRErrorGavelinNotPresent");
}

// A document whose linked record definition is gone and cannot be restored stops these actions: the
// restore has told the user why. The field names and price style actions check on their own.
bool NeedsDefinitionCheck(ActionID action) {
    // A new action that works on the document's definition needs its ID here or in the range
    // below; otherwise it runs without the restore.
    static constexpr uint32 kChecked[] = {0x1B9B03, 0x1B9B08, 0x1B9B11, 0x1B9B14, 0x1B9B15,
                                          0x1B9B1C, 0x1B9B1D, 0x1B9BA8, 0x1B9BA9, 0x1B9BAA,
                                          0x1B9BAB, 0x1B9C03, 0x1B9D03, 0x1B9D04};
    const uint32 id = action.Get();
    // Both ends of the range count, which makes 13 IDs. The PDF page action 0x1B9D3E and the label
    // sort 0x1B9D3F lie just beyond it and run unchecked.
    return std::find(std::begin(kChecked), std::end(kChecked), id) != std::end(kChecked) ||
           (id >= 0x1B9D30 && id <= 0x1B9D3C);
}
} // namespace

void LVTRActionComponent::DoAction(IActiveContext* context, ActionID action, GSysPoint, IPMUnknown*) {
    // The restore is tried only for the checked actions, since the && stops before the call for
    // the others. It comes ahead of every handler, so none of them starts on a missing definition.
    if (NeedsDefinitionCheck(action) && RestoreMissingDocumentDefinition(&gDefinitionsChanged) != 0)
        return;
    if (RunDocumentActionMenu(action, context))
        return;
    if (RunPaletteMenuAction(action))
        return;
    if (RunUtilityDialogAction(action, context))
        return;
    if (action == kLVTRClearSelectionRangeActionID) {
        ClearSelectionRange(context);
        return;
    }
    if (action == kLVTRControlBoxActionID) {
        RunControlBoxAction(context);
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
    // Stands after the single tests above and before those below, so an ID that it claims never
    // reaches the later ones.
    if (RunDefinitionDialogAction(action))
        return;
    if (action == kLVTRRulesActionID) {
        OpenRulesBuilder();
        return;
    }
    if (action == kLVTRQuickSetupActionID) {
        // The result is narrowed to 16 bits for LastStatus. It does not decide what follows:
        // QuickSetupWasConfirmed does.
        LastStatus = static_cast<int16>(RunDataSourceSetup());
        // A confirmed setup may have rebuilt the current definition: it is made current again, so
        // the rules plug-in works on the new one.
        if (QuickSetupWasConfirmed()) {
            // The name is copied first, so that the argument does not point into the current
            // definition's own data while that definition is being selected again.
            Str255 name = {0};
            TLWCopyPStringMax(name, GetCurrentDefinitionName(), sizeof name);
            SelectCurrentDefinition(name);
        }
        return;
    }
    if (action == kLVTRLabelSortActionID) {
        RunDialogById(kLabelSortDialogView, kLVTRModalDialogKind, 0, -1, -1, 0);
        return;
    }
    if (action == kLVTRPreferencesActionID) {
        RunMainPrefsAction();
        return;
    }
    if (action == kLVTRSetPDFPageNumberActionID) {
        UIDList frames;
        GetSelectedFrames(context, &frames, 1, noErr);
        // The page dialog works on one frame, so an empty or multiple selection ends the action
        // without opening anything.
        if (frames.Length() == 1)
            OpenPDFPageDialog(frames.GetRef(0));
        return;
    }
    if (RunAttrRecordAction(action, context))
        return;
    if (action == kLVTRReportActionID) {
        RunReportDialog();
        return;
    }
    if (action == kLVTRBatchProcessActionID) {
        RunBatchProcessDialog();
        return;
    }
    // The merge with a dialog has its own test ahead of the merge menu lookup, and so always takes
    // this path.
    if (action == kMergeDialogActionID) {
        LastStatus = static_cast<int16>(MergeThroughDialog());
        return;
    }
    // The lookup only tells whether the action is a merge entry; the merge itself runs in the call
    // below.
    if (FindMergeMenuAction(action)) {
        // The idle task shows a failed start through the pending-error mechanism.
        LastStatus = static_cast<int16>(PerformMergeMenuAction(action));
        return;
    }
    if (RunMenuAction(action, context))
        return;
    // The last stop: whatever no test or handler above has claimed arrives here, so a new action
    // must be caught earlier.
    RunDynamicOptionsAction(this, action);
}

// The mouse point and the widget play no part in the states, so only the context and the list are
// handed on.
void LVTRActionComponent::UpdateActionStates(IActiveContext* context, IActionStateList* list, GSysPoint,
                                             IPMUnknown*) {
    UpdateLumivareActionStates(this, context, list);
}

REGISTER_IMPLEMENTATION(LVTRActionComponent, kLVTRActionComponentImpl);

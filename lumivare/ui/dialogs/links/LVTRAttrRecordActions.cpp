/*
 * Runs the create, edit and remove actions for the variable-table and action-frame records of the
 * selection. RunAttrRecordAction picks the routine; that routine queries the selection's suite,
 * and either removes the records or reads the current one into the global exchange, opens the
 * modal dialog and stores the edited result. The dialog's controller works on the same exchange,
 * so it must be filled before the dialog opens and read only after it closes without a cancel.
 * Stores and removals run inside a named command sequence.
 */
#include "ui/dialogs/links/LVTRAttrRecordActions.h"

#include "IActiveContext.h"
#include "ISelectionManager.h"
#include "InterfacePtr.h"
#include "foundation/commands/LVTRCommandHelpers.h"
#include "foundation/messages/LVTRDialogOpeners.h"
#include "foundation/messages/LVTRMessages.h"
#include "links/suites/ILVTRSuiteFrame.h"
#include "links/suites/ILVTRSuiteTable.h"
#include "merge/MergeHelpers.h"
#include "ui/dialogs/links/LVTRActionFrameEditAttrDialog.h"
#include "ui/dialogs/links/LVTRAttrRecordDialogController.h"
#include "ui/dialogs/links/LVTRVarTableEditAttrDialog.h"
#include "walkers/callbacks/counting/LVTRCheckForLinksCallbacks.h"

namespace {
// A null context leaves the selection null too; the callers test the suite and show their own
// message when there is none.
template <typename Suite> InterfacePtr<Suite> QuerySuite(IActiveContext* context) {
    ISelectionManager* selection = context ? context->GetContextSelection() : nullptr;
    return InterfacePtr<Suite>(selection, UseDefaultIID());
}

// Runs the store inside a command sequence of the translated name.
template <typename Store> int16 InSequence(const char* name, Store store) {
    // The sequence is ended whether or not the store succeeds, so it is never left open; the
    // status only goes back to the caller.
    ICommandSequence* sequence = BeginNamedCommandSequence(name);
    const int16 status = store();
    EndCommandSequenceIfAny(sequence);
    return status;
}

void RunVarTableAction(ActionID action, IActiveContext* context) {
    InterfacePtr<ILVTRSuiteTable> suite = QuerySuite<ILVTRSuiteTable>(context);
    if (!suite) {
        ShowErrorByKey("0x1B9E00kLVTRErrorVarTableEditAttrNoTableSelectedKey");
        return;
    }
    GridArea area;
    suite->GetCellArea(area);
    if (action == kLVTRVarTableRemoveActionID) {
        InSequence("0x1B9E00kLVTRRemoveVarTableAttrRecSequenceStringKey",
                   [&] { return suite->RemoveVarTableAttributes(area, 0, 0); });
        return;
    }
    AttrRecordDialogExchange<VarTableAttrRec>& exchange = gVarTableDialogExchange;
    exchange.result = VarTableAttrRec();
    // Two results are kept apart: a nonzero return ends the action, while a nonzero status in the
    // record means that the selection has no record yet and one is to be created.
    if (suite->GetVarTableAttributes(area, 0, &exchange.result, 0) != 0)
        return;
    // Taken before the dialog runs, because the dialog sets the status to 0 in the record it hands
    // back.
    const bool isNew = exchange.result.status != 0;
    // Starts as cancelled, so a dialog that never gets to InitializeDialogFields stores nothing.
    // That method clears the flag and UserCancelled sets it again.
    exchange.cancelled = 1;
    RunDialogById(kLVTRVarTableEditAttrDialogRsrcID, kLVTRModalDialogKind, 0, -1, -1, 0);
    if (exchange.cancelled)
        return;
    InSequence(isNew ? "0x1B9E00kLVTRCreateVarTableAttrRecSequenceStringKey"
                     : "0x1B9E00kLVTREditVarTableAttrRecSequenceStringKey",
               [&] { return suite->SetVarTableAttributes(area, 0, &exchange.result, 0); });
}

void RunActionFrameAction(ActionID action, IActiveContext* context) {
    InterfacePtr<ILVTRSuiteFrame> suite = QuerySuite<ILVTRSuiteFrame>(context);
    if (!suite) {
        ShowErrorByKey("0x1B9E00kLVTRErrorActionFrameEditAttrNoFrameSelectedKey");
        return;
    }
    UIDList items;
    suite->GetSelectedPageItems(items, 1);
    if (action == kLVTRActionFrameRemoveActionID) {
        InSequence("0x1B9E00kLVTRRemoveActionFrameAttrRecSequenceStringKey",
                   [&] { return suite->RemoveActionFrameAttributes(items, 1, 0); });
        return;
    }
    // One item with links is enough for the whole selection, and the loop stops at the first. The
    // links of the item itself are tried before those inside its story.
    bool variable = false;
    for (int32 i = 0; i < items.Length() && !variable; ++i) {
        int8 has = 0;
        PageItemHasLinks(items.GetRef(i), &has);
        if (!has)
            FrameStoryItemsHaveLinks(items.GetRef(i), &has);
        variable = has != 0;
    }
    if (!variable) {
        ShowErrorByKey("0x1B9D00kLVTRErrorActionFrameMustBeVariableMsgKey");
        return;
    }
    AttrRecordDialogExchange<ActionFrameAttrRec>& exchange = gActionFrameDialogExchange;
    exchange.result = ActionFrameAttrRec();
    if (suite->GetActionFrameAttributes(items, 1, &exchange.result, 0) != 0)
        return;
    const bool isNew = exchange.result.status != 0;
    exchange.cancelled = 1;
    RunDialogById(kLVTRActionFrameEditAttrDialogRsrcID, kLVTRModalDialogKind, 0, -1, -1, 0);
    if (exchange.cancelled)
        return;
    InSequence(isNew ? "0x1B9E00kLVTRCreateActionFrameAttrRecSequenceStringKey"
                     : "0x1B9E00kLVTREditActionFrameAttrRecSequenceStringKey",
               [&] { return suite->SetActionFrameAttributes(items, 1, &exchange.result, 0); });
}
} // namespace

// True means that the action was one of these, not that it succeeded: a missing selection or a
// cancelled dialog also returns true.
bool16 RunAttrRecordAction(ActionID action, IActiveContext* context) {
    if (action == kLVTRVarTableEditActionID || action == kLVTRVarTableRemoveActionID) {
        RunVarTableAction(action, context);
        return kTrue;
    }
    if (action == kLVTRActionFrameEditActionID || action == kLVTRActionFrameRemoveActionID) {
        RunActionFrameAction(action, context);
        return kTrue;
    }
    return kFalse;
}

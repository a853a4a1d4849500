// The drop targets of a dragged link: page items and table cells. A drop on text (a text frame's text
// area, or a cell) inserts the link at the text selection when it lies there, else at the end of the
// story's own text or of the cell, with a placeholder text naming the link; a drop on any other page
// item, or on a text frame's edge, makes the item's frame link. Each drop is one undoable step.
#include "CDragDropTargetFlavorHelper.h"
#include "ErrorUtils.h"
#include "IActiveContext.h"
#include "ICommandSequence.h"
#include "ICursorMgr.h"
#include "IDragDropController.h"
#include "IHierarchy.h"
#include "ILayoutUIUtils.h"
#include "IPageItemTypeUtils.h"
#include "ISession.h"
#include "ITableModel.h"
#include "ITableUtils.h"
#include "ITextModel.h"
#include "ITextStoryThread.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"
#include "foundation/LVTRID.h"
#include "foundation/commands/LVTRCommandHelpers.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "links/ILVTRDataTagManager.h"
#include "links/LVTRLinkTagCodec.h"
#include "links/LVTRTagIdentity.h"
#include "links/suites/LVTRSelectionWrappers.h"
#include "portability/TLWMemory.h"
#include "portability/TLWStringUtils.h"
#include "registration/ImplementationRegistration.h"
#include "ui/palettes/LVTRVarLinkPalette.h"
#include "ui/palettes/LVTRVariableLinkDragDrop.h"
#include "walkers/document/LVTRTextFrameThreads.h"
#include "walkers/layout/LVTRPageItemActions.h"

namespace {
constexpr char kAssignSequenceKey[] = "0x1B9B00kLVTRAssignVariableLinkStringKey";
constexpr char kApplyFailedKey[] = "0x1B9B00kLVTRErrorApplySequenceFailed";
constexpr OSErr kDropFailed = -1;

InterfacePtr<IActiveContext> ActiveContext() {
    return InterfacePtr<IActiveContext>(GetExecutionContextSession(), UseDefaultIID());
}

void ShowCursor(int32 resourceID) {
    InterfacePtr<ICursorMgr> cursor(GetExecutionContextSession(), UseDefaultIID());
    if (cursor)
        cursor->SetCursor(kLVTRPluginID, resourceID);
}

// The page item a drop on `target` lands on: the target as a page item (a column stands for its frame);
// invalid when there is none.
UIDRef DropItem(IPMUnknown* target) {
    UIDList items(::GetUIDRef(target));
    NormalizeToPageItems(&items, 0);
    return items.Length() > 0 ? items.GetRef(0) : UIDRef();
}

bool IsTextFrame(const UIDRef& item) {
    InterfacePtr<IPageItemTypeUtils> types(UtilsBoss::QueryUtils<IPageItemTypeUtils>());
    return item.IsValid() && types && types->IsTextFrame(item);
}

// The host's text-drop test: the mouse lies in the text frame's text area.
bool IsTextDrop(const UIDRef& item, const IDragDropController* controller) {
    InterfacePtr<ILayoutUIUtils> layout(UtilsBoss::QueryUtils<ILayoutUIUtils>());
    return IsTextFrame(item) && layout && layout->IsTextDropPoint(item, controller->GetDragMouseLocation());
}

// The drop over the text selection [start, start + length) of the story: over the selected text, or at
// the caret with the placeholder text; with the show-values preference the new link is proofed.
// *inserted (when given) tells whether a link was inserted, whatever the status left pending.
OSErr InsertAtSelection(IActiveContext* context, int32 start, int32 length, PMString placeholder,
                        const dbLinkRec& link, bool* inserted = nullptr) {
    if (inserted)
        *inserted = false;
    if (length != 0)
        placeholder.Clear();
    OSErr status = TrimTextSelection(context, &start, &length, 0, noErr);
    if (length == 0 && placeholder.empty())
        return kDropFailed;
    if (inserted)
        *inserted = true;
    int32 linkStart = 0, linkLength = 0;
    status = InsertTextLink(context, start, length, placeholder.empty() ? nullptr : &placeholder,
                            length != 0 ? 1 : 0, &link, &linkStart, &linkLength, status);
    if (status == noErr && gMergePrefs.showValuesAfterAssign && length != 0) {
        gVarLinkProofShowsKeys = 1;
        status = ProofTextSelection(context, linkStart, linkLength, 1, noErr);
    }
    return status;
}

// The text selection of the context when it lies in `story` within [from, to]: its start and length.
bool SelectionIn(IActiveContext* context, const UIDRef& story, int32 from, int32 to, int32* start,
                 int32* length) {
    UIDRef selected;
    GetTextSelectionRange(context, start, length, &selected, noErr);
    return *start >= 0 && selected == story && *start >= from && *start <= to;
}

OSErr DropText(const UIDRef& frame, const dbLinkRec& link) {
    const PMString placeholder = VarLinkDropPlaceholderText(link);
    UIDRef story;
    GetTextFrameStoryRef(&story, frame, 0, nullptr);
    InterfacePtr<ITextModel> model(story, UseDefaultIID());
    if (!model)
        return kDropFailed;
    // The end of the story's own text, before its closing character: a table at the story's end keeps
    // its cells to itself.
    TextIndex ownStart = 0;
    int32 ownSpan = 0;
    if (model->FindStoryThread(0, &ownStart, &ownSpan) < 0 || ownSpan < 1)
        return kDropFailed;
    const int32 end = ownStart + ownSpan - 1;
    InterfacePtr<IActiveContext> context = ActiveContext();
    int32 start = -1, length = -1;
    if (SelectionIn(context.get(), story, ownStart, end, &start, &length))
        return InsertAtSelection(context.get(), start, length, placeholder, link);
    int32 linkStart = 0, linkLength = 0;
    return InsertLinkIntoTextModel(model.get(), end, 0, &placeholder, 1, &link, &linkStart, &linkLength,
                                   noErr);
}

OSErr DropFrameLink(const UIDRef& item, const dbLinkRec& link) {
    InterfacePtr<ILVTRDataTagManager> manager(GetExecutionContextSession(), UseDefaultIID());
    if (!manager)
        return kDropFailed;
    Ptr blob = nullptr;
    if (EncodeLinkTag(&link, &blob, noErr) != noErr || !blob)
        return kDropFailed;
    tagDataRec identity;
    InitTagDataRec(&identity, gOperatingMode);
    // The manager takes the blob whatever it answers; a link it could not keep is told, and the drop
    // stands.
    if (manager->SetFrameLinkData(item, &identity, blob) != 0)
        ShowErrorByKey(kApplyFailedKey);
    DestroyTagDataRec(&identity);
    if (gMergePrefs.showValuesAfterAssign) {
        InterfacePtr<IHierarchy> node(item, UseDefaultIID());
        if (!node || ProofPageItem(node.get()) != 0)
            return kDropFailed;
    }
    return noErr;
}

// Ends the drop's step: a failed drop posts the failure, which takes the step back. Without a step
// there is nothing to take back, and nothing is left posted.
ErrorCode FinishDrop(ICommandSequence* sequence, bool done) {
    if (!done && sequence)
        ErrorUtils::PMSetGlobalErrorCode(kFailure);
    EndCommandSequenceIfAny(sequence);
    return done ? kSuccess : kFailure;
}

class LVTRPageItemDDTargetVariableLinkFlavorHelper : public CDragDropTargetFlavorHelper {
public:
    using CDragDropTargetFlavorHelper::CDragDropTargetFlavorHelper;

    DragDropResponse CouldAcceptTypes(IPMUnknown*, const IDragDropController* controller) const override {
        return controller && controller->OffersFlavor(kLVTRVariableLinkFlavor)
                   ? DragDropResponse::kAcceptCopy
                   : DragDropResponse::kDoNotAccept;
    }
    void DoDragEnter(IPMUnknown* target, IDragDropController* controller) override {
        SetCursor(target, controller);
    }
    void DoDragWithin(IPMUnknown* target, IDragDropController* controller) override {
        SetCursor(target, controller);
    }

    ErrorCode ProcessDragDropCommand(IPMUnknown* target, IDragDropController* controller,
                                     int32 commandType) override {
        if (commandType != kDragDropDropCommandType)
            return FinishDrop(nullptr, false);
        ICommandSequence* sequence = BeginNamedCommandSequence(kAssignSequenceKey);
        if (!sequence)
            return FinishDrop(nullptr, false);
        dbLinkRec link;
        const UIDRef item = DropItem(target);
        if (!DraggedVariableLink(controller, &link) || !item.IsValid())
            return FinishDrop(sequence, false);
        const OSErr status = IsTextDrop(item, controller) ? DropText(item, link) : DropFrameLink(item, link);
        return FinishDrop(sequence, status == noErr);
    }

private:
    static void SetCursor(IPMUnknown* target, const IDragDropController* controller) {
        const UIDRef item = DropItem(target);
        if (!IsTextFrame(item))
            ShowCursor(kLVTRDropFrameLinkCursor);
        else
            ShowCursor(IsTextDrop(item, controller) ? kLVTRDropTextLinkCursor : kLVTRDropTextFrameEdgeCursor);
    }
};

class LVTRTablesDDTargetVariableLinkFlavorHelper : public CDragDropTargetFlavorHelper {
public:
    using CDragDropTargetFlavorHelper::CDragDropTargetFlavorHelper;

    DragDropResponse CouldAcceptTypes(IPMUnknown*, const IDragDropController* controller) const override {
        return controller && controller->OffersFlavor(kLVTRVariableLinkFlavor)
                   ? DragDropResponse::kAcceptCopy
                   : DragDropResponse::kDoNotAccept;
    }
    void DoDragEnter(IPMUnknown*, IDragDropController*) override { ShowCursor(kLVTRDropTextLinkCursor); }
    void DoDragWithin(IPMUnknown*, IDragDropController*) override { ShowCursor(kLVTRDropTextLinkCursor); }

    ErrorCode ProcessDragDropCommand(IPMUnknown* target, IDragDropController* controller,
                                     int32 commandType) override {
        if (commandType != kDragDropDropCommandType)
            return FinishDrop(nullptr, false);
        ICommandSequence* sequence = BeginNamedCommandSequence(kAssignSequenceKey);
        if (!sequence)
            return FinishDrop(nullptr, false);
        dbLinkRec link;
        if (!DraggedVariableLink(controller, &link))
            return FinishDrop(sequence, false);
        const PMString placeholder = VarLinkDropPlaceholderText(link);

        // The cell under the mouse, its text and its story.
        InterfacePtr<ITableModel> table(target, UseDefaultIID());
        InterfacePtr<ITableUtils> utils(UtilsBoss::QueryUtils<ITableUtils>());
        GridAddress cell;
        if (!table || !utils ||
            !utils->GetCellAtPoint(table.get(), controller->GetDragMouseLocation(), &cell))
            return FinishDrop(sequence, false);
        InterfacePtr<ITextStoryThread> thread(table->QueryTextStoryThread(table->GetGridID(cell)));
        InterfacePtr<ITextModel> model(thread ? thread->QueryTextModel() : nullptr);
        if (!thread || !model)
            return FinishDrop(sequence, false);
        int32 span = 0;
        const TextIndex cellStart = thread->GetTextStart(&span);
        if (span < 1)
            return FinishDrop(sequence, false);

        InterfacePtr<IActiveContext> context = ActiveContext();
        int32 start = -1, length = -1;
        if (SelectionIn(context.get(), ::GetUIDRef(model.get()), cellStart, cellStart + span - 1, &start,
                        &length)) {
            // A link inserted counts as a drop made, whatever the insert left pending.
            bool inserted = false;
            InsertAtSelection(context.get(), start, length, placeholder, link, &inserted);
            return FinishDrop(sequence, inserted);
        }
        int32 linkStart = 0, linkLength = 0;
        InsertLinkIntoTextModel(model.get(), cellStart + span - 1, 0, &placeholder, 1, &link, &linkStart,
                                &linkLength, noErr);
        return FinishDrop(sequence, true);
    }
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRPageItemDDTargetVariableLinkFlavorHelper,
                        kLVTRPageItemDDTargetVariableLinkFlavorHelperImpl.Get());
REGISTER_IMPLEMENTATION(LVTRTablesDDTargetVariableLinkFlavorHelper,
                        kLVTRTablesDDTargetVariableLinkFlavorHelperImpl.Get());

PMString VarLinkDropPlaceholderText(const dbLinkRec& link) {
    PMString text("0x1B9B00kLVTRLeftChevronStringKey");
    text.Translate();
    PMString name;
    TLWPlatformPStringToPMString(name, link.extractionRecord, 0);
    text.Append(name);
    const bool keyIsOne = link.key[0] == 1 && link.key[1] == '1';
    if (!keyIsOne) {
        PMString key;
        TLWPlatformPStringToPMString(key, link.key, 0);
        text.Append("(");
        text.Append(key);
        text.Append(")");
    }
    PMString right("0x1B9B00kLVTRRightChevronStringKey");
    right.Translate();
    text.Append(right);
    text.Append(" ");
    text.SetTranslatable(kFalse);
    return text;
}

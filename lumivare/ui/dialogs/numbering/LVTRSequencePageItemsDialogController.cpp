// The sequence page items dialog: order, kind and scope of the numbering of page items, its first
// number and step, and its switches. The scope follows the selection whenever the dialog refreshes.
#include "CDialogController.h"
#include "IActiveContext.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IDropDownListController.h"
#include "IMasterSpread.h"
#include "IMasterSpreadList.h"
#include "IPageList.h"
#include "IPanelControlData.h"
#include "InterfacePtr.h"
#include "foundation/commands/LVTRPageInfo.h"
#include "foundation/messages/LVTRDialogOpeners.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "links/suites/LVTRSelectionWrappers.h"
#include "portability/TLWSystemUtils.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/numbering/LVTRSequenceGridSizeDialog.h"
#include "ui/dialogs/numbering/LVTRSequencePageItemsDialog.h"
#include "ui/dialogs/prefs/LVTRPrefsFields.h"
#include "ui/dialogs/prefs/LVTRPrefsWorkingCopy.h"
#include "walkers/document/LVTRDocumentData.h"
#include "widgets/TLWDropDownHelpers.h"
#include "widgets/TLWFrontDocument.h"
#include "widgets/TLWWidgetHelpers.h"

namespace {
// Byte offsets into the preference record. The accessor must match the stored width: order, kind
// and scope are int16, first and step are int32, and the three switches are single bytes.
constexpr int32 kOrderOffset = 24612;
constexpr int32 kKindOffset = 24614;
constexpr int32 kScopeOffset = 24616;
constexpr int32 kFirstOffset = 24620;
constexpr int32 kStepOffset = 24624;
constexpr int32 kProofOffset = 24632;
constexpr int32 kRestartOffset = 24633;
constexpr int32 kKeepGroupsOffset = 24634;
// A zero-based pop-up entry, not a stored value: the record holds 4 for this kind, because entries
// are stored plus one.
constexpr int32 kGroupsKindEntry = 3;

// Set to 1 whenever the dialog starts and cleared only by OK, so a dialog that never opened counts
// as cancelled too. Before the first run it is 0.
uint8 gSequencePageItemsCancelled = 0;
// Borrowed from the caller and set only while RunSequencePageItemsDialog is running. Outside that
// call it is null.
IActiveContext* gSequenceContext = nullptr;

// Takes the string by value, so the caller's copy keeps its own translation state. Marking the
// result keeps numbers and page names from being looked up as string keys.
PMString Untranslated(PMString text) {
    text.SetTranslatable(kFalse);
    return text;
}

// Entry value - 1, entry 0 for a stored value the pop-up lacks.
void ShowPopupValue(IDialogController* dialog, WidgetID widget, int16 value) {
    // A stored 3 selects entry 2. A stored 0 gives -1, and a stored 4 in a list of three gives
    // entry 3; both fall back to entry 0. The list has to be filled before this runs, because its
    // count decides what is in range.
    const int32 entry = value - 1;
    TLWSelectDropDownItem(dialog, widget,
                          entry >= 0 && entry < TLWGetListItemCount(dialog, widget) ? entry : 0, kTrue, 0);
}

IActiveContext* Context() {
    return gSequenceContext;
}

// " (N)" for the current page's position counted from 1, " (NAME)" for a master page; "" without one.
PMString CurrentPageSuffix() {
    IActiveContext* context = Context();
    IDocument* document = GetFrontDocument();
    UID page = kInvalidUID;
    GetCurrentPageUID(context, &page);
    // The page stays kInvalidUID when the call above finds none, and the scope entry then appears
    // without a suffix.
    if (!document || !page.IsValid())
        return PMString();
    PMString shown;
    int32 masterIndex = -1, pageInMaster = -1;
    InterfacePtr<IMasterSpreadList> masters(document, UseDefaultIID());
    // Master spreads are searched first, because a master page has no position in the document's
    // page list. The page list is asked only when the page is not found on a master.
    if (masters && FindPageInMasterSpreads(document, page, &masterIndex, &pageInMaster)) {
        InterfacePtr<IMasterSpread> master(
            UIDRef(::GetDataBase(document), masters->GetNthMasterSpreadUID(masterIndex)), UseDefaultIID());
        if (master)
            shown = master->GetName();
    } else if (InterfacePtr<IPageList> pages{document, UseDefaultIID()}) {
        // The index counts from 0, so index 4 gives " (5)". A negative index means the list does
        // not hold the page.
        const int32 index = pages->GetPageIndex(page);
        if (index < 0)
            return PMString();
        shown = DecimalText(index + 1);
    }
    PMString suffix(" (", PMString::kNoTranslate);
    suffix.Append(shown);
    suffix.Append(")");
    return Untranslated(suffix);
}

bool SelectionHasItems() {
    IActiveContext* context = Context();
    if (!context)
        return false;
    UIDList frames;
    GetSelectedFrames(context, &frames, 1, noErr);
    return frames.Length() > 0;
}

// The framework calls InitializeDialogFields on opening and, on OK, ValidateDialogFields followed
// by ApplyDialogFields. In between, the observer's messages arrive through React. The edits gather
// in fWork or stay in the widgets until OK.
class LVTRSequencePageItemsDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    void InitializeDialogFields() override {
        gSequencePageItemsCancelled = 1; // until OK
        fWork.TakeLive();
        const MergePrefsRecord& prefs = fWork.Shown();
        ShowPopupValue(this, kLVTRSequenceOrderWidgetID, PrefsInt16(prefs, kOrderOffset));
        ShowPopupValue(this, kLVTRSequenceKindWidgetID, PrefsInt16(prefs, kKindOffset));
        // The scope entries are built here in code, and ShowPopupValue checks against the entry
        // count, so this must come before the scope value is shown.
        BuildSequenceScopePopup();
        ShowPopupValue(this, kLVTRSequenceScopeWidgetID, PrefsInt16(prefs, kScopeOffset));
        SetBox(this, kLVTRSequenceProofWidgetID, PrefsByte(prefs, kProofOffset) != 0);
        SetBox(this, kLVTRSequenceRestartWidgetID, PrefsByte(prefs, kRestartOffset) != 0);
        SetBox(this, kLVTRSequenceKeepGroupsWidgetID, PrefsByte(prefs, kKeepGroupsOffset) != 0);
        TLWSetWidgetText(this, kLVTRSequenceFirstWidgetID,
                         Untranslated(DecimalText(PrefsInt32(prefs, kFirstOffset))));
        TLWSetWidgetText(this, kLVTRSequenceStepWidgetID,
                         Untranslated(DecimalText(PrefsInt32(prefs, kStepOffset))));
        // Runs last because it reads the order and kind entries selected above. It also picks the
        // scope entry anew from the current selection.
        RefreshSequenceDialogStates();
    }

    // Stops at the first field that does not read as a number and returns it, which keeps the
    // dialog open on that field. The parsed value is dropped here; ApplyDialogFields reads the
    // texts again.
    WidgetID ValidateDialogFields() override {
        int32 value = 0;
        for (WidgetID field : {kLVTRSequenceFirstWidgetID, kLVTRSequenceStepWidgetID}) {
            if (!ReadDecimal(TLWGetWidgetText(this, field), &value)) {
                TLWSysBeep();
                return field;
            }
        }
        return kInvalidWidgetID;
    }

    void ApplyDialogFields(WidgetID) override {
        gSequencePageItemsCancelled = 0;
        MergePrefsRecord* work = fWork.Get();
        if (!work) {
            fWork.StoreToLive();
            return;
        }
        // The reverse of ShowPopupValue: entry 0 is stored as 1, entry 2 as 3. The same holds for
        // kind and scope below.
        SetPrefsInt16(*work, kOrderOffset,
                      static_cast<int16>(TLWGetDropDownSelection(this, kLVTRSequenceOrderWidgetID) + 1));
        SetPrefsInt16(*work, kKindOffset,
                      static_cast<int16>(TLWGetDropDownSelection(this, kLVTRSequenceKindWidgetID) + 1));
        SetPrefsInt16(*work, kScopeOffset,
                      static_cast<int16>(TLWGetDropDownSelection(this, kLVTRSequenceScopeWidgetID) + 1));
        SetPrefsByte(*work, kProofOffset, IsBoxSelected(this, kLVTRSequenceProofWidgetID) ? 1 : 0);
        SetPrefsByte(*work, kRestartOffset, IsBoxSelected(this, kLVTRSequenceRestartWidgetID) ? 1 : 0);
        SetPrefsByte(*work, kKeepGroupsOffset, IsBoxSelected(this, kLVTRSequenceKeepGroupsWidgetID) ? 1 : 0);
        // A text that does not read leaves the number already in the copy as it was.
        int32 value = 0;
        if (ReadDecimal(TLWGetWidgetText(this, kLVTRSequenceFirstWidgetID), &value))
            SetPrefsInt32(*work, kFirstOffset, value);
        if (ReadDecimal(TLWGetWidgetText(this, kLVTRSequenceStepWidgetID), &value))
            SetPrefsInt32(*work, kStepOffset, value);
        // Comes after all the fields are set, since it hands over the whole copy, including what
        // the grid size dialog changed in it.
        fWork.StoreToLive();
    }

    void UserCancelled() override { gSequencePageItemsCancelled = 1; }

    // Reached through SequencePageItemsDialogReact for the order and kind pop-ups and the grid
    // button. The refresh runs in each case, so the picture, the scope and the keep-groups box
    // follow the widgets.
    void React(WidgetID widget) {
        if (widget == kLVTRSequenceGridButtonWidgetID) {
            // The grid dialog gets this dialog's own copy, not the live record, so both dialogs
            // work on one set of values. Without a copy there is nothing to hand over, hence the
            // beep.
            if (fWork.Get())
                RunSequenceGridSizeDialog(fWork.Get());
            else
                TLWSysBeep();
        }
        RefreshSequenceDialogStates();
    }

private:
    // Brings the dependent widgets in line with order, kind and selection. The scope pop-up is not
    // among the observer's watched widgets, so picking a scope does not lead here and the pick
    // stays until the order, the kind or the grid button triggers the next refresh.
    void RefreshSequenceDialogStates() {
        // With no entry selected the first picture is shown. Entry 3 shows picture 20601 + 3 =
        // 20604.
        const int32 order = TLWGetDropDownSelection(this, kLVTRSequenceOrderWidgetID);
        TLWSetWidgetIcon(this, kLVTRSequencePictureWidgetID,
                         kLVTRSequenceOrderPictureRsrcID + (order < 0 ? 0 : order));
        BuildSequenceScopePopup();
        InterfacePtr<IDropDownListController> scope(TLWFindWidget(this, kLVTRSequenceScopeWidgetID),
                                                    UseDefaultIID());
        if (scope) {
            // Entry 0 stands for the selected items and can be chosen only when there are some;
            // otherwise entry 1, the current page, is taken. The last argument of Select turns the
            // change notification off.
            if (SelectionHasItems()) {
                scope->EnableItem(0);
                scope->Select(0, kTrue, kFalse);
            } else {
                scope->DisableItem(0);
                scope->Select(1, kTrue, kFalse);
            }
        }
        // Numbering groups requires them to be kept, so the box is ticked and locked, and OK then
        // stores 1. Going back to another kind unlocks the box but leaves it ticked.
        if (TLWGetDropDownSelection(this, kLVTRSequenceKindWidgetID) == kGroupsKindEntry) {
            SetBox(this, kLVTRSequenceKeepGroupsWidgetID, true);
            TLWEnableWidget(this, kLVTRSequenceKeepGroupsWidgetID, 0);
        } else {
            TLWEnableWidget(this, kLVTRSequenceKeepGroupsWidgetID, 1);
        }
    }

    // The order of the three entries is part of the stored format: selected items, current page
    // and entire document are saved as 1, 2 and 3. The refresh also relies on positions 0 and 1.
    void BuildSequenceScopePopup() {
        InterfacePtr<IPanelControlData> panel(this, UseDefaultIID());
        ClearDropDown(panel.get(), kLVTRSequenceScopeWidgetID);
        AddDropDownItemByKey(panel.get(), kLVTRSequenceScopeWidgetID,
                             "0x1B9E00kLVTRSequencePageItemsScopePopupSelectedItemsKey", kTLWDropDownAppend,
                             1);
        // The key is translated before the suffix is added, because the key with " (5)" on its end
        // would no longer match a string table entry. The finished text is then marked as
        // untranslatable so that it is not looked up again.
        PMString current("0x1B9E00kLVTRSequencePageItemsScopePopupCurrentPageKey");
        current.Translate();
        current.Append(CurrentPageSuffix());
        AddDropDownItem(panel.get(), kLVTRSequenceScopeWidgetID, Untranslated(current), kTLWDropDownAppend);
        AddDropDownItemByKey(panel.get(), kLVTRSequenceScopeWidgetID,
                             "0x1B9E00kLVTRSequencePageItemsScopePopupEntireDocumentKey", kTLWDropDownAppend,
                             1);
    }

    // Refilled from the live record each time the fields are initialized, so edits dropped by
    // Cancel do not show up the next time.
    PrefsWorkingCopy fWork;
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRSequencePageItemsDialogController,
                        kLVTRSequencePageItemsDialogControllerImpl.Get());

// The observer knows the dialog only by its interface. A controller of another class, or null, is
// ignored.
void SequencePageItemsDialogReact(IDialogController* dialog, WidgetID widget) {
    if (auto* controller = dynamic_cast<LVTRSequencePageItemsDialogController*>(dialog))
        controller->React(widget);
}

uint8 RunSequencePageItemsDialog(IActiveContext* context) {
    // The dialog is opened by resource number and cannot be passed the context, so its callbacks
    // fetch it through Context(). It is cleared right after the modal run so that no stale pointer
    // remains.
    gSequenceContext = context;
    gSequencePageItemsCancelled = 1;
    const bool16 ran = RunDialogById(kLVTRSequencePageItemsDialogRsrcID, kLVTRModalDialogKind, 1, -1, -1, 0);
    gSequenceContext = nullptr;
    // Both conditions are needed: the dialog must have run, and ApplyDialogFields must have
    // cleared the flag.
    return ran && !gSequencePageItemsCancelled ? 1 : 0;
}

uint8 SequencePageItemsCancelled() {
    return gSequencePageItemsCancelled;
}

// The batch process dialog: the boxes of what each document gets, the record definition of the run
// and the batch list's count, kept in step after every change, and refused while the run could not
// start as set.
#include "CDialogController.h"
#include "IPanelControlData.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "data/definitions/DefinitionStore.h"
#include "foundation/LVTRID.h"
#include "foundation/messages/LVTRDialogOpeners.h"
#include "foundation/messages/LVTRMessageNumbers.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "merge/batch/ILVTRBatchProcessor.h"
#include "portability/TLWStringUtils.h"
#include "portability/TLWSystemUtils.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/merge/LVTRBatchProcessDialog.h"
#include "ui/dialogs/prefs/LVTRMainPrefsDialog.h"
#include "ui/dialogs/prefs/LVTRPrefsFields.h"
#include "ui/dialogs/prefs/LVTRPrefsWorkingCopy.h"
#include "ui/dialogs/reports/LVTRReportDialog.h"
#include "widgets/TLWDropDownHelpers.h"
#include "widgets/TLWWidgetHelpers.h"

namespace {
// Shows the batch settings of the preference record, checks them and stores them on OK. The
// controller works on fWork, reading and writing fields by byte offset; the report options and
// main preferences dialogs edit the same working copy, and StoreToLive makes it permanent. Each
// reaction to a widget ends in Layout, which derives the enabled states from the boxes and
// refreshes the list count. A file-level flag carries the outcome to the opener after the
// controller is gone.
constexpr int32 kReportOffset = 19654;
constexpr int32 kDefaultDefinitionOffset = 19662;
constexpr int32 kDefinitionNameOffset = 19663;
// The name field covers bytes 19663 to 19696 of the record.
constexpr int32 kDefinitionNameSize = 34;
constexpr int32 kUpdateOffset = 19702;
constexpr int32 kReportExceptionsOffset = 19729;
constexpr int32 kSuffixBoxOffset = 20015;
constexpr int32 kSuffixTextOffset = 20016;
// The field ends at 20016 + 8 = 20024, where the next option begins, so it cannot grow. Validation
// accepts at most 7 bytes of text.
constexpr int32 kSuffixTextSize = 8;
constexpr int32 kOption20024Offset = 20024;
constexpr int32 kOption20028Offset = 20028;
constexpr int32 kUpdateOptionOffset = 20030;

constexpr int16 kEmptyBatchListError = 78;
constexpr int16 kSuffixTooLongError = 77;
constexpr int16 kUpdateOptionError = 84;
constexpr int32 kBoxOn = 2; // the stored form of the two update boxes

uint8 gBatchProcessDialogCancelled = 0;

// The processor is looked up on the session at each use and may be null, so callers test the
// result.
InterfacePtr<ITLXBatchProcessor> BatchProcessor() {
    return InterfacePtr<ITLXBatchProcessor>(GetExecutionContextSession(), UseDefaultIID());
}

// Marks text that comes from data, so that it is not taken for a string key and translated on
// display.
PMString Untranslated(PMString text) {
    text.SetTranslatable(kFalse);
    return text;
}

PMString PascalText(ConstStringPtr text) {
    PMString out;
    TLWPlatformPStringToPMString(out, text, 0);
    return Untranslated(out);
}

PMString DefaultDefinitionItem() {
    Str255 text;
    GetMessageText(text, lvmsg::kFixedEmbeddedName);
    return PascalText(text);
}

class LVTRBatchProcessDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    // The working copy is taken first because all the boxes read from it, and Layout runs last
    // because it reads the boxes.
    void InitializeDialogFields() override {
        fWork.TakeLive();
        const MergePrefsRecord& prefs = fWork.Shown();
        SetBox(this, kLVTRBatchUpdateWidgetID, PrefsByte(prefs, kUpdateOffset) != 0);
        // This option and the one at 20028 are 16-bit fields while the others are single bytes, so
        // reader and writer must use the same width. For the boxes, nonzero means on.
        SetBox(this, kLVTRBatchUpdateOptionWidgetID, PrefsInt16(prefs, kUpdateOptionOffset) != 0);
        SetBox(this, kLVTRBatchReportWidgetID, PrefsByte(prefs, kReportOffset) != 0);
        SetBox(this, kLVTRBatchSuffixBoxWidgetID, PrefsByte(prefs, kSuffixBoxOffset) != 0);
        SetBox(this, kLVTRBatchOption20024WidgetID, PrefsByte(prefs, kOption20024Offset) != 0);
        SetBox(this, kLVTRBatchOption20028WidgetID, PrefsInt16(prefs, kOption20028Offset) != 0);
        FillDefinitionPopup(prefs);
        TLWSetWidgetText(this, kLVTRBatchSuffixTextWidgetID,
                         Untranslated(PrefsText(prefs, kSuffixTextOffset, kSuffixTextSize)));
        // The range runs from 0 to 32767, far beyond the 7 bytes the field takes, and so selects
        // the whole suffix.
        if (IsBoxSelected(this, kLVTRBatchSuffixBoxWidgetID))
            TLWSetEditSelection(this, kLVTRBatchSuffixTextWidgetID, 0, 0x7FFF);
        Layout();
    }

    // Stops at the first problem, reports it and returns the widget concerned; kInvalidWidgetID
    // means the fields may be applied.
    WidgetID ValidateDialogFields() override {
        const bool update = IsBoxSelected(this, kLVTRBatchUpdateWidgetID);
        // Without the batch processor there is no list to check.
        if ((update || IsBoxSelected(this, kLVTRBatchReportWidgetID)) && BatchProcessor() &&
            ListCount() == 0) {
            ShowNumberedError(nullptr, kEmptyBatchListError);
            return kLVTRBatchCountWidgetID;
        }
        // Counts bytes in the platform encoding and not characters: 7 pass and 8 are refused. The
        // length is checked even with the suffix box off, because the text is stored in either
        // case.
        if (TLWGetWidgetText(this, kLVTRBatchSuffixTextWidgetID).GetPlatformString().size() >=
            static_cast<size_t>(kSuffixTextSize)) {
            ShowNumberedError(nullptr, kSuffixTooLongError);
            return kLVTRBatchSuffixTextWidgetID;
        }
        // The exceptions setting has no box in this dialog, so it is read from the record being
        // shown.
        if (update && !IsBoxSelected(this, kLVTRBatchUpdateOptionWidgetID) &&
            PrefsByte(fWork.Shown(), kReportExceptionsOffset) != 0) {
            ShowNumberedError(nullptr, kUpdateOptionError);
            return kLVTRBatchUpdateOptionWidgetID;
        }
        // Item 0 is the default entry and a negative value means no selection; a batch run needs a
        // definition from item 1 onwards.
        if (TLWGetDropDownSelection(this, kLVTRBatchDefinitionWidgetID) <= 0) {
            ShowErrorByKey("0x1B9E00kLVTRErrorCantUseDocumentDDFForBatchProcessing");
            return kLVTRBatchDefinitionWidgetID;
        }
        return kInvalidWidgetID;
    }

    void ApplyDialogFields(WidgetID) override {
        gBatchProcessDialogCancelled = 0;
        // Without a working copy the dialog showed the live record and has nowhere to keep a change.
        if (!fWork.Get()) {
            fWork.StoreToLive();
            return;
        }
        MergePrefsRecord& prefs = *fWork.Get();
        // The two update settings store 2 for on and the other boxes 1. Reading them back here
        // tests only for nonzero.
        SetPrefsByte(prefs, kUpdateOffset, IsBoxSelected(this, kLVTRBatchUpdateWidgetID) ? kBoxOn : 0);
        SetPrefsInt16(prefs, kUpdateOptionOffset,
                      IsBoxSelected(this, kLVTRBatchUpdateOptionWidgetID) ? kBoxOn : 0);
        SetPrefsByte(prefs, kReportOffset, IsBoxSelected(this, kLVTRBatchReportWidgetID) ? 1 : 0);
        SetPrefsByte(prefs, kSuffixBoxOffset, IsBoxSelected(this, kLVTRBatchSuffixBoxWidgetID) ? 1 : 0);
        SetPrefsText(prefs, kSuffixTextOffset, kSuffixTextSize,
                     TLWGetWidgetText(this, kLVTRBatchSuffixTextWidgetID));
        SetPrefsByte(prefs, kOption20024Offset, IsBoxSelected(this, kLVTRBatchOption20024WidgetID) ? 1 : 0);
        SetPrefsInt16(prefs, kOption20028Offset, IsBoxSelected(this, kLVTRBatchOption20028WidgetID) ? 1 : 0);
        // The index goes in as -1 to ask for the current selection and comes back as the number of
        // that item, which the next lines depend on.
        int32 item = -1;
        const PMString name = TLWGetDropDownItemText(this, kLVTRBatchDefinitionWidgetID, item);
        SetPrefsByte(prefs, kDefaultDefinitionOffset, item <= 0 ? 1 : 0);
        SetPrefsText(prefs, kDefinitionNameOffset, kDefinitionNameSize, name);
        // The live record is replaced once, after all the fields are set, so it does not take on a
        // half-edited state.
        fWork.StoreToLive();
    }

    void UserCancelled() override { gBatchProcessDialogCancelled = 1; }

    void React(WidgetID widget) {
        if (widget == kLVTRBatchReportWidgetID) {
            // Switching the report on or off carries the suffix box with it. The user can still
            // clear the suffix box afterwards, since its own change leads only to Layout.
            SetBox(this, kLVTRBatchSuffixBoxWidgetID, IsBoxSelected(this, kLVTRBatchReportWidgetID));
        } else if (widget == kLVTRBatchListEditWidgetID) {
            if (InterfacePtr<ITLXBatchProcessor> batch = BatchProcessor())
                batch->EditList(kLVTRPluginID.Get());
        } else if (widget == kLVTRBatchReportOptionsWidgetID) {
            if (MergePrefsRecord* work = fWork.Get()) {
                // The box on screen is written into the working copy first, so the options dialog
                // sees the current choice though OK has not been pressed.
                SetPrefsByte(*work, kReportOffset, IsBoxSelected(this, kLVTRBatchReportWidgetID) ? 1 : 0);
                RunReportOptionsDialog(work);
            } else {
                TLWSysBeep();
            }
        } else if (widget == kLVTRBatchPrefsWidgetID) {
            // The main preferences edit this dialog's working copy, so their changes go live with
            // this dialog's OK. Without a copy there is nothing to edit and it beeps.
            if (fWork.Get())
                RunMainPrefsDialog(fWork.Get(), nullptr);
            else
                TLWSysBeep();
        }
        // Also picks up the new number of documents after the batch list editor has closed.
        Layout();
    }

private:
    // Zero stands for an empty list and for a missing processor alike, so callers test for the
    // processor before trusting the count.
    static int32 ListCount() {
        int32 count = 0;
        if (InterfacePtr<ITLXBatchProcessor> batch = BatchProcessor())
            batch->GetItemCount(kLVTRPluginID.Get(), &count);
        return count;
    }

    // Item 0 is the default entry, followed by the definitions of the current set in index order.
    // The entry with the stored name is then selected.
    void FillDefinitionPopup(const MergePrefsRecord& prefs) {
        InterfacePtr<IPanelControlData> panel(this, UseDefaultIID());
        ClearDropDown(panel.get(), kLVTRBatchDefinitionWidgetID);
        const PMString first = DefaultDefinitionItem();
        AddDropDownItem(panel.get(), kLVTRBatchDefinitionWidgetID, first, kTLWDropDownAppend);
        // No count is asked for; the first index that gives an error or no definition ends the
        // list.
        for (int32 n = 0;; ++n) {
            RecordDefinition* definition = nullptr;
            if (GetCurrentSetDefinitionByIndex(n, &definition, 0) != 0 || !definition)
                break;
            const PMString text = PascalText(definition->fixed.name);
            // A definition named like the default entry is left out, so that the name appears
            // once, as item 0.
            if (text != first)
                AddDropDownItem(panel.get(), kLVTRBatchDefinitionWidgetID, text, kTLWDropDownAppend);
        }
        const PMString stored = PrefsText(prefs, kDefinitionNameOffset, kDefinitionNameSize);
        // Item 0 stays chosen if the stored name is no longer in the list. With the items default,
        // A and B and the stored name B, the search passes 1, stops at 2 and selects B.
        int32 chosen = 0;
        for (int32 item = 1; item < TLWGetListItemCount(this, kLVTRBatchDefinitionWidgetID); ++item) {
            // The helper takes the index by reference, so it gets a copy and the loop counter
            // stays its own.
            int32 index = item;
            if (TLWGetDropDownItemText(this, kLVTRBatchDefinitionWidgetID, index) == stored) {
                chosen = item;
                break;
            }
        }
        TLWSelectDropDownItem(this, kLVTRBatchDefinitionWidgetID, chosen, kTrue, 0);
    }

    // The suffix text needs both boxes: with the report off, its label and text are disabled even
    // if the suffix box is still ticked. The update option and the report options button follow
    // the update box alone.
    void Layout() {
        const bool update = IsBoxSelected(this, kLVTRBatchUpdateWidgetID);
        TLWEnableWidget(this, kLVTRBatchUpdateOptionWidgetID, update ? 1 : 0);
        TLWEnableWidget(this, kLVTRBatchReportOptionsWidgetID, update ? 1 : 0);
        const bool report = IsBoxSelected(this, kLVTRBatchReportWidgetID);
        const bool suffix = report && IsBoxSelected(this, kLVTRBatchSuffixBoxWidgetID);
        TLWEnableWidget(this, kLVTRBatchSuffixBoxWidgetID, report ? 1 : 0);
        TLWEnableWidget(this, kLVTRBatchSuffixLabelWidgetID, suffix ? 1 : 0);
        TLWEnableWidget(this, kLVTRBatchSuffixTextWidgetID, suffix ? 1 : 0);
        // A missing batch processor leaves the count as it stands.
        if (BatchProcessor())
            TLWSetWidgetText(this, kLVTRBatchCountWidgetID, Untranslated(DecimalText(ListCount())));
    }

    // Get() can be null when no copy could be made; Shown() still gives a record to display then.
    PrefsWorkingCopy fWork;
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRBatchProcessDialogController, kLVTRBatchProcessDialogControllerImpl.Get());

uint8 ShowBatchProcessDialog() {
    // The flag starts as cancelled and only ApplyDialogFields clears it, so a dialog that fails to
    // open or closes without OK counts as cancelled.
    gBatchProcessDialogCancelled = 1;
    if (!RunDialogById(kLVTRBatchProcessDialogRsrcID, kLVTRModalDialogKind, 1, -1, -1, 0))
        return 0;
    return gBatchProcessDialogCancelled ? 0 : 1;
}

uint8 BatchProcessDialogWasCancelled() {
    return gBatchProcessDialogCancelled;
}

void BatchProcessDialogReact(IDialogController* dialog, WidgetID widget) {
    // The cast gives null for a null pointer or another dialog's controller, and the change is
    // then ignored.
    if (auto* controller = dynamic_cast<LVTRBatchProcessDialogController*>(dialog))
        controller->React(widget);
}

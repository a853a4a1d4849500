// The report dialog: what a report run sorts by, writes and adds, on a working copy of the preference
// record. As the batch dialog's report options it also edits that dialog's copy (the caller's record):
// the report switch there, and on OK the batch options block the report run reads.
#include "CDialogController.h"
#include "IControlView.h"
#include "IDropDownListController.h"
#include "InterfacePtr.h"
#include "foundation/messages/LVTRDialogOpeners.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "portability/TLWSystemUtils.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/prefs/LVTRMainPrefsDialog.h"
#include "ui/dialogs/prefs/LVTRPrefsFields.h"
#include "ui/dialogs/prefs/LVTRPrefsWorkingCopy.h"
#include "ui/dialogs/reports/LVTRReportDialog.h"
#include "widgets/TLWWidgetHelpers.h"

#include <cstring>

namespace {
// The offsets count bytes from the start of the preference record. This one lies outside the batch
// block, so the switch is stored on its own.
constexpr int32 kReportSwitchOffset = 19654;
constexpr int32 kBatchBlockOffset = 19702; // the block the caller's record takes on OK
// Covers bytes 19702 to 19733. The last field in the table below sits at 19733, so a field placed
// beyond it would not reach the caller's record unless this size grows.
constexpr int32 kBatchBlockSize = 32;
constexpr int32 kOption19730Offset = 19730;
constexpr int32 kOption19731Offset = 19731;

// One table drives showing, reading back and enabling the fields. Each row gives widget, kind,
// offset and size in bytes: the sort order takes 19718 and 19719, so the next field can start at
// 19720.
const PrefsField kFields[] = {
    {kLVTRReportSortWidgetID, PrefsField::kDropDown, 19718, 2},
    {kLVTRReportKindWidgetID, PrefsField::kDropDown, 19704, 2},
    {WidgetID(0x1B9C66), PrefsField::kCheckBox, 19706, 1},
    {WidgetID(0x1B9C67), PrefsField::kCheckBox, 19707, 1},
    {WidgetID(0x1B9C7F), PrefsField::kCheckBox, 19708, 1},
    {WidgetID(0x1B9C68), PrefsField::kCheckBox, 19709, 1},
    {WidgetID(0x1B9C85), PrefsField::kCheckBox, 19710, 1},
    {WidgetID(0x1B9C69), PrefsField::kCheckBox, 19711, 1},
    {WidgetID(0x1B9C6A), PrefsField::kCheckBox, 19712, 1},
    {WidgetID(0x1B9C6B), PrefsField::kCheckBox, 19717, 1},
    {WidgetID(0x1B9C6C), PrefsField::kCheckBox, 19715, 1},
    {WidgetID(0x1B9C6D), PrefsField::kCheckBox, 19716, 1},
    {WidgetID(0x1B9C6E), PrefsField::kCheckBox, 19714, 1},
    {WidgetID(0x1B9C6F), PrefsField::kCheckBox, 19713, 1},
    {kLVTRReportOption19731WidgetID, PrefsField::kCheckBox, kOption19731Offset, 1},
    {kLVTRReportExceptionListWidgetID, PrefsField::kCheckBox, 19729, 1},
    {kLVTRReportFullPathWidgetID, PrefsField::kCheckBox, 19720, 1},
    {kLVTRReportOption19730WidgetID, PrefsField::kCheckBox, kOption19730Offset, 1},
    {kLVTRReportUpperCaseKeysWidgetID, PrefsField::kCheckBox, 19732, 1},
    {kLVTRReportByteOrderMarkWidgetID, PrefsField::kCheckBox, 19733, 1},
};

// The columns a data export has no use for: open only for the placeholder list (kind item 0).
const WidgetID kListOnlyColumns[] = {WidgetID(0x1B9C66), WidgetID(0x1B9C67), WidgetID(0x1B9C68),
                                     WidgetID(0x1B9C85), WidgetID(0x1B9C69), WidgetID(0x1B9C6A),
                                     WidgetID(0x1B9C7F), WidgetID(0x1B9C6C)};
// Sort items the same: by old text, notes, document, page, change mark and status.
const int32 kListOnlySortItems[] = {3, 8, 9, 10, 11, 12};
// Items in neither list, such as 0, 2 and 5, are left by Layout as they are.
const int32 kAlwaysSortItems[] = {1, 4, 6, 7};

// Null means that the dialog runs on its own. Otherwise it points to a record that the calling
// dialog owns, and it is valid only while that call lasts.
MergePrefsRecord* gReportCallerRecord = nullptr;
uint8 gReportDialogCancelled = 0;

// Edits go to a working copy taken from the live record and reach the live record on OK. With a
// caller's record set, OK also copies the batch block there, and the report switch is read from
// and written to that record instead.
class LVTRReportDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    void InitializeDialogFields() override {
        gReportDialogCancelled = 1; // until OK
        fWork.TakeLive();
        MergePrefsRecord& shown = fWork.Shown();
        // Both options start at 0 at each opening, and Layout keeps their boxes disabled, so OK
        // stores 0 for them. Without a working copy the shown record is the live one, which must
        // not change just because the dialog opened.
        if (fWork.Get()) {
            SetPrefsByte(shown, kOption19731Offset, 0);
            SetPrefsByte(shown, kOption19730Offset, 0);
        }
        for (const PrefsField& field : kFields)
            ShowPrefsField(this, shown, field);
        const MergePrefsRecord& switchRecord = gReportCallerRecord ? *gReportCallerRecord : shown;
        SetBox(this, kLVTRReportSwitchWidgetID, PrefsByte(switchRecord, kReportSwitchOffset) != 0);
        // Last, because it reads the kind from the drop-down list that the loop above has just
        // set.
        Layout();
    }

    void ApplyDialogFields(WidgetID) override {
        gReportDialogCancelled = 0;
        // Kept in a local so that the global can be cleared at once, whichever way this method
        // returns.
        MergePrefsRecord* caller = gReportCallerRecord;
        gReportCallerRecord = nullptr;
        // Without a working copy the dialog showed the live record and has nowhere to keep a change.
        MergePrefsRecord* work = fWork.Get();
        if (!work) {
            fWork.StoreToLive();
            return;
        }
        for (const PrefsField& field : kFields)
            ReadPrefsField(this, *work, field);
        const uint8 reportSwitch = IsBoxSelected(this, kLVTRReportSwitchWidgetID) ? 1 : 0;
        // With a caller the switch goes into its record alone, and the live record keeps the
        // switch value the working copy was taken with.
        SetPrefsByte(caller ? *caller : *work, kReportSwitchOffset, reportSwitch);
        fWork.StoreToLive();
        // Must follow the reading of the fields, or the caller would get the old values. The rest
        // of the caller's record, apart from the switch, stays untouched.
        if (caller)
            std::memcpy(reinterpret_cast<uint8*>(caller) + kBatchBlockOffset,
                        reinterpret_cast<const uint8*>(work) + kBatchBlockOffset, kBatchBlockSize);
    }

    void UserCancelled() override { gReportDialogCancelled = 1; }

    // Drops the pointer on Cancel too, so that a later stand-alone opening does not write into a
    // record that may be gone.
    void ClosingDialog() override { gReportCallerRecord = nullptr; }

    void React(WidgetID widget) {
        if (widget == kLVTRReportPrefsWidgetID) {
            // The main preferences dialog works on this dialog's copy, so what it changes there
            // becomes live with OK here. Without a copy there is nothing to hand over, and it
            // beeps.
            if (fWork.Get())
                RunMainPrefsDialog(fWork.Get(), nullptr);
            else
                TLWSysBeep();
        }
        // Run for any widget, so a new report kind opens or closes its columns and sort items at
        // once.
        Layout();
    }

private:
    // Sets all states afresh from the kind and the caller. The order matters: the check boxes are
    // first enabled as a group, and the steps after that disable the exceptions, which an earlier
    // place would undo.
    void Layout() {
        const bool placeholderList = TLWGetDropDownSelection(this, kLVTRReportKindWidgetID) == 0;
        TLWEnableWidget(this, kLVTRReportSortLabelWidgetID, 1);
        TLWEnableWidget(this, kLVTRReportSortWidgetID, 1);
        if (InterfacePtr<IDropDownListController> sort{TLWFindWidget(this, kLVTRReportSortWidgetID),
                                                       UseDefaultIID()}) {
            for (int32 item : kAlwaysSortItems)
                sort->EnableItem(item);
            for (int32 item : kListOnlySortItems) {
                if (placeholderList)
                    sort->EnableItem(item);
                else
                    sort->DisableItem(item);
            }
        }
        TLWEnableWidget(this, kLVTRReportKindLabelWidgetID, 1);
        TLWEnableWidget(this, kLVTRReportKindWidgetID, 1);
        for (const PrefsField& field : kFields)
            if (field.kind == PrefsField::kCheckBox)
                TLWEnableWidget(this, field.widget, 1);
        // For kind item 0 these eight columns stay open; for any other kind they are disabled
        // again after the loop above.
        for (WidgetID column : kListOnlyColumns)
            TLWEnableWidget(this, column, placeholderList ? 1 : 0);
        TLWEnableWidget(this, kLVTRReportOption19731WidgetID, 0);
        TLWEnableWidget(this, kLVTRReportOption19730WidgetID, 0);
        // As report options of another dialog, the switch shows the caller's value but cannot be
        // changed, and the main preferences are out of reach.
        const int16 standalone = gReportCallerRecord ? 0 : 1;
        TLWEnableWidget(this, kLVTRReportSwitchWidgetID, standalone);
        TLWEnableWidget(this, kLVTRReportPrefsWidgetID, standalone);
    }

    PrefsWorkingCopy fWork;
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRReportDialogController, kLVTRReportDialogControllerImpl.Get());

void ReportDialogReact(IDialogController* dialog, WidgetID widget) {
    if (auto* controller = dynamic_cast<LVTRReportDialogController*>(dialog))
        controller->React(widget);
}

// The caller's record must stay alive until this returns. The flag starts at 1, so a dialog that
// did not open reads as cancelled, and the pointer is cleared for that case as well.
void RunReportOptionsDialog(MergePrefsRecord* callerRecord) {
    gReportCallerRecord = callerRecord;
    gReportDialogCancelled = 1;
    RunDialogById(kLVTRReportDialogRsrcID, kLVTRModalDialogKind, 1, -1, -1, 0);
    gReportCallerRecord = nullptr;
}

uint8 ReportDialogWasCancelled() {
    return gReportDialogCancelled;
}

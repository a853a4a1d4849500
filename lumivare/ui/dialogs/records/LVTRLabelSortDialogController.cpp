// The label sort dialog's controller: the layout of the labels on a sheet, read from the front
// document (else the preferences) into a working copy of the preferences taken at opening. OK writes
// the layout to the merge, the document and the preferences; Cancel writes nothing.
#include "ui/dialogs/records/LVTRLabelSortDialog.h"

#include "CDialogController.h"
#include "IDocument.h"
#include "IPanelControlData.h"
#include "InterfacePtr.h"
#include "data/access/MergeState.h"
#include "foundation/messages/LVTRDialogOpeners.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "portability/TLWMemory.h"
#include "portability/TLWSystemUtils.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/records/LVTRLabelSortDialogIDs.h"
#include "walkers/document/LVTRDocumentData.h"
#include "widgets/TLWDropDownHelpers.h"
#include "widgets/TLWFrontDocument.h"
#include "widgets/TLWWidgetHelpers.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {
// The unit after each count: one key for 1, one for the others ("1 column", "2 columns").
struct CountUnit {
    const char* one;
    const char* many;
};
constexpr CountUnit kColumnsUnit{"0x1B9E00kLVTRLabelSortDialogColumnPopupItemText",
                                 "0x1B9E00kLVTRLabelSortDialogColumnsPopupItemText"};
constexpr CountUnit kRowsUnit{"0x1B9E00kLVTRLabelSortDialogRowPopupItemText",
                              "0x1B9E00kLVTRLabelSortDialogRowsPopupItemText"};
constexpr char kInvalidComboKey[] = "0x1B9E00kLVTRLabelSortDialogInvalidRowColumnComboMsgKey";
// Without a records-per-step count the popups offer up to this many.
constexpr int32 kDefaultPopupCount = 10;

// What the dialog leaves for its opener.
struct LabelSortDialogRun {
    LabelSortSettings* settings = nullptr; // the merge's layout, overwritten by OK
    // Starts at 1 so that a dialog that never opens reads as cancelled; InitializeDialogFields
    // clears it.
    uint8 cancelled = 1;
};
LabelSortDialogRun gRun;

// The 20 bytes of the layout as the document keeps them, at 26188 of the preferences.
uint8* LayoutBytes(MergePrefsRecord& prefs) {
    // Holds only while the layout fields follow labelSortAcross in the record without gaps,
    // because callers copy them in and out as one block. Moving or inserting a field there would
    // change what documents store.
    return reinterpret_cast<uint8*>(&prefs.labelSortAcross);
}

// Replaces a count outside 1 to kLabelSortMaxCount with 1, so 0 or a negative stored value still
// gives a valid popup item.
int32 CountOrOne(int32 count) {
    return count >= 1 && count <= kLabelSortMaxCount ? count : 1;
}

// Gives an empty UIDRef when no document is open; callers compare against UIDRef() before they
// touch document data.
UIDRef FrontDocumentRef() {
    IDocument* document = GetFrontDocument();
    return document ? ::GetUIDRef(document) : UIDRef();
}

// The controller lives through one run: the constructor allocates the working copy,
// InitializeDialogFields fills it and the widgets, and OK passes through ValidateDialogFields to
// ApplyDialogFields. The chosen layout leaves through gRun.settings, while gRun.cancelled tells
// RunLabelSortDialog how the run ended.
class LVTRLabelSortDialogController : public CDialogController {
public:
    explicit LVTRLabelSortDialogController(IPMUnknown* boss) : CDialogController(boss) {
        fWork = reinterpret_cast<MergePrefsRecord*>(TLWNewPtr(sizeof(MergePrefsRecord)));
        // A failed allocation does not stop the dialog. It works on with a null fWork, which is
        // why each later use tests it.
        if (!fWork)
            TLWSysBeep();
    }
    ~LVTRLabelSortDialogController() override { TLWDisposePtr(reinterpret_cast<Ptr>(fWork)); }
    // The controller owns the block behind fWork, and a copy would dispose of it a second time.
    LVTRLabelSortDialogController(const LVTRLabelSortDialogController&) = delete;
    LVTRLabelSortDialogController& operator=(const LVTRLabelSortDialogController&) = delete;

    void InitializeDialogFields() override {
        gRun.cancelled = 0;
        // A separate copy feeds the widgets, so they show the right layout even when fWork is
        // null.
        MergePrefsRecord shown = gMergePrefs;
        if (fWork)
            *fWork = gMergePrefs;
        const UIDRef document = FrontDocumentRef();
        uint8 stored[kLabelSortRecordSize];
        // The document's layout is laid over the preferences only when reading it succeeds. Just
        // the layout bytes are replaced; the other preferences keep their values.
        if (document != UIDRef() && GetLabelSortSettings(&document, stored) == 0) {
            std::memcpy(LayoutBytes(shown), stored, sizeof stored);
            if (fWork)
                std::memcpy(LayoutBytes(*fWork), stored, sizeof stored);
        }
        const int32 columns = CountOrOne(shown.labelSortAcross);
        const int32 rows = CountOrOne(shown.labelSortDown);
        const int32 perStep = gMergeState.recordsPerPage;
        // The popups offer at least the current count, so that it can be selected. With 6 records
        // per step and 8 stored columns, the columns popup runs to 8; with 6 and 2 it runs to 6;
        // without a records-per-step count, 2 gives 10.
        const int32 offered = perStep > 0 ? perStep : kDefaultPopupCount;
        FillCounts(kLVTRLabelSortColumnsWidgetID, kColumnsUnit, std::max(columns, offered));
        FillCounts(kLVTRLabelSortRowsWidgetID, kRowsUnit, std::max(rows, offered));
        // Items count from 0, so 3 columns is item 2. The popups must be filled before this.
        Select(kLVTRLabelSortColumnsWidgetID, columns - 1);
        Select(kLVTRLabelSortRowsWidgetID, rows - 1);
        Select(kLVTRLabelSortStartWidgetID, shown.labelSortByRows != 0 ? 1 : 0);
        SetCheck(kLVTRLabelSortBlanksWidgetID, shown.labelSortBlanksOnLastSheet != 0);
        SetCheck(kLVTRLabelSortReverseWidgetID, shown.labelSortReverse != 0);
    }

    WidgetID ValidateDialogFields() override {
        const int32 perStep = gMergeState.recordsPerPage;
        // Columns times rows must equal the records per step: with 12, a choice of 3 by 4 passes
        // and 3 by 5, being 15, is refused. A step count of 0 sets no such condition, and any
        // combination is accepted.
        if (perStep != 0 &&
            perStep != Count(kLVTRLabelSortColumnsWidgetID) * Count(kLVTRLabelSortRowsWidgetID)) {
            ShowErrorByKey(kInvalidComboKey);
            return kLVTRLabelSortColumnsWidgetID;
        }
        return kInvalidWidgetID;
    }

    void ApplyDialogFields(WidgetID) override {
        const LabelSortSettings chosen = Chosen();
        // The merge gets its layout first, so it has the choice even when the working copy is
        // missing.
        if (gRun.settings)
            *gRun.settings = chosen;
        if (!fWork) {
            // Without the working copy the merge takes the layout, and nothing is stored.
            TLWSysBeep();
            return;
        }
        Store(chosen, *fWork);
        const UIDRef document = FrontDocumentRef();
        if (document != UIDRef())
            SetLabelSortSettings(&document, LayoutBytes(*fWork));
        // The whole record is assigned, not just the layout, so the other preferences return to
        // their values at opening.
        gMergePrefs = *fWork;
        SavePrefsFile();
    }

    void UserCancelled() override { gRun.cancelled = 1; }

    // Saves the current choice as the preference at once, leaving the document, the working copy
    // and the merge's settings alone. The columns and rows are not checked against the records per
    // step here, and a later Cancel does not take the save back.
    void StoreDefault() {
        Store(Chosen(), gMergePrefs);
        SavePrefsFile();
    }

private:
    IPanelControlData* Panel() const {
        InterfacePtr<IPanelControlData> panel(this, UseDefaultIID());
        return panel.get();
    }
    void Select(WidgetID widget, int32 item) { TLWSelectDropDownItem(this, widget, item, kTrue, 0); }
    void SetCheck(WidgetID widget, bool on) {
        SetTriStateControlData(widget,
                               on ? ITriStateControlData::kSelected : ITriStateControlData::kUnselected);
    }
    bool Checked(WidgetID widget) const {
        return GetTriStateControlData(widget) == ITriStateControlData::kSelected;
    }
    // Turns the selected item back into a count: item 2 is 3. With nothing selected, -1 is raised
    // to 0 and the count is 1, so the result is never below 1.
    int32 Count(WidgetID widget) const { return std::max(TLWGetDropDownSelection(this, widget), 0) + 1; }

    // "1 column", "2 columns" … "n columns": the item is the count less one.
    void FillCounts(WidgetID widget, const CountUnit& unit, int32 count) {
        PMString one(unit.one, PMString::kTranslatable);
        one.Translate();
        PMString many(unit.many, PMString::kTranslatable);
        many.Translate();
        // Emptied first because the loop appends; filling twice would otherwise list the counts
        // twice.
        ClearDropDown(Panel(), widget);
        for (int32 n = 1; n <= count; ++n)
            AddDropDownItem(
                Panel(), widget,
                PMString::FromUTF8(std::to_string(n) + " " + (n == 1 ? one : many).GetUTF8String(),
                                   PMString::kNoTranslate),
                kTLWDropDownAppend);
    }

    LabelSortSettings Chosen() const {
        LabelSortSettings chosen;
        chosen.across = Count(kLVTRLabelSortColumnsWidgetID);
        chosen.down = Count(kLVTRLabelSortRowsWidgetID);
        // The popup item is stored as it is, 0 or 1 as InitializeDialogFields selects it, and no
        // selection counts as 0.
        chosen.byRows = std::max(TLWGetDropDownSelection(this, kLVTRLabelSortStartWidgetID), 0);
        chosen.blanksOnLastSheet = Checked(kLVTRLabelSortBlanksWidgetID) ? 1 : 0;
        chosen.reverse = Checked(kLVTRLabelSortReverseWidgetID) ? 1 : 0;
        return chosen;
    }

    // Touches the layout fields alone, so it can write into the working copy or straight into
    // gMergePrefs.
    static void Store(const LabelSortSettings& chosen, MergePrefsRecord& prefs) {
        prefs.labelSortAcross = chosen.across;
        prefs.labelSortDown = chosen.down;
        prefs.labelSortByRows = chosen.byRows;
        prefs.labelSortBlanksOnLastSheet = chosen.blanksOnLastSheet;
        prefs.labelSortReverse = chosen.reverse;
    }

    MergePrefsRecord* fWork = nullptr;
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRLabelSortDialogController, kLVTRLabelSortDialogControllerImpl.Get());

void LabelSortStoreDefault(IDialogController* controller) {
    // A controller of another class, or null, is ignored.
    if (auto* labelSort = dynamic_cast<LVTRLabelSortDialogController*>(controller))
        labelSort->StoreDefault();
}

uint8 RunLabelSortDialog(LabelSortSettings* settings) {
    // The pointer is borrowed for this run: ApplyDialogFields writes through it, and it is cleared
    // afterwards so that it does not outlive the caller's settings.
    gRun.settings = settings;
    gRun.cancelled = 1;
    const bool16 ran = RunDialogById(kLVTRLabelSortDialogRsrcID, kLVTRModalDialogKind, 1, -1, -1, 0);
    gRun.settings = nullptr;
    // Gives 0 only when the dialog ran and was not cancelled. A dialog that could not be shown
    // gives 1, and the settings keep their values.
    return ran && !gRun.cancelled ? 0 : 1;
}

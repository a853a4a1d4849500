// The data preview dialog's controller: the fields of the current record with their values, stepping
// through the merge's records, and the end of the preview run when it closes. It works on a working copy
// of the preferences taken at opening; closing writes back only what the dialog itself edits (its
// position and the reset-on-step box), so preferences changed elsewhere meanwhile stay as they are.
#include "ui/dialogs/records/LVTRDataPreviewDialog.h"

#include "CDialogController.h"
#include "IDataBase.h"
#include "IDialog.h"
#include "IDocument.h"
#include "IObserver.h"
#include "InterfacePtr.h"
#include "data/access/LVTRDocumentDefinition.h"
#include "data/access/MergeState.h"
#include "data/access/RecordRanges.h"
#include "foundation/LVTRID.h"
#include "foundation/commands/LVTRCommandHelpers.h"
#include "foundation/messages/LVTRDialogOpeners.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "merge/MergeHelpers.h"
#include "merge/MergeRequest.h"
#include "merge/MergeStateSetters.h"
#include "merge/pages/MergeQueries.h"
#include "merge/records/RecordOrder.h"
#include "portability/TLWMemory.h"
#include "portability/TLWStringUtils.h"
#include "portability/TLWSystemUtils.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/records/LVTRDataPreviewDialogIDs.h"
#include "ui/dialogs/reports/LVTROversetReportDialog.h"
#include "widgets/TLWFrontDocument.h"
#include "widgets/TLWWidgetHelpers.h"
#include "widgets/TLXListBoxHelper.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>

namespace {
// These are string keys, not texts: they reach the screen through Translated or, for the two
// titles, as translatable strings.
constexpr char kDataPreviewTitleKey[] = "0x1B9D00kLVTRDataPreviewDialogTitleKey";
constexpr char kPrintPreviewTitleKey[] = "0x1B9D00kLVTRPrintPreviewDialogTitleKey";
constexpr char kRangeAllKey[] = "0x1B9D00kLVTRDataPreviewRecordRangeAllKey";
constexpr char kRangeToKey[] = "0x1B9D00kLVTRDataPreviewRecordRangeToKey";
constexpr char kSimulationOnKey[] = "0x1B9D00kLVTRDataPreviewPrintSimulationOnKey";
constexpr char kSimulationOffKey[] = "0x1B9D00kLVTRDataPreviewPrintSimulationOffKey";
constexpr char kLastRecordKey[] = "0x1B9D00kLVTRDataPreviewCurrentRecordNumberFieldKey2";
constexpr char kPerStepKey[] = "0x1B9D00kLVTRDataPreviewCurrentRecordNumberFieldKey3";
constexpr char kLabelSortModeKey[] = "0x1B9D00kLVTRDataPreviewLabelSortModeKey";
constexpr char kCutAndStackModeKey[] = "0x1B9D00kLVTRDataPreviewCutAndStackModeKey";
constexpr char kStackRangeModeKey[] = "0x1B9D00kLVTRDataPreviewStackRangeModeKey";
constexpr char kStackSubsetModeKey[] = "0x1B9D00kLVTRDataPreviewStackSubsetModeKey";
// The most fields the list shows.
constexpr int32 kMaxRows = 1500;
// Size of the folded panel. The width is also the starting width of the unfolded one, so the first
// folding changes only the height, from 245 to 44, unless the panel was resized before.
constexpr PMReal kStripWidth = 696;
constexpr PMReal kStripHeight = 44;
// What the list box keeps free of the panel's bottom-right corner when expanded.
constexpr PMReal kListRightMargin = 20;
constexpr PMReal kListBottomMargin = 42;
constexpr int16 kBindNone = 0;
constexpr int16 kBindAllSides = 15;

// What lives beyond one opening of the dialog, for the run of the host.
struct PreviewState {
    UIDRef document;                        // the front document when the dialog opened
    bool compact = false;                   // folded to the strip
    PMPoint expandedSize{kStripWidth, 245}; // the panel's size when unfolded
    int32 sortColumn = -1;                  // index into kColumns, -1 none
    bool ascending = true;
    bool closeRequest = false; // reading a field asked to close the dialog
    IDialog* dialog = nullptr; // the open dialog, counted
};
// Shared by the controller and the free functions at the end, which allows for one preview at a
// time. Fold state and expanded size carry over to the next opening; document, close request and
// sorting are set anew by InitializeDialogFields.
PreviewState gPreview;

// One sortable column: a press on the header or the arrow sorts by it, the arrow shows the
// direction, and the text widget tells the list box which cells to compare.
struct Column {
    WidgetID header;
    WidgetID arrow;
    WidgetID text;
};
const Column kColumns[] = {
    {kLVTRPreviewNameHeaderWidgetID, kLVTRPreviewNameArrowWidgetID, kLVTRPreviewNameColumnWidgetID},
    {kLVTRPreviewNumberHeaderWidgetID, kLVTRPreviewNumberArrowWidgetID, kLVTRPreviewNumberColumnWidgetID},
    {kLVTRPreviewValueHeaderWidgetID, kLVTRPreviewValueArrowWidgetID, kLVTRPreviewValueColumnWidgetID},
};
// Indexes into kColumns, so they have to change together with the order of its rows.
constexpr int32 kNameColumn = 0;
constexpr int32 kNumberColumn = 1;
constexpr int32 kValueColumn = 2;

PMString Literal(const std::string& utf8) {
    return PMString::FromUTF8(utf8, PMString::kNoTranslate);
}

PMString Number(int32 value) {
    return Literal(std::to_string(value));
}

// Translates at once and then switches translation off, so that the finished text, which may be
// joined with numbers, is not taken for a key again.
PMString Translated(const char* key) {
    PMString text(key, PMString::kTranslatable);
    text.Translate();
    text.SetTranslatable(kFalse);
    return text;
}

PMString FromPascal(ConstStringPtr text) {
    PMString converted;
    TLWPlatformPStringToPMString(converted, text, 0);
    converted.SetTranslatable(kFalse);
    return converted;
}

UIDRef FrontDocumentRef() {
    IDocument* front = GetFrontDocument();
    return front ? ::GetUIDRef(front) : UIDRef();
}

// Two default references compare equal, so the test for an invalid front is needed: a preview
// opened without a document would otherwise count as in front whenever no document is open.
bool PreviewDocumentInFront() {
    const UIDRef front = FrontDocumentRef();
    return front != UIDRef() && front == gPreview.document;
}

// A merge-list position as the record number it stands for, past excluded records in `step`'s
// direction.
int32 MappedPosition(int32 position, int32 step) {
    MapPositionSkippingExcluded(&position, step, nullptr);
    return position;
}

// Starts from 1, so a query that leaves the variable alone gives steps of a single record.
int32 RecordsPerPage() {
    int32 perPage = 1;
    GetRecordsPerPage(&perPage);
    return perPage;
}

// The typed record as a whole number; 0 when the text is none.
int32 TypedRecord(const PMString& text) {
    const std::string typed = text.GetUTF8String();
    if (typed.empty())
        return 0;
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(typed.c_str(), &end, 10);
    // The whole text must be the number: "12" gives 12, "12a" gives 0. The range test catches
    // values that fit a long but not an int32 where long is wider; where it is not, strtol reports
    // them through errno. A negative number passes and is turned down by GoTo.
    if (errno != 0 || end == typed.c_str() || *end != '\0' || value > INT_MAX || value < INT_MIN)
        return 0;
    return static_cast<int32>(value);
}

// Controls one preview. Opening fills the list with names and codes, then RefreshValues adds the
// values; each successful step calls RefreshValues again. Buttons arrive through ButtonPressed,
// and ClosingDialog writes the preferences back and ends the run. A close asked for while fields
// are read is only noted in gPreview and carried out later by CloseIfRequested, not in the middle
// of filling the list.
class LVTRDataPreviewDialogController : public CDialogController {
public:
    explicit LVTRDataPreviewDialogController(IPMUnknown* boss) : CDialogController(boss) {
        // Belongs to the controller until its destructor, not to a single opening;
        // InitializeDialogFields only refills it.
        fWork = reinterpret_cast<MergePrefsRecord*>(TLWNewPtr(sizeof(MergePrefsRecord)));
        if (!fWork)
            TLWSysBeep();
    }
    ~LVTRDataPreviewDialogController() override { TLWDisposePtr(reinterpret_cast<Ptr>(fWork)); }
    LVTRDataPreviewDialogController(const LVTRDataPreviewDialogController&) = delete;
    LVTRDataPreviewDialogController& operator=(const LVTRDataPreviewDialogController&) = delete;

    void InitializeDialogFields() override {
        gMergeState.previewRefresh = 0;
        gPreview.document = FrontDocumentRef();
        // Cleared before the rows are filled, because FillRows and RefreshValues may raise it
        // again during this very opening.
        gPreview.closeRequest = false;
        if (IDialog* dialog = GetDialog())
            dialog->SetTitle(
                PMString(GetMergeType() == kMergePrintPreview ? kPrintPreviewTitleKey : kDataPreviewTitleKey,
                         PMString::kTranslatable));
        if (fWork)
            *fWork = gMergePrefs;
        else
            TLWSysBeep();
        fList.reset(new TLXListBoxHelper(this, kLVTRPluginID, kLVTRPreviewListWidgetID));
        FillRows();

        const MergePrefsRecord& prefs = Prefs();
        SetCheck(kLVTRPreviewResetWidgetID, prefs.resetOnStep != 0);
        int32 first = 0;
        int32 last = 0;
        GetRangeFirstRecord(&first);
        GetRangeLastRecord(&last);
        // The first record is mapped forward and the last one backward, so excluded records at
        // either end move the shown limits inward, not out of the range.
        SetText(kLVTRPreviewRangeLineWidgetID, gMergeRequest.allRecords != 0
                                                   ? Translated(kRangeAllKey)
                                                   : Literal(std::to_string(MappedPosition(first, 1)) + " " +
                                                             Translated(kRangeToKey).GetUTF8String() + " " +
                                                             std::to_string(MappedPosition(last, -1))));
        SetText(kLVTRPreviewSimulationLineWidgetID,
                Translated(prefs.protectDataPreview ? kSimulationOnKey : kSimulationOffKey));

        // Needs the rows of FillRows, since it looks them up by name and adds none itself.
        RefreshValues();
        // With no column chosen, the Sort call that follows cannot meet the same column and flip
        // it: each opening starts ascending, whatever the last one ended with.
        gPreview.sortColumn = -1;
        gPreview.ascending = true;
        Sort(prefs.orderFieldsByPosition ? kNumberColumn : kNameColumn);
        if (Checked(kLVTRPreviewResetWidgetID))
            ResetPreviewProgress();
        // False because the panel does not have a size worth keeping yet: when the dialog opens
        // folded, saving here would overwrite the remembered expanded size.
        Layout(false);
        InterfacePtr<IObserver> watch(this, IID_ILVTRDATAPREVIEWDOCWATCHOBSERVER);
        if (watch)
            watch->AutoAttach();
    }

    // Updates the working copy only; the live record gets the box's state in ClosingDialog.
    void ApplyDialogFields(WidgetID) override {
        if (fList)
            fList->RemoveAllListItems();
        if (fWork)
            fWork->resetOnStep = Checked(kLVTRPreviewResetWidgetID) ? 1 : 0;
    }

    // Takes down everything an opening set up. What is still needed from the dialog, such as panel
    // size, position and the reset box, is read first; then the simulation is undone, the run is
    // signalled done and the dialog reference is given up last.
    void ClosingDialog() override {
        PMRect panel;
        TLWGetWidgetFrame(this, kLVTRPreviewPanelWidgetID, panel);
        // Catches a resize made since the last layout. A folded panel is left out, since its strip
        // size would replace the size to unfold to.
        if (!gPreview.compact)
            gPreview.expandedSize = PMPoint{panel.right, panel.bottom};
        if (fList)
            fList->RemoveAllListItems();
        // Taken from the working copy, so it is the setting at opening that decides about the
        // undo, even if the live preference was switched meanwhile.
        const bool simulation = Prefs().protectDataPreview != 0;
        if (fWork) {
            if (IDialog* dialog = GetDialog()) {
                const PMPoint position = dialog->GetPosition();
                fWork->dataPreviewLeft = static_cast<int32>(position.x);
                fWork->dataPreviewTop = static_cast<int32>(position.y);
            }
            fWork->resetOnStep = Checked(kLVTRPreviewResetWidgetID) ? 1 : 0;
            // Only what this dialog edits goes back: the rest of the live record may have changed
            // since the dialog opened.
            gMergePrefs.dataPreviewLeft = fWork->dataPreviewLeft;
            gMergePrefs.dataPreviewTop = fWork->dataPreviewTop;
            gMergePrefs.resetOnStep = fWork->resetOnStep;
            SavePrefsFile();
        }
        // A copy of the reference, used for both the undo and the definition link below.
        const UIDRef document = gPreview.document;
        // With the simulation on, the document goes back to the step named after the merge type.
        // The type is asked before the run is signalled done, and every type but the print preview
        // uses the name of the plain preview.
        if (simulation && document.GetDataBase()) {
            PMString step;
            MergeTypeName(GetMergeType() == kMergePrintPreview ? kMergePrintPreview : kMergePreview, step);
            UndoToNamedStep(step, document.GetDataBase());
        }
        SignalMergeRunDone();
        if (document.GetDataBase()) {
            InterfacePtr<IDocument> opened(document, IID_IDOCUMENT);
            if (opened)
                UpdateDocumentDefinitionLink(opened.get());
        }
        InterfacePtr<IObserver> watch(this, IID_ILVTRDATAPREVIEWDOCWATCHOBSERVER);
        if (watch)
            watch->AutoDetach();
        fList.reset();
        // Gives back the reference held since OpenDataPreviewForMerge. The pointer is cleared
        // before Release, so anything that asks for the preview during the release finds none, and
        // the reference cannot be given back twice.
        if (IDialog* open = gPreview.dialog) {
            gPreview.dialog = nullptr;
            open->Release();
        }
    }

    // Handles every button of the dialog. A pending close request goes first, and the press that
    // meets it has no other effect. A widget that matches no button is compared with the column
    // headers and arrows, and ignored if it is none of them.
    void ButtonPressed(WidgetID widget) {
        if (CloseIfRequested())
            return;
        // Page buttons move by the records on a page, single buttons by one: with 4 per page, one
        // press asks for a move of 4. UpdateEnabled tests with the same count.
        if (widget == kLVTRPreviewBackPageWidgetID)
            Step(StepPreviewRecordBack(RecordsPerPage()), false);
        else if (widget == kLVTRPreviewBackWidgetID)
            Step(StepPreviewRecordBack(1), false);
        else if (widget == kLVTRPreviewForwardWidgetID)
            Step(StepPreviewRecordForward(1), false);
        else if (widget == kLVTRPreviewForwardPageWidgetID)
            Step(StepPreviewRecordForward(RecordsPerPage()), false);
        else if (widget == kLVTRPreviewGoToWidgetID)
            GoTo();
        else if (widget == kLVTRPreviewFoldWidgetID) {
            gPreview.compact = !gPreview.compact;
            Layout(true);
        } else if (widget == kLVTRPreviewCloseWidgetID)
            CloseDialog();
        else if (widget == kLVTRPreviewRefreshWidgetID) {
            // Does work only when the flag is up, and lowers it first, so repeated refreshes cost
            // one update. RefreshPreviewDialog comes through here as well.
            if (gMergeState.previewRefresh) {
                gMergeState.previewRefresh = 0;
                UpdateEnabled();
            }
        } else {
            for (int32 column = 0; column < static_cast<int32>(std::size(kColumns)); ++column)
                if (widget == kColumns[column].header || widget == kColumns[column].arrow)
                    Sort(column);
        }
    }

    // True tells the caller that the dialog is being closed. The request is cleared before
    // CloseDialog, so a call made during the closing does not close again.
    bool CloseIfRequested() {
        if (!gPreview.closeRequest)
            return false;
        gPreview.closeRequest = false;
        CloseDialog();
        return true;
    }

    void UpdateEnabled() {
        const bool inFront = PreviewDocumentInFront();
        const int32 perPage = RecordsPerPage();
        TLWEnableWidget(this, kLVTRPreviewGoToWidgetID, inFront ? 1 : 0);
        TLWEnableWidget(this, kLVTRPreviewBackPageWidgetID,
                        inFront && CanStepPreviewRecordBack(perPage) ? 1 : 0);
        TLWEnableWidget(this, kLVTRPreviewForwardPageWidgetID,
                        inFront && CanStepPreviewRecordForward(perPage) ? 1 : 0);
        // A record number can be typed only while no record list is active and the preview's
        // document is in front. The go-to button depends on the document alone.
        const bool typed = inFront && gActiveRecordList.count == 0;
        TLWEnableWidget(this, kLVTRPreviewRecordWidgetID, typed ? 1 : 0);
        // Selects the whole text, so that typing replaces the number shown.
        if (typed)
            TLWSetEditSelection(this, kLVTRPreviewRecordWidgetID, 0, 0x7FFF);
        if (Prefs().showOversetCount)
            SetText(kLVTRPreviewOversetCountWidgetID, Number(GetOversetReportCount()));
    }

private:
    // Without a working copy the live record is read instead, and ClosingDialog then writes no
    // preferences back.
    const MergePrefsRecord& Prefs() const { return fWork ? *fWork : gMergePrefs; }
    void SetText(WidgetID widget, const PMString& text) { SetTextControlData(widget, text); }
    void SetCheck(WidgetID widget, bool on) {
        SetTriStateControlData(widget,
                               on ? ITriStateControlData::kSelected : ITriStateControlData::kUnselected);
    }
    bool Checked(WidgetID widget) const {
        return GetTriStateControlData(widget) == ITriStateControlData::kSelected;
    }

    // One row per variable link of the merge's definition: its name and field code, the value to come.
    void FillRows() {
        fList->SetListRedrawSuspended(1);
        fList->RemoveAllListItems();
        uint8 first = 1;
        // The index is passed by address and can come back changed, so it is tested again after
        // each call. The first flag is 1 for the opening call of the loop only.
        for (int32 index = 0; index >= 0 && index < kMaxRows; ++index) {
            Str255 name = {0};
            Str255 code = {0};
            int16 close = 0;
            const OSErr status = GetFieldValueText(&index, name, code, nullptr, noErr, &close, first);
            first = 0;
            if (close)
                gPreview.closeRequest = true;
            // A negative index has to end the loop here: the increment would turn -1 into 0, which
            // passes the loop's own test and would start over at the first field.
            if (status != noErr || index < 0 || close)
                break;
            // The count before adding is the index of the row about to be appended.
            const int32 row = fList->GetListItemCount();
            fList->AddListItem(PMString(), kLVTRPreviewMarkColumnWidgetID, -1);
            fList->SetListItemText(FromPascal(name), kLVTRPreviewNameColumnWidgetID, row, kFalse);
            fList->SetListItemText(FromPascal(code), kLVTRPreviewNumberColumnWidgetID, row, kFalse);
        }
        fList->DeselectAllListItems(kFalse);
        fList->SetListRedrawSuspended(0);
    }

    // Shows the current record: its number, the range line and a value for each row. Runs at
    // opening and after each step that moved, and finishes with UpdateEnabled, as the possible
    // steps depend on the position.
    void RefreshValues() {
        int32 position = 0;
        GetCurrentRecordPosition(&position);
        SetText(kLVTRPreviewRecordWidgetID, Number(MappedPosition(position, 1)));
        SetText(kLVTRPreviewRecordLineWidgetID, RecordLine());
        for (int32 index = 0; fList && index >= 0 && index < kMaxRows; ++index) {
            Str255 name = {0};
            PMString value;
            int16 close = 0;
            const OSErr status = GetFieldValueText(&index, name, nullptr, &value, noErr, &close, 0);
            if (close)
                gPreview.closeRequest = true;
            if (status != noErr || index < 0 || close)
                break;
            // Sorting moves rows, so the field's index does not tell its row; the name does. A
            // field without a row is skipped.
            const int32 row = fList->FindListItemByText(kLVTRPreviewNameColumnWidgetID, FromPascal(name));
            if (row >= 0) {
                value.SetTranslatable(kFalse);
                fList->SetListItemText(value, kLVTRPreviewValueColumnWidgetID, row, kFalse);
            }
        }
        if (fList) {
            fList->DeselectAllListItems(kFalse);
            // New values can upset an order by value, while names and codes stay the same from
            // record to record. The list is sorted directly because Sort would flip the direction
            // for the column already chosen.
            if (gPreview.sortColumn == kValueColumn)
                fList->SortListByColumn(kColumns[kValueColumn].text, gPreview.ascending ? 1 : 0);
        }
        UpdateEnabled();
    }

    // The last record of the range and how the merge steps through it.
    PMString RecordLine() const {
        int32 last = 0;
        GetRangeLastRecord(&last);
        std::string line =
            Translated(kLastRecordKey).GetUTF8String() + " " + std::to_string(MappedPosition(last, -1));
        int32 mode = 0;
        GetImpositionMode(&mode);
        const char* modeKey = nullptr;
        // With a last record of 120 and 4 records per page, plain n-up gives the last-record text
        // with 120, then a comma and the per-step text with 4. Label sorting and the stacking
        // modes add their name instead, and other modes add nothing.
        switch (mode) {
        case kImposeNUp:
            if (gMergePrefs.labelSortEnabled != 0)
                modeKey = kLabelSortModeKey;
            else
                line +=
                    ", " + Translated(kPerStepKey).GetUTF8String() + " " + std::to_string(RecordsPerPage());
            break;
        case kImposeCutAndStack:
            modeKey = kCutAndStackModeKey;
            break;
        case kImposeStackRange:
            modeKey = kStackRangeModeKey;
            break;
        case kImposeStackSubset:
            modeKey = kStackSubsetModeKey;
            break;
        default:
            break;
        }
        if (modeKey)
            line += ", " + Translated(modeKey).GetUTF8String();
        return Literal(line);
    }

    // Takes the result of a stepping call, where 0 means that nothing moved: then it only beeps
    // and the display stays. A go-to resets the progress even with the reset box off.
    void Step(int32 moved, bool goTo) {
        if (!moved) {
            TLWSysBeep();
            return;
        }
        RefreshValues();
        if (goTo || Checked(kLVTRPreviewResetWidgetID))
            ResetPreviewProgress();
        UpdateEnabled();
    }

    // A number past the end is cut to the last record: 500 in a range ending at 120 goes to 120.
    // Zero, a negative number or text that is no number puts the current record back into the
    // field and beeps.
    void GoTo() {
        int32 target = TypedRecord(GetTextControlData(kLVTRPreviewRecordWidgetID));
        if (target > 0) {
            int32 last = 0;
            GetRangeLastRecord(&last);
            if (target > last)
                target = last;
        }
        if (target <= 0) {
            int32 position = 0;
            GetCurrentRecordPosition(&position);
            SetText(kLVTRPreviewRecordWidgetID, Number(MappedPosition(position, 1)));
            TLWSysBeep();
            return;
        }
        Step(GoToPreviewRecord(target), true);
    }

    // Choosing the current column again reverses it; another column starts ascending. Pressing the
    // name header twice after sorting by number gives names ascending, then descending. Only the
    // chosen column keeps its arrow visible.
    void Sort(int32 column) {
        if (column == gPreview.sortColumn) {
            gPreview.ascending = !gPreview.ascending;
        } else {
            gPreview.sortColumn = column;
            gPreview.ascending = true;
        }
        if (fList)
            fList->SortListByColumn(kColumns[column].text, gPreview.ascending ? 1 : 0);
        for (int32 each = 0; each < static_cast<int32>(std::size(kColumns)); ++each)
            TLWShowWidget(this, kColumns[each].arrow, each == column ? 1 : 0);
        TLWSetWidgetIcon(this, kColumns[column].arrow,
                         gPreview.ascending ? kPreviewAscendingIcon : kPreviewDescendingIcon);
    }

    // Applies the fold state, which the caller has already switched. saveSize asks to remember the
    // panel's present size before it shrinks, and matters only when folding.
    void Layout(bool saveSize) {
        const bool compact = gPreview.compact;
        for (WidgetID widget :
             {kLVTRPreviewResetWidgetID, kLVTRPreviewFurtherLineWidgetID, kLVTRPreviewSimulationLineWidgetID})
            TLWShowWidget(this, widget, compact ? 0 : 1);
        const bool counter = !compact && Prefs().showOversetCount != 0;
        for (WidgetID widget : {kLVTRPreviewOversetLabelWidgetID, kLVTRPreviewOversetCountWidgetID})
            TLWShowWidget(this, widget, counter ? 1 : 0);

        // Unbound while the panel changes size, so the list does not follow it: folding leaves the
        // list's frame as it was, and unfolding sets it explicitly before the binding returns.
        TLWSetWidgetFrameBinding(this, kLVTRPreviewListWidgetID, kBindNone);
        PMRect panel;
        TLWGetWidgetFrame(this, kLVTRPreviewPanelWidgetID, panel);
        if (compact && saveSize)
            gPreview.expandedSize = PMPoint{panel.right, panel.bottom};
        const PMPoint size = compact ? PMPoint{kStripWidth, kStripHeight} : gPreview.expandedSize;
        panel.right = size.x;
        panel.bottom = size.y;
        TLWSetWidgetFrame(this, kLVTRPreviewPanelWidgetID, panel);
        if (!compact) {
            PMRect list;
            TLWGetWidgetFrame(this, kLVTRPreviewListWidgetID, list);
            // For the starting size of 696 by 245 this puts the list's right edge at 676 and its
            // bottom at 203.
            list.right = panel.right - kListRightMargin;
            list.bottom = panel.bottom - kListBottomMargin;
            TLWSetWidgetFrame(this, kLVTRPreviewListWidgetID, list);
        }
        TLWSetWidgetFrameBinding(this, kLVTRPreviewListWidgetID, kBindAllSides);
        TLWSetWidgetIcon(this, kLVTRPreviewFoldWidgetID,
                         compact ? kPreviewCompactIcon : kPreviewExpandedIcon);
    }

    MergePrefsRecord* fWork = nullptr;
    std::unique_ptr<TLXListBoxHelper> fList;
};

// Null unless a preview is open and its controller is of this class. The interface reference ends
// with the return, so the pointer is for immediate use and not for keeping.
LVTRDataPreviewDialogController* OpenController() {
    if (!gPreview.dialog || !gPreview.dialog->IsOpen())
        return nullptr;
    InterfacePtr<IDialogController> controller(gPreview.dialog->QueryDialogController());
    return dynamic_cast<LVTRDataPreviewDialogController*>(controller.get());
}
} // namespace

REGISTER_IMPLEMENTATION(LVTRDataPreviewDialogController, kLVTRDataPreviewDialogControllerImpl.Get());

// A controller of another class, or null, fails the cast and the press is ignored.
void DataPreviewButtonPressed(IDialogController* controller, WidgetID widget) {
    if (auto* preview = dynamic_cast<LVTRDataPreviewDialogController*>(controller))
        preview->ButtonPressed(widget);
}

bool DataPreviewCloseIfRequested(IDialogController* controller) {
    auto* preview = dynamic_cast<LVTRDataPreviewDialogController*>(controller);
    return preview && preview->CloseIfRequested();
}

// Steps and the record field depend on which document is in front, so they are enabled anew here;
// the values stay as they are.
void DataPreviewDocumentsChanged() {
    if (LVTRDataPreviewDialogController* preview = OpenController())
        preview->UpdateEnabled();
}

bool16 IsDataPreviewOpen() {
    return gPreview.dialog && gPreview.dialog->IsOpen() ? kTrue : kFalse;
}

bool16 IsDataPreviewSuspended() {
    return IsDataPreviewOpen() && gMergeState.chunkRunning ? kTrue : kFalse;
}

void CloseDataPreview() {
    if (IsDataPreviewOpen())
        gPreview.dialog->Close();
}

UIDRef GetDataPreviewDocument() {
    return IsDataPreviewOpen() ? gPreview.document : UIDRef();
}

// Hands the given status back unchanged; a dialog that could not be made shows only in the run
// being ended at once.
OSErr OpenDataPreviewForMerge(OSErr status) {
    if (IsDataPreviewOpen())
        CloseDataPreview();
    // Read after the old preview was told to close, because its ClosingDialog stores its position
    // in these fields and the new one should open there.
    const int32 left = gMergePrefs.dataPreviewLeft;
    const int32 top = gMergePrefs.dataPreviewTop;
    gPreview.dialog =
        OpenDialogPositioned(kLVTRDataPreviewDialogRsrcID, kLVTRModelessDialogKind, left, top, 1);
    // Without its dialog nothing would ever end the preview run.
    if (!gPreview.dialog)
        SignalMergeRunDone();
    return status;
}

bool16 IsDataPreviewVisible() {
    return IsDataPreviewOpen();
}

// Goes the way of a refresh press, so a pending close request is carried out here too, and without
// a raised refresh flag nothing is updated.
void RefreshPreviewDialog() {
    if (gMergeState.chunkRunning)
        return;
    if (LVTRDataPreviewDialogController* preview = OpenController())
        preview->ButtonPressed(kLVTRPreviewRefreshWidgetID);
}

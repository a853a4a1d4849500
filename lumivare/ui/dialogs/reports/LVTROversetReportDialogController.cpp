// The overset text report dialog: one row per frame a merge run left overset. After a line test it
// also ends the run: OK, Cancel and Escape take the test's changes back, only the keep button keeps
// them. It changes no preference.
#include "CDialogController.h"
#include "IDialog.h"
#include "InterfacePtr.h"
#include "foundation/messages/LVTRDialogOpeners.h"
#include "merge/MergeStateSetters.h"
#include "portability/TLWSystemUtils.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/reports/LVTROversetReportDialog.h"
#include "ui/dialogs/reports/LVTROversetReportDialogIDs.h"
#include "walkers/document/LVTRFrameContent.h"
#include "walkers/document/LVTRPageItemOperations.h"
#include "widgets/TLWWidgetHelpers.h"
#include "widgets/TLXListBoxHelper.h"

#include "ILayoutView.h"
#include "foundation/LVTRID.h"

#include <memory>
#include <string>

namespace {
constexpr char kNoOversetFramesKey[] = "0x1B9E00kLVTROversetTxtRptNoOversetFramesKey";
constexpr char kUndoChangesKey[] = "0x1B9E00kLVTROversetTxtRptUndoChangesButtonTitleKey";
constexpr char kYesKey[] = "0x1B9E00kLVTROversetTxtRptYesKey";
constexpr char kNoKey[] = "0x1B9E00kLVTROversetTxtRptNoKey";

// Whether the run whose report opens next can be taken back, and what the last run answered.
int16 gUndoPossible = 0;
// 1 asks for the run to be taken back, 0 keeps it. Keep() is the one place that writes 0, so any
// other way out leaves 1.
int16 gAnswer = 1;

PMString Literal(const std::string& utf8) {
    return PMString::FromUTF8(utf8, PMString::kNoTranslate);
}

PMString Translated(const char* key) {
    PMString text(key, PMString::kTranslatable);
    text.Translate();
    return text;
}

// The functions at the end of the file pass the undo mode in through gUndoPossible and read the
// outcome from gAnswer, because the dialog is opened by resource ID and they hold no controller.
// The list helper lives from InitializeDialogFields to ClosingDialog, so methods the observer can
// reach test fList first.
class LVTROversetTxtRptDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    void InitializeDialogFields() override {
        // Every opening starts from "undo": only the keep button keeps a line test's changes.
        gAnswer = 1;
        fUndoPossible = gUndoPossible;
        // Must exist before FillRows, which uses fList without testing it.
        fList.reset(new TLXListBoxHelper(this, kLVTRPluginID, kLVTROversetListWidgetID));
        FillRows();
        const bool undo = fUndoPossible != 0;
        TLWSetWidgetTitle(this, kOKButtonWidgetID, undo ? PMString(kUndoChangesKey) : PMString("OK"), kTrue);
        // Without undo the show button moves 118 to the right (285 to 403) at the same width of
        // 108, as the keep and further buttons are then hidden.
        TLWSetWidgetFrame(this, kLVTROversetShowWidgetID,
                          undo ? PMRect{285, 266, 393, 286} : PMRect{403, 266, 511, 286});
        for (WidgetID button : {kLVTROversetKeepWidgetID, kLVTROversetMoreWidgetID}) {
            TLWShowWidget(this, button, undo ? 1 : 0);
            TLWEnableWidget(this, button, undo ? 1 : 0);
        }
        // Comes after FillRows, which leaves no row selected, so the show button starts disabled
        // until the user picks one.
        SelectionChanged();
    }

    // When a run can be taken back, OK carries the undo title, so applying answers 1.
    void ApplyDialogFields(WidgetID) override {
        if (fList)
            fList->RemoveAllListItems();
        gAnswer = 1;
    }

    // The end of the run is signalled here and not in ApplyDialogFields, so that the keep button's
    // way out signals it too.
    void ClosingDialog() override {
        fList.reset();
        SignalMergeRunDone();
    }

    void SelectionChanged() {
        // An empty report still has its placeholder row in the list, so the report count decides
        // and not the number of list rows.
        const bool any = GetOversetReportCount() > 0;
        TLWEnableWidget(this, kLVTROversetShowWidgetID,
                        any && fList && fList->GetSelectedListIndex() >= 0 ? 1 : 0);
    }

    // A list row is also the index of its report entry. With no selection (-1), or on the
    // placeholder row of an empty report, no entry is found and the method returns early.
    void ShowSelected() {
        const int32 row = fList ? fList->GetSelectedListIndex() : -1;
        UIDRef frame;
        if (row < 0 || !GetOversetReportEntry(row, &frame, nullptr, nullptr, nullptr, nullptr))
            return;
        // Reached once the entry is known to exist, so a row without one leaves the current
        // selection alone. Without a front layout view there is nothing to scroll.
        ClearSelection();
        InterfacePtr<ILayoutView> view(QueryFrontLayoutControlData());
        if (view)
            ScrollViewToItem(view.get(), frame);
    }

    void Keep() {
        // Set before CloseDialog, because closing signals the end of the run and the answer has to
        // read 0 by then.
        gAnswer = 0;
        CloseDialog();
    }

private:
    // Adds the entries in report order without sorting or skipping; ShowSelected depends on that
    // when it uses the selected row as an entry index.
    void FillRows() {
        fList->RemoveAllListItems();
        const int32 count = GetOversetReportCount();
        if (count == 0) {
            fList->AddListItem(PMString(), kLVTROversetMarkColumnWidgetID, -1);
            fList->SetListItemText(Translated(kNoOversetFramesKey), kLVTROversetTextColumnWidgetID, 0,
                                   kFalse);
            for (WidgetID column : {kLVTROversetLinksColumnWidgetID, kLVTROversetCopyFitColumnWidgetID,
                                    kLVTROversetPageColumnWidgetID})
                fList->SetListItemText(Literal("-"), column, 0, kFalse);
            // Disabled so that the placeholder row cannot be picked.
            TLWEnableWidget(this, kLVTROversetListWidgetID, 0);
            return;
        }
        for (int32 row = 0; row < count; ++row) {
            PMString text;
            int16 links = 0;
            int16 copyFit = 0;
            int32 page = 0;
            // The result needs no test, since row stays below the count. The null pointer leaves
            // out the frame, which ShowSelected fetches when it is needed.
            GetOversetReportEntry(row, nullptr, &text, &links, &copyFit, &page);
            // This is text from the document, not a string key, so it must not be looked up for
            // translation.
            text.SetTranslatable(kFalse);
            fList->AddListItem(PMString(), kLVTROversetMarkColumnWidgetID, -1);
            fList->SetListItemText(text, kLVTROversetTextColumnWidgetID, row, kFalse);
            fList->SetListItemText(Translated(links ? kYesKey : kNoKey), kLVTROversetLinksColumnWidgetID, row,
                                   kFalse);
            fList->SetListItemText(Translated(copyFit ? kYesKey : kNoKey), kLVTROversetCopyFitColumnWidgetID,
                                   row, kFalse);
            fList->SetListItemText(Literal(std::to_string(page)), kLVTROversetPageColumnWidgetID, row,
                                   kFalse);
        }
        fList->DeselectAllListItems(kFalse);
    }

    std::unique_ptr<TLXListBoxHelper> fList;
    int16 fUndoPossible = 0;
};

// Gives null for a controller of another class, and the three functions below then do nothing.
LVTROversetTxtRptDialogController* Controller(IDialogController* controller) {
    return dynamic_cast<LVTROversetTxtRptDialogController*>(controller);
}
} // namespace

REGISTER_IMPLEMENTATION(LVTROversetTxtRptDialogController, kLVTROversetReportDialogControllerImpl.Get());

void OversetReportSelectionChanged(IDialogController* controller) {
    if (auto* overset = Controller(controller))
        overset->SelectionChanged();
}

void OversetReportShowSelected(IDialogController* controller) {
    if (auto* overset = Controller(controller))
        overset->ShowSelected();
}

void OversetReportKeepChanges(IDialogController* controller) {
    if (auto* overset = Controller(controller))
        overset->Keep();
}

// Modal: the answer is read after the dialog has returned, 1 for undo and 0 for keep. Any nonzero
// argument counts as 1, and the flag is cleared afterwards so that it does not carry over to a
// later opening.
int16 RunOversetReportDialog(int16 undoPossible) {
    gUndoPossible = undoPossible ? 1 : 0;
    gAnswer = 1;
    RunDialogById(kLVTROversetReportDialogRsrcID, kLVTRModalDialogKind, 1, -1, -1, 0);
    gUndoPossible = 0;
    return gAnswer;
}

// Modeless: kTrue means that the dialog is open, not that the user has answered.
bool16 OpenOversetReportDialog() {
    gUndoPossible = 0;
    gAnswer = 1;
    if (OpenDialogById(kLVTROversetReportDialogRsrcID, kLVTRModelessDialogKind, 1))
        return kTrue;
    // A dialog that did not open gets no ClosingDialog call, so the end of the run has to be
    // signalled here.
    SignalMergeRunDone();
    return kFalse;
}

// Reads 1 from the moment a dialog is opened until Keep() runs, so it is final only once the
// dialog has closed.
int16 GetOversetReportAnswer() {
    return gAnswer;
}

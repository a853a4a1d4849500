// The variable-link report dialog: every link a link-report run found, with its rule, sequence, kind,
// page and status, the information of the selected row, the counts, and the saved text file. A merge
// run opens it without waiting; closing it ends the run.
#include "CDialogController.h"
#include "ILayoutView.h"
#include "InterfacePtr.h"
#include "foundation/LVTRID.h"
#include "foundation/messages/LVTRDialogOpeners.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "merge/MergeStateSetters.h"
#include "merge/reports/VarLinkReport.h"
#include "portability/TLWStringUtils.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/reports/LVTRVarLinkReportDialog.h"
#include "ui/dialogs/reports/LVTRVarLinkReportDialogIDs.h"
#include "walkers/document/LVTRFrameContent.h"
#include "walkers/document/LVTRPageItemOperations.h"
#include "widgets/TLWWidgetHelpers.h"
#include "widgets/TLXListBoxHelper.h"

#include <memory>
#include <string>

namespace {
// Fills a list box from the report rows, shows the selected row's information and lets the user
// save the report or jump to the row's item in the layout. VarLinkReportReact receives the
// observer's changes, casts the controller and forwards to it. List positions double as report row
// indexes, so the list must keep the report's order. The list helper lives from
// InitializeDialogFields to ClosingDialog. SignalMergeRunDone is called when the dialog closes, or
// at once if it cannot be opened.
constexpr char kNoneKey[] = "0x1B9D00kLVTRVarLnkRptNoneTextKey";

PMString FromPString(ConstStringPtr text) {
    PMString result;
    TLWPlatformPStringToPMString(result, text, 0);
    return result;
}

// Zero is shown as the translated none text; a count of 12 becomes the literal text "12", marked
// as not translatable.
PMString CountText(int32 count) {
    if (count == 0) {
        PMString none(kNoneKey);
        none.Translate();
        return none;
    }
    return PMString(std::to_string(count).c_str(), PMString::kNoTranslate);
}

class LVTRVarLnkRptDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    void InitializeDialogFields() override {
        const bool catalog = gOperatingMode == kOperatingModeCatalog;
        TLWSetWidgetTitle(this, kLVTRVarLinkSequenceHeaderWidgetID,
                          PMString(catalog ? "0x1B9D00kLVTRVarLnkRptSearchKeyColumnTitleKey"
                                           : "0x1B9D00kLVTRVarLnkRptSequenceNumberColumnTitleKey"),
                          kTrue);
        fList.reset(new TLXListBoxHelper(this, kLVTRPluginID, kLVTRVarLinkListWidgetID));
        fList->RemoveAllListItems();
        // The first six texts fill the columns; the seventh receives the information text, which
        // SelectionChanged fetches again for the selected row.
        Str255 texts[7];
        // The order must match the first six outputs of GetVarLinkReportRow, because texts[c] goes
        // into columns[c].
        const WidgetID columns[] = {kLVTRVarLinkNameColumnWidgetID,     kLVTRVarLinkRuleColumnWidgetID,
                                    kLVTRVarLinkSequenceColumnWidgetID, kLVTRVarLinkTypeColumnWidgetID,
                                    kLVTRVarLinkPageColumnWidgetID,     kLVTRVarLinkStatusColumnWidgetID};
        int32 row = 0;
        // The loop ends at the first index that has no row, so row is then the number of rows
        // listed.
        for (; GetVarLinkReportRow(row, texts[0], texts[1], texts[2], texts[3], texts[4], texts[5], texts[6],
                                   nullptr, nullptr, nullptr);
             ++row) {
            // The new item must land at index row, since the texts below are set by that index.
            fList->AddListItem(PMString(), kLVTRVarLinkMarkColumnWidgetID, -1);
            for (int32 c = 0; c < 6; ++c)
                fList->SetListItemText(FromPString(texts[c]), columns[c], row, kFalse);
        }
        fList->DeselectAllListItems(kFalse);
        // An empty report leaves nothing selected, and SelectionChanged then disables the show
        // button.
        if (row > 0)
            fList->SelectListItem(0, kFalse);
        TLWSetWidgetTitle(this, kLVTRVarLinkCountWidgetID, CountText(CountVarLinkReportEntries()), kFalse);
        int32 bad = 0;
        CountVarLinkReportFlags(&bad, nullptr);
        TLWSetWidgetTitle(this, kLVTRVarLinkBadCountWidgetID, CountText(bad), kFalse);
        // Called directly so that the show button and the information text match the initial
        // selection without waiting for a notification.
        SelectionChanged();
    }

    void ApplyDialogFields(WidgetID) override {
        if (fList)
            fList->RemoveAllListItems();
    }

    void ClosingDialog() override {
        fList.reset();
        SignalMergeRunDone();
    }

    // Without a list or a selection, row is -1: the show button is disabled and the information
    // text is cleared.
    void SelectionChanged() {
        const int32 row = fList ? fList->GetSelectedListIndex() : -1;
        TLWEnableWidget(this, kLVTRVarLinkShowWidgetID, row >= 0 ? 1 : 0);
        Str255 information;
        // A zero length byte makes this a valid empty Pascal string when no row is read.
        information[0] = 0;
        if (row >= 0)
            GetVarLinkReportRow(row, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, information,
                                nullptr, nullptr, nullptr);
        TLWSetWidgetTitle(this, kLVTRVarLinkDetailWidgetID, FromPString(information), kFalse);
    }

    void Save() { SaveVarLinkReport(nullptr, 0); }

    // The row's frame is read first, so the document's selection stays as it is when no row is
    // selected or the row cannot be read.
    void ShowSelected() {
        const int32 row = fList ? fList->GetSelectedListIndex() : -1;
        UIDRef frame;
        if (row < 0 || !GetVarLinkReportRow(row, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                            nullptr, &frame, nullptr, nullptr))
            return;
        ClearSelection();
        InterfacePtr<ILayoutView> view(QueryFrontLayoutControlData());
        if (view && frame.IsValid())
            ScrollViewToItem(view.get(), frame);
    }

private:
    std::unique_ptr<TLXListBoxHelper> fList;
};

// Gives null for a null controller or one of another class, which VarLinkReportReact tests.
LVTRVarLnkRptDialogController* Controller(IDialogController* controller) {
    return dynamic_cast<LVTRVarLnkRptDialogController*>(controller);
}
} // namespace

REGISTER_IMPLEMENTATION(LVTRVarLnkRptDialogController, kLVTRVarLinkReportDialogControllerImpl.Get());

// Any change other than kSelection and kSave ends in ShowSelected, so a further enum value needs
// its own branch.
void VarLinkReportReact(IDialogController* controller, VarLinkReportChange change) {
    auto* report = Controller(controller);
    if (!report)
        return;
    if (change == VarLinkReportChange::kSelection)
        report->SelectionChanged();
    else if (change == VarLinkReportChange::kSave)
        report->Save();
    else
        report->ShowSelected();
}

// If the dialog does not open, ClosingDialog will not come to end the run, so the signal is sent
// here.
void RunVarLinkReportDialog() {
    if (!OpenDialogById(kLVTRVarLinkReportDialogRsrcID, kLVTRModelessDialogKind, 1))
        SignalMergeRunDone();
}

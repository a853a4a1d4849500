// The preflight report dialog: one row per use of an asset, counted as a problem when it could not be
// found, was found damaged, or is a URL that neither gave a copy nor answered 200. Whatever closes it
// writes its working copy of the preferences back; outside the merge flow closing ends the run.
#include "CDialogController.h"
#include "InterfacePtr.h"
#include "SDKFileHelper.h"
#include "data/access/MergeState.h"
#include "foundation/LVTRID.h"
#include "foundation/messages/LVTRDialogOpeners.h"
#include "merge/MergeStateSetters.h"
#include "merge/preflight/AssetCollection.h"
#include "merge/preflight/AssetTracking.h"
#include "merge/preflight/PreflightReport.h"
#include "merge/preflight/PreflightResults.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/prefs/LVTRPrefsWorkingCopy.h"
#include "ui/dialogs/reports/LVTRPreflightReportDialog.h"
#include "walkers/assets/LVTRAssetList.h"
#include "walkers/assets/LVTRAssetResolver.h"
#include "walkers/document/LVTRDocumentData.h"
#include "widgets/TLWWidgetHelpers.h"
#include "widgets/TLXListBoxHelper.h"

#include <memory>
#include <string>

// Decides who ends the run: at 0 this dialog signals the end, at 1 the signal is left to the merge
// flow around it.
int16 PreflightDialogInMergeFlow = 0;
int16 PreflightDialogCancelled = 0;

namespace {
constexpr char kNoneKey[] = "0x1B9D00kLVTRVarLnkRptNoneTextKey";
constexpr char kDamagedKey[] = "0x1B9B00kLVTRPreFlightAssetStatusDamagedStringKey";

// Marked untranslatable once translated, so that the finished text is not taken for a key again.
PMString Translated(const char* key) {
    PMString text(key, PMString::kTranslatable);
    text.Translate();
    text.SetTranslatable(kFalse);
    return text;
}

PMString Literal(const std::string& utf8) {
    return PMString::FromUTF8(utf8, PMString::kNoTranslate);
}

// The file name of a path: what follows its last "/".
PMString FileNameOf(const PMString& path) {
    // For example "/art/ads/logo.eps" gives "logo.eps". A path without a slash comes back whole,
    // and one ending in a slash gives an empty name.
    const std::string text = path.GetUTF8String();
    const std::string::size_type slash = text.find_last_of('/');
    return Literal(slash == std::string::npos ? text : text.substr(slash + 1));
}

// InitializeDialogFields takes the working copy and fills the list, React serves the observer, and
// ApplyDialogFields or UserCancelled writes the copy back. Each list row carries the index of its
// asset entry as item data, which is how the path field follows the selection.
class LVTRPreFltRptDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    void InitializeDialogFields() override {
        PreflightDialogCancelled = 0;
        fWork.TakeLive();
        const bool inFlow = PreflightDialogInMergeFlow != 0;
        // Inside the merge flow the two save buttons go and Cancel appears. The verify button
        // moves 98 to the left (488 to 390) and keeps its width of 88.
        TLWShowWidget(this, kLVTRPreflightSaveReportWidgetID, inFlow ? 0 : 1);
        TLWShowWidget(this, kLVTRPreflightSaveAssetsWidgetID, inFlow ? 0 : 1);
        TLWShowWidget(this, kCancelButton_WidgetID, inFlow ? 1 : 0);
        TLWSetWidgetTitle(this, kOKButtonWidgetID,
                          inFlow ? PMString("0x1B9B00kLVTRContinueButtonTitleKey") : PMString("OK"), kTrue);
        TLWSetWidgetFrame(this, kLVTRPreflightVerifyWidgetID,
                          inFlow ? PMRect{390, 307, 478, 327} : PMRect{488, 307, 576, 327});
        fList.reset(new TLXListBoxHelper(this, kLVTRPluginID, kLVTRPreflightListWidgetID));
        FillPreflightAssetList();
        // Run after the list is filled, because the row count decides whether the verify and save
        // buttons are enabled.
        ShowSelectedAssetPath();
    }

    // The results go into the output document before the signal, so that the run is not declared
    // done while they are still unwritten.
    void ApplyDialogFields(WidgetID) override {
        if (fList)
            fList->RemoveAllListItems();
        fWork.StoreToLive();
        StorePreflightResultsInDocument();
        if (!PreflightDialogInMergeFlow)
            SignalMergeRunDone();
    }

    // Cancel also keeps the preferences, but unlike OK it does not store the results in the
    // document. The flag becomes the return value of RunPreflightReportDialog.
    void UserCancelled() override {
        fWork.StoreToLive();
        PreflightDialogCancelled = 1;
        if (!PreflightDialogInMergeFlow)
            SignalMergeRunDone();
    }

    // Releases the list helper and sends no signal: outside the merge flow OK and Cancel have each
    // sent it themselves, and a second one here would repeat it.
    void ClosingDialog() override { fList.reset(); }

    void React(WidgetID widget) {
        if (widget == kLVTRPreflightListWidgetID) {
            ShowSelectedAssetPath();
        } else if (widget == kLVTRPreflightSaveReportWidgetID) {
            SavePreflightReport(nullptr, 0);
        } else if (widget == kLVTRPreflightSaveAssetsWidgetID) {
            SaveAssetList();
        } else if (widget == kLVTRPreflightStoreWidgetID) {
            StorePreflightResultsInDocument();
        } else if (widget == kLVTRPreflightVerifyWidgetID) {
            VerifyAssets();
            // Verifying can change status and path of the assets, so the rows, the counts and the
            // column title are built again.
            FillPreflightAssetList();
        }
    }

private:
    // Rebuilds the whole list and everything derived from it: the row count, the problem count and
    // the title of the name column. Without a list helper it does nothing.
    void FillPreflightAssetList() {
        if (!fList)
            return;
        fList->DeselectAllListItems(kFalse);
        fList->RemoveAllListItems();
        fList->SetListRedrawSuspended(1);
        int32 problems = 0;
        bool sawHttp = false;
        bool sawFile = false;
        int32 rows = 0;
        // There is no count to loop to; the walk ends when GetAssetUseDisplay finds no use number
        // n. As n numbers uses and entry numbers assets, rows and assets can differ in number.
        for (int32 n = 0;; ++n) {
            PMString name, type, linkType, status, path;
            // Starts at -1 so that a use without an HTTP answer is not mistaken for one that
            // answered 200.
            int32 httpCode = -1;
            int32 entry = -1;
            if (!GetAssetUseDisplay(n, 1, &name, &type, nullptr, &linkType, &status, &path, &httpCode,
                                    nullptr, &entry))
                break;
            PMString shownName;
            if (IsHttpAssetPath(name)) {
                sawHttp = true;
                shownName = name;
                // A URL with a local copy is good whatever its code. With no copy, code 200 adds
                // "*" to the status and is no problem, while 404 counts as one.
                if (!path.empty() || httpCode == 200) {
                    // Good without a local copy: the address answered.
                    if (path.empty())
                        status.Append("*");
                } else {
                    ++problems;
                }
            } else {
                sawFile = true;
                if (path.empty()) {
                    shownName = name;
                    ++problems;
                } else {
                    shownName = FileNameOf(path);
                    // Damage is recognised by the displayed status text, so this key must stay the
                    // one that the asset list takes its status from, or damaged files drop out of
                    // the problem count.
                    if (status == Translated(kDamagedKey))
                        ++problems;
                }
            }
            fList->AddListItem(PMString(), kLVTRPreflightNameColumnWidgetID, -1);
            for (PMString* text : {&shownName, &type, &linkType, &status})
                text->SetTranslatable(kFalse);
            // The item was added at the end, so its index equals the number of rows before it;
            // rows is raised once the columns and the data are set.
            fList->SetListItemText(shownName, kLVTRPreflightNameColumnWidgetID, rows, kFalse);
            fList->SetListItemText(type, kLVTRPreflightTypeColumnWidgetID, rows, kFalse);
            fList->SetListItemText(linkType, kLVTRPreflightLinkTypeColumnWidgetID, rows, kFalse);
            fList->SetListItemText(status, kLVTRPreflightStatusColumnWidgetID, rows, kFalse);
            // The entry index itself is stored in the pointer, not an address, so there is nothing
            // to free. ShowPathOfRow casts it back the same way, and -1 survives the round trip.
            fList->SetListItemData(reinterpret_cast<void*>(static_cast<intptr_t>(entry)), rows);
            ++rows;
        }
        fList->SetListRedrawSuspended(0);
        // Cleared first, so that an empty list does not keep the path of an earlier row.
        TLWSetWidgetText(this, kLVTRPreflightPathWidgetID, PMString());
        if (rows > 0) {
            fList->SelectListItem(0, kFalse);
            // Shown directly, so the path field is right without relying on the selection to
            // notify the observer.
            ShowPathOfRow(0);
        }
        if (rows == 0) {
            TLWSetWidgetText(this, kLVTRPreflightRowCountWidgetID, Translated(kNoneKey));
        } else {
            std::string count = std::to_string(rows);
            int32 found = 0, missing = 0;
            CountAssets(&found, &missing);
            // The second number is the count of assets when it differs from the uses: 12 rows with
            // 7 assets found and 2 missing show "12 [9]", while 9 rows for the same assets show
            // "9".
            if (found + missing != rows)
                count += " [" + std::to_string(found + missing) + "]";
            TLWSetWidgetText(this, kLVTRPreflightRowCountWidgetID, Literal(count));
        }
        TLWSetWidgetText(this, kLVTRPreflightProblemCountWidgetID,
                         problems == 0 ? Translated(kNoneKey) : Literal(std::to_string(problems)));
        // With no URL the title speaks of file names, which also covers an empty list; with both
        // kinds it names both, and with URLs alone just the URL.
        const char* title = !sawHttp  ? "0x1B9D00kLVTRPreFltRptFileNameColumnTitleKey"
                            : sawFile ? "0x1B9D00kLVTRPreFltRptFileNameColumnFileNameAndURLTitleKey"
                                      : "0x1B9D00kLVTRPreFltRptFileNameColumnURLTitleKey";
        TLWSetWidgetText(this, kLVTRPreflightNameTitleWidgetID, Translated(title));
    }

    // Serves the first opening and each selection change the observer reports. An empty list
    // disables the three buttons, and without a selection the path field stays empty.
    void ShowSelectedAssetPath() {
        const bool any = fList && fList->GetListItemCount() > 0;
        for (WidgetID button : {kLVTRPreflightVerifyWidgetID, kLVTRPreflightSaveReportWidgetID,
                                kLVTRPreflightSaveAssetsWidgetID})
            TLWEnableWidget(this, button, any ? 1 : 0);
        TLWSetWidgetText(this, kLVTRPreflightPathWidgetID, PMString());
        const int32 row = fList ? fList->GetSelectedListIndex() : -1;
        if (row >= 0)
            ShowPathOfRow(row);
    }

    // The resolved path of the row's asset, else the name the row shows.
    void ShowPathOfRow(int32 row) {
        const int32 entry = static_cast<int32>(reinterpret_cast<intptr_t>(fList->GetListItemData(row)));
        PMString path;
        // A negative entry is caught before the lookup. A missing asset has no path, so the field
        // falls back to the name in the row.
        if (entry < 0 || !GetAssetEntryDisplay(entry, nullptr, nullptr, &path, nullptr) || path.empty())
            path = fList->GetListItemText(kLVTRPreflightNameColumnWidgetID, row);
        path.SetTranslatable(kFalse);
        TLWSetWidgetText(this, kLVTRPreflightPathWidgetID, path);
    }

    void SaveAssetList() {
        SDKFileSaveChooser chooser;
        chooser.AddFilter(278, PMString("xml", PMString::kNoTranslate),
                          PMString("TEXT XML files(xml)", PMString::kNoTranslate));
        chooser.SetTitle(PMString("0x1B9D00kLVTRSaveAssetLogFileDialogTitleKey"));
        chooser.SetFilename(PMString("Assets.xml", PMString::kNoTranslate));
        chooser.ShowDialog();
        // Closing the chooser without a choice leaves the file and the list as they are.
        if (!chooser.IsChosen())
            return;
        CollectAssets(chooser.GetPath().GetUTF8String(), 1, 0, 1);
        // The list is read again because CollectAssets has just run and the rows may no longer
        // match the assets.
        FillPreflightAssetList();
    }

    // Uses nothing of the dialog, so the store button and OK share it; pressing the button and
    // then OK writes the results twice.
    static void StorePreflightResultsInDocument() {
        PMString text;
        WritePreflightResults(&text, 0, nullptr);
        UIDRef document;
        GetOutputDocumentRef(&document);
        SetDocumentPreflightResults(&document, text);
    }

    PrefsWorkingCopy fWork;
    std::unique_ptr<TLXListBoxHelper> fList;
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRPreFltRptDialogController, kLVTRPreflightReportDialogControllerImpl.Get());

void PreflightReportReact(IDialogController* dialog, WidgetID widget) {
    if (auto* controller = dynamic_cast<LVTRPreFltRptDialogController*>(dialog))
        controller->React(widget);
}

// The mode has to be recorded before the dialog opens, since InitializeDialogFields lays out the
// buttons by it.
uint8 RunPreflightReportDialog(int16 mode) {
    PreflightDialogInMergeFlow = mode == kPreflightReportInformationMode ? 1 : 0;
    PreflightDialogCancelled = 0;
    // If the dialog did not run, neither OK nor Cancel could signal the end of the run, so outside
    // the merge flow it is done here.
    if (!RunDialogById(kLVTRPreflightReportDialogRsrcID, kLVTRModalDialogKind, 1, -1, -1, 0) &&
        !PreflightDialogInMergeFlow)
        SignalMergeRunDone();
    return PreflightDialogCancelled ? 1 : 0;
}

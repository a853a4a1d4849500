// The merge dialog's controller: fills both panels from a working copy of the preferences taken at
// opening, checks the choice on OK and stores it in the preferences, the recent ranges and the range
// state of the merge. Every widget reads and writes the working copy, never the live record, so a
// Cancel leaves the preferences as they were.
#include "CAlert.h"
#include "CDialogController.h"
#include "ErrorUtils.h"
#include "FileChooser.h"
#include "IDialog.h"
#include "IDocFileHandler.h"
#include "IDocFileHandlerUtils.h"
#include "IDocument.h"
#include "IPanelControlData.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"
#include "data/access/MergeState.h"
#include "data/access/RecordRanges.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/messages/LVTRDialogOpeners.h"
#include "foundation/messages/LVTRFolders.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "merge/MergeHelpers.h"
#include "merge/MergeMenu.h"
#include "merge/MergeRequest.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWStringUtils.h"
#include "portability/TLWSystemUtils.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/merge/LVTRCopyFitRulesPopups.h"
#include "ui/dialogs/merge/LVTRMergeDialog.h"
#include "ui/dialogs/merge/LVTRMergeDialogIDs.h"
#include "ui/dialogs/prefs/LVTRMainPrefsDialog.h"
#include "ui/dialogs/records/LVTREditRecordRangeDialog.h"
#include "ui/dialogs/records/LVTRRangeFileImport.h"
#include "walkers/callbacks/counting/LinkKeyTable.h"
#include "widgets/TLWDropDownHelpers.h"
#include "widgets/TLWFrontDocument.h"
#include "widgets/TLWWidgetHelpers.h"

#include <cstring>
#include <string>

// Shared by RunMergeDialog, which prepares it and reads the outcome, and the controller, which
// reports through it in FinishDialog. Its callerFlags points at a local variable of
// RunMergeDialog, so it is valid just while that function runs the dialog.
MergeDialogState gMergeDialogState;

namespace {
constexpr char kTitleKey[] = "0x1B9D00kLVTRTessaroDialogTitleKey";
constexpr char kAllRecordsKey[] = "0x1B9D00kLVTRTessaroRecordsRecordRangeAllRadioButtonTitle";
constexpr char kRangeItemKey[] = "0x1B9D00kLVTRTessaroRecordsRangePopupMenuItemKey";
constexpr char kCustomRangeKey[] = "0x1B9D00kLVTRTessaroRecordsCustomRangePopupMenuItemKey";
constexpr char kStepItem2Key[] = "0x1B9D00kLVTRTessaroRecordsStepByPopupItem2Key";
constexpr char kSaveAsTitleKey[] = "0x1B9D00kLVTRTessaroSaveDocumentTitleKey";
constexpr char kVpsPromptKey[] = "0x1B9E00kTRVPSOuputFormatNotSupported";
// The fixed entries of the merge results popup after the output devices, in order.
constexpr const char* kResultsKeys[] = {
    "0x1B9D00kLVTRTessaroMergeResultsMergeCurrentDocumentKey",
    "0x1B9D00kLVTRTessaroMergeResultsFileBuildDocKey",
    "0x1B9D00kLVTRTessaroActionPopupSeparatorItemKey",
    "0x1B9D00kLVTRTessaroMergeResultsPreviewPopupItemKey",
    "0x1B9D00kLVTRTessaroMergeResultsProofLinksKey",
    "0x1B9D00kLVTRTessaroMergeResultsLinkReportKey",
    "0x1B9D00kLVTRTessaroMergeResultsShortestLineTestKey",
    "0x1B9D00kLVTRTessaroMergeResultsLongestLineTestKey",
    "0x1B9D00kLVTRTessaroMergeResultsPreflightReportKey",
    "0x1B9D00kLVTRTessaroMergeResultsOversetTextReportKey",
};
constexpr int16 kRangeOrderError = 190;
constexpr int16 kKeyGapsError = 309;
constexpr int16 kFirstKeyError = 310;
constexpr int16 kSingleKeyError = 311;
constexpr int16 kStackRangeWithIndexError = 371;
// The highest mode TakeRangeEntry accepts. Stored range entries keep the step item plus 1 as it
// is, while impositionMode folds label sort into mode 1 and so ends at 5 in SelectStoredStep.
constexpr int32 kStepItemCount = 6;
// The step popup's widths from its left edge: narrow beside the records-per-step text, else wide.
constexpr PMReal kStepPopupNarrowWidth = 96;
constexpr PMReal kStepPopupWideWidth = 164;

PMString Literal(const std::string& utf8) {
    return PMString::FromUTF8(utf8, PMString::kNoTranslate);
}

PMString Translated(const char* key) {
    PMString text(key, PMString::kTranslatable);
    text.Translate();
    return text;
}

// The length is bounded by the field size, so a field filled to its last byte without a NUL is not
// read past its end.
std::string CString(const char* bytes, size_t size) {
    return std::string(bytes, strnlen(bytes, size));
}

// At most size - 1 bytes of the UTF-8 text, never cut inside a character, NUL-padded.
void StoreCString(char* destination, size_t size, const PMString& text) {
    const std::string utf8 = text.GetUTF8String();
    // One byte is held back for the NUL. With size 8 the budget is 7 bytes: "abcdefé" takes 8 in
    // UTF-8, and since é needs two of them the cut falls after "abcdef".
    const size_t length = UTF8CutLength(utf8, size - 1);
    std::memset(destination, 0, size);
    std::memcpy(destination, utf8.data(), length);
}

// Both the filling of the results popup and the search in FindOutputDeviceId go through this
// conversion. They must stay on the same one, because a chosen device is recognised by comparing
// its text.
PMString DeviceName(const OutputDeviceEntry& entry) {
    PMString name;
    TLWPlatformPStringToPMString(name, entry.name, 0);
    return name;
}

int32 ParseCount(const PMString& text) {
    // A Pascal string holds its length in the first byte, so 256 bytes leave room for 255
    // characters, the limit passed on the next line.
    uint8 pascal[256];
    TLWPMStringToPlatformPString(text, pascal, 255);
    int32 value = 0;
    TLWStringToNum(pascal, &value);
    return value;
}

PMString CountText(int32 value) {
    return Literal(std::to_string(value));
}

// The user names a file for the document in the save chooser and the document is saved there.
bool SaveDocumentAs(IDocument* document) {
    IDFile file;
    int32 filter = 0;
    // Cancelling the chooser returns false, which makes ValidateDialogFields refuse the OK and
    // keep the dialog open.
    if (!host::ChooseFileToSave(PMString(kSaveAsTitleKey, PMString::kTranslatable), document->GetName(), {},
                                &filter, &file))
        return false;
    const UIDRef reference = ::GetUIDRef(document);
    InterfacePtr<IDocFileHandlerUtils> utils(UtilsBoss::QueryUtils<IDocFileHandlerUtils>());
    InterfacePtr<IDocFileHandler> handler(utils ? utils->QueryDocFileHandler(reference) : nullptr);
    if (!handler)
        return false;
    // Both results must agree: a save that returns success but leaves the global error code set
    // still counts as failed.
    return handler->SaveAs(reference, file, 0) == kSuccess && ErrorUtils::PMGetGlobalErrorCode() == kSuccess;
}

class LVTRTessaroDialogController : public CDialogController {
public:
    // The working copy is raw memory on which no constructor runs, so MergePrefsRecord has to stay
    // plain data. Its content is undefined until InitializeDialogFields copies the live record in.
    // If the allocation fails the dialog still opens, and Prefs() then reads the live record.
    explicit LVTRTessaroDialogController(IPMUnknown* boss) : CDialogController(boss) {
        fWork = reinterpret_cast<MergePrefsRecord*>(TLWNewPtr(sizeof(MergePrefsRecord)));
        if (!fWork)
            TLWSysBeep();
    }
    ~LVTRTessaroDialogController() override { TLWDisposePtr(reinterpret_cast<Ptr>(fWork)); }
    // The controller owns fWork through a plain pointer; a copy would dispose the same block a
    // second time.
    LVTRTessaroDialogController(const LVTRTessaroDialogController&) = delete;
    LVTRTessaroDialogController& operator=(const LVTRTessaroDialogController&) = delete;

    void InitializeDialogFields() override {
        // While this flag is set React ignores changes, so filling the widgets does not set off
        // the handlers for user choices, which would overwrite fields already filled. It is
        // cleared before the closing Layout call, which needs the finished selections.
        fFilling = true;
        if (fWork)
            *fWork = gMergePrefs;
        SetTitle();
        const MergePrefsRecord& prefs = Prefs();
        // Has to run before the selections below, since it clears the popup and rebuilds its
        // items.
        FillRangePopup(prefs);
        // Modes 2, 4 and 5 are step items 1, 3 and 4, the same ones for which StepChanged switches
        // to a typed range. The two lists must be changed together.
        const int32 mode = prefs.impositionMode;
        Select(kLVTRMergeRangePopupWidgetID, kMergeRangeAllItem);
        Select(kLVTRMergeRangePopupWidgetID,
               mode == 2 || mode == 4 || mode == 5 ? kMergeRangeTypedItem : kMergeRangeAllItem);
        SetText(kLVTRMergeRangeTextWidgetID, PMString());
        SetCheck(kLVTRMergeSkipFirstWidgetID, prefs.headerOption != 0);
        RemoveDropDownItem(Panel(), kLVTRMergeStepPopupWidgetID, 1);
        AddDropDownItem(Panel(), kLVTRMergeStepPopupWidgetID, Translated(kStepItem2Key), 1);
        SelectStoredStep(prefs, true);
        SetText(kLVTRMergeRecordsPerStepWidgetID, CountText(gMergeState.recordsPerPage));
        // A remembered typed range overrides the defaults set above: popup, range text and records
        // per step all come from the record here, whereas the line before took the count from the
        // merge state.
        if (prefs.option22144 && prefs.mergeUsesRangeString) {
            Select(kLVTRMergeRangePopupWidgetID, kMergeRangeTypedItem);
            SetText(kLVTRMergeRangeTextWidgetID,
                    Literal(CString(prefs.mergeRangeString, sizeof prefs.mergeRangeString)));
            SetText(kLVTRMergeRecordsPerStepWidgetID, CountText(prefs.recordsPerPage));
        }
        // The items must exist before SelectStoredResults can find the stored one by its text.
        FillResults(prefs);
        SelectStoredResults(prefs);
        SelectModules(prefs, true);
        SelectRules(prefs);
        PMString name;
        if (ConstStringPtr definitionName = GetCurrentDefinitionName())
            TLWPlatformPStringToPMString(name, definitionName, 0);
        SetText(kLVTRMergeDefinitionNameWidgetID, name);
        fFilling = false;
        Layout();
        // The end position 0x7FFF lies beyond the usual length of a range, so the whole text is
        // selected and typing replaces it.
        TLWSetEditSelection(this, kLVTRMergeRangeTextWidgetID, 0, 0x7FFF);
    }

    WidgetID ValidateDialogFields() override {
        const int32 step = StepItem();
        // Steps other than the records step are tested against the link keys first. The order of
        // the tests picks the message when several apply: gaps give 309, a first key other than 1
        // gives 310, and a count of at most 1 gives 311. Keys starting at 2 without gaps therefore
        // report 310.
        if (step != kMergeStepRecordsItem) {
            int32 count = 0;
            const bool gaps = LinkKeysHaveGaps(&count);
            int16 error = 0;
            if (gaps)
                error = kKeyGapsError;
            else if (GetLinkKeyNumberAt(0) != 1)
                error = kFirstKeyError;
            else if (count <= 1)
                error = kSingleKeyError;
            if (error != 0) {
                // The message names the step the user chose, taken from the popup's own text and
                // translated for display. Returning the popup's ID refuses the OK and points the
                // user to that widget.
                int32 index = step;
                PMString item = TLWGetDropDownItemText(this, kLVTRMergeStepPopupWidgetID, index);
                item.Translate();
                uint8 argument[256];
                TLWPMStringToPlatformPString(item, argument, 255);
                ShowNumberedErrorWithArgs(nullptr, error, argument, nullptr, nullptr);
                return kLVTRMergeStepPopupWidgetID;
            }
        }
        if (RangeItem() == kMergeRangeTypedItem) {
            // Besides checking, this leaves the parsed numbers in fParsedFirst and fParsedLast,
            // which ApplyDialogFields uses without parsing the text again.
            const WidgetID invalid = ValidateRange(step);
            if (invalid.IsValid())
                return invalid;
        }
        int32 index = -1;
        PMString results = TLWGetDropDownItemText(this, kLVTRMergeResultsWidgetID, index);
        results.Translate();
        // The popup mixes a varying number of devices with fixed entries, so an item's index says
        // nothing lasting about its meaning. The merge type is worked out from the translated text
        // instead, here and again in ApplyDialogFields.
        const MergeType type = MergeTypeFromResultsText(results);
        // The question comes up just for a print stream whose entry has "VPS" in its text.
        // Answering no returns to the results popup with the dialog still open.
        if (type == kMergePrintStream && results.GetUTF8String().find("VPS") != std::string::npos &&
            !AskYesNo(kVpsPromptKey, 0, CAlert::kWarningIcon))
            return kLVTRMergeResultsWidgetID;
        // Saving comes last because it can write a file; a choice refused by an earlier check
        // should not have caused that.
        if (NeedsSavedDocument(type) && !SaveUnsavedFrontDocument())
            return kOKButtonWidgetID;
        return kInvalidWidgetID;
    }

    void ApplyDialogFields(WidgetID) override {
        const bool typedRange = RangeItem() == kMergeRangeTypedItem;
        MergeState& state = gMergeState;
        // First and last record 0 stand for the whole data, with allRecords set alongside.
        // RangeChanged reads the same 0 and 0 in a recent entry as all records.
        if (!typedRange) {
            state.firstRecord = 0;
            state.lastRecord = 0;
            gMergeRequest.allRecords = 1;
        } else {
            state.firstRecord = fParsedFirst;
            state.lastRecord = fParsedLast;
            gMergeRequest.allRecords = 0;
        }
        if (!fWork) {
            // Without the working copy nothing is stored: the merge runs as the live record says.
            TLWSysBeep();
            FinishDialog(false);
            return;
        }
        MergePrefsRecord& prefs = *fWork;
        const int32 step = StepItem();
        const bool skipFirst = Check(kLVTRMergeSkipFirstWidgetID);
        prefs.headerOption = skipFirst ? 1 : 0;
        // Label sort has no imposition mode of its own: it is stored as mode 1 plus the flag set
        // below, and SelectStoredStep turns the pair back into its item. Other steps are stored
        // one higher, so item 3 becomes mode 4.
        const int32 mode = step == kMergeStepLabelSortItem ? 1 : step + 1;
        prefs.impositionMode = mode;
        prefs.labelSortEnabled = step == kMergeStepLabelSortItem ? 1 : 0;
        const int32 typed = ParseCount(Text(kLVTRMergeRecordsPerStepWidgetID));
        const PMString rangeText = Text(kLVTRMergeRangeTextWidgetID);
        // The flag and the text are what InitializeDialogFields looks at on the next opening to
        // bring a typed range back, provided option22144 is set too.
        prefs.mergeUsesRangeString = typedRange ? 1 : 0;
        prefs.rangeFirstRecord = state.firstRecord;
        prefs.rangeLastRecord = state.lastRecord;
        prefs.recordsPerPage = typed;
        StoreCString(prefs.mergeRangeString, sizeof prefs.mergeRangeString, rangeText);
        // The merge state takes the typed count in mode 1 and otherwise keeps its earlier value,
        // although the record stores the typed number in both cases.
        if (mode == 1)
            state.recordsPerPage = typed;
        // A count per step has a meaning in mode 1 alone; other modes are remembered with 1. With
        // "4" in the field, step item 0 stores 4 and step item 2 stores 1.
        const int32 perStep = mode == 1 ? state.recordsPerPage : 1;
        // With an active record list the range cannot be told by a first and a last number, so its
        // text is kept as the custom range. Otherwise the two numbers go into the recent ranges.
        if (gActiveRecordList.count > 0) {
            StoreCString(prefs.customRangeText, sizeof prefs.customRangeText, rangeText);
            prefs.customRange.step = perStep;
            prefs.customRange.skipFirst = skipFirst ? 1 : 0;
            // Unlike impositionMode, this keeps the step item itself plus 1, so TakeRangeEntry can
            // restore label sort from the number without a separate flag.
            prefs.customRange.mode = step + 1;
        } else {
            RecentRecordRange entry = {};
            entry.used = 1;
            entry.from = state.firstRecord;
            entry.to = state.lastRecord;
            entry.step = perStep;
            entry.skipFirst = skipFirst ? 1 : 0;
            entry.mode = step + 1;
            AddRecentRecordRange(entry, prefs);
        }
        int32 index = -1;
        PMString results = TLWGetDropDownItemText(this, kLVTRMergeResultsWidgetID, index);
        results.Translate();
        prefs.mergeType = MergeTypeFromResultsText(results);
        // Gives 0 when the chosen text is no device name, as with the fixed entries. Both device
        // fields get the result because SelectStoredResults reads one or the other depending on
        // the merge type.
        const int32 device = FindOutputDeviceId(prefs, results);
        prefs.chosenDeviceID = device;
        prefs.outputHandOff = device;
        StoreCopyFitAndRules(this, kLVTRMergeModulesWidgetID, kLVTRMergeRulesWidgetID, prefs);
        // Bit 0 marks that settings were stored. It has to be set before FinishDialog, which
        // passes the mask on to the caller's flags.
        gMergeDialogState.changeMask |= 1;
        // The one place where the working copy replaces the live record. It comes before
        // SavePrefsFile, which is given no record of its own to write.
        gMergePrefs = prefs;
        SavePrefsFile();
        FinishDialog(false);
    }

    void UserCancelled() override { FinishDialog(true); }

    void React(MergeDialogChange change) {
        // The handlers below change widgets themselves. Without this guard, a change reported back
        // during a handler would start another one: choosing a stored range selects a step, and
        // StepChanged would then reset the range.
        if (fFilling)
            return;
        fFilling = true;
        switch (change) {
        case MergeDialogChange::kStep:
            StepChanged();
            break;
        case MergeDialogChange::kRange:
            RangeChanged();
            break;
        case MergeDialogChange::kRangeText:
            // Typing into the field while another item is selected turns the choice into a typed
            // range, so the text is not ignored on OK.
            if (RangeItem() != kMergeRangeTypedItem)
                Select(kLVTRMergeRangePopupWidgetID, kMergeRangeTypedItem);
            break;
        case MergeDialogChange::kRangeActions:
            RangeAction();
            break;
        case MergeDialogChange::kModules:
            CopyFitPopupChanged(this, kLVTRMergeModulesWidgetID);
            break;
        case MergeDialogChange::kReset:
            Reset();
            break;
        case MergeDialogChange::kPreferences:
            // The preferences edit this dialog's working copy: Cancel here takes them back too.
            if (fWork)
                RunMainPrefsDialog(fWork, nullptr);
            else
                TLWSysBeep();
            break;
        case MergeDialogChange::kOther:
            break;
        }
        // Cleared after the handler is done and before Layout, which then works from the final
        // selections.
        fFilling = false;
        Layout();
    }

private:
    // The fallback to the live record is for a failed allocation, and the reference is const so
    // that filling cannot write to it.
    const MergePrefsRecord& Prefs() const { return fWork ? *fWork : gMergePrefs; }
    IPanelControlData* Panel() const {
        InterfacePtr<IPanelControlData> panel(this, UseDefaultIID());
        return panel.get();
    }

    void SetTitle() {
        if (IDialog* dialog = GetDialog())
            dialog->SetTitle(PMString(kTitleKey, PMString::kTranslatable));
    }

    int32 Selection(WidgetID widget) const { return TLWGetDropDownSelection(this, widget); }
    int32 RangeItem() const { return Selection(kLVTRMergeRangePopupWidgetID); }
    // An empty selection counts as item 0, so callers can compute a mode from the result without
    // testing for a negative number.
    int32 StepItem() const {
        const int32 item = Selection(kLVTRMergeStepPopupWidgetID);
        return item < 0 ? 0 : item;
    }
    void Select(WidgetID widget, int32 item) { TLWSelectDropDownItem(this, widget, item, kTrue, 0); }
    PMString Text(WidgetID widget) const { return GetTextControlData(widget); }
    void SetText(WidgetID widget, const PMString& text) { SetTextControlData(widget, text); }
    bool Check(WidgetID widget) const {
        return GetTriStateControlData(widget) == ITriStateControlData::kSelected;
    }
    void SetCheck(WidgetID widget, bool on) {
        SetTriStateControlData(widget,
                               on ? ITriStateControlData::kSelected : ITriStateControlData::kUnselected);
    }

    // All records, a typed range, the recent ranges up to the first empty slot, then the custom range.
    void FillRangePopup(const MergePrefsRecord& prefs) {
        IPanelControlData* panel = Panel();
        ClearDropDown(panel, kLVTRMergeRangePopupWidgetID);
        AddDropDownItem(panel, kLVTRMergeRangePopupWidgetID, Translated(kAllRecordsKey), kTLWDropDownAppend);
        AddDropDownItem(panel, kLVTRMergeRangePopupWidgetID, Translated(kRangeItemKey), kTLWDropDownAppend);
        // Counts the recent entries really added. RangeChanged uses the count to tell them from
        // the custom range after them, so the order of the items here and the arithmetic there
        // belong together.
        fRecentCount = 0;
        for (int32 n = 0; n < 10; ++n) {
            PMString text;
            if (GetRecentRecordRangeText(n, text, prefs) == 0)
                break;
            AddDropDownItem(panel, kLVTRMergeRangePopupWidgetID, Literal(text.GetUTF8String()),
                            kTLWDropDownAppend);
            ++fRecentCount;
        }
        // An empty text means no custom range has been stored, and the popup then ends with the
        // recent entries.
        fHasCustom = prefs.customRangeText[0] != 0;
        if (fHasCustom)
            AddDropDownItem(panel, kLVTRMergeRangePopupWidgetID, Translated(kCustomRangeKey),
                            kTLWDropDownAppend);
    }

    // The stored step mode (1 to 5) as its item, label sort when the flag says so on filling.
    void SelectStoredStep(const MergePrefsRecord& prefs, bool withLabelSort) {
        int32 mode = prefs.impositionMode;
        // A mode outside 1 to 5 is treated as 1. Stored mode 4 selects item 3, and mode 9 selects
        // item 0, or the label sort item if that flag is set and asked for.
        if (mode < 1 || mode > 5)
            mode = 1;
        int32 item = mode - 1;
        if (withLabelSort && mode == 1 && prefs.labelSortEnabled)
            item = kMergeStepLabelSortItem;
        Select(kLVTRMergeStepPopupWidgetID, item);
    }

    // The output devices of kind 0, then the others, a line, then the fixed entries.
    void FillResults(const MergePrefsRecord& prefs) {
        IPanelControlData* panel = Panel();
        ClearDropDown(panel, kLVTRMergeResultsWidgetID);
        bool any = false;
        // The first pass adds devices whose registeredValue4 is 0 and the second adds the rest,
        // keeping table order within each group. Values 0, 1, 0 list the first, third and second
        // device.
        for (int pass = 0; pass < 2; ++pass) {
            for (const OutputDeviceEntry& entry : prefs.outputDevices) {
                // A device ID of 0 ends the table; entries after it are not looked at. The other
                // loops over outputDevices stop the same way.
                if (entry.deviceID == 0)
                    break;
                if ((entry.registeredValue4 == 0) != (pass == 0))
                    continue;
                AddDropDownItem(panel, kLVTRMergeResultsWidgetID, DeviceName(entry), kTLWDropDownAppend);
                any = true;
            }
        }
        // The line separates devices from the fixed entries, so it is left out when there are no
        // devices.
        if (any)
            AddDropDownItem(panel, kLVTRMergeResultsWidgetID, Literal("-"), kTLWDropDownAppend);
        for (const char* key : kResultsKeys)
            AddDropDownItem(panel, kLVTRMergeResultsWidgetID, Translated(key), kTLWDropDownAppend);
    }

    // The entry of the stored merge type: its own text, else the chosen device, else the first "PDF"
    // entry, else the first.
    void SelectStoredResults(const MergePrefsRecord& prefs) {
        IPanelControlData* panel = Panel();
        PMString key;
        MergeResultsPopupText(prefs.mergeType, key);
        // A merge type with a text of its own is one of the fixed entries, and no device needs to
        // be looked up. If that text is not in the popup, item 0 is selected.
        if (!key.empty()) {
            if (SelectDropDownItemByText(panel, kLVTRMergeResultsWidgetID,
                                         Translated(key.GetUTF8String().c_str()), 1) < 0)
                Select(kLVTRMergeResultsWidgetID, 0);
            return;
        }
        // The merge type decides which stored ID counts and which group the device must come from.
        // An entry of the right ID but the other kind is passed over, as is one whose name is not
        // in the popup.
        const bool secondKind = prefs.mergeType == kMergePrintStreamSingle;
        const int32 wanted = secondKind ? prefs.outputHandOff : prefs.chosenDeviceID;
        for (const OutputDeviceEntry& entry : prefs.outputDevices) {
            if (entry.deviceID == 0)
                break;
            if ((entry.registeredValue4 != 0) == secondKind && entry.deviceID == wanted &&
                SelectDropDownItemByText(panel, kLVTRMergeResultsWidgetID, DeviceName(entry), 1) >= 0)
                return;
        }
        // Reached when the stored device is gone. The search goes by displayed text, so the first
        // entry containing "PDF" wins, whether it is a device or a fixed entry.
        const int32 count = TLWGetListItemCount(this, kLVTRMergeResultsWidgetID);
        for (int32 i = 0; i < count; ++i) {
            int32 index = i;
            PMString text = TLWGetDropDownItemText(this, kLVTRMergeResultsWidgetID, index);
            text.Translate();
            if (text.GetUTF8String().find("PDF") != std::string::npos) {
                Select(kLVTRMergeResultsWidgetID, i);
                return;
            }
        }
        Select(kLVTRMergeResultsWidgetID, 0);
    }

    void SelectModules(const MergePrefsRecord& prefs, bool rename) {
        ShowCopyFitPopup(this, kLVTRMergeModulesWidgetID, prefs, rename);
    }

    void SelectRules(const MergePrefsRecord& prefs) { ShowRulesPopup(this, kLVTRMergeRulesWidgetID, prefs); }

    // Shown widgets and widths follow the step popup; OK needs a front document.
    void Layout() {
        TLWEnableWidget(this, kLVTRMergeSkipFirstWidgetID, 1);
        TLWEnableWidget(this, kLVTRMergeStepPopupWidgetID, 1);
        const bool perStep = StepItem() == kMergeStepRecordsItem;
        TLWShowWidget(this, kLVTRMergeRecordsPerStepWidgetID, perStep ? 1 : 0);
        PMRect frame;
        TLWGetWidgetFrame(this, kLVTRMergeStepPopupWidgetID, frame);
        // The left edge stays and the right one is computed from it: with left at 20 the right
        // edge is 116 beside the count field and 184 without it. The popup is hidden while its
        // frame changes and shown again afterwards.
        frame.right = frame.left + (perStep ? kStepPopupNarrowWidth : kStepPopupWideWidth);
        TLWShowWidget(this, kLVTRMergeStepPopupWidgetID, 0);
        TLWSetWidgetFrame(this, kLVTRMergeStepPopupWidgetID, frame);
        TLWShowWidget(this, kLVTRMergeStepPopupWidgetID, 1);
        TLWEnableWidget(this, kOKButtonWidgetID, GetFrontDocument() ? 1 : 0);
        // Read afresh on each layout, since the preferences dialog opened from here edits the same
        // working copy.
        TLWEnableWidget(this, kLVTRMergeModulesWidgetID, Prefs().brimsetPresent == 1 ? 1 : 0);
        TLWEnableWidget(this, kLVTRMergePreferencesWidgetID, 1);
    }

    void StepChanged() {
        const int32 item = StepItem();
        // Label sort works with either kind of range, so the range choice is left alone.
        if (item == kMergeStepLabelSortItem)
            return;
        // These steps ask for a typed range but keep whatever text is there. The branch below goes
        // back to all records and empties the field, so no stale range is left showing.
        if (item == 1 || item == 3 || item == 4) {
            Select(kLVTRMergeRangePopupWidgetID, kMergeRangeTypedItem);
        } else if (item == kMergeStepRecordsItem || item == kMergeStepCutAndStackItem) {
            Select(kLVTRMergeRangePopupWidgetID, kMergeRangeAllItem);
            SetText(kLVTRMergeRangeTextWidgetID, PMString());
        }
    }

    void RangeChanged() {
        const int32 item = RangeItem();
        if (item == kMergeRangeAllItem) {
            SetText(kLVTRMergeRangeTextWidgetID, PMString());
            return;
        }
        if (item == kMergeRangeTypedItem) {
            TLWEnableWidget(this, kLVTRMergeRangeTextWidgetID, 1);
            TLWSetEditSelection(this, kLVTRMergeRangeTextWidgetID, 0, 0x7FFF);
            return;
        }
        const MergePrefsRecord& prefs = Prefs();
        // Recent items follow the fixed ones, so the offset is also the index into recentRanges.
        // With three recent ranges, offsets 0 to 2 are theirs and offset 3 is the custom range.
        const int32 recent = item - kMergeRangeFirstRecentItem;
        if (recent >= 0 && recent < fRecentCount) {
            const RecentRecordRange& entry = prefs.recentRanges[recent];
            TakeRangeEntry(entry.skipFirst, entry.mode, entry.step);
            // An entry stored for all records has 0 in both places and selects that item. One from
            // 5 to 20 becomes the text "5-20" and continues as a typed range.
            if (entry.from != 0 || entry.to != 0) {
                SetText(kLVTRMergeRangeTextWidgetID,
                        Literal(std::to_string(static_cast<int32>(entry.from)) + "-" +
                                std::to_string(static_cast<int32>(entry.to))));
                Select(kLVTRMergeRangePopupWidgetID, kMergeRangeTypedItem);
            } else {
                Select(kLVTRMergeRangePopupWidgetID, kMergeRangeAllItem);
            }
            return;
        }
        // The custom range.
        TakeRangeEntry(prefs.customRange.skipFirst, prefs.customRange.mode, prefs.customRange.step);
        SetText(kLVTRMergeRangeTextWidgetID,
                Literal(CString(prefs.customRangeText, sizeof prefs.customRangeText)));
        Select(kLVTRMergeRangePopupWidgetID, kMergeRangeTypedItem);
    }

    // A stored mode of any value shows item 0.
    void TakeRangeEntry(int32 skipFirst, int32 mode, int32 perStep) {
        SetCheck(kLVTRMergeSkipFirstWidgetID, skipFirst != 0);
        // Mode 6 gives item 5, while 0 or 7 gives item 0. The count is filled in just for the
        // records step, as other steps do not show that field.
        const int32 item = mode >= 1 && mode <= kStepItemCount ? mode - 1 : 0;
        Select(kLVTRMergeStepPopupWidgetID, item);
        if (item == kMergeStepRecordsItem)
            SetText(kLVTRMergeRecordsPerStepWidgetID, CountText(perStep));
    }

    void RangeAction() {
        const int32 item = Selection(kLVTRMergeRangeActionsWidgetID);
        if (item == kMergeRangeImportItem)
            ImportRangeFile();
        else if (item == kMergeRangeEditItem)
            EditRange();
    }

    // The edit record range dialog edits the typed range with this dialog's skip-first state.
    void EditRange() {
        PMString text = Text(kLVTRMergeRangeTextWidgetID);
        // A false result leaves both the popup and the text as they were.
        if (!EditRecordRange(&text, Check(kLVTRMergeSkipFirstWidgetID) ? 1 : 0))
            return;
        Select(kLVTRMergeRangePopupWidgetID, kMergeRangeTypedItem);
        SetText(kLVTRMergeRangeTextWidgetID, text);
    }

    void ImportRangeFile() {
        PMString text;
        if (!ImportRecordRangeFile(&text))
            return;
        Select(kLVTRMergeRangePopupWidgetID, kMergeRangeTypedItem);
        SetText(kLVTRMergeRangeTextWidgetID, text);
    }

    void Reset() {
        // Goes back to the working copy, including anything the preferences dialog changed in it,
        // and not to the state at opening. The popups keep their items and just the selections are
        // restored; the range returns to all records even if a typed one is stored, and label sort
        // is not selected again.
        const MergePrefsRecord& prefs = Prefs();
        Select(kLVTRMergeRangePopupWidgetID, kMergeRangeAllItem);
        SetText(kLVTRMergeRangeTextWidgetID, PMString());
        SetCheck(kLVTRMergeSkipFirstWidgetID, prefs.headerOption != 0);
        SelectStoredStep(prefs, false);
        SetText(kLVTRMergeRecordsPerStepWidgetID, CountText(gMergeState.recordsPerPage));
        SelectStoredResults(prefs);
        SelectModules(prefs, false);
        SelectRules(prefs);
    }

    // The typed range into the range state's first and last record; a list range becomes the
    // active record list.
    WidgetID ValidateRange(int32 step) {
        // The list belongs to this call until it is moved into gActiveRecordList below, so an
        // early return leaves the active list untouched.
        ScopedRecordNumberList list;
        int32 first = 0;
        int32 last = 0;
        if (ParseRecordRange(Text(kLVTRMergeRangeTextWidgetID), &first, &last, list.get(), nullptr) !=
            kRangeOK)
            return kLVTRMergeRangeTextWidgetID;
        // A list that is already active counts as much as one in the new text. Either rules out
        // the stack range step, and the user is sent to the step popup because changing the step
        // resolves the conflict.
        const bool indexActive = gActiveRecordList.count > 0 || list.get()->count > 0;
        if (indexActive && step == kMergeStepStackRangeItem) {
            ShowNumberedError(nullptr, kStackRangeWithIndexError);
            return kLVTRMergeStepPopupWidgetID;
        }
        // Records count from 1 and the range must not run backwards: 3 to 3 passes, 5 to 3 gives
        // error 190.
        if (first < 1 || last < 1 || last < first) {
            ShowNumberedError(nullptr, kRangeOrderError);
            return kLVTRMergeRangeTextWidgetID;
        }
        if (list.get()->count > 0)
            MoveRecordNumberList(list.get(), &gActiveRecordList);
        fParsedFirst = first;
        fParsedLast = last;
        return kInvalidWidgetID;
    }

    // Merging the current document and the types 0x20001 to 0x20009 go ahead with an unsaved
    // document; other types make ValidateDialogFields ask for a file first.
    static bool NeedsSavedDocument(MergeType type) {
        return type != kMergeCurrentDocument && !(type >= 0x20001 && type <= 0x20009);
    }

    // A document never saved to a file is saved first; false when it still has none.
    static bool SaveUnsavedFrontDocument() {
        IDocument* document = GetFrontDocument();
        if (!document)
            return false;
        IDFile file;
        if (document->GetFile(&file))
            return true;
        // The file is asked for again after saving, so success means that the document really has
        // one now.
        return SaveDocumentAs(document) && document->GetFile(&file);
    }

    void FinishDialog(bool cancelled) {
        MergeDialogState& state = gMergeDialogState;
        // The mask is passed on after a cancel as well; the caller learns from the cancelled field
        // which way the dialog ended.
        if (state.callerFlags)
            *state.callerFlags |= state.changeMask;
        state.cancelled = cancelled ? 1 : 0;
    }

    // Owned by the controller and null if the allocation failed, so code that writes through it
    // has to test it first.
    MergePrefsRecord* fWork = nullptr;
    bool fFilling = false;
    int32 fRecentCount = 0;
    bool fHasCustom = false;
    // Set by ValidateRange and used by ApplyDialogFields, and meaningful just when the typed range
    // item is selected.
    int32 fParsedFirst = 0;
    int32 fParsedLast = 0;
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRTessaroDialogController, kLVTRMergeDialogControllerImpl.Get());

// The class is hidden in the unnamed namespace, so this function is the way in for other code. A
// controller of another type, or null, is ignored.
void MergeDialogReact(IDialogController* controller, MergeDialogChange change) {
    if (auto* merge = dynamic_cast<LVTRTessaroDialogController*>(controller))
        merge->React(change);
}

int32 FindOutputDeviceId(const MergePrefsRecord& prefs, const PMString& name) {
    const std::string wanted = name.GetUTF8String();
    for (const OutputDeviceEntry& entry : prefs.outputDevices) {
        if (entry.deviceID == 0)
            break;
        // Where two devices share a name, the ID of the first in the table is returned.
        if (DeviceName(entry).GetUTF8String() == wanted)
            return entry.deviceID;
    }
    return 0;
}

uint8 RunMergeDialog() {
    int32 mergeFlags = 0;
    MergeDialogState& state = gMergeDialogState;
    state.callerFlags = &mergeFlags;
    // Assumed cancelled until FinishDialog says otherwise, so a dialog that closes without
    // reaching it is not taken for an OK.
    state.cancelled = 1;
    const int16 opened = OpenTabbedDialog(kLVTRMergeDialogBoss, kLVTRMergeDialogTabsWidgetID,
                                          PluginID(0x1B9B01), kLVTRMergeDialogMainPanelWidgetID, 1);
    // The pointer refers to a local variable and must be cleared before this function returns.
    state.callerFlags = nullptr;
    if (!opened || state.cancelled)
        return 1;
    // Reached just after an OK, when ApplyDialogFields has already put the range and settings in
    // place.
    ConfirmAsTheMergeDialog();
    return 0;
}

// The process document dialog: the processing choice, the pages and the copy-fit and rules options of
// a Catalog run, refused while the run could not go as set, and stored on OK with the page range that
// the processing reads.
#include "CDialogController.h"
#include "IDialog.h"
#include "IPanelControlData.h"
#include "ITriStateControlData.h"
#include "InterfacePtr.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/messages/LVTRDialogOpeners.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "merge/ProcessState.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWStringUtils.h"
#include "portability/TLWSystemUtils.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/merge/LVTRCopyFitRulesPopups.h"
#include "ui/dialogs/merge/LVTRProcessDocumentDialog.h"
#include "ui/dialogs/prefs/LVTRMainPrefsDialog.h"
#include "ui/dialogs/prefs/LVTRPrefsFields.h"
#include "ui/dialogs/prefs/LVTRPrefsWorkingCopy.h"
#include "widgets/TLWFrontDocument.h"
#include "widgets/TLWWidgetHelpers.h"

#include <cstdint>
#include <string>

namespace {
// The controller fills the widgets from a working copy of the preference record, keeps them
// consistent while the user edits, and writes them back on OK. Changes arrive through
// ProcessDocumentDialogReact, and fFilling drops those that come in while the controller itself is
// writing. Validation has to run before ApplyDialogFields, because it leaves the parsed page
// numbers in fFirst and fLast, which are then copied to gProcessState. The cancelled flag lives
// outside the controller, so it can still be read once the dialog is gone.
constexpr char kTitleKey[] = "0x1B9D00kLVTRTessaroDialogTitleKey";
constexpr char kTitleSuffix[] = " Catalog";
constexpr char kCloseDocumentsText[] = "You must close all documents before processing a batch.";
constexpr int16 kPageOutOfRangeError = 138;
constexpr int32 kAllPagesItem = 0;
constexpr int32 kPageRangeItem = 1;
constexpr int32 kLastChoice = kProcessChoiceLinkReport;

// Set until an OK clears it, so that a dialog that never ran reads as cancelled.
uint8 gProcessDocumentDialogCancelled = 1;

// A page number as typed: digits alone (blanks around them allowed) that fit an int32; anything else
// reads as no page at all, which is out of every range.
bool ReadPageNumber(const PMString& text, int32* value) {
    const std::string typed = text.GetUTF8String();
    size_t at = typed.find_first_not_of(" \t");
    const size_t end = typed.find_last_not_of(" \t");
    // Empty or blank text stops here, before the loop, where end would be npos as well.
    if (at == std::string::npos)
        return false;
    int64_t number = 0;
    for (; at <= end; ++at) {
        const char c = typed[at];
        if (c < '0' || c > '9')
            return false;
        number = number * 10 + (c - '0');
        // Checked after every digit, so the 64-bit sum cannot overflow however long the text is:
        // 2147483647 passes, 2147483648 is refused at its last digit. The caller's value is
        // written only on success.
        if (number > INT32_MAX)
            return false;
    }
    *value = static_cast<int32>(number);
    return true;
}

class LVTRProcessDocumentDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    void InitializeDialogFields() override {
        fFilling = true;
        // Set again at each opening, so that an OK from an earlier run does not count for this
        // one.
        gProcessDocumentDialogCancelled = 1;
        fWork.TakeLive();
        SetTitle();
        const MergePrefsRecord& prefs = fWork.Shown();
        Select(kLVTRProcessPagesWidgetID, kAllPagesItem);
        ClearPages();
        int32 choice = prefs.processChoice;
        // A stored choice the popup has no item for falls back to the first: with four items, both
        // -1 and 4 select item 0.
        if (choice < 0 || choice >= TLWGetListItemCount(this, kLVTRProcessChoiceWidgetID))
            choice = 0;
        Select(kLVTRProcessChoiceWidgetID, choice);
        ShowCopyFitPopup(this, kLVTRProcessCopyFitWidgetID, prefs, true);
        ShowRulesPopup(this, kLVTRProcessRulesWidgetID, prefs);
        fFilling = false;
        Layout();
    }

    WidgetID ValidateDialogFields() override {
        const int32 choice = Choice();
        IDocument* front = GetFrontDocument();
        if (choice == kProcessChoiceBatch && front) {
            ShowErrorString(PMString(kCloseDocumentsText, PMString::kNoTranslate));
            return kLVTRProcessChoiceWidgetID;
        }
        // Without the range item the page fields are not checked, whatever they hold;
        // ApplyDialogFields ignores them too.
        if (Selection(kLVTRProcessPagesWidgetID) != kPageRangeItem)
            return kInvalidWidgetID;
        // With no front document the count is 0, so no page range can pass.
        const int32 count = front ? TLWGetPageCount(front) : 0;
        int32 first = 0;
        int32 last = 0;
        const bool firstRead = ReadPageNumber(TLWGetWidgetText(this, kLVTRProcessFirstPageWidgetID), &first);
        const bool lastRead = ReadPageNumber(TLWGetWidgetText(this, kLVTRProcessLastPageWidgetID), &last);
        const bool firstFits = firstRead && first >= 1 && first <= count;
        const bool lastFits = lastRead && last >= 1 && last <= count;
        WidgetID invalid = kInvalidWidgetID;
        // The order decides which field is reported. With 10 pages, 8 to 3 blames the first page,
        // 3 to 12 the last and 0 to 5 the first. Both numbers must have been read before they are
        // compared: an unread one is still 0, so 5 to blank would otherwise blame the first page
        // instead of the blank last one.
        if (firstRead && lastRead && last < first)
            invalid = kLVTRProcessFirstPageWidgetID;
        else if (!lastFits)
            invalid = kLVTRProcessLastPageWidgetID;
        else if (!firstFits)
            invalid = kLVTRProcessFirstPageWidgetID;
        if (invalid.IsValid()) {
            Str255 argument;
            TLWNumToString(count, argument);
            ShowNumberedErrorWithArgs(nullptr, kPageOutOfRangeError, argument, nullptr, nullptr);
            return invalid;
        }
        fFirst = first;
        fLast = last;
        return kInvalidWidgetID;
    }

    void ApplyDialogFields(WidgetID) override {
        gProcessDocumentDialogCancelled = 0;
        const bool range = Selection(kLVTRProcessPagesWidgetID) == kPageRangeItem;
        // All pages are stored as 0 and 0, which no typed range can produce because validation
        // demands at least 1.
        gProcessState.firstPage = range ? fFirst : 0;
        gProcessState.lastPage = range ? fLast : 0;
        // Without a working copy the dialog showed the live record and has nowhere to keep a change.
        if (!fWork.Get()) {
            fWork.StoreToLive();
            return;
        }
        MergePrefsRecord& prefs = *fWork.Get();
        StoreCopyFitAndRules(this, kLVTRProcessCopyFitWidgetID, kLVTRProcessRulesWidgetID, prefs);
        prefs.processChoice = static_cast<int16>(Choice());
        fWork.StoreToLive();
    }

    void UserCancelled() override { gProcessDocumentDialogCancelled = 1; }

    void React(ProcessDocumentChange change) {
        // The cases below change widgets that may report back here. Without this guard, ClearPages
        // after choosing all pages could return as kPageText and switch the popup back to the
        // range.
        if (fFilling)
            return;
        fFilling = true;
        switch (change) {
        case ProcessDocumentChange::kPages:
            if (Selection(kLVTRProcessPagesWidgetID) == kPageRangeItem) {
                TLWEnableWidget(this, kLVTRProcessFirstPageWidgetID, 1);
                // Selects the whole text, so that typing replaces an old number.
                TLWSetEditSelection(this, kLVTRProcessFirstPageWidgetID, 0, 0x7FFF);
            } else {
                ClearPages();
            }
            break;
        case ProcessDocumentChange::kPageText:
            // Typing a page number implies a range, so the popup follows the text.
            if (Selection(kLVTRProcessPagesWidgetID) != kPageRangeItem)
                Select(kLVTRProcessPagesWidgetID, kPageRangeItem);
            break;
        case ProcessDocumentChange::kClearPages:
            if (TLWGetTriState(this, kLVTRProcessClearPagesWidgetID) == ITriStateControlData::kSelected)
                ClearPages();
            break;
        case ProcessDocumentChange::kCopyFit:
            CopyFitPopupChanged(this, kLVTRProcessCopyFitWidgetID);
            break;
        case ProcessDocumentChange::kPreferences:
            // The preferences update this dialog's working copy with what they store, so that an OK
            // here does not put older values back; handed a copy, they keep the operating mode.
            if (fWork.Get())
                RunMainPrefsDialog(fWork.Get(), nullptr);
            else
                TLWSysBeep();
            break;
        case ProcessDocumentChange::kOther:
            break;
        }
        fFilling = false;
        // Runs after every accepted change, kOther included, so the OK button and the copy-fit
        // popup follow the current choice and preferences.
        Layout();
    }

private:
    int32 Selection(WidgetID widget) const { return TLWGetDropDownSelection(this, widget); }
    int32 Choice() const {
        // A popup with no selection reports a negative item, which counts as the update choice, 0.
        const int32 choice = Selection(kLVTRProcessChoiceWidgetID);
        return choice < 0 ? 0 : choice;
    }
    void Select(WidgetID widget, int32 item) { TLWSelectDropDownItem(this, widget, item, kTrue, 0); }

    void SetTitle() {
        if (IDialog* dialog = GetDialog()) {
            PMString title(kTitleKey, PMString::kTranslatable);
            title.Translate();
            title.Append(PMString(kTitleSuffix, PMString::kNoTranslate));
            // The suffix is added after translation, and the finished title is marked as plain
            // text so that it is not looked up as a key again.
            title.SetTranslatable(kFalse);
            dialog->SetTitle(title);
        }
    }

    void ClearPages() {
        TLWSetWidgetText(this, kLVTRProcessFirstPageWidgetID, PMString());
        TLWSetWidgetText(this, kLVTRProcessLastPageWidgetID, PMString());
    }

    void Layout() {
        TLWEnableWidget(this, kLVTRProcessPrefsWidgetID, 1);
        const int32 choice = Choice();
        // A batch needs no open document, and validation refuses it while there is one. Choices 0,
        // 1 and 3 need a front document; an item beyond the last known choice leaves OK enabled.
        const bool ok = choice == kProcessChoiceBatch || GetFrontDocument() || choice > kLastChoice;
        TLWEnableWidget(this, kOKButtonWidgetID, ok ? 1 : 0);
        TLWEnableWidget(this, kLVTRProcessCopyFitWidgetID, fWork.Shown().brimsetPresent == 1 ? 1 : 0);
        PMString name;
        if (ConstStringPtr definition = GetCurrentDefinitionName())
            TLWPlatformPStringToPMString(name, definition, 0);
        // The name is data, not a key, so it must not be translated. It stays empty when there is
        // no current definition.
        name.SetTranslatable(kFalse);
        TLWSetWidgetText(this, kLVTRProcessDefinitionNameWidgetID, name);
    }

    PrefsWorkingCopy fWork;
    bool fFilling = false;
    // Set only when validation accepts a range, and read only while the range item is chosen.
    int32 fFirst = 0;
    int32 fLast = 0;
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRProcessDocumentDialogController, kLVTRProcessDocumentDialogControllerImpl.Get());

uint8 ProcessDocumentDialogWasCancelled() {
    return gProcessDocumentDialogCancelled;
}

void ProcessDocumentDialogReact(IDialogController* dialog, ProcessDocumentChange change) {
    // The controller class is local to this file, so outside callers reach it through this
    // function; a null or different controller is ignored.
    if (auto* controller = dynamic_cast<LVTRProcessDocumentDialogController*>(dialog))
        controller->React(change);
}

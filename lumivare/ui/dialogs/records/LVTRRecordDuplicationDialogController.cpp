// The record duplication dialog's controller: fills the mode list from the current definition's links
// and stores the choice in the preferences.
#include "ui/dialogs/records/LVTRRecordDuplicationDialog.h"

#include "CDialogController.h"
#include "IStringListControlData.h"
#include "InterfacePtr.h"
#include "data/definitions/DefinitionStore.h"
#include "data/definitions/RecordDefinition.h"
#include "foundation/messages/LVTRDialogOpeners.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "portability/TLWStringUtils.h"
#include "portability/TLWSystemUtils.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/prefs/LVTRPrefsWorkingCopy.h"
#include "ui/dialogs/records/LVTRDataCheckDialogIDs.h"
#include "walkers/document/LVTRLinkTests.h"
#include "widgets/TLWWidgetHelpers.h"

#include <cctype>
#include <cstddef>
#include <cstring>
#include <string>

// Reset before each run and again when the fields are filled, then written by ApplyDialogFields or
// UserCancelled.
RecordDuplicationDialogResult gRecordDuplicationDialogResult;

namespace {
// These values are both positions in the mode list and the mode stored in the preferences.
// Position 2 is the separator, so links start at 3.
constexpr int32 kModeNone = 0;
constexpr int32 kModeFixed = 1;
constexpr int32 kMaxLinkItems = 1500;
constexpr const char* kInvalidCopiesKey = "0x1B9E00kLVTRErrorRecordDuplicationDialogInvalidCopies";

// A whole number above 1 written in digits alone (spaces around it allowed); 0 otherwise.
int32 ParseCopies(const std::string& text) {
    // For " 12 " first is 1 and last is 2, so only the digits are read and the result is 12. A
    // space between digits, a sign or a decimal point gives 0, and so does "1".
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return 0;
    const size_t last = text.find_last_not_of(' ');
    int64_t value = 0;
    for (size_t i = first; i <= last; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return 0;
        // The sum is 64 bits wide and tested after each digit, so it cannot overflow however long
        // the text is: "2147483648" reaches 2147483648 at its last digit and gives 0.
        value = value * 10 + (text[i] - '0');
        if (value > INT32_MAX)
            return 0;
    }
    return value > 1 ? static_cast<int32>(value) : 0;
}

// The shown text of each item, as the user reads it.
PMString Shown(PMString text) {
    text.Translate();
    return text;
}

// Compares the UTF-8 bytes and folds case for ASCII letters only: "Count" equals "COUNT", but "é"
// and "É" differ. Texts of different byte length are never equal.
bool SameTextIgnoringCase(const PMString& a, const PMString& b) {
    const std::string x = a.GetUTF8String();
    const std::string y = b.GetUTF8String();
    if (x.size() != y.size())
        return false;
    for (size_t i = 0; i < x.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(x[i]);
        const unsigned char d = static_cast<unsigned char>(y[i]);
        if (c != d && !(c < 128 && d < 128 && std::tolower(c) == std::tolower(d)))
            return false;
    }
    return true;
}

// Edits a working copy of the preferences. The live record is written only at the end of
// ApplyDialogFields, so cancelling leaves it unchanged.
class LVTRRecordDuplicationDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    // The order matters: the list must be filled before a link is looked up in it, and the
    // selection must be set before EnableCopies reads it.
    void InitializeDialogFields() override {
        fWork.TakeLive();
        const MergePrefsRecord& prefs = fWork.Shown();
        gRecordDuplicationDialogResult = RecordDuplicationDialogResult();
        FillModes();
        const int32 mode = prefs.duplication26212;
        int32 selected = kModeNone;
        SetTextControlData(kLVTRDuplicationCopiesWidgetID, PMString("", PMString::kNoTranslate));
        if (mode >= 2) {
            // A stored mode of 2 or more says only that a link was chosen. Its position may have
            // changed with the definition's links, so the link is found again by its stored name;
            // when it is no longer listed, item 0 is selected.
            selected = FindLinkItem(GetDuplicationLinkName(prefs));
        } else if (mode == kModeFixed) {
            selected = kModeFixed;
            SetTextControlData(kLVTRDuplicationCopiesWidgetID,
                               PMString(std::to_string(static_cast<int32>(prefs.duplication26216)).c_str(),
                                        PMString::kNoTranslate));
        }
        TLWSelectDropDownItem(this, kLVTRDuplicationModeWidgetID, selected, kTrue, 0);
        SetTriStateControlData(kLVTRDuplicationSwitchWidgetID, prefs.duplicateRecords
                                                                   ? ITriStateControlData::kSelected
                                                                   : ITriStateControlData::kUnselected);
        EnableCopies(this);
    }

    // Only the fixed count needs checking. kInvalidWidgetID accepts the dialog, while returning
    // the copies field rejects it and names the field at fault.
    WidgetID ValidateDialogFields() override {
        if (TLWGetDropDownSelection(this, kLVTRDuplicationModeWidgetID) != kModeFixed)
            return kInvalidWidgetID;
        if (ParseCopies(GetTextControlData(kLVTRDuplicationCopiesWidgetID).GetUTF8String()) > 1)
            return kInvalidWidgetID;
        ShowErrorByKey(kInvalidCopiesKey);
        return kLVTRDuplicationCopiesWidgetID;
    }

    // Fills the answer for the merge and the working copy side by side. With the link at position
    // 4 chosen, the stored mode is 4, the answer's copy count is 0 and its link name is the text
    // of item 4.
    void ApplyDialogFields(WidgetID) override {
        RecordDuplicationDialogResult& result = gRecordDuplicationDialogResult;
        int32 mode = TLWGetDropDownSelection(this, kLVTRDuplicationModeWidgetID);
        // A negative selection means that no item is selected; it is stored as item 0, no
        // duplication.
        if (mode < 0)
            mode = kModeNone;
        MergePrefsRecord* prefs = fWork.Get();
        if (prefs)
            prefs->duplication26212 = mode;
        if (mode == kModeNone) {
            result.recordCopyCount = 1;
        } else if (mode == kModeFixed) {
            result.recordCopyCount =
                ParseCopies(GetTextControlData(kLVTRDuplicationCopiesWidgetID).GetUTF8String());
            // The stored count changes only in fixed mode, so a count set earlier survives a
            // switch to a link or to no duplication.
            if (prefs && result.recordCopyCount > 1)
                prefs->duplication26216 = result.recordCopyCount;
        } else {
            result.recordCopyCount = 0;
            int32 index = mode;
            result.linkName = Shown(TLWGetDropDownItemText(this, kLVTRDuplicationModeWidgetID, index));
            if (prefs)
                SetDuplicationLinkName(*prefs, result.linkName);
        }
        // Without a working copy the merge still gets its answer, but nothing is stored.
        if (!prefs)
            return;
        prefs->duplicateRecords =
            GetTriStateControlData(kLVTRDuplicationSwitchWidgetID) == ITriStateControlData::kSelected ? 1 : 0;
        fWork.StoreToLive();
    }

    void UserCancelled() override { gRecordDuplicationDialogResult.cancelled = 1; }

    // Works from the current selection alone, so it can be called at any time after the list has
    // one. It is static because the observer has only the controller's interface to pass.
    static void EnableCopies(const IDialogController* controller) {
        TLWEnableWidget(controller, kLVTRDuplicationCopiesWidgetID,
                        TLWGetDropDownSelection(controller, kLVTRDuplicationModeWidgetID) == kModeFixed ? 1
                                                                                                        : 0);
    }

private:
    // The two fixed items come from the view; the links of the current definition follow a separator.
    void FillModes() {
        InterfacePtr<IStringListControlData> items(FindWidget(kLVTRDuplicationModeWidgetID), UseDefaultIID());
        if (!items)
            return;
        // Removes from the end down to the two fixed items, so that filling the list again does
        // not double the links.
        while (items->Length() > 2)
            items->RemoveString(items->Length() - 1, kFalse, kFalse);
        const RecordDefinition* definition = FindCurrentDefinition();
        const int32 count = definition ? CountExtractionRecords(definition) : 0;
        // Without links the separator is left out too, and the list keeps just its two fixed
        // items.
        if (count <= 0)
            return;
        items->AddString(PMString("-", PMString::kNoTranslate), IStringListControlData::kEnd, kFalse, kFalse);
        int32 added = 0;
        // Keyword links and records that cannot be read are skipped, so a list position is not a
        // record index plus 3: if record 0 is a keyword link, record 1 becomes item 3. The limit
        // counts the items added, not the records looked at.
        for (int32 i = 0; i < count && added < kMaxLinkItems; ++i) {
            ExtractionRecord* record = nullptr;
            if (GetExtractionRecordByIndex(definition, i, &record, noErr) != noErr || !record ||
                IsKeywordLink(record))
                continue;
            PMString name;
            TLWPlatformPStringToPMString(name, record->name, 0);
            items->AddString(name, IStringListControlData::kEnd, kFalse, kFalse);
            ++added;
        }
    }

    // The link item whose text is `name`, or item 0 when none is.
    int32 FindLinkItem(const PMString& name) const {
        InterfacePtr<IStringListControlData> items(FindWidget(kLVTRDuplicationModeWidgetID), UseDefaultIID());
        if (!items || name.empty())
            return kModeNone;
        // Starts behind the two fixed items and the separator, so a link named like one of them
        // cannot match it. Of several links with equal names the first is taken.
        for (int32 i = 3; i < items->Length(); ++i)
            if (SameTextIgnoringCase(Shown(items->GetString(i)), name))
                return i;
        return kModeNone;
    }

    PrefsWorkingCopy fWork;
};
} // namespace

// Gives the observer, which is in another source file, a way to the controller class hidden in the
// unnamed namespace.
void RecordDuplicationEnableCopies(const IDialogController* controller) {
    LVTRRecordDuplicationDialogController::EnableCopies(controller);
}

REGISTER_IMPLEMENTATION(LVTRRecordDuplicationDialogController,
                        kLVTRRecordDuplicationDialogControllerImpl.Get());

uint8 RunRecordDuplicationDialog(int32* copies, PMString* linkName) {
    gRecordDuplicationDialogResult = RecordDuplicationDialogResult();
    // Counts as cancelled until InitializeDialogFields clears the flag, so a dialog whose fields
    // were never set up cannot pass for an accepted one.
    gRecordDuplicationDialogResult.cancelled = 1;
    if (!RunDialogById(kLVTRRecordDuplicationDialogRsrcID, kLVTRModalDialogKind, 1, -1, -1, 0))
        return 1;
    const RecordDuplicationDialogResult& result = gRecordDuplicationDialogResult;
    if (result.cancelled)
        return 1;
    // Reached only after the dialog was accepted; on a cancel both outputs keep the caller's
    // values. Either pointer may be null.
    if (copies)
        *copies = result.recordCopyCount;
    if (linkName)
        *linkName = result.linkName;
    return 0;
}

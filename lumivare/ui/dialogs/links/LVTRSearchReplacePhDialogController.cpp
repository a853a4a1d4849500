// The search-and-replace placeholders dialog's controller: it edits a working copy of the preference
// record, refuses settings the pass could not apply, and stores the copy and the preference file on OK.
#include "CDialogController.h"
#include "foundation/messages/LVTRDialogOpeners.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWSystemUtils.h"
#include "portability/TLWTextConversions.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/common/LVTRDefinitionDialogSupport.h"
#include "ui/dialogs/links/LVTRSearchReplacePhDialog.h"
#include "ui/dialogs/prefs/LVTRPrefsWorkingCopy.h"
#include "widgets/TLWWidgetHelpers.h"

#include <string>

// Holds 1 from the opening of the dialog until OK has stored the settings. Cancel needs no
// handler, because it simply leaves the 1 in place.
uint8 gSearchReplacePending = 0;

// Also returns 1 after an OK that found no working copy to store, since ApplyDialogFields then
// leaves before clearing the flag.
uint8 SearchReplaceDialogWasCancelled() {
    return gSearchReplacePending;
}

namespace {
// Zero-based drop-down entries. The record counts modifications from 1, so these two are stored as
// 7 and 8.
constexpr int32 kLowerCaseEntry = 6;
constexpr int32 kUpperCaseEntry = 7;
// Longest text of a field: the record keeps 31 characters, and a cut key would rewrite every link it
// matches with a wrong one.
constexpr int32 kLongestText = 31;

using TextField = uint8 (ChangeKeysOptions::*)[32];
using Flag = uint8 ChangeKeysOptions::*;

// Ties a text widget to its field in the record through a member pointer, so that loading, the
// length check and storing all run over the same table. The field type fixes the size at 32 bytes:
// a length byte and up to 31 characters.
struct TextWidget {
    WidgetID widget;
    TextField field;
};
constexpr TextWidget kTexts[] = {
    {kLVTRSearchReplaceKeyPatternWidgetID, &ChangeKeysOptions::keyPattern},
    {kLVTRSearchReplaceKeyOperandWidgetID, &ChangeKeysOptions::keyOperand},
    {kLVTRSearchReplaceAuxPatternWidgetID, &ChangeKeysOptions::auxKeyPattern},
    {kLVTRSearchReplaceAuxOperandWidgetID, &ChangeKeysOptions::auxKeyOperand},
    {kLVTRSearchReplaceLinkFromWidgetID, &ChangeKeysOptions::extractionRecordFrom},
    {kLVTRSearchReplaceLinkToWidgetID, &ChangeKeysOptions::extractionRecordTo},
    {kLVTRSearchReplaceCriteriaFromWidgetID, &ChangeKeysOptions::searchCriteriaFrom},
    {kLVTRSearchReplaceCriteriaToWidgetID, &ChangeKeysOptions::searchCriteriaTo},
    {kLVTRSearchReplaceStyleFromWidgetID, &ChangeKeysOptions::styleRecordFrom},
    {kLVTRSearchReplaceStyleToWidgetID, &ChangeKeysOptions::styleRecordTo},
};

// Does for the check boxes what TextWidget does for the texts; the record keeps each as 0 or 1.
struct FlagWidget {
    WidgetID widget;
    Flag field;
};
constexpr FlagWidget kFlags[] = {
    {kLVTRSearchReplaceKeyOnWidgetID, &ChangeKeysOptions::modifyKey},
    {kLVTRSearchReplaceRemoveWidgetID, &ChangeKeysOptions::removeEmptiedLinks},
    {kLVTRSearchReplaceAuxOnWidgetID, &ChangeKeysOptions::modifyAuxKeys},
    {kLVTRSearchReplaceCaseWidgetID, &ChangeKeysOptions::caseSensitive},
    {kLVTRSearchReplaceLinkOnWidgetID, &ChangeKeysOptions::renameExtractionRecord},
    {kLVTRSearchReplaceCriteriaOnWidgetID, &ChangeKeysOptions::renameSearchCriteria},
    {kLVTRSearchReplaceStyleOnWidgetID, &ChangeKeysOptions::renameStyleRecord},
};

// The set and row check boxes, each with the widgets it enables.
constexpr WidgetID kSetBoxes[] = {kLVTRSearchReplaceKeyOnWidgetID, kLVTRSearchReplaceAuxOnWidgetID,
                                  kLVTRSearchReplaceLinkOnWidgetID, kLVTRSearchReplaceCriteriaOnWidgetID,
                                  kLVTRSearchReplaceStyleOnWidgetID};

// Opening copies the live preferences into fWork and fills the widgets from it. While the dialog
// is up, the observer calls UpdateStates through UpdateSearchReplaceStates. OK runs
// ValidateDialogFields and, if that finds nothing wrong, ApplyDialogFields, which writes the
// widgets back to fWork and makes it live. Until then the live record is untouched, so Cancel has
// nothing to undo.
class LVTRSearchReplacePhDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    void InitializeDialogFields() override {
        // Set before the test for a working copy, so that a dialog that could not load its
        // settings still counts as not confirmed.
        gSearchReplacePending = 1;
        if (!fWork.Get())
            return;
        // Refreshes the copy at each opening, so the fields show the live settings and not edits
        // left from a cancelled run.
        fWork.TakeLive();
        const ChangeKeysOptions& options = fWork.Get()->changeKeys;
        for (const TextWidget& text : kTexts)
            SetTextControlData(text.widget, LiteralFromPString(options.*text.field));
        for (const FlagWidget& flag : kFlags)
            SetTriStateControlData(flag.widget, options.*flag.field ? ITriStateControlData::kSelected
                                                                    : ITriStateControlData::kUnselected);
        // The record counts from 1 and the drop-down from 0; ApplyDialogFields adds the 1 back.
        TLWSelectDropDownItem(this, kLVTRSearchReplaceKeyModificationWidgetID, options.keyModification - 1,
                              kTrue, 0);
        TLWSelectDropDownItem(this, kLVTRSearchReplaceAuxModificationWidgetID, options.auxKeyModification - 1,
                              kTrue, 0);
        // Comes last because it reads the check boxes and drop-downs just filled in.
        UpdateStates();
    }

    // Returns kInvalidWidgetID to let OK go on, or the widget to correct, which keeps the dialog
    // open. The checks run in a fixed order and the first failure ends them, so one OK shows at
    // most one message.
    WidgetID ValidateDialogFields() override {
        // Measures every text, even in a set that is switched off, because ApplyDialogFields
        // stores them all. If several are too long, the last one in kTexts is reported.
        WidgetID tooLong = kInvalidWidgetID;
        for (const TextWidget& text : kTexts)
            if (Length(text.widget) > kLongestText)
                tooLong = text.widget;
        if (tooLong != kInvalidWidgetID)
            return Refuse("0x1B9E00kLVTRErrorSearchReplaceItemTooLong", tooLong);
        const bool keyOn = On(kLVTRSearchReplaceKeyOnWidgetID);
        const bool removeOn = On(kLVTRSearchReplaceRemoveWidgetID);
        if (keyOn) {
            if (Empty(kLVTRSearchReplaceKeyPatternWidgetID))
                return Refuse("0x1B9E00kLVTRErrorSearchReplaceNoSearchKey",
                              kLVTRSearchReplaceKeyPatternWidgetID);
            // An empty replacement would leave the links without a key. That is accepted when
            // emptied links are to be removed, or when the modification only changes case and
            // needs no replacement. For example, pattern "AB" with no replacement is refused at
            // entry 0 with the remove box off, but passes at entry 6.
            if (Empty(kLVTRSearchReplaceKeyOperandWidgetID) && !removeOn &&
                !ChangesCase(kLVTRSearchReplaceKeyModificationWidgetID))
                return Refuse("0x1B9E00kLVTRErrorSearchReplaceCantRemoveSearchKey",
                              kLVTRSearchReplaceKeyOperandWidgetID);
        }
        const bool auxOn = On(kLVTRSearchReplaceAuxOnWidgetID);
        // Only the search text is required here; an empty aux replacement is accepted whatever the
        // remove box says.
        if (auxOn && Empty(kLVTRSearchReplaceAuxPatternWidgetID))
            return Refuse("0x1B9E00kLVTRErrorSearchReplaceNoAuxSearchKey",
                          kLVTRSearchReplaceAuxPatternWidgetID);
        const bool linkOn = On(kLVTRSearchReplaceLinkOnWidgetID);
        if (linkOn) {
            if (Empty(kLVTRSearchReplaceLinkFromWidgetID))
                return Refuse("0x1B9E00kLVTRErrorSearchReplaceNoExtractionRecord",
                              kLVTRSearchReplaceLinkFromWidgetID);
            // A record name has no case modification, so the remove box is the only thing that
            // permits an empty replacement.
            if (Empty(kLVTRSearchReplaceLinkToWidgetID) && !removeOn)
                return Refuse("0x1B9E00kLVTRErrorSearchReplaceCantRemoveExtractionRecord",
                              kLVTRSearchReplaceLinkToWidgetID);
        }
        // Pairs each replacement with its own check box, so that a "*" left in a set that is off
        // does not block OK.
        const struct {
            bool on;
            WidgetID replacement;
        } replacements[] = {
            {keyOn, kLVTRSearchReplaceKeyOperandWidgetID},
            {auxOn, kLVTRSearchReplaceAuxOperandWidgetID},
            {linkOn, kLVTRSearchReplaceLinkToWidgetID},
            {On(kLVTRSearchReplaceCriteriaOnWidgetID), kLVTRSearchReplaceCriteriaToWidgetID},
            {On(kLVTRSearchReplaceStyleOnWidgetID), kLVTRSearchReplaceStyleToWidgetID},
        };
        WidgetID wildcard = kInvalidWidgetID;
        // Only a replacement that is exactly "*" is refused; "A*" passes. With several, the last
        // in the list is reported.
        for (const auto& each : replacements)
            if (each.on && GetTextControlData(each.replacement).GetPlatformString() == "*")
                wildcard = each.replacement;
        if (wildcard != kInvalidWidgetID)
            return Refuse("0x1B9E00kLVTRErrorSearchReplaceInvalidArgument", wildcard);
        return kInvalidWidgetID;
    }

    void ApplyDialogFields(WidgetID) override {
        if (!fWork.Get())
            return;
        ChangeKeysOptions& options = fWork.Get()->changeKeys;
        // The length check has already run, so the limit cuts nothing here.
        for (const TextWidget& text : kTexts)
            TLWPMStringToPlatformPString(GetTextControlData(text.widget), options.*text.field, kLongestText);
        for (const FlagWidget& flag : kFlags)
            options.*flag.field = On(flag.widget) ? 1 : 0;
        // Entry 0 is stored as 1, the reverse of the subtraction in InitializeDialogFields.
        options.keyModification =
            static_cast<int16>(TLWGetDropDownSelection(this, kLVTRSearchReplaceKeyModificationWidgetID) + 1);
        options.auxKeyModification =
            static_cast<int16>(TLWGetDropDownSelection(this, kLVTRSearchReplaceAuxModificationWidgetID) + 1);
        // Must follow all the assignments above, since it is the copy as it stands now that
        // becomes live.
        fWork.StoreToLive();
        // Cleared only once the settings are stored, because a clear flag tells the opener to run
        // the pass with them.
        gSearchReplacePending = 0;
    }

    // Each set's search text and modification follow its check box, and its replacement too unless the
    // modification changes case; each name row follows its own; OK needs one of them on.
    void UpdateStates() {
        const struct {
            WidgetID box, pattern, modification, operand;
        } sets[] = {
            {kLVTRSearchReplaceKeyOnWidgetID, kLVTRSearchReplaceKeyPatternWidgetID,
             kLVTRSearchReplaceKeyModificationWidgetID, kLVTRSearchReplaceKeyOperandWidgetID},
            {kLVTRSearchReplaceAuxOnWidgetID, kLVTRSearchReplaceAuxPatternWidgetID,
             kLVTRSearchReplaceAuxModificationWidgetID, kLVTRSearchReplaceAuxOperandWidgetID},
        };
        for (const auto& set : sets) {
            const int16 on = On(set.box) ? 1 : 0;
            TLWEnableWidget(this, set.pattern, on);
            TLWEnableWidget(this, set.modification, on);
            // With the key box on and entry 6 selected, the pattern and the modification are
            // enabled but the replacement is not, as a case change takes no text.
            // ValidateDialogFields makes the same exception for an empty key replacement.
            TLWEnableWidget(this, set.operand, on && !ChangesCase(set.modification) ? 1 : 0);
        }
        const struct {
            WidgetID box, from, to;
        } rows[] = {
            {kLVTRSearchReplaceLinkOnWidgetID, kLVTRSearchReplaceLinkFromWidgetID,
             kLVTRSearchReplaceLinkToWidgetID},
            {kLVTRSearchReplaceCriteriaOnWidgetID, kLVTRSearchReplaceCriteriaFromWidgetID,
             kLVTRSearchReplaceCriteriaToWidgetID},
            {kLVTRSearchReplaceStyleOnWidgetID, kLVTRSearchReplaceStyleFromWidgetID,
             kLVTRSearchReplaceStyleToWidgetID},
        };
        for (const auto& row : rows) {
            TLWEnableWidget(this, row.from, On(row.box) ? 1 : 0);
            TLWEnableWidget(this, row.to, On(row.box) ? 1 : 0);
        }
        // The remove and case boxes are not in kSetBoxes: they only qualify a change, so ticking
        // them alone leaves OK disabled.
        bool any = false;
        for (WidgetID box : kSetBoxes)
            any = any || On(box);
        TLWEnableWidget(this, kOKButtonWidgetID, any ? 1 : 0);
    }

private:
    bool On(WidgetID box) const { return GetTriStateControlData(box) == ITriStateControlData::kSelected; }
    // Measures the platform string, the form in which the text is stored, so a character that
    // takes two bytes there counts as two towards the limit of 31.
    int32 Length(WidgetID widget) const {
        return static_cast<int32>(GetTextControlData(widget).GetPlatformString().size());
    }
    bool Empty(WidgetID widget) const { return Length(widget) == 0; }
    // Looks only at the drop-down, not at the set's check box, so callers test the box themselves.
    bool ChangesCase(WidgetID modification) const {
        const int32 entry = TLWGetDropDownSelection(this, modification);
        return entry == kLowerCaseEntry || entry == kUpperCaseEntry;
    }
    // Shows the message and hands the widget back, so that a check can report and return in one
    // statement.
    static WidgetID Refuse(const char* key, WidgetID widget) {
        ShowErrorByKey(key);
        return widget;
    }

    // The dialog's private copy of the preference record. Get() may return null, so it is tested
    // before the options are reached.
    PrefsWorkingCopy fWork;
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRSearchReplacePhDialogController, kLVTRSearchReplacePhDialogControllerImpl.Get());

// The way in for the observer, which cannot name the controller's class because it is local to
// this source. A null controller, or one of another class, fails the cast and nothing happens.
void UpdateSearchReplaceStates(IDialogController* controller) {
    if (auto* dialog = dynamic_cast<LVTRSearchReplacePhDialogController*>(controller))
        dialog->UpdateStates();
}

// The edit record range dialog's controller: the links of the current record definition to filter on,
// the match mode with its search text, and the range text, which must parse before OK takes it.
#include "CAlert.h"
#include "CDialogController.h"
#include "IPanelControlData.h"
#include "InterfacePtr.h"
#include "data/access/RecordRanges.h"
#include "data/definitions/DefinitionStore.h"
#include "data/definitions/RecordDefinition.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/messages/LVTRDialogOpeners.h"
#include "foundation/messages/LVTRMessages.h"
#include "portability/TLWPascalStrings.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/records/LVTREditRecordRangeDialog.h"
#include "ui/dialogs/records/LVTRRangeFileImport.h"
#include "widgets/TLWDropDownHelpers.h"
#include "widgets/TLWWidgetHelpers.h"

#include <string>

// Carries a range text into a modal dialog and back through this one global. EditRecordRange fills
// it and runs the dialog, InitializeDialogFields shows its text, and ApplyDialogFields writes the
// edited text back once ValidateDialogFields has accepted it. While the dialog is open, the
// observer's changes arrive through EditRecordRangeReact in React, which may replace the range
// text with a located or imported one. The caller's own string changes only after a run that was
// not cancelled.
SharedRecordRange gSharedRecordRange;

namespace {
constexpr char kLocatedKey[] = "0x1B9E00kTRFilteredRecordsLocatedMsgKey";
constexpr char kNoneLocatedKey[] = "0x1B9E00kTRNoFilteredRecordsLocatedMsgKey";
// The most links the drop-down lists.
constexpr int32 kMaxLinks = 1500;

class LVTREditRecordRangeDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    void InitializeDialogFields() override {
        // EditRecordRange starts this at 1, so a dialog that never gets as far as its fields
        // counts as cancelled. From here on, UserCancelled sets it again.
        gSharedRecordRange.cancelled = 0;
        InterfacePtr<IPanelControlData> panel(this, UseDefaultIID());
        ClearDropDown(panel.get(), kLVTRRangeLinkWidgetID);
        // While this stays null, the loop below adds nothing and the drop-down is left empty.
        RecordDefinition* definition = nullptr;
        FindDefinitionByName(GetCurrentDefinitionName(), &definition, 0);
        ExtractionRecord* link = nullptr;
        // Links are read by index from 0 until one is refused or comes back null, at most up to
        // index 1499.
        for (int32 n = 0;
             definition && n < kMaxLinks && GetExtractionRecordByIndex(definition, n, &link, 0) == 0 && link;
             ++n)
            AddDropDownItemPString(panel.get(), kLVTRRangeLinkWidgetID, link->name, kTLWDropDownAppend, 0);
        if (TLWGetListItemCount(this, kLVTRRangeLinkWidgetID) > 0)
            TLWSelectDropDownItem(this, kLVTRRangeLinkWidgetID, 0, kTrue, 0);
        // The filter constant doubles as the popup's item index, and MatchMode reads it back the
        // same way. The popup's items must therefore keep the order of the filter constants.
        TLWSelectDropDownItem(this, kLVTRRangeMatchWidgetID, kFilterEmptyValues, kTrue, 0);
        SetTextControlData(kLVTRRangeSearchWidgetID, PMString());
        SetTextControlData(kLVTRRangeTextWidgetID, gSharedRecordRange.text);
        // Runs last because it reads the match mode and search text set above.
        UpdateEnabled();
    }

    WidgetID ValidateDialogFields() override {
        int32 first = 0;
        int32 last = 0;
        // The parsed bounds are thrown away; just the result counts. Returning the text widget
        // refuses OK and points to the field to correct.
        if (ParseRecordRange(GetTextControlData(kLVTRRangeTextWidgetID), &first, &last, nullptr, nullptr) !=
            kRangeOK)
            return kLVTRRangeTextWidgetID;
        return kInvalidWidgetID;
    }

    void ApplyDialogFields(WidgetID) override {
        gSharedRecordRange.text = GetTextControlData(kLVTRRangeTextWidgetID);
    }

    void UserCancelled() override { gSharedRecordRange.cancelled = 1; }

    void React(EditRecordRangeChange change) {
        switch (change) {
        case EditRecordRangeChange::kMatchMode:
            // A search text has a use in the contains mode alone, so leaving that mode clears it.
            if (MatchMode() != kFilterContainsText)
                SetTextControlData(kLVTRRangeSearchWidgetID, PMString());
            break;
        case EditRecordRangeChange::kLocate:
            Locate();
            break;
        case EditRecordRangeChange::kImport: {
            PMString text;
            // When the import returns false, the range text already in the field stays.
            if (ImportRecordRangeFile(&text))
                SetTextControlData(kLVTRRangeTextWidgetID, text);
            break;
        }
        case EditRecordRangeChange::kOther:
            break;
        }
        // Done after each kind of change, since the match mode or the search text may have altered
        // which widgets apply.
        UpdateEnabled();
    }

private:
    int16 MatchMode() const {
        // A selection outside the filter constants, such as -1 for none, falls back to
        // kFilterEmptyValues, so the filter gets a mode it knows.
        const int32 item = TLWGetDropDownSelection(this, kLVTRRangeMatchWidgetID);
        return static_cast<int16>(
            item >= kFilterEmptyValues && item <= kFilterContainsText ? item : kFilterEmptyValues);
    }

    void UpdateEnabled() {
        const bool contains = MatchMode() == kFilterContainsText;
        TLWEnableWidget(this, kLVTRRangeSearchWidgetID, contains ? 1 : 0);
        // Locate is off in just one case: contains mode with an empty search text. Contains with
        // "abc" turns it on, and the other modes turn it on whatever the search field holds.
        TLWEnableWidget(this, kLVTRRangeLocateWidgetID,
                        contains && GetTextControlData(kLVTRRangeSearchWidgetID).empty() ? 0 : 1);
    }

    void Locate() {
        // Stays an empty Pascal string when no link is selected, and is passed to the filter like
        // that.
        Str255 linkName = {0};
        InterfacePtr<IPanelControlData> panel(this, UseDefaultIID());
        const int32 item = TLWGetDropDownSelection(this, kLVTRRangeLinkWidgetID);
        if (item >= 0)
            GetDropDownItemPString(panel.get(), kLVTRRangeLinkWidgetID, item, linkName, sizeof linkName);
        PMString range;
        uint8 cancelled = 0;
        const int16 count =
            TLWGetFilteredRecordRange(linkName, MatchMode(), GetTextControlData(kLVTRRangeSearchWidgetID),
                                      gSharedRecordRange.skipFirst, range, &cancelled);
        if (count != 0) {
            // The text is translated first, so that the placeholder is replaced in the wording the
            // user sees. The number is marked as not translatable: a count of 12 goes in as plain
            // "12".
            PMString message(kLocatedKey, PMString::kTranslatable);
            message.Translate();
            const PMString number = PMString::FromUTF8(std::to_string(count), PMString::kNoTranslate);
            ReplacePlaceholders(message, nullptr, &number);
            CAlert::InformationAlert(message);
        } else {
            PMString message(kNoneLocatedKey, PMString::kTranslatable);
            message.Translate();
            CAlert::WarningAlert(message);
        }
        // Set after either message, so a search that locates nothing also replaces the range that
        // was in the field.
        SetTextControlData(kLVTRRangeTextWidgetID, range);
    }
};
} // namespace

REGISTER_IMPLEMENTATION(LVTREditRecordRangeDialogController, kLVTREditRecordRangeDialogControllerImpl.Get());

void EditRecordRangeReact(IDialogController* controller, EditRecordRangeChange change) {
    // A null controller or one of another class fails the cast, and the change is ignored.
    if (auto* dialog = dynamic_cast<LVTREditRecordRangeDialogController*>(controller))
        dialog->React(change);
}

bool16 EditRecordRange(PMString* text, uint8 skipFirst) {
    gSharedRecordRange.text = *text;
    gSharedRecordRange.skipFirst = skipFirst;
    // Must be set before the run, as InitializeDialogFields clears it. The text pointer is read
    // above without a test, so callers must pass a string.
    gSharedRecordRange.cancelled = 1;
    if (!RunDialogById(kLVTREditRecordRangeDialogRsrcID, kLVTRModalDialogKind, 1, -1, -1, 0) ||
        gSharedRecordRange.cancelled)
        return kFalse;
    *text = gSharedRecordRange.text;
    return kTrue;
}

/*
 * Runs the dialog over the shared state in gQuickSetupDialog, whose block and data buffer are
 * borrowed from RunQuickSetupDialog while the dialog is up. Opening detects the settings and rows
 * and shows them; ReadAgain first takes the popups back into the block and then detects anew. OK
 * passes through ValidateDialogFields, which writes popups and rows into the block, before
 * ApplyDialogFields turns that block into the current definition. Whatever rebuilds the list
 * leaves the position labels empty, so Refresh has to follow it.
 */
#include "ui/dialogs/sources/LVTRQuickSetupDialogController.h"

#include "IDialog.h"
#include "data/access/LVTRDocumentDefinition.h"
#include "data/definitions/DefinitionStore.h"
#include "data/definitions/PrefsVarLinkRecord.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/LVTRID.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWTextConversions.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/common/LVTRDefinitionDialogSupport.h"
#include "ui/dialogs/common/LVTRGetNameDialog.h"
#include "ui/dialogs/sources/LVTREditDbDefDialog.h"
#include "ui/dialogs/sources/LVTRFieldNamesDialog.h"
#include "widgets/TLWWidgetHelpers.h"
#include "widgets/TLXListBoxHelper.h"

#include <cstring>

// One instance serves every run, so two quick setup dialogs cannot be open at once. The block and
// data pointers are not owned here; confirmed outlives the run because QuickSetupWasConfirmed
// reads it later.
QuickSetupDialogState gQuickSetupDialog;

namespace {
// Indexed by the drop-down's item number, so the order must match the items in the dialog
// resource.
constexpr char kFieldDelimiters[] = {'\t', ',', ' ', ';', '^'};
// The item after the five listed characters; it doubles as the bound of the lookups in
// kFieldDelimiters.
constexpr int32 kOtherDelimiter = 5;
// The last item, 0, stands for no qualifier and is also the fallback for a character not listed.
constexpr char kQualifiers[] = {'"', '\'', 0};
constexpr int32 kDetectRecordDelimiter = 3;
constexpr int16 kOwnNoDataText = 3;
constexpr int16 kDeleteNoData = 2;
constexpr int16 kFieldNameLimit = 32;

TLXListBoxHelper List(IPMUnknown* owner) {
    return TLXListBoxHelper(owner, kLVTRPluginID, kLVTRQuickSetupListWidgetID);
}

// Returns -1 for anything but a hexadecimal digit, so callers must test the sign before they
// calculate with the result.
int32 HexDigit(uchar c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// One character as it stands, or two hexadecimal digits; anything else (an empty text, NUL, a longer
// text) names no delimiter.
bool ParseOtherDelimiter(ConstStringPtr text, char* delimiter) {
    // The one-character case comes first, so "9" means the character 9 and not a hexadecimal
    // value.
    if (text[0] == 1 && text[1] != 0) {
        *delimiter = static_cast<char>(text[1]);
        return true;
    }
    if (text[0] != 2 || HexDigit(text[1]) < 0 || HexDigit(text[2]) < 0)
        return false;
    // "7C" gives 7 * 16 + 12 = 124, the vertical bar; "00" gives 0 and is refused below. The
    // output is written only on success, so the caller's delimiter survives a bad text.
    const int32 value = HexDigit(text[1]) * 16 + HexDigit(text[2]);
    if (value == 0)
        return false;
    *delimiter = static_cast<char>(value);
    return true;
}

PMString Literal(const std::string& text) {
    return PMString(text.c_str(), PMString::kNoTranslate);
}
} // namespace

// FillRows has to run before Refresh, which labels the rows it finds in the list, and the
// drop-downs have to be set before Refresh reads them to show or enable the dependent widgets.
void LVTRQuickSetupDialogController::InitializeDialogFields() {
    QuickSetupDialogState& state = gQuickSetupDialog;
    // Cleared ahead of the block test, so flags of an earlier run do not linger even when there is
    // nothing to show.
    gQuickSetupChanged = 0;
    state.nameEdited = 0;
    state.confirmed = 0;
    if (!state.block)
        return;
    DetectQuickSetup(state.data, state.length, 1, state.block, &state.fields);
    // Only a remap compares the detected names with the links of the current definition; a new
    // setup leaves the link texts as detection made them.
    if (state.remap)
        FillQuickSetupLinks(FindCurrentDefinition(), &state.fields);
    FillRows();
    ShowBlockSettings();
    // The popup opens on item 2 whatever the block holds; left alone, ReadPopups stores it as
    // encoding 3.
    TLWSelectDropDownItem(this, kLVTRQuickSetupEncodingWidgetID, 2, kTrue, 0);

    // The no-data settings start from the preferences and not from the block; they reach the block
    // when ReadPopups runs.
    const PrefsVarLinkRequest defaults = ReadPrefsVarLinkDefault(gMergePrefs);
    const int16 handling = defaults.record.nodata;
    TLWSelectDropDownItem(this, kLVTRQuickSetupNoDataWidgetID, handling, kTrue, 0);
    Str255 noDataText = {0};
    if (handling == kOwnNoDataText) {
        TLWCopyPString(noDataText, defaults.record.nodatastring);
    } else if (handling == 0) {
        // Handling 0 shows the general substitute text. In catalog mode that text appears only if
        // its entry is enabled; in other modes it appears regardless. Other handling values leave
        // the field empty.
        const SubstituteTextEntry& entry = gMergePrefs.textSubstitutes.entries[kSubstituteNoData];
        if (gOperatingMode != kOperatingModeCatalog || entry.enabled)
            TLWCopyPString(noDataText, entry.text);
    }
    SetTextControlData(kLVTRQuickSetupNoDataTextWidgetID, LiteralFromPString(noDataText));
    TLWSelectDropDownItem(this, kLVTRQuickSetupDeleteWhatWidgetID, defaults.record.deleteline, kTrue, 0);
    // Numbering changes the field names, and a remap finds existing links by those names, so the
    // button is off while remapping.
    TLWEnableWidget(this, kLVTRQuickSetupNumberWidgetID, state.remap ? 0 : 1);
    TLWShowWidget(this, kLVTRQuickSetupRemapNoteWidgetID, state.remap ? 1 : 0);
    SetDialogTitle();
    Refresh();
}

void LVTRQuickSetupDialogController::SetDialogTitle() {
    IDialog* dialog = GetDialog();
    if (!dialog)
        return;
    PMString title("0x1B9C00kLVTRQuickSetupDialogTitleKey");
    title.Translate();
    // Appended after the translation, since the key must be looked up unaltered; the finished
    // title is then marked as not translatable.
    if (gQuickSetupDialog.remap)
        title.Append(" [Remap Data Fields]");
    title.SetTranslatable(kFalse);
    dialog->SetTitle(title);
}

// Keeps list positions equal to indexes in fields.rows, which RenameField relies on when it uses
// the selected index to reach a row. Label cells are not filled here.
void LVTRQuickSetupDialogController::FillRows() {
    TLXListBoxHelper list = List(this);
    list.SetListRedrawSuspended(1);
    list.RemoveAllListItems();
    for (const QuickSetupRow& row : gQuickSetupDialog.fields.rows) {
        list.AddListItem(LiteralFromPString(row.name), kLVTRQuickSetupNameCellWidgetID, -1);
        // The row just added is the last one, hence the count minus one.
        list.SetListItemText(row.links, kLVTRQuickSetupLinksCellWidgetID, list.GetListItemCount() - 1,
                             kFalse);
    }
    list.SetListRedrawSuspended(0);
    PMString count("", PMString::kNoTranslate);
    count.AppendNumber(static_cast<int32>(gQuickSetupDialog.fields.rows.size()));
    SetTextControlData(kLVTRQuickSetupCountWidgetID, count);
}

// Maps the block's values to popup items; ReadPopups does the reverse, so a change to one mapping
// needs the same change in the other.
void LVTRQuickSetupDialogController::ShowBlockSettings() {
    const QuickSetupBlock& block = *gQuickSetupDialog.block;
    // Starts as "other" and is replaced on a match: a comma selects item 1, while a vertical bar
    // matches nothing, selects item 5 and is shown in the text field.
    int32 delimiter = kOtherDelimiter;
    for (int32 i = 0; i < kOtherDelimiter; ++i)
        if (block.fieldDelimiter == kFieldDelimiters[i])
            delimiter = i;
    TLWSelectDropDownItem(this, kLVTRQuickSetupFieldDelimiterWidgetID, delimiter, kTrue, 0);
    if (delimiter == kOtherDelimiter)
        SetTextControlData(kLVTRQuickSetupOtherDelimiterWidgetID,
                           Literal(std::string(1, block.fieldDelimiter)));
    int32 qualifier = 2;
    for (int32 i = 0; i < 3; ++i)
        if (block.textQualifier == kQualifiers[i])
            qualifier = i;
    TLWSelectDropDownItem(this, kLVTRQuickSetupQualifierWidgetID, qualifier, kTrue, 0);
    // Stored delimiters count from 1 and items from 0, so a stored 2 selects item 1. Detection has
    // item 3 to itself and hides the stored value.
    const int32 recordDelimiter =
        block.detectRecordDelimiter ? kDetectRecordDelimiter : block.recordDelimiter - 1;
    TLWSelectDropDownItem(this, kLVTRQuickSetupRecordDelimiterWidgetID, recordDelimiter, kTrue, 0);
}

// Writes straight into the working block. When the other delimiter cannot be parsed, the result is
// false and the old field delimiter stays, but the remaining settings have already been stored.
bool LVTRQuickSetupDialogController::ReadPopups() {
    QuickSetupBlock& block = *gQuickSetupDialog.block;
    block.encoding = static_cast<int16>(TLWGetDropDownSelection(this, kLVTRQuickSetupEncodingWidgetID) + 1);
    const int32 qualifier = TLWGetDropDownSelection(this, kLVTRQuickSetupQualifierWidgetID);
    block.textQualifier = qualifier >= 0 && qualifier < 3 ? kQualifiers[qualifier] : 0;
    const int32 recordDelimiter = TLWGetDropDownSelection(this, kLVTRQuickSetupRecordDelimiterWidgetID);
    block.detectRecordDelimiter = recordDelimiter == kDetectRecordDelimiter ? 1 : 0;
    // With detection chosen, the block keeps its previous record delimiter.
    if (!block.detectRecordDelimiter)
        block.recordDelimiter = static_cast<int16>(recordDelimiter + 1);
    block.noDataHandling = static_cast<int16>(TLWGetDropDownSelection(this, kLVTRQuickSetupNoDataWidgetID));
    // Emptied first, so a text from an earlier reading does not remain once another handling is
    // chosen.
    block.noDataText[0] = 0;
    if (block.noDataHandling == kOwnNoDataText)
        TLWPMStringToPlatformPString(GetTextControlData(kLVTRQuickSetupNoDataTextWidgetID), block.noDataText,
                                     31);
    block.deleteWhat = static_cast<int16>(TLWGetDropDownSelection(this, kLVTRQuickSetupDeleteWhatWidgetID));
    const int32 delimiter = TLWGetDropDownSelection(this, kLVTRQuickSetupFieldDelimiterWidgetID);
    if (delimiter >= 0 && delimiter < kOtherDelimiter) {
        block.fieldDelimiter = kFieldDelimiters[delimiter];
        return true;
    }
    Str255 other;
    TLWPMStringToPlatformPString(GetTextControlData(kLVTRQuickSetupOtherDelimiterWidgetID), other, 255);
    return ParseOtherDelimiter(other, &block.fieldDelimiter);
}

// Derives labels and widget states purely from the current list and popups, so it can be called
// after any change and as often as needed.
void LVTRQuickSetupDialogController::Refresh() {
    TLXListBoxHelper list = List(this);
    const bool letters =
        GetTriStateControlData(kLVTRQuickSetupLettersWidgetID) == ITriStateControlData::kSelected;
    const int32 rows = list.GetListItemCount();
    for (int32 i = 0; i < rows; ++i)
        list.SetListItemText(FieldRowLabel(i, letters), kLVTRQuickSetupLabelCellWidgetID, i, kFalse);
    const int32 delimiter = TLWGetDropDownSelection(this, kLVTRQuickSetupFieldDelimiterWidgetID);
    TLWShowWidget(this, kLVTRQuickSetupOtherDelimiterWidgetID, delimiter == kOtherDelimiter ? 1 : 0);
    TLWEnableWidget(this, kLVTRQuickSetupRenameWidgetID, list.GetSelectedListIndex() >= 0 ? 1 : 0);
    const int32 handling = TLWGetDropDownSelection(this, kLVTRQuickSetupNoDataWidgetID);
    TLWEnableWidget(this, kLVTRQuickSetupNoDataTextWidgetID, handling == kOwnNoDataText ? 1 : 0);
    TLWEnableWidget(this, kLVTRQuickSetupDeleteWhatWidgetID, handling == kDeleteNoData ? 1 : 0);
}

// An unreadable other delimiter ends this before detection, leaving rows and list as they were.
// Detection may change the block, so its settings are shown again afterwards.
void LVTRQuickSetupDialogController::ReadAgain() {
    QuickSetupDialogState& state = gQuickSetupDialog;
    if (!state.block || !ReadPopups())
        return;
    DetectQuickSetup(state.data, state.length, 0, state.block, &state.fields);
    if (state.remap)
        FillQuickSetupLinks(FindCurrentDefinition(), &state.fields);
    FillRows();
    ShowBlockSettings();
}

void LVTRQuickSetupDialogController::NumberFields() {
    NumberFieldNames(&gQuickSetupDialog.fields);
    // The numbered names may match other links than before, so the link texts are worked out again
    // before the list is rebuilt.
    if (gQuickSetupDialog.remap)
        FillQuickSetupLinks(FindCurrentDefinition(), &gQuickSetupDialog.fields);
    FillRows();
}

void LVTRQuickSetupDialogController::RenameField() {
    TLXListBoxHelper list = List(this);
    const int32 row = list.GetSelectedListIndex();
    std::vector<QuickSetupRow>& rows = gQuickSetupDialog.fields.rows;
    // No selection gives a negative index; the upper test guards the vector access.
    if (row < 0 || row >= static_cast<int32>(rows.size()))
        return;
    Str255 name;
    // Editing a copy leaves the row untouched when the name dialog is abandoned or the name turns
    // out to be a duplicate.
    TLWCopyPString(name, rows[row].name);
    if (ShowGetNameDialog(PMString("0x1B9B00kLVTRFieldNamesDialogDataSetItemNameKey"), 0, 1, kFieldNameLimit,
                          name, sizeof name))
        return;
    for (size_t i = 0; i < rows.size(); ++i) {
        // The row itself is skipped, so changing "city" to "City" is accepted, while a second row
        // called "CITY" blocks it.
        if (static_cast<int32>(i) != row && TLWComparePStringsNoCase(rows[i].name, name) == 0) {
            ShowErrorByKey("0x1DB400kLVTRErrorFieldNameIsNotUniqueKey");
            return;
        }
    }
    TLWCopyPString(rows[row].name, name);
    gQuickSetupDialog.nameEdited = 1;
    if (gQuickSetupDialog.remap) {
        // A temporary set with just this row lets FillQuickSetupLinks recompute its links without
        // going through the others.
        QuickSetupFields one;
        one.rows.push_back(rows[row]);
        FillQuickSetupLinks(FindCurrentDefinition(), &one);
        rows[row].links = one.rows[0].links;
        rows[row].create = one.rows[0].create;
    }
    list.SetListItemText(LiteralFromPString(name), kLVTRQuickSetupNameCellWidgetID, row, kFalse);
    list.SetListItemText(rows[row].links, kLVTRQuickSetupLinksCellWidgetID, row, kFalse);
}

// Names the other delimiter's field when its text cannot be parsed, before any row is stored. Cut
// names or too many fields only bring up a message; the rows are stored all the same.
WidgetID LVTRQuickSetupDialogController::ValidateDialogFields() {
    QuickSetupDialogState& state = gQuickSetupDialog;
    if (!state.block)
        return kInvalidWidgetID;
    if (!ReadPopups())
        return kLVTRQuickSetupOtherDelimiterWidgetID;
    StoreQuickSetupRows(&state.fields, state.remap, state.block);
    if (state.fields.warning == kQuickSetupNameCut)
        ShowErrorByKey("0x1B9C00kLVTRQuickSetupNamesCutKey");
    else if (state.fields.warning == kQuickSetupTooManyFields)
        ShowErrorByKey("0x1B9C00kLVTRQuickSetupTooManyFieldsKey");
    // Reset so that a later pass can report again: StoreQuickSetupRows records a cut name only
    // while no warning is set.
    state.fields.warning = kQuickSetupNoWarning;
    return kInvalidWidgetID;
}

void LVTRQuickSetupDialogController::ApplyDialogFields(WidgetID) {
    QuickSetupDialogState& state = gQuickSetupDialog;
    if (state.block)
        StoreDefinitionInFrontDocument(ApplyQuickSetup(GetCurrentDefinitionName(), state.block, state.remap));
    gEditorChanged |= state.nameEdited;
    if (state.openerFlag)
        *state.openerFlag |= gQuickSetupChanged;
    // RunQuickSetupDialog turns this into its result once the dialog has closed.
    state.confirmed = 1;
}

void LVTRQuickSetupDialogController::UserCancelled() {
    if (gQuickSetupDialog.openerFlag)
        *gQuickSetupDialog.openerFlag |= gQuickSetupChanged;
    gQuickSetupDialog.confirmed = 0;
}

void LVTRQuickSetupDialogController::ClosingDialog() {
    List(this).RemoveAllListItems();
}

REGISTER_IMPLEMENTATION(LVTRQuickSetupDialogController, kLVTRQuickSetupDialogControllerImpl.Get());

/*
 * Fills the editor's widgets from a working copy of the current record definition and, on OK,
 * reads them back into that copy and stores it. The mode drop-down decides which group of widgets
 * shows, and gEditedDataAccessMode remembers the mode in effect so that a refused choice can be
 * undone. Sub-dialogs opened from the buttons report through gEditorChanged, which reaches the
 * opener's flag on OK and on Cancel alike. When the field names dialog has stored a new table, the
 * copy is loaded again and the widgets are read over it, so that a later OK keeps that table.
 */
#include "ui/dialogs/sources/LVTREditDbDefDialogController.h"

#include "IDropDownListController.h"
#include "InterfacePtr.h"
#include "data/access/LVTRDocumentDefinition.h"
#include "data/access/RemoteSources.h"
#include "data/definitions/DefinitionStore.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/messages/LVTRDialogOpeners.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWStringUtils.h"
#include "portability/TLWSystemUtils.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/common/LVTRDefinitionDialogSupport.h"
#include "ui/dialogs/common/LVTRStoredNameDropDowns.h"
#include "ui/dialogs/links/LVTRVariableLinksDialog.h"
#include "ui/dialogs/prefs/LVTRPicSearchPathDialog.h"
#include "ui/dialogs/sources/LVTREditDbDefDialog.h"
#include "ui/dialogs/sources/LVTRFieldNamesDialog.h"
#include "ui/dialogs/sources/LVTRPriceStyleDialog.h"
#include "ui/dialogs/sources/LVTRSearchCriteriaDialog.h"
#include "widgets/TLWDropDownHelpers.h"
#include "widgets/TLWWidgetHelpers.h"

#include <cstring>
#include <new>

// Cleared each time the dialog initializes. The editor's own OK does not set it: it tells of the
// sub-dialogs' changes, not of the editor's fields.
int16 gEditorChanged = 0;

namespace {
// Borrowed from the caller of RunDefinitionEditorDialog and set only while the modal dialog runs;
// null when the caller wants no report.
int16* gEditorOpenerFlag = nullptr;

// The index of the delimiter kind that takes its delimiter from the text field. The index itself
// is stored as fileType, so the order of the list's items is part of the stored data.
constexpr int16 kCustomDelimiterKind = 5;
// The qualifier list has double quote at 0, single quote at 1 and no qualifier at 2.
constexpr int32 kQualifierNone = 2;
// Pascal strings: a length byte of 1, then the quote character.
const uchar kDoubleQuote[] = "\1\"";
const uchar kSingleQuote[] = "\1'";

// Prologue and epilogue lists share one first item, while the row count lists have their own.
constexpr char kSqlFirstItemKey[] = "0x1B9B00kLVTREditDbDefSQLProloguePopupItem1Key";
constexpr char kSqlRowCountFirstItemKey[] = "0x1B9B00kLVTREditDbDefSQLRowCountPopupItem1Key";
constexpr char kReqFirstItemKey[] = "0x1B9B00kLVTREditDbDefREQProloguePopupItem1Key";
constexpr char kReqRowCountFirstItemKey[] = "0x1B9B00kLVTREditDbDefREQRowCountPopupItem1Key";
constexpr char kImportTableFirstItemKey[] = "0x1B9B00kLVTREditDbDefImportTransTablePopupItem1Key";
constexpr char kExportTableFirstItemKey[] = "0x1B9B00kLVTREditDbDefExportTransTablePopupItem1Key";
constexpr char kImportSetFirstItemKey[] = "0x1B9B00kLVTREditDbDefImportSRSetPopupItem1Key";
constexpr char kExportSetFirstItemKey[] = "0x1B9B00kLVTREditDbDefExportSRSetPopupItem1Key";

// Ties a drop-down to the definition member it edits. The member pointer lets filling and reading
// go through the same row, so the two cannot drift apart.
struct RemoteDropDown {
    WidgetID widget;
    const char* firstItemKey;
    StoredNameSource source;
    FlaggedStr255 DefinitionFixedPart::*field;
};
// A row added here is filled and read without further code, but its widget must also go into
// kOdbcWidgets or kHttpWidgets to be shown with its mode.
const RemoteDropDown kRemoteDropDowns[] = {
    {kLVTREditDbDefSqlPrologueWidgetID, kSqlFirstItemKey, StoredNameSource::kOdbcStatements,
     &DefinitionFixedPart::sqlPrologue},
    {kLVTREditDbDefSqlEpilogueWidgetID, kSqlFirstItemKey, StoredNameSource::kOdbcStatements,
     &DefinitionFixedPart::sqlEpilogue},
    {kLVTREditDbDefSqlRowCountWidgetID, kSqlRowCountFirstItemKey, StoredNameSource::kOdbcStatements,
     &DefinitionFixedPart::sqlRowCount},
    {kLVTREditDbDefReqPrologueWidgetID, kReqFirstItemKey, StoredNameSource::kHttpRequests,
     &DefinitionFixedPart::reqPrologue},
    {kLVTREditDbDefReqEpilogueWidgetID, kReqFirstItemKey, StoredNameSource::kHttpRequests,
     &DefinitionFixedPart::reqEpilogue},
    {kLVTREditDbDefReqRowCountWidgetID, kReqRowCountFirstItemKey, StoredNameSource::kHttpRequests,
     &DefinitionFixedPart::reqRowCount},
};

// Only shown and hidden by the mode, not enabled: whether the delimiter text can be edited depends
// on the delimiter kind, and a mode change must not override that.
constexpr WidgetID kTextFileWidgets[] = {
    kLVTREditDbDefDelimiterLabelWidgetID,  kLVTREditDbDefDelimiterKindWidgetID,
    kLVTREditDbDefDelimiterWidgetID,       kLVTREditDbDefRecordDelimiterLabelWidgetID,
    kLVTREditDbDefRecordDelimiterWidgetID, kLVTREditDbDefQualifierLabelWidgetID,
    kLVTREditDbDefQualifierWidgetID};
// These and the HTTP widgets are shown and enabled together, since their enabling depends on
// nothing but the mode.
constexpr WidgetID kOdbcWidgets[] = {
    kLVTREditDbDefSqlPrologueLabelWidgetID, kLVTREditDbDefSqlPrologueWidgetID,
    kLVTREditDbDefSqlEpilogueLabelWidgetID, kLVTREditDbDefSqlEpilogueWidgetID,
    kLVTREditDbDefSqlRowCountLabelWidgetID, kLVTREditDbDefSqlRowCountWidgetID};
constexpr WidgetID kHttpWidgets[] = {
    kLVTREditDbDefReqPrologueLabelWidgetID, kLVTREditDbDefReqPrologueWidgetID,
    kLVTREditDbDefReqEpilogueLabelWidgetID, kLVTREditDbDefReqEpilogueWidgetID,
    kLVTREditDbDefReqRowCountLabelWidgetID, kLVTREditDbDefReqRowCountWidgetID};

// Whether the module of a data access mode answers: only those modes can be chosen.
bool ModeAvailable(int32 mode) {
    if (mode == kRemoteModeODBC)
        return IsOdbcModulePresent();
    if (mode == kRemoteModeHTTP)
        return HttpSourceIsAvailable();
    // A value that is none of the three modes is refused too, which sends SelectionChanged to its
    // fallback.
    return mode == kRemoteModeFile;
}

void ShowAndEnable(const IDialogController* controller, WidgetID widget, bool on) {
    TLWShowWidget(controller, widget, on ? 1 : 0);
    TLWEnableWidget(controller, widget, on ? 1 : 0);
}

// A translation table's name as it will be stored, with the alert of a name over the maximum.
bool TableNameTooLong(IPanelControlData* panel, WidgetID widget, const char* messageKey) {
    FlaggedStr255 table;
    ReadStoredName(panel, widget, &table);
    // Counted in characters after the conversion, because the length byte of a Pascal string
    // counts bytes and a character may take more than one.
    PMString name = LiteralFromPString(table.text);
    // With no table switched on there is no name to measure. A name of 100 characters passes; one
    // of 101 raises the alert with 101 and 100 as its arguments.
    if (!table.on || name.CharCount() <= kLVTRTransTableNameMaximum)
        return false;
    PMString length("", PMString::kNoTranslate);
    length.AppendNumber(name.CharCount());
    PMString maximum("", PMString::kNoTranslate);
    maximum.AppendNumber(kLVTRTransTableNameMaximum);
    ShowErrorByKeyWithArgs(messageKey, &length, &maximum, nullptr);
    return true;
}
} // namespace

// Allocation may fail without an exception. The null copy is then the sign for Shown to use the
// stored definition and for ApplyDialogFields to store nothing.
LVTREditDbDefDialogController::LVTREditDbDefDialogController(IPMUnknown* boss)
    : CDialogController(boss), fWorkCopy(new (std::nothrow) DefinitionUpdateRecord) {}

LVTREditDbDefDialogController::~LVTREditDbDefDialogController() = default;

IPanelControlData* LVTREditDbDefDialogController::Panel() const {
    // The smart pointer gives up its reference on return, so callers get a borrowed pointer that
    // they must not release.
    InterfacePtr<IPanelControlData> panel(this, UseDefaultIID());
    return panel.get();
}

const DefinitionFixedPart* LVTREditDbDefDialogController::Shown() const {
    if (fWorkCopy)
        return &fWorkCopy->definition;
    // May end in null when no definition has the current name, so callers that can run before the
    // dialog is filled must test the result.
    RecordDefinition* definition = nullptr;
    FindDefinitionByName(GetCurrentDefinitionName(), &definition, 0);
    return definition ? &definition->fixed : nullptr;
}

bool16 LVTREditDbDefDialogController::Selected(WidgetID widget) const {
    // Check boxes use 2 for checked and 1 for unchecked, the values InitializeDialogFields sets;
    // any other state counts as unchecked.
    return TLWGetTriState(this, widget) == 2 ? kTrue : kFalse;
}

// The whole definition is loaded over the copy, so values still held only in the widgets must be
// read into it again afterwards, as ButtonPressed does.
bool LVTREditDbDefDialogController::LoadEditorWorkCopy() {
    return LoadCurrentDefinitionCopy(fWorkCopy.get());
}

// Loads the copy before anything reads Shown, then sets the widgets. The order matters where one
// step reads a widget set by another: the layout needs the mode selected, and the picture path
// button needs its check box set.
void LVTREditDbDefDialogController::InitializeDialogFields() {
    gEditorChanged = 0;
    if (!fWorkCopy)
        TLWSysBeep();
    LoadEditorWorkCopy();
    const DefinitionFixedPart* shown = Shown();
    // Without a definition nothing is filled, which also lets the fill methods called below rely
    // on Shown being there.
    if (!shown)
        return;
    FillKeyFieldPopup();
    SetTextControlData(kLVTREditDbDefNameWidgetID, LiteralFromPString(GetCurrentDefinitionName()));
    TLWSelectDropDownItem(this, kLVTREditDbDefModeWidgetID, GetDataAccessMode(shown->dataAccessMode), kTrue,
                          0);
    // A first value only: ApplyDataAccessModeLayout replaces it with the mode read back from the
    // drop-down.
    gEditedDataAccessMode = shown->dataAccessMode;
    TLWSelectDropDownItem(this, kLVTREditDbDefDataTypeWidgetID, shown->dataType, kTrue, 0);
    FillPrologueEpiloguePopups();
    TLWEnableWidget(this, kLVTREditDbDefModeLabelWidgetID, 1);
    TLWEnableWidget(this, kLVTREditDbDefModeWidgetID, 1);
    // Must follow the mode's selection above, because the layout is worked out from the drop-down
    // and not from the definition.
    ApplyDataAccessModeLayout();
    TLWSetTriState(this, kLVTREditDbDefKeyCaseWidgetID, shown->useKeyfieldCase ? 2 : 1);
    // The stored indexes are checked against the real item counts, so one outside the list falls
    // back to the first item. With 4 line endings, an osType of 3 is selected as it is, while 4 or
    // -1 selects item 0.
    const int32 kinds = TLWGetListItemCount(this, kLVTREditDbDefDelimiterKindWidgetID);
    const int32 endings = TLWGetListItemCount(this, kLVTREditDbDefRecordDelimiterWidgetID);
    TLWSelectDropDownItem(
        this, kLVTREditDbDefDelimiterKindWidgetID,
        shown->fileType >= 0 && shown->fileType < kinds ? static_cast<int16>(shown->fileType) : 0, kTrue, 0);
    TLWSelectDropDownItem(
        this, kLVTREditDbDefRecordDelimiterWidgetID,
        shown->osType >= 0 && shown->osType < endings ? static_cast<int16>(shown->osType) : 0, kTrue, 0);
    SetTextControlData(kLVTREditDbDefDelimiterWidgetID, LiteralFromPString(shown->fDelimiter));
    // The delimiter text is open for editing only with the custom kind; SelectionChanged applies
    // the same rule when the kind changes.
    TLWEnableWidget(this, kLVTREditDbDefDelimiterWidgetID, shown->fileType == kCustomDelimiterKind ? 1 : 0);
    int32 qualifier = kQualifierNone;
    // A qualifier that is on and is not the double quote shows as the single quote, since the list
    // has no other item for it.
    if (shown->textQualifier.on)
        qualifier = TLWComparePStrings(shown->textQualifier.text, kDoubleQuote) == 0 ? 0 : 1;
    TLWSelectDropDownItem(this, kLVTREditDbDefQualifierWidgetID, qualifier, kTrue, 0);
    FillTranslationTablePopups();
    // Both set lists get a single fixed item and are disabled with their labels, so there is
    // nothing to choose in them.
    for (const auto& [widget, label, key] :
         {std::make_tuple(kLVTREditDbDefImportSetWidgetID, kLVTREditDbDefImportSetLabelWidgetID,
                          kImportSetFirstItemKey),
          std::make_tuple(kLVTREditDbDefExportSetWidgetID, kLVTREditDbDefExportSetLabelWidgetID,
                          kExportSetFirstItemKey)}) {
        ClearDropDown(Panel(), widget);
        AddDropDownItemByKey(Panel(), widget, key, kTLWDropDownAppend, 1);
        TLWSelectDropDownItem(this, widget, 0, kTrue, 0);
        TLWEnableWidget(this, widget, 0);
        TLWEnableWidget(this, label, 0);
    }
    TLWSetTriState(this, kLVTREditDbDefPictureSearchWidgetID, shown->pictureSearch.enable ? 2 : 1);
    EnablePicturePathButton();
    // Search criteria and the export table show only in operating mode 1. The export list has been
    // filled above all the same, because ReadWidgets reads it whether it shows or not.
    const bool catalog = gOperatingMode == 1;
    for (WidgetID widget : {kLVTREditDbDefCriteriaWidgetID, kLVTREditDbDefExportTableLabelWidgetID,
                            kLVTREditDbDefExportTableWidgetID})
        ShowAndEnable(this, widget, catalog);
}

void LVTREditDbDefDialogController::FillKeyFieldPopup() {
    ClearDropDown(Panel(), kLVTREditDbDefKeyFieldWidgetID);
    const DefinitionFixedPart* shown = Shown();
    if (shown) {
        for (const FieldNameEntry& entry : shown->fieldName) {
            // The table is packed, as StoreFieldNames in the field names dialog writes it: the
            // first empty name ends it.
            if (entry.name[0] == 0)
                break;
            AddDropDownItemPString(Panel(), kLVTREditDbDefKeyFieldWidgetID, entry.name, kTLWDropDownAppend,
                                   0);
        }
        // A negative answer means the key field is not among the names, for instance after it was
        // renamed; the first name is then selected, if there is one.
        if (SelectDropDownItemByPString(Panel(), kLVTREditDbDefKeyFieldWidgetID, shown->keyField, 1) < 0)
            TLWSelectListItemIfAny(this, kLVTREditDbDefKeyFieldWidgetID, 0);
    }
    // The list now matches the table, so the change has been dealt with.
    gFieldNamesChanged = 0;
}

void LVTREditDbDefDialogController::FillPrologueEpiloguePopups() {
    const DefinitionFixedPart* shown = Shown();
    // Each list is filled with the names of its own kind of source, under the data source name the
    // definition keeps for that kind. Shown must not be null here; InitializeDialogFields returns
    // before this call if it is.
    for (const RemoteDropDown& dropDown : kRemoteDropDowns)
        FillStoredNameDropDown(Panel(), dropDown.widget, dropDown.firstItemKey, dropDown.source,
                               dropDown.source == StoredNameSource::kOdbcStatements
                                   ? shown->odbcDataSourceName
                                   : shown->httpDataSourceName,
                               shown->*dropDown.field);
}

void LVTREditDbDefDialogController::FillTranslationTablePopups() {
    const DefinitionFixedPart* shown = Shown();
    FillTransTableDropDown(Panel(), kLVTREditDbDefImportTableWidgetID, kImportTableFirstItemKey,
                           shown->transTableImport);
    FillTransTableDropDown(Panel(), kLVTREditDbDefExportTableWidgetID, kExportTableFirstItemKey,
                           shown->transTableExport);
}

void LVTREditDbDefDialogController::ApplyDataAccessModeLayout() {
    // Read from the drop-down, so the same code serves the first display and each later choice.
    const int16 mode =
        GetDataAccessMode(static_cast<int16>(TLWGetDropDownSelection(this, kLVTREditDbDefModeWidgetID)));
    // Remembered as the mode to go back to when a later choice is refused.
    gEditedDataAccessMode = mode;
    const bool file = mode == kRemoteModeFile;
    // The field names button stays visible in the remote modes but is disabled, unlike the groups
    // below, which disappear.
    TLWEnableWidget(this, kLVTREditDbDefFieldNamesWidgetID, file ? 1 : 0);
    // The key field widgets need both the file mode and operating mode 1.
    for (WidgetID widget :
         {kLVTREditDbDefKeyLabelWidgetID, kLVTREditDbDefKeyFieldWidgetID, kLVTREditDbDefKeyCaseWidgetID})
        TLWShowWidget(this, widget, file && gOperatingMode == 1 ? 1 : 0);
    for (WidgetID widget : kTextFileWidgets)
        TLWShowWidget(this, widget, file ? 1 : 0);
    for (WidgetID widget : kOdbcWidgets)
        ShowAndEnable(this, widget, mode == kRemoteModeODBC);
    for (WidgetID widget : kHttpWidgets)
        ShowAndEnable(this, widget, mode == kRemoteModeHTTP);
}

void LVTREditDbDefDialogController::EnablePicturePathButton() {
    TLWEnableWidget(this, kLVTREditDbDefPicPathWidgetID,
                    Selected(kLVTREditDbDefPictureSearchWidgetID) ? 1 : 0);
}

// Checks both names before answering, so two names that are too long give two alerts. The export
// list is the one returned then; kInvalidWidgetID lets the OK go on.
WidgetID LVTREditDbDefDialogController::ValidateDialogFields() {
    const bool import = TableNameTooLong(Panel(), kLVTREditDbDefImportTableWidgetID,
                                         "0x1B9B00kLVTRImpTransTableNameTooLongMsgKey");
    const bool exported = TableNameTooLong(Panel(), kLVTREditDbDefExportTableWidgetID,
                                           "0x1B9B00kLVTRExpTransTableNameTooLongMsgKey");
    if (exported)
        return kLVTREditDbDefExportTableWidgetID;
    return import ? kLVTREditDbDefImportTableWidgetID : kInvalidWidgetID;
}

// Overwrites just the members that have a widget. The rest, such as the field name table, keep
// what was loaded, so the definition must have been loaded before this is called.
void LVTREditDbDefDialogController::ReadWidgets(DefinitionFixedPart& definition) {
    definition.dataAccessMode = static_cast<int16>(TLWGetDropDownSelection(this, kLVTREditDbDefModeWidgetID));
    definition.dataType = static_cast<int16>(TLWGetDropDownSelection(this, kLVTREditDbDefDataTypeWidgetID));
    GetDropDownItemPString(Panel(), kLVTREditDbDefKeyFieldWidgetID, -1, definition.keyField,
                           sizeof definition.keyField);
    definition.useKeyfieldCase = Selected(kLVTREditDbDefKeyCaseWidgetID) ? 1 : 0;
    definition.fileType =
        static_cast<int16>(TLWGetDropDownSelection(this, kLVTREditDbDefDelimiterKindWidgetID));
    // One byte less than the field's size, because the length byte of the Pascal string takes the
    // first.
    TLWPMStringToPlatformPString(GetTextControlData(kLVTREditDbDefDelimiterWidgetID), definition.fDelimiter,
                                 sizeof definition.fDelimiter - 1);
    definition.osType =
        static_cast<int16>(TLWGetDropDownSelection(this, kLVTREditDbDefRecordDelimiterWidgetID));
    const int32 qualifier = TLWGetDropDownSelection(this, kLVTREditDbDefQualifierWidgetID);
    // Cleared first, so that choosing no qualifier leaves the flag off and no old text behind.
    // Index 1 then gives the flag 1 and a single quote; index 2 leaves everything zero.
    std::memset(&definition.textQualifier, 0, sizeof definition.textQualifier);
    if (qualifier == 0 || qualifier == 1) {
        definition.textQualifier.on = 1;
        TLWCopyPString(definition.textQualifier.text, qualifier == 0 ? kDoubleQuote : kSingleQuote);
    }
    // Reads the ODBC and HTTP lists in every mode, hidden or not, so that switching the mode does
    // not drop the choices made for another.
    for (const RemoteDropDown& dropDown : kRemoteDropDowns)
        ReadStoredName(Panel(), dropDown.widget, &(definition.*dropDown.field));
    ReadStoredName(Panel(), kLVTREditDbDefImportTableWidgetID, &definition.transTableImport);
    ReadStoredName(Panel(), kLVTREditDbDefExportTableWidgetID, &definition.transTableExport);
    std::memset(&definition.bsrSetFirst, 0, sizeof definition.bsrSetFirst);
    std::memset(&definition.bsrSetSecond, 0, sizeof definition.bsrSetSecond);
    definition.pictureSearch.enable = Selected(kLVTREditDbDefPictureSearchWidgetID) ? 1 : 0;
}

// Runs after ValidateDialogFields has passed the names. The definition is stored first, and the
// status of that store is handed on to the step that puts it into the front document.
void LVTREditDbDefDialogController::ApplyDialogFields(WidgetID) {
    if (fWorkCopy) {
        ReadWidgets(fWorkCopy->definition);
        // The record is addressed by name, so the current definition's name is set again before
        // the store.
        TLWCopyPString(fWorkCopy->name, GetCurrentDefinitionName());
        // Operation 2 writes the record, where the field names dialog uses 1 to read one.
        fWorkCopy->operation = 2;
        fWorkCopy->result = 0;
        fWorkCopy->definition.ruleSetData2 = nullptr;
        StoreDefinitionInFrontDocument(AccessCurrentRecordDefinition(fWorkCopy.get(), 0));
    } else {
        TLWSysBeep();
    }
    if (gEditorOpenerFlag)
        *gEditorOpenerFlag |= gEditorChanged;
}

// Cancel drops the editor's own fields only. What the sub-dialogs stored stays stored, so the
// opener must still hear of it.
void LVTREditDbDefDialogController::UserCancelled() {
    if (gEditorOpenerFlag)
        *gEditorOpenerFlag |= gEditorChanged;
}

void LVTREditDbDefDialogController::ClosingDialog() {
    // Minus one stands for no mode being edited; SelectionChanged tests for it before going back
    // to the remembered mode.
    gEditedDataAccessMode = -1;
}

void LVTREditDbDefDialogController::SelectionChanged(WidgetID widget) {
    if (widget == kLVTREditDbDefModeWidgetID) {
        // A mode whose module does not answer cannot be chosen: the list goes back to the mode shown.
        const int32 chosen = TLWGetDropDownSelection(this, kLVTREditDbDefModeWidgetID);
        // With file mode showing, choosing ODBC without its module puts the list back to file. The
        // remembered mode may itself be unavailable, when the definition was stored with such a
        // mode; file mode is then the last resort.
        if (!ModeAvailable(chosen))
            TLWSelectDropDownItem(this, kLVTREditDbDefModeWidgetID,
                                  gEditedDataAccessMode >= 0 && ModeAvailable(gEditedDataAccessMode)
                                      ? gEditedDataAccessMode
                                      : kRemoteModeFile,
                                  kTrue, 0);
        // Comes after the correction, so that the layout and the remembered mode follow the
        // selection that was finally accepted.
        ApplyDataAccessModeLayout();
    } else if (widget == kLVTREditDbDefDelimiterKindWidgetID) {
        TLWEnableWidget(
            this, kLVTREditDbDefDelimiterWidgetID,
            TLWGetDropDownSelection(this, kLVTREditDbDefDelimiterKindWidgetID) == kCustomDelimiterKind ? 1
                                                                                                       : 0);
    }
    EnablePicturePathButton();
}

void LVTREditDbDefDialogController::ButtonPressed(WidgetID button) {
    if (button == kLVTREditDbDefPicPathWidgetID) {
        // Gets the editor's own copy, null if it could not be allocated; the other dialogs opened
        // here are given no copy.
        RunPicSearchPathDialog(fWorkCopy.get());
    } else if (button == kLVTREditDbDefFieldNamesWidgetID) {
        // The dialog's flag tells of links made in it; a new field table is reported apart from
        // that, by gFieldNamesChanged.
        int16 changed = 0;
        RunFieldNamesDialog(&changed);
        gEditorChanged |= changed;
        // Whatever the field names dialog stored (on OK, or with the links it made before a Cancel), the
        // editor's OK must not write the old field table back over it.
        if (gFieldNamesChanged) {
            // Keeps the copy's bytes, so that a failed reload can be undone and the editor goes on
            // with what it had.
            DefinitionFixedPart kept;
            const bool copy = fWorkCopy != nullptr;
            if (copy)
                std::memcpy(&kept, &fWorkCopy->definition, sizeof kept);
            // The reload brings in the new field table, and the widgets' present values are then
            // laid over it. A later OK so stores both.
            if (LoadEditorWorkCopy())
                ReadWidgets(fWorkCopy->definition);
            else if (copy)
                std::memcpy(&fWorkCopy->definition, &kept, sizeof kept);
            // Comes last: ReadWidgets has just taken the key field from the old list, and the
            // refill looks for that name among the new ones.
            FillKeyFieldPopup();
        }
    } else if (button == kLVTREditDbDefPriceStylesWidgetID) {
        RunPriceStyleDialog(nullptr, &gEditorChanged);
    } else if (button == kLVTREditDbDefCriteriaWidgetID) {
        RunSearchCriteriaDialog(nullptr, &gEditorChanged);
    } else if (button == kLVTREditDbDefVarLinksWidgetID) {
        RunVariableLinksDialog(nullptr, &gEditorChanged);
    }
    EnablePicturePathButton();
}

REGISTER_IMPLEMENTATION(LVTREditDbDefDialogController, kLVTREditDbDefDialogControllerImpl.Get());

bool16 RunDefinitionEditorDialog(int16* openerFlag) {
    // Set before the modal run, because OK and Cancel both use it while the dialog is open, and
    // cleared afterwards so that no pointer to the caller's variable is left. As there is one such
    // pointer, the editor must not be opened from within itself.
    gEditorOpenerFlag = openerFlag;
    const bool16 ran = RunDialogById(kLVTREditDbDefDialogRsrcID, kLVTRModalDialogKind, 0, -1, -1, 0);
    gEditorOpenerFlag = nullptr;
    return ran;
}

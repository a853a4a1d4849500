// The variable links dialog: the current definition's links in a list, the picked link's settings on
// the panel of its kind. Leaving a link (another row, a button, OK) stores the panels into it at once,
// into the definition and the front document's copy, so Cancel keeps what was stored.
#include "CAlert.h"
#include "CDialogController.h"
#include "FileChooser.h"
#include "IControlView.h"
#include "IPanelControlData.h"
#include "ISelectableDialogSwitcher.h"
#include "InterfacePtr.h"
#include "data/access/LVTRCurrentDefinition.h"
#include "data/access/LVTRDocumentDefinition.h"
#include "data/definitions/DefinitionStore.h"
#include "data/definitions/PrefsVarLinkRecord.h"
#include "data/definitions/RecordDefinition.h"
#include "data/delimited/FieldText.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/LVTRID.h"
#include "foundation/clients/LVTRBarcodeClients.h"
#include "foundation/messages/LVTRDialogOpeners.h"
#include "foundation/messages/LVTRMessageNumbers.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "foundation/text/LVTRLinkTextHelpers.h"
#include "links/keywords/LVTRBarcodeLinks.h"
#include "links/keywords/LVTRKeywordLinks.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWStringUtils.h"
#include "portability/TLWTextConversions.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/common/LVTRDefinitionDialogSupport.h"
#include "ui/dialogs/common/LVTRNameDialogs.h"
#include "ui/dialogs/common/LVTRStoredNameDropDowns.h"
#include "ui/dialogs/links/LVTRRGBColorNames.h"
#include "ui/dialogs/links/LVTRVariableLinkOptionsDialog.h"
#include "ui/dialogs/links/LVTRVariableLinksDialog.h"
#include "ui/dialogs/prefs/LVTRPrefsFields.h"
#include "walkers/document/LVTRLinkTests.h"
#include "widgets/TLWColorSample.h"
#include "widgets/TLWDropDownHelpers.h"
#include "widgets/TLWWidgetHelpers.h"
#include "widgets/TLXListBoxHelper.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <tuple>
#include <vector>

// Lists the current definition's links and moves one at a time between
// gVariableLinksDialog.request and the panel widgets. ShowRecord reads the record the request
// names into the widgets, and StoreRecord writes the widgets back under that name, so a store has
// to come before the name changes. User events arrive through VarLinksDialogReact in React, which
// carries out the change and ends with UpdateStates. FillList rebuilds the rows after links are
// added or deleted, and ShowRecord then finds the edited link again by its name.
// RunVariableLinksDialog sets up the shared state before the dialog opens.
VariableLinksDialogState gVariableLinksDialog = {};

namespace {
constexpr int32 kMaxFields = 1500;
constexpr int32 kAffixMaximum = 255;
constexpr int32 kOwnNoDataMaximum = 31;
constexpr int16 kPictureLink = 1;
constexpr int16 kArticleLink = 2;
constexpr int16 kGroupPictureLink = 3;
// The no-data entry that deletes something; with it the pop-up for what to delete is enabled.
constexpr int16 kDeleteWhenNoData = 2;
constexpr int16 kBoxActionNoGroup = 1;
constexpr char kNoneKey[] = "0x1B9E00kLVTRDefaultNoneString";
constexpr char kFieldNoneKey[] = "0x1B9B00kLVTRVariableLinksFieldPopupMenuNoneItem";
constexpr char kSQLFirstKey[] = "0x1B9B00kLVTREditDbDefSQLProloguePopupItem1Key";
constexpr char kRequestFirstKey[] = "0x1B9B00kLVTREditDbDefREQProloguePopupItem1Key";
constexpr char kMissingText[] = "<MISSING!>";
constexpr char kFixedFormatKeys[2][56] = {"0x1B9B00kLVTRVariableLinksBarcodeFormatPopupItem1Key",
                                          "0x1B9B00kLVTRVariableLinksBarcodeFormatPopupItem2Key"};
// The functions that take an option. UpdateStates compares their translated texts with the picked
// entry and shows the option pop-up for a match.
constexpr const char* kOptionFunctionKeys[] = {"0x1B9B00kLVTRTextLinkFunctionSheetCounterKey",
                                               "0x1B9B00kLVTRTextLinkFunctionJobSheetCounterKey",
                                               "0x1B9B00kLVTRTextLinkFunctionSideNumberKey"};
constexpr char kPrefixTitleKey[] = "0x1B9B00kLVTRVariableLinksAddPrefixCheckboxTitleKey";
constexpr char kSuffixTitleKey[] = "0x1B9B00kLVTRVariableLinksAddSuffixCheckboxTitleKey";
constexpr char kSubstituteTitleKey[] = "0x1B9B00kLVTRVariableLinksSubstituteFileTitleKey";

// The panels in the order of the panel list, and the link type each stands for.
constexpr WidgetID kPanels[] = {kVarLinksTextPanelWidgetID, kVarLinksPicturePanelWidgetID,
                                kVarLinksBarcodePanelWidgetID, kVarLinksArticlePanelWidgetID,
                                kVarLinksGroupPicturePanelWidgetID};
// Runs parallel to kPanels, so both tables change together. Indexes 0 and 2, text and barcode,
// both give type 0; a barcode link is told apart by its non-empty dataFormat, not by its type.
constexpr int16 kPanelTypes[] = {0, kPictureLink, 0, kArticleLink, kGroupPictureLink};

// A barcode format the format pop-up offers, with the flags that enable and preset its options.
struct BarcodeFormat {
    // The text as the pop-up shows it, already translated; PickedFormat finds the format by
    // comparing it with the picked entry.
    PMString name;
    int16 optionEnabled = 0;
    int16 optionDefault = 0;
    int16 ratioEnabled = 0;
};
// Rebuilt each time the dialog's fields are initialized. PickedFormat returns pointers into it,
// which don't outlast the next rebuild.
std::vector<BarcodeFormat> gBarcodeFormats;

// While the dialog shows a link its own changes of the widgets are no user's.
bool gShowing = false;

// The translatable mark is taken off after translating, so that the finished text is not looked up
// as a key again when it is compared or shown.
PMString Translated(const char* key) {
    PMString text(key);
    text.Translate();
    text.SetTranslatable(kFalse);
    return text;
}

// Needed because a link without a field can hold the translated none text as its field name, as
// NewRecord stores it, and not an empty string or a key.
bool EqualsTranslated(ConstStringPtr name, const char* key) {
    Str255 text;
    TLWGetTranslatedPString(key, text);
    return TLWComparePStrings(name, text) == 0;
}

// Gives null when the lookup fails, and the pointer can be null without an error too, so callers
// test the pointer. The optional status lets FillList report a failure in LastStatus.
RecordDefinition* CurrentDefinition(OSErr* status = nullptr) {
    RecordDefinition* definition = nullptr;
    const OSErr found = FindDefinitionByName(GetCurrentDefinitionName(), &definition, noErr);
    if (status)
        *status = found;
    return found == noErr ? definition : nullptr;
}

// The name table ends at its first empty name; entries behind it are not looked at. A null
// definition has no fields, so the name counts as missing.
bool HasFieldName(const RecordDefinition* definition, ConstStringPtr field) {
    if (!definition)
        return false;
    for (const FieldNameEntry& entry : definition->fixed.fieldName) {
        if (entry.name[0] == 0)
            break;
        if (TLWComparePStrings(entry.name, field) == 0)
            return true;
    }
    return false;
}

// The entry's text as the user reads it.
PMString EntryText(const IDialogController* dialog, WidgetID widget, int32 index) {
    // An index of -1 stands for the picked entry, and most callers here pass it.
    PMString text = TLWGetDropDownItemText(dialog, widget, index);
    if (text.IsTranslatable())
        text.Translate();
    text.SetTranslatable(kFalse);
    return text;
}

int16 Selection(const IDialogController* dialog, WidgetID widget) {
    return static_cast<int16>(TLWGetDropDownSelection(dialog, widget));
}

// A stored index the pop-up does not have falls back to entry 0: a value of 7 in a pop-up of 4
// entries selects entry 0, as does a negative value. The count is read at each call because some
// of the pop-ups are filled at run time.
void Select(const IDialogController* dialog, WidgetID widget, int32 index) {
    const int32 count = TLWGetListItemCount(dialog, widget);
    TLWSelectDropDownItem(dialog, widget, index >= 0 && index < count ? index : 0, kTrue, 1);
}

// The too-long warning for the substitute file name, whose limit counts the bytes of its UTF-8 form.
void WarnSubstituteNameTooLong() {
    PMString field(kSubstituteTitleKey);
    field.Translate();
    field.SetTranslatable(kFalse);
    PMString number("", PMString::kNoTranslate);
    number.AppendNumber(kSubstituteFileNameMaxBytes);
    ShowErrorByKeyWithArgs("0x1B9B00kLVTRDialogFieldTextTooLongMessageKey", &field, &number, nullptr);
}

} // namespace

// The letters are collected in a fixed order and bracketed at the end. A locked link with a prefix
// and a field the definition lacks gives "[!P*]"; an empty field or the none text gives no "!".
PMString VarLinkRowDecoration(const RecordDefinition* definition, ConstStringPtr field, bool prefix,
                              bool suffix, bool locked, bool function) {
    std::string letters;
    if (field[0] != 0 && !EqualsTranslated(field, kNoneKey) && !HasFieldName(definition, field))
        letters += '!';
    if (function)
        letters += 'F';
    if (prefix)
        letters += 'P';
    if (suffix)
        letters += 'S';
    if (locked)
        letters += '*';
    if (!letters.empty())
        letters = "[" + letters + "]";
    return PMString::FromUTF8(letters, PMString::kNoTranslate);
}

std::string SubstituteFileNameBytes(const PMString& name, bool* cut) {
    std::string bytes = name.GetUTF8String();
    *cut = bytes.size() > static_cast<size_t>(kSubstituteFileNameMaxBytes);
    if (*cut) {
        // The byte at the limit exists, since the name is longer than the limit. If it is the
        // third byte of a three-byte character, the end moves back two places and the character
        // goes as a whole; if it starts a character, the end stays and nothing more is lost.
        size_t end = kSubstituteFileNameMaxBytes;
        // Back to the first byte of the character the limit falls in, so that no character is split.
        while (end > 0 && (static_cast<uint8>(bytes[end]) & 0xC0) == 0x80)
            --end;
        bytes.resize(end);
    }
    return bytes;
}

PMString SubstituteFileNameText(const ExtractionRecord& record) {
    const char* text = record.missingassetstring;
    // The length is bounded by the field's size, so a field filled to its last byte without a NUL
    // is not read past its end.
    const size_t length = strnlen(text, sizeof record.missingassetstring);
    PMString shown;
    TLWUTF8StringToPMString(std::string(text, length), shown);
    shown.SetTranslatable(kFalse);
    return shown;
}

namespace {

class LVTRVariableLinksDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    // The order matters. The barcode formats have to be in their pop-up before ShowRecord selects
    // one, and the rows have to be there because ShowRecord takes the first row's name when the
    // request has none. UpdateStates comes last, as it reads what the widgets show.
    void InitializeDialogFields() override {
        gVariableLinksDialog.changed = 0;
        BuildBarcodeFormats();
        FillList();
        ShowRecord();
        UpdateStates();
    }

    // The shown link is stored first because FieldsValid checks the stored records, not the
    // widgets. Answering no to the warning returns the list's ID, which keeps the dialog open;
    // kInvalidWidgetID lets OK go on.
    WidgetID ValidateDialogFields() override {
        StoreRecord(false, false, false);
        if (!FieldsValid() &&
            !AskYesNoString(PMString("0x1DB400kLVTRVariableLinksInvalidFieldNamesWarningKey"), 1,
                            CAlert::kWarningIcon))
            return kVarLinksListWidgetID;
        return kInvalidWidgetID;
    }

    // The link's fields were already stored by ValidateDialogFields, so what is left is the
    // definition's name in the front document, the opener's flag and the notices that views and
    // definitions changed.
    void ApplyDialogFields(WidgetID) override {
        WriteCurrentNameToFrontDocument();
        OrIntoOpenerFlag();
        gViewRedrawRequest = 1;
        SetDefinitionsChanged();
    }

    // Cancel reports changes as well, since stores made while the dialog was open are not undone.
    void UserCancelled() override { OrIntoOpenerFlag(); }

    void React(VarLinksChange change, int32 panelIndex);

private:
    IPanelControlData* Panel() {
        InterfacePtr<IPanelControlData> panel(this, UseDefaultIID());
        return panel.get();
    }
    TLXListBoxHelper List() { return TLXListBoxHelper(Panel(), kLVTRPluginID, kVarLinksListWidgetID); }
    ExtractionRecordRequest& Request() { return gVariableLinksDialog.request; }
    ExtractionRecord& Record() { return gVariableLinksDialog.request.record; }

    static void OrIntoOpenerFlag() {
        if (gVariableLinksDialog.openerFlag)
            *gVariableLinksDialog.openerFlag |= gVariableLinksDialog.changed;
    }

    // Without a tab switcher the answer is kInvalidWidgetID, which matches neither the text nor
    // the barcode panel in StoreRecord.
    WidgetID ShownPanel() {
        InterfacePtr<ISelectableDialogSwitcher> tabs(TLWFindWidget(this, kVarLinksTabsWidgetID),
                                                     UseDefaultIID());
        return tabs ? tabs->GetSelectedPanel() : kInvalidWidgetID;
    }

    void SwitchPanel(WidgetID panel) {
        InterfacePtr<ISelectableDialogSwitcher> tabs(TLWFindWidget(this, kVarLinksTabsWidgetID),
                                                     UseDefaultIID());
        if (tabs)
            tabs->SwitchDialogPanelByID(panel, kTrue);
    }

    bool OnBarcodePanel() { return ShownPanel() == kVarLinksBarcodePanelWidgetID; }

    void BuildBarcodeFormats();
    int32 FillList();
    void ShowRecord();
    void StoreRecord(bool keepField, bool keepFunction, bool forceText);
    void UpdateStates();
    void ShowNoDataText();
    void ShowMissingAssetText();
    void ShowColor();
    void ApplyToAll();
    void DeleteRecord();
    void NewRecord(ConstStringPtr field, ConstStringPtr function);
    void AskNewRecord(bool fromCurrent);
    bool FieldsValid();
    void CutAffix(WidgetID text, const char* titleKey);
    // Entry 0 stands for no function, and a pop-up without a selection gives a negative index, so
    // both count as none picked.
    bool FunctionPicked() { return Selection(this, kVarLinksFunctionWidgetID) >= 1; }
    // Looks the format up by its text, because a pop-up index is not an index into
    // gBarcodeFormats. Null means entry 0, no selection, or a text no known format has; callers
    // then treat the options as disabled and not preset.
    const BarcodeFormat* PickedFormat() {
        if (Selection(this, kVarLinksBarcodeFormatWidgetID) < 1)
            return nullptr;
        const PMString name = EntryText(this, kVarLinksBarcodeFormatWidgetID, -1);
        for (const BarcodeFormat& format : gBarcodeFormats)
            if (format.name == name)
                return &format;
        return nullptr;
    }
    PMString RowName(int32 row) { return List().GetListItemText(kVarLinksListNameWidgetID, row); }
};

// Starts with the two fixed formats, whose option flags stay 0, then adds those the barcode client
// offers. A non-zero answer from LinearBarcodeIsPresent leaves just the fixed ones.
void LVTRVariableLinksDialogController::BuildBarcodeFormats() {
    gBarcodeFormats.clear();
    gBarcodeFormats.reserve(8);
    for (const char* key : kFixedFormatKeys)
        gBarcodeFormats.push_back(BarcodeFormat{Translated(key)});
    if (LinearBarcodeIsPresent() != 0)
        return;
    // The client's formats are asked for one by one; the first non-zero result or empty name ends
    // the loop, so the number of formats need not be known.
    for (int16 index = 0;; ++index) {
        BarcodeFormat format;
        if (LinearBarcodeGetFormat(index, &format.name, &format.optionEnabled, &format.optionDefault,
                                   &format.ratioEnabled) != 0 ||
            format.name.empty())
            break;
        format.name.SetTranslatable(kFalse);
        // The pop-up keeps its entries of its own, so a name it already has is not added a second
        // time.
        if (DropDownHasItemText(Panel(), kVarLinksBarcodeFormatWidgetID, format.name))
            continue;
        AddDropDownItem(Panel(), kVarLinksBarcodeFormatWidgetID, format.name, kTLWDropDownAppend);
        gBarcodeFormats.push_back(format);
    }
}

// Rebuilds the rows and the field, SQL and request pop-ups from the current definition and returns
// the number of links. Drawing is suspended meanwhile, and each way out has to lift that again. It
// selects row 0, so callers follow it with ShowRecord, which selects the edited link.
int32 LVTRVariableLinksDialogController::FillList() {
    TLXListBoxHelper list = List();
    list.SetListRedrawSuspended(1);
    list.RemoveAllListItems();
    IPanelControlData* panel = Panel();
    for (WidgetID popup :
         {kVarLinksFieldPopupWidgetID, kVarLinksSQLPopupWidgetID, kVarLinksRequestPopupWidgetID})
        ClearDropDown(panel, popup);
    OSErr status = noErr;
    RecordDefinition* definition = CurrentDefinition(&status);
    if (!definition) {
        if (status != noErr)
            LastStatus = status;
        list.SetListRedrawSuspended(0);
        return 0;
    }
    struct Entry {
        ExtractionRecord* record;
        int32 position;
    };
    std::vector<Entry> entries;
    for (int32 index = 0; index < kMaxExtractionRecords; ++index) {
        ExtractionRecord* record = nullptr;
        if (GetExtractionRecordByIndex(definition, index, &record, noErr) != noErr || !record)
            break;
        const int16 position = GetFieldIndexByName(definition, record->field);
        // A link whose field the definition lacks has a negative index, which would sort it first;
        // the largest int32 moves it to the end instead.
        entries.push_back({record, position >= 0 ? position : 0x7FFFFFFF});
    }
    // A stable sort keeps links of equal position in the definition's order. Positions 4, missing,
    // 2 and 4 come out as 2, 4, 4 and missing, with the two fours in their old order.
    if (gMergePrefs.orderFieldsByPosition)
        std::stable_sort(entries.begin(), entries.end(),
                         [](const Entry& a, const Entry& b) { return a.position < b.position; });
    for (const Entry& entry : entries) {
        const ExtractionRecord& record = *entry.record;
        // The count before adding is the index of the row about to be appended, which the
        // decoration and the icon below need.
        const int32 row = list.GetListItemCount();
        list.AddListItem(LiteralFromPString(record.name), kVarLinksListNameWidgetID, -1);
        list.SetListItemText(VarLinkRowDecoration(definition, record.field, record.prefix.on != 0,
                                                  record.suffix.on != 0, record.locked != 0,
                                                  record.type == 0 && record.dataFunction[0] != 0),
                             kVarLinksListDecorationWidgetID, row, kFalse);
        list.SetListItemIcon(GetLinkTypeIconID(record.type, record.dataFormat[0] != 0 ? kTrue : kFalse),
                             kVarLinksListIconWidgetID, row);
    }
    if (!entries.empty())
        list.SelectListItem(0, kFalse);
    list.SetListRedrawSuspended(0);

    // The none entry comes first, so the definition's first field is entry 1. That is why entry 1
    // is selected when at least one field was added, and entry 0 otherwise.
    AddDropDownItemByKey(panel, kVarLinksFieldPopupWidgetID, kFieldNoneKey, kTLWDropDownAppend, 1);
    int32 fields = 0;
    for (const FieldNameEntry& entry : definition->fixed.fieldName) {
        if (entry.name[0] == 0 || fields >= kMaxFields)
            break;
        AddDropDownItemPString(panel, kVarLinksFieldPopupWidgetID, entry.name, kTLWDropDownAppend, 0);
        ++fields;
    }
    TLWSelectDropDownItem(this, kVarLinksFieldPopupWidgetID, fields > 0 ? 1 : 0, kTrue, 0);
    FillStoredNameDropDown(panel, kVarLinksSQLPopupWidgetID, kSQLFirstKey, StoredNameSource::kOdbcStatements,
                           definition->fixed.odbcDataSourceName, Record().sqlFragment);
    FillStoredNameDropDown(panel, kVarLinksRequestPopupWidgetID, kRequestFirstKey,
                           StoredNameSource::kHttpRequests, definition->fixed.httpDataSourceName,
                           Record().reqFragment);
    return static_cast<int32>(entries.size());
}

// What the text field shows depends on the no-data entry. Entry 3 shows the link's own text, entry
// 0 or no selection the substitute from the preferences, and the other entries an empty text.
void LVTRVariableLinksDialogController::ShowNoDataText() {
    const int16 handling = Selection(this, kVarLinksNoDataWidgetID);
    Str255 text = {0};
    if (handling == kVarLinksOwnText) {
        TLWCopyPStringMax(text, Record().nodatastring, sizeof Record().nodatastring);
    } else if (handling <= 0) {
        const bool picture = Record().type == kPictureLink;
        // Picture substitutes apply to picture links in the Catalog mode; all other cases use the
        // text substitutes. The entry's enabled flag counts in the Catalog mode alone, so
        // elsewhere the text is shown even when the flag is off.
        const SubstituteTextEntry& entry =
            (gOperatingMode == kOperatingModeCatalog && picture ? gMergePrefs.pictureSubstitutes
                                                                : gMergePrefs.textSubstitutes)
                .entries[kSubstituteNoData];
        if (gOperatingMode != kOperatingModeCatalog || entry.enabled)
            TLWCopyPString(text, entry.text);
    }
    TLWSetWidgetText(this, kVarLinksNoDataTextWidgetID, LiteralFromPString(text));
}

// The own name comes from the record and not from the widget, because the widget is overwritten by
// each choice. Going from entry 3 to entry 0 and back therefore shows the name last stored in the
// record again.
void LVTRVariableLinksDialogController::ShowMissingAssetText() {
    const int16 handling = Selection(this, kVarLinksMissingAssetWidgetID);
    PMString text;
    if (handling == kVarLinksOwnText)
        text = SubstituteFileNameText(Record());
    else if (handling <= 0)
        text = PMString(kMissingText, PMString::kNoTranslate);
    text.SetTranslatable(kFalse);
    TLWSetWidgetText(this, kVarLinksMissingAssetFileWidgetID, text);
}

// Refills the colour pop-up, then selects the entry and paints the sample. A stored colour without
// a name in the table shows entry 0, while the sample still gets its true values; a link without
// its own colour gets the default of the operating mode.
void LVTRVariableLinksDialogController::ShowColor() {
    IPanelControlData* panel = Panel();
    ClearDropDown(panel, kVarLinksColorWidgetID);
    for (const RGBColorNameRow& row : RGBColorNameTable)
        AddDropDownItemByKey(panel, kVarLinksColorWidgetID, row.key, kTLWDropDownAppend, 1);
    int32 entry = 0;
    uint16 red = 0, green = 0, blue = 0;
    if (Record().useColorAttr) {
        // The record keeps each component as int16, so values above 32767 are negative there:
        // 65535 is stored as -1, and the cast gives 65535 back.
        red = static_cast<uint16>(Record().colorAttr[0]);
        green = static_cast<uint16>(Record().colorAttr[1]);
        blue = static_cast<uint16>(Record().colorAttr[2]);
        PMString name;
        GetRGBColorName(red, green, blue, name);
        entry = name.empty()
                    ? 0
                    : std::max<int32>(0, SelectDropDownItemByText(panel, kVarLinksColorWidgetID, name, 1));
    } else {
        GetDefaultRGBColor(gOperatingMode, &red, &green, &blue);
    }
    TLWSelectDropDownItem(this, kVarLinksColorWidgetID, entry, kTrue, 0);
    SetColorSampleWidget(panel, kVarLinksColorSampleWidgetID, red, green, blue, 2.0);
}

// Reads the record named in the request and sets the widgets from it. An empty name takes the
// first row, and an empty list leaves everything alone. If the read fails or its result is not 0,
// the widgets keep what they showed before.
void LVTRVariableLinksDialogController::ShowRecord() {
    ExtractionRecordRequest& request = Request();
    if (request.name[0] == 0) {
        if (List().GetListItemCount() == 0)
            return;
        TLWPMStringToPlatformPString(RowName(0), request.name, 31);
    }
    request.operation = kRequestGet;
    const OSErr status = AccessCurrentExtractionRecord(&request, noErr);
    if (status != noErr) {
        LastStatus = status;
        return;
    }
    if (request.result != 0)
        return;
    const ExtractionRecord& record = request.record;
    IPanelControlData* panel = Panel();
    // React ignores changes from here to the end of the method. A return added in between would
    // leave the flag set, and the dialog would then ignore the user.
    gShowing = true;
    TLXListBoxHelper list = List();
    list.DeselectAllListItems(kFalse);
    list.SelectListItemsByText(kVarLinksListNameWidgetID, LiteralFromPString(request.name), kFalse);
    int16 added = 0;
    // A field the definition lacks is added to the pop-up as a bracketed entry and selected.
    // StoreRecord strips the brackets when it reads the entry, so showing and storing such a link
    // keeps its field name.
    if (record.field[0] == 0 ||
        SelectOrAddBracketedDropDownItem(panel, kVarLinksFieldPopupWidgetID, record.field, 0, &added) < 0)
        TLWSelectDropDownItem(this, kVarLinksFieldPopupWidgetID, 0, kTrue, 0);
    SelectStoredName(panel, kVarLinksSQLPopupWidgetID, record.sqlFragment);
    SelectStoredName(panel, kVarLinksRequestPopupWidgetID, record.reqFragment);
    SetBox(this, kVarLinksLockedWidgetID, record.locked != 0);
    SetBox(this, kVarLinksPrefixOnWidgetID, record.prefix.on != 0);
    TLWSetWidgetText(this, kVarLinksPrefixWidgetID, LiteralFromPString(record.prefix.text));
    SetBox(this, kVarLinksSuffixOnWidgetID, record.suffix.on != 0);
    TLWSetWidgetText(this, kVarLinksSuffixWidgetID, LiteralFromPString(record.suffix.text));

    // The pop-up is set before the text, because ShowNoDataText decides by the selected entry; the
    // missing-asset pair below follows the same order.
    Select(this, kVarLinksNoDataWidgetID, record.nodata);
    ShowNoDataText();
    Select(this, kVarLinksDeleteWhatWidgetID, record.deleteline);
    Select(this, kVarLinksMissingAssetWidgetID, record.missingasset < 0 ? 0 : record.missingasset);
    ShowMissingAssetText();

    Select(this, kVarLinksTypeWidgetID, record.type);
    Select(this, kVarLinksImportFilterWidgetID, record.importFilter);
    // The barcode widgets are shared by all links, so they go back to entry 0 first. Otherwise a
    // link without a format would show the one of the link before it.
    TLWSelectDropDownItem(this, kVarLinksBarcodeFormatWidgetID, 0, kTrue, 0);
    TLWSelectDropDownItem(this, kVarLinksBarcodeRatioWidgetID, 0, kTrue, 0);
    if (record.dataFormat[0] != 0) {
        PMString key;
        // A result of 0 means the keyword was found and its key can be translated and selected; an
        // unknown keyword leaves entry 0.
        if (GetBarcodeFormatPopupKey(record.dataFormat, key) == 0) {
            key.Translate();
            SelectDropDownItemByText(panel, kVarLinksBarcodeFormatWidgetID, key, 1);
        }
        SetBox(this, kVarLinksBarcodeOptionWidgetID, record.dataFormatOn != 0);
        Select(this, kVarLinksBarcodeRatioWidgetID, record.dataFormatNumber);
    }
    TLWSelectDropDownItem(this, kVarLinksFunctionWidgetID, 0, kTrue, 0);
    TLWSelectDropDownItem(this, kVarLinksFunctionOptionWidgetID, 0, kTrue, 0);
    // Works as for the format: the stored keyword is turned into its pop-up text, and one without
    // a key leaves entry 0, while the option number is set in both cases.
    if (record.dataFunction[0] != 0) {
        PMString key;
        if (!GetKeywordLinkPopupKey(record.dataFunction, key)) {
            key.Translate();
            SelectDropDownItemByText(panel, kVarLinksFunctionWidgetID, key, 1);
        }
        Select(this, kVarLinksFunctionOptionWidgetID, record.dataFunctionNumber);
    }
    switch (record.type) {
    case 0:
        // Type 0 covers two panels, and the stored format decides between them. A type without a
        // case here leaves the shown panel as it is.
        SwitchPanel(record.dataFormat[0] != 0 ? kVarLinksBarcodePanelWidgetID : kVarLinksTextPanelWidgetID);
        break;
    case kPictureLink:
        SwitchPanel(kVarLinksPicturePanelWidgetID);
        break;
    case kArticleLink:
        SwitchPanel(kVarLinksArticlePanelWidgetID);
        break;
    case kGroupPictureLink:
        SwitchPanel(kVarLinksGroupPicturePanelWidgetID);
        break;
    default:
        break;
    }
    ShowColor();
    Select(this, kVarLinksArticleFilterWidgetID, record.articleImportFilter);
    Select(this, kVarLinksPicturePositionWidgetID, record.picturePosition);
    Select(this, kVarLinksHAlignWidgetID, record.hAlign);
    Select(this, kVarLinksVAlignWidgetID, record.vAlign);
    Select(this, kVarLinksBoxActionWidgetID, record.pictureBoxAction);
    SetBox(this, kVarLinksAddToGroupWidgetID, record.addPicBoxToGroup != 0);
    // Set here because UpdateStates does not touch this box, and React skips the box action's
    // change while a link is shown.
    TLWEnableWidget(this, kVarLinksAddToGroupWidgetID, record.pictureBoxAction != kBoxActionNoGroup ? 1 : 0);
    Select(this, kVarLinksImportPositionWidgetID, record.importPosition);
    gShowing = false;
}

// Copies the widgets into the request's record and stores it under the request's name; without a
// name nothing is stored. keepField and keepFunction protect values the caller has put into the
// record, which the pop-ups don't show yet, and forceText makes the link type 0 whatever the type
// pop-up says. AskNewRecord needs these for a copied link; the other callers pass false for all
// three.
void LVTRVariableLinksDialogController::StoreRecord(bool keepField, bool keepFunction, bool forceText) {
    ExtractionRecordRequest& request = Request();
    if (request.name[0] == 0)
        return;
    ExtractionRecord& record = request.record;
    IPanelControlData* panel = Panel();
    CopyPStringToField(record.name, request.name, sizeof record.name);
    if (!keepField) {
        Str255 field = {0};
        // The index -1 reads the picked entry; a name shown in brackets is read without them.
        GetDropDownItemPStringUnbracketed(panel, kVarLinksFieldPopupWidgetID, -1, field, 31);
        CopyPStringToField(record.field, field, sizeof record.field);
    }
    ReadStoredName(panel, kVarLinksSQLPopupWidgetID, &record.sqlFragment);
    ReadStoredName(panel, kVarLinksRequestPopupWidgetID, &record.reqFragment);
    record.locked = IsBoxSelected(this, kVarLinksLockedWidgetID) ? 1 : 0;
    record.prefix.on = IsBoxSelected(this, kVarLinksPrefixOnWidgetID) ? 1 : 0;
    TLWPMStringToPlatformPString(TLWGetWidgetText(this, kVarLinksPrefixWidgetID), record.prefix.text,
                                 kAffixMaximum);
    record.suffix.on = IsBoxSelected(this, kVarLinksSuffixOnWidgetID) ? 1 : 0;
    TLWPMStringToPlatformPString(TLWGetWidgetText(this, kVarLinksSuffixWidgetID), record.suffix.text,
                                 kAffixMaximum);

    // A pop-up without a selection gives a negative index; taking the larger of it and 0 stores
    // entry 0. The same is done for the other entries below.
    record.nodata = std::max<int16>(0, Selection(this, kVarLinksNoDataWidgetID));
    // The own text is taken over with entry 3 alone. With the other entries the widget shows the
    // preferences' substitute or nothing, which must not overwrite the text kept in the record.
    if (record.nodata == kVarLinksOwnText)
        TLWPMStringToPlatformPString(TLWGetWidgetText(this, kVarLinksNoDataTextWidgetID), record.nodatastring,
                                     kOwnNoDataMaximum);
    record.deleteline = std::max<int16>(0, Selection(this, kVarLinksDeleteWhatWidgetID));
    record.missingasset = std::max<int16>(0, Selection(this, kVarLinksMissingAssetWidgetID));
    if (record.missingasset == kVarLinksOwnText) {
        bool cut = false;
        const PMString shown = TLWGetWidgetText(this, kVarLinksMissingAssetFileWidgetID);
        const std::string bytes = SubstituteFileNameBytes(shown, &cut);
        if (cut)
            WarnSubstituteNameTooLong();
        // The whole field is cleared before the copy, so no rest of a longer old name stays behind
        // the new one. The bytes are at most one less than the field, which leaves the closing NUL
        // in place.
        std::memset(record.missingassetstring, 0, sizeof record.missingassetstring);
        std::memcpy(record.missingassetstring, bytes.data(), bytes.size());
    }

    // Used for a copy that becomes a function link: the type pop-up may still show the type of the
    // link it was copied from.
    if (forceText) {
        record.type = 0;
        record.importFilter = std::max<int16>(0, Selection(this, kVarLinksImportFilterWidgetID));
        record.isafile = 0;
    } else {
        record.type = std::max<int16>(0, Selection(this, kVarLinksTypeWidgetID));
        // An article link and the other types keep their filter in separate members. The one that
        // does not apply keeps its old value, and isafile is 1 for article links alone.
        if (record.type == kArticleLink) {
            record.articleImportFilter = std::max<int16>(0, Selection(this, kVarLinksArticleFilterWidgetID));
            record.isafile = 1;
        } else {
            record.importFilter = std::max<int16>(0, Selection(this, kVarLinksImportFilterWidgetID));
            record.isafile = 0;
        }
    }
    // Entry 0 means no colour of the link's own: useColorAttr becomes 0 and the old components
    // stay in the record unused by ShowColor.
    const int16 color = Selection(this, kVarLinksColorWidgetID);
    record.useColorAttr = color > 0 ? 1 : 0;
    if (color > 0) {
        uint16 red = 0, green = 0, blue = 0;
        GetRGBColorValues(EntryText(this, kVarLinksColorWidgetID, -1), &red, &green, &blue);
        record.colorAttr[0] = static_cast<int16>(red);
        record.colorAttr[1] = static_cast<int16>(green);
        record.colorAttr[2] = static_cast<int16>(blue);
    }
    record.picturePosition = std::max<int16>(0, Selection(this, kVarLinksPicturePositionWidgetID));
    record.hAlign = std::max<int16>(0, Selection(this, kVarLinksHAlignWidgetID));
    record.vAlign = std::max<int16>(0, Selection(this, kVarLinksVAlignWidgetID));
    record.pictureBoxAction = std::max<int16>(0, Selection(this, kVarLinksBoxActionWidgetID));
    record.addPicBoxToGroup = IsBoxSelected(this, kVarLinksAddToGroupWidgetID) ? 1 : 0;
    record.importPosition = std::max<int16>(0, Selection(this, kVarLinksImportPositionWidgetID));

    // A text link keeps no barcode format: its icon and its merge would take it for a barcode.
    std::memset(record.dataFormat, 0, sizeof record.dataFormat);
    record.dataFormatOn = 0;
    // Cleared before the panels are read, so a function the user has just set back to entry 0 does
    // not survive in the record. A link that is not stored from the text panel loses its function
    // here as well.
    if (!keepFunction)
        std::memset(record.dataFunction, 0, sizeof record.dataFunction);
    if (record.type == 0) {
        // Text and barcode links share type 0, so the shown panel decides which keyword is stored.
        // From the barcode panel it is the format with its option and ratio, from the text panel
        // the function with its option.
        const WidgetID shown = ShownPanel();
        if (shown == kVarLinksBarcodePanelWidgetID) {
            GetBarcodeFormatKeyword(EntryText(this, kVarLinksBarcodeFormatWidgetID, -1), record.dataFormat);
            record.dataFormatOn = IsBoxSelected(this, kVarLinksBarcodeOptionWidgetID) ? 1 : 0;
            record.dataFormatNumber = std::max<int16>(0, Selection(this, kVarLinksBarcodeRatioWidgetID));
        } else if (shown == kVarLinksTextPanelWidgetID && !keepFunction) {
            if (FunctionPicked())
                GetKeywordLinkKeyword(EntryText(this, kVarLinksFunctionWidgetID, -1), record.dataFunction);
            record.dataFunctionNumber = std::max<int16>(0, Selection(this, kVarLinksFunctionOptionWidgetID));
        }
    }
    // The front document's copy is refreshed only after the record is in the definition, when both
    // the status and the request's result are 0.
    request.operation = kRequestStore;
    const OSErr status = AccessCurrentExtractionRecord(&request, noErr);
    if (status != noErr)
        LastStatus = status;
    else if (request.result == 0)
        StoreDefinitionInFrontDocument(noErr);
}

// Brings the enabled, visible and icon states in line with the current widgets. It reads the
// widgets and not the record for most of this, so it works before a store too. It can also change
// the field selection and rewrites the decoration of the selected row.
void LVTRVariableLinksDialogController::UpdateStates() {
    const int16 on = IsBoxSelected(this, kVarLinksLockedWidgetID) ? 1 : 0;
    TLWSetWidgetIcon(this, kVarLinksLockPictureWidgetID, on ? 20109 : 20111);
    TLWEnableWidget(this, kVarLinksPrefixWidgetID, IsBoxSelected(this, kVarLinksPrefixOnWidgetID) ? 1 : 0);
    TLWEnableWidget(this, kVarLinksSuffixWidgetID, IsBoxSelected(this, kVarLinksSuffixOnWidgetID) ? 1 : 0);
    const int16 noData = Selection(this, kVarLinksNoDataWidgetID);
    TLWEnableWidget(this, kVarLinksNoDataTextWidgetID, noData == kVarLinksOwnText ? 1 : 0);
    TLWEnableWidget(this, kVarLinksDeleteWhatWidgetID, noData == kDeleteWhenNoData ? 1 : 0);
    const int16 ownFile = Selection(this, kVarLinksMissingAssetWidgetID) == kVarLinksOwnText ? 1 : 0;
    TLWEnableWidget(this, kVarLinksMissingAssetFileWidgetID, ownFile);
    TLWEnableWidget(this, kVarLinksMissingAssetChooseWidgetID, ownFile);

    const int16 position = Selection(this, kVarLinksPicturePositionWidgetID);
    int32 icon = 0;
    // Positions 0 to 4 have icons of their own from 20340 up, so position 3 gives 20343. Positions
    // 5 to 7 share 20338, position 8 has 20339, and other values, such as -1 for no selection,
    // give 0.
    if (position >= 0 && position <= 4)
        icon = 20340 + position;
    else if (position == 8)
        icon = 20339;
    else if (position >= 5 && position <= 7)
        icon = 20338;
    TLWSetWidgetIcon(this, kVarLinksPicturePositionIconWidgetID, icon);

    const int16 type = Selection(this, kVarLinksTypeWidgetID);
    TLWEnableWidget(this, kVarLinksImportFilterLabelWidgetID, type == 0 ? 1 : 0);
    TLWEnableWidget(this, kVarLinksImportFilterWidgetID, type == 0 ? 1 : 0);
    TLWShowWidget(this, kVarLinksColorSampleWidgetID, gMergePrefs.colourTagBarsByExtractionRecord ? 1 : 0);
    const int16 colored = type == 0 || type == kArticleLink ? 1 : 0;
    TLWEnableWidget(this, kVarLinksColorWidgetID, colored);
    TLWEnableWidget(this, kVarLinksColorLabelWidgetID, colored);

    RecordDefinition* definition = CurrentDefinition();
    PMString title = LiteralFromPString(GetCurrentDefinitionName());
    TLWSetWidgetText(this, kVarLinksDefinitionNameWidgetID, title);
    // A negative value means that no access mode is being edited, so the definition's own mode
    // counts, or 0 without a definition.
    int16 mode = gEditedDataAccessMode;
    if (mode < 0)
        mode = definition ? static_cast<int16>(definition->fixed.dataAccessMode) : 0;
    // The three pairs exclude each other: mode 2 shows the request pop-up, mode 1 the SQL pop-up
    // and each other mode the field pop-up.
    for (auto [label, popup, shown] :
         {std::tuple{kVarLinksRequestLabelWidgetID, kVarLinksRequestPopupWidgetID, mode == 2},
          std::tuple{kVarLinksSQLLabelWidgetID, kVarLinksSQLPopupWidgetID, mode == 1},
          std::tuple{kVarLinksFieldLabelWidgetID, kVarLinksFieldPopupWidgetID, mode != 1 && mode != 2}}) {
        for (WidgetID widget : {label, popup}) {
            TLWShowWidget(this, widget, shown ? 1 : 0);
            TLWEnableWidget(this, widget, shown ? 1 : 0);
        }
    }

    const int32 row = List().GetSelectedListIndex();
    const PMString rowName = row >= 0 ? RowName(row) : PMString();
    IPanelControlData* panel = Panel();
    // Keyword links, type 4 and links with a function don't take a field, so the field goes to the
    // none entry and is disabled together with the lock. This runs after the loop above, whose
    // enabled state for the field pair it replaces.
    if ((!rowName.empty() && IsKeywordLinkName(rowName)) || type == 4 || FunctionPicked()) {
        TLWSelectDropDownItem(this, kVarLinksFieldPopupWidgetID, 0, kTrue, 0);
        for (WidgetID widget :
             {kVarLinksFieldLabelWidgetID, kVarLinksFieldPopupWidgetID, kVarLinksLockedWidgetID})
            TLWEnableWidget(this, widget, 0);
    } else {
        for (WidgetID widget :
             {kVarLinksFieldLabelWidgetID, kVarLinksFieldPopupWidgetID, kVarLinksLockedWidgetID})
            TLWEnableWidget(this, widget, 1);
        // An ordinary link gets a field back when the pop-up stands at none, for instance after
        // its function was taken off. The record's field is selected again, in brackets if the
        // definition lacks it; with an empty or none field the first real entry is chosen, if
        // there is one.
        if (Selection(this, kVarLinksFieldPopupWidgetID) == 0) {
            const ConstStringPtr field = Record().field;
            int16 added = 0;
            if (field[0] == 0 || EqualsTranslated(field, kNoneKey))
                TLWSelectListItemIfAny(this, kVarLinksFieldPopupWidgetID,
                                       TLWGetListItemCount(this, kVarLinksFieldPopupWidgetID) > 1 ? 1 : 0);
            else
                SelectOrAddBracketedDropDownItem(panel, kVarLinksFieldPopupWidgetID, field, 0, &added);
        }
    }
    Select(this, kVarLinksArticleFilterWidgetID, Record().articleImportFilter);
    if (row >= 0) {
        Str255 field = {0};
        GetDropDownItemPStringUnbracketed(panel, kVarLinksFieldPopupWidgetID, -1, field, 31);
        // Built from the widgets, so the row shows a ticked prefix or a new field before the link
        // is stored.
        List().SetListItemText(
            VarLinkRowDecoration(definition, field, IsBoxSelected(this, kVarLinksPrefixOnWidgetID) != kFalse,
                                 IsBoxSelected(this, kVarLinksSuffixOnWidgetID) != kFalse,
                                 IsBoxSelected(this, kVarLinksLockedWidgetID) != kFalse, FunctionPicked()),
            kVarLinksListDecorationWidgetID, row, kFalse);
    }
    // A null format, from entry 0 or an unknown text, disables the option and the ratio alike.
    const BarcodeFormat* format = PickedFormat();
    TLWEnableWidget(this, kVarLinksBarcodeOptionWidgetID, format && format->optionEnabled ? 1 : 0);
    TLWEnableWidget(this, kVarLinksBarcodeRatioLabelWidgetID, format && format->ratioEnabled ? 1 : 0);
    TLWEnableWidget(this, kVarLinksBarcodeRatioWidgetID, format && format->ratioEnabled ? 1 : 0);

    const PMString function = EntryText(this, kVarLinksFunctionWidgetID, -1);
    bool withOption = false;
    if (FunctionPicked())
        for (const char* key : kOptionFunctionKeys)
            withOption = withOption || function == Translated(key);
    TLWShowWidget(this, kVarLinksFunctionOptionLabelWidgetID, withOption ? 1 : 0);
    TLWShowWidget(this, kVarLinksFunctionOptionWidgetID, withOption ? 1 : 0);
}

// Looks at the records the definition holds for the rows and stops at the first whose field is
// neither empty, nor the none text, nor a field of the definition. Rows without a record are
// passed over, and without a definition there is nothing to object to.
bool LVTRVariableLinksDialogController::FieldsValid() {
    RecordDefinition* definition = CurrentDefinition();
    if (!definition)
        return true;
    TLXListBoxHelper list = List();
    for (int32 row = 0, rows = list.GetListItemCount(); row < rows; ++row) {
        Str255 name = {0};
        TLWPMStringToPlatformPString(RowName(row), name, 31);
        ExtractionRecord* record = nullptr;
        if (FindExtractionRecordByName(definition, name, &record, noErr) != noErr || !record)
            continue;
        if (record->field[0] != 0 && !EqualsTranslated(record->field, kNoneKey) &&
            !HasFieldName(definition, record->field))
            return false;
    }
    return true;
}

// Gives each link the edited link's settings but leaves it its own name and field. It works row by
// row and stops at the first failure, so links before that one stay changed. React stores and
// rereads the edited link first, which makes edited.record current.
void LVTRVariableLinksDialogController::ApplyToAll() {
    ExtractionRecordRequest& edited = Request();
    TLXListBoxHelper list = List();
    if (edited.name[0] == 0) {
        if (list.GetListItemCount() == 0)
            return;
        TLWPMStringToPlatformPString(RowName(0), edited.name, 31);
    }
    OSErr status = noErr;
    for (int32 row = 0, rows = list.GetListItemCount(); row < rows; ++row) {
        // make_unique value-initializes the request, so each row starts from a zeroed one and
        // nothing of the row before is carried over.
        auto each = std::make_unique<ExtractionRecordRequest>();
        TLWPMStringToPlatformPString(RowName(row), each->name, 31);
        each->operation = kRequestGet;
        status = AccessCurrentExtractionRecord(each.get(), noErr);
        if (status != noErr || each->result != 0)
            break;
        // Name and field are saved before the whole record is overwritten and put back afterwards.
        // Without this all links would get the edited link's name and field.
        Str31 field;
        TLWCopyPStringMax(field, each->record.field, sizeof field);
        Str31 name;
        TLWCopyPStringMax(name, each->name, sizeof name);
        each->record = edited.record;
        CopyPStringToField(each->record.name, name, sizeof each->record.name);
        CopyPStringToField(each->record.field, field, sizeof each->record.field);
        each->operation = kRequestStore;
        status = AccessCurrentExtractionRecord(each.get(), noErr);
        if (status != noErr || each->result != 0)
            break;
        // Each link now has the edited link's type and format, so its icon is taken from those.
        list.SetListItemIcon(
            GetLinkTypeIconID(edited.record.type, edited.record.dataFormat[0] != 0 ? kTrue : kFalse),
            kVarLinksListIconWidgetID, row);
    }
    if (status != noErr)
        LastStatus = status;
    StoreDefinitionInFrontDocument(status);
}

// Deletes the edited link after a question and leaves the name of the link to show next in the
// request. The last link of a definition is not deleted; error 92 is shown instead. Refilling the
// list is left to React.
void LVTRVariableLinksDialogController::DeleteRecord() {
    ExtractionRecordRequest& edited = Request();
    RecordDefinition* definition = CurrentDefinition();
    if (edited.name[0] == 0 || !definition)
        return;
    if (CountExtractionRecords(definition) <= 1) {
        ShowNumberedError(nullptr, 92);
        return;
    }
    Str255 before, after;
    GetMessageText(before, lvmsg::kDeleteVariableLinkQuestion);
    GetMessageText(after, lvmsg::kDeleteVariableLinkQuestionEnd);
    PMString question = LiteralFromPString(before);
    question.Append(LiteralFromPString(edited.name));
    question.Append(LiteralFromPString(after));
    question.SetTranslatable(kFalse);
    if (!AskYesNoString(question, 1, CAlert::kWarningIcon))
        return;
    edited.operation = kRequestDelete;
    const OSErr status = AccessCurrentExtractionRecord(&edited, noErr);
    if (status != noErr) {
        LastStatus = status;
        return;
    }
    StoreDefinitionInFrontDocument(noErr);
    TLXListBoxHelper list = List();
    const int32 selected = list.GetSelectedListIndex();
    const int32 rows = list.GetListItemCount();
    edited.name[0] = 0;
    // The rows still contain the deleted link, because the list is refilled later. Of 5 rows,
    // deleting row 1 picks row 2, and deleting row 4, the last, picks row 3. If no row is selected
    // the name stays empty, and ShowRecord takes the first one.
    const int32 next = selected + 1 < rows ? selected + 1 : selected - 1;
    if (selected >= 0 && next >= 0)
        TLWPMStringToPlatformPString(RowName(next), edited.name, 31);
}

// Fills the request's record from the link defaults in the preferences, which the default button
// writes, and stores it under the name the caller has put into the request. The name is set in
// both the request and the record, as they have to agree.
void LVTRVariableLinksDialogController::NewRecord(ConstStringPtr field, ConstStringPtr function) {
    ExtractionRecordRequest& edited = Request();
    Str31 name;
    TLWCopyPStringMax(name, edited.name, sizeof name);
    const PrefsVarLinkRequest defaults = ReadPrefsVarLinkDefault(gMergePrefs);
    ExtractionRecordFromPrefs(defaults.record, &edited.record);
    CopyPStringToField(edited.name, name, sizeof edited.name);
    CopyPStringToField(edited.record.name, name, sizeof edited.record.name);
    Str255 none;
    TLWGetTranslatedPString(kNoneKey, none);
    // An empty field is stored as the translated none text, which FieldsValid and the row
    // decoration accept as no field.
    CopyPStringToField(edited.record.field, field[0] != 0 ? field : none, sizeof edited.record.field);
    CopyPStringToField(edited.record.dataFunction, function, sizeof edited.record.dataFunction);
    edited.operation = kRequestStore;
    const OSErr status = AccessCurrentExtractionRecord(&edited, noErr);
    if (status != noErr)
        LastStatus = status;
    StoreDefinitionInFrontDocument(status);
}

// Stores the shown link, asks for a name and a field or function, and creates the new link. The
// store comes first because the request is then renamed and reused for the new link. Cancelling
// returns before the rename, so the dialog stays on the old link.
void LVTRVariableLinksDialogController::AskNewRecord(bool fromCurrent) {
    StoreRecord(false, false, false);
    ExtractionRecordRequest& edited = Request();
    Str31 name = {0};
    Str255 field = {0};
    Str255 other = {0};
    if (fromCurrent) {
        TLWCopyPStringMax(name, edited.name, sizeof name);
        TLWCopyPStringMax(field, edited.record.field, sizeof edited.record.field);
        PMString key;
        // The function is offered as the other item only if its keyword is known, that is, if the
        // key lookup returns 0.
        if (edited.record.dataFunction[0] != 0 && !GetKeywordLinkPopupKey(edited.record.dataFunction, key))
            TLWCopyPStringMax(other, edited.record.dataFunction, sizeof edited.record.dataFunction);
    } else {
        // The field buffer briefly holds the untitled text, which may be longer than a name, until
        // it is shortened into the 31 characters of name; then it is emptied, since a new link
        // starts without a field.
        TLWGetTranslatedPString("0x1B9B00kLVTRUntitledStringKey", field);
        TLWCopyPStringMax(name, field, sizeof name);
        field[0] = 0;
    }
    uint8 cancelled = 0;
    if (GetUserRecordName(kUserRecordVariableLink, name, &cancelled, noErr, field, other) != noErr ||
        cancelled)
        return;
    // The other item is a keyword link, as its pop-up shows it or already as its keyword.
    uint8 function[32] = {0};
    if (other[0] != 0) {
        PMString key;
        // A non-zero result means not found. A pop-up text is turned into its keyword by the first
        // call. If that fails but the second knows the item, it is a keyword already and is copied
        // below; if both fail, the link gets no function.
        if (GetKeywordLinkKeyword(LiteralFromPString(other), function) && GetKeywordLinkPopupKey(other, key))
            function[0] = 0;
        else if (function[0] == 0)
            TLWCopyPStringMax(function, other, sizeof function);
    }
    // A function supplies the link's text, so the field becomes the none text, whatever was
    // chosen.
    if (function[0] != 0)
        TLWGetTranslatedPString(kNoneKey, field);
    // From here on a store writes the new link and no longer the old one.
    CopyPStringToField(edited.name, name, sizeof edited.name);
    if (!fromCurrent) {
        NewRecord(field, function);
    } else {
        CopyPStringToField(edited.record.field, field, sizeof edited.record.field);
        CopyPStringToField(edited.record.dataFunction, function, sizeof edited.record.dataFunction);
        // The pop-ups still show the old link, so the field and function set just above are kept,
        // while all other settings come from the widgets. With a function the copy becomes a text
        // link even if the old one was a picture.
        StoreRecord(true, true, function[0] != 0);
    }
    FillList();
    ShowRecord();
    gVariableLinksDialog.changed = 1;
}

// The limit counts characters: of a prefix of 300 the first 255 are kept after the warning. A text
// within the limit is left untouched, so the widget is not set again on each keystroke.
void LVTRVariableLinksDialogController::CutAffix(WidgetID text, const char* titleKey) {
    const PMString shown = TLWGetWidgetText(this, text);
    if (shown.CharCount() <= kAffixMaximum)
        return;
    WarnIfFieldTextTooLong(shown, kAffixMaximum, titleKey);
    PMString kept = shown.Substring(0, kAffixMaximum);
    kept.SetTranslatable(kFalse);
    TLWSetWidgetText(this, text, kept);
}

// Carries out one user change and then updates the states. panelIndex matters for kPanelSwitched
// alone.
void LVTRVariableLinksDialogController::React(VarLinksChange change, int32 panelIndex) {
    // What the dialog sets while it shows a link is no user's change.
    if (gShowing)
        return;
    ExtractionRecord& record = Record();
    switch (change) {
    case VarLinksChange::kPanelSwitched: {
        if (panelIndex < 0 || panelIndex >= static_cast<int32>(std::size(kPanelTypes)))
            break;
        // The type pop-up follows the tab, because StoreRecord takes the link's type from it.
        // Index 2, the barcode panel, gives type 0 like the text panel, so the icon is told
        // separately that it is a barcode.
        const int16 type = kPanelTypes[panelIndex];
        TLWSelectDropDownItem(this, kVarLinksTypeWidgetID, type, kTrue, 0);
        const int32 row = List().GetSelectedListIndex();
        if (row >= 0)
            List().SetListItemIcon(
                GetLinkTypeIconID(type, kPanels[panelIndex] == kVarLinksBarcodePanelWidgetID),
                kVarLinksListIconWidgetID, row);
        gVariableLinksDialog.changed = 1;
        break;
    }
    case VarLinksChange::kListSelection: {
        const int32 row = List().GetSelectedListIndex();
        if (row < 0)
            break;
        // The store has to come before the new name is set; the other way round the old link's
        // settings would be written over the newly picked link.
        StoreRecord(false, false, false);
        TLWPMStringToPlatformPString(RowName(row), Request().name, 31);
        ShowRecord();
        break;
    }
    case VarLinksChange::kNoData:
        // Choosing deletion presets the first real entry of what to delete; each other choice sets
        // that pop-up back to 0.
        TLWSelectDropDownItem(this, kVarLinksDeleteWhatWidgetID,
                              Selection(this, kVarLinksNoDataWidgetID) == kDeleteWhenNoData ? 1 : 0, kTrue,
                              0);
        ShowNoDataText();
        break;
    case VarLinksChange::kType:
        gVariableLinksDialog.changed = 1;
        break;
    case VarLinksChange::kBoxAction:
        if (Selection(this, kVarLinksBoxActionWidgetID) == kBoxActionNoGroup) {
            // The box is cleared as well as disabled, since StoreRecord reads it even when the
            // user can't reach it.
            SetBox(this, kVarLinksAddToGroupWidgetID, false);
            TLWEnableWidget(this, kVarLinksAddToGroupWidgetID, 0);
        } else {
            TLWEnableWidget(this, kVarLinksAddToGroupWidgetID, 1);
        }
        break;
    case VarLinksChange::kColor: {
        const int16 entry = Selection(this, kVarLinksColorWidgetID);
        record.useColorAttr = entry > 0 ? 1 : 0;
        uint16 red = 0, green = 0, blue = 0;
        GetRGBColorValues(EntryText(this, kVarLinksColorWidgetID, -1), &red, &green, &blue);
        record.colorAttr[0] = static_cast<int16>(red);
        record.colorAttr[1] = static_cast<int16>(green);
        record.colorAttr[2] = static_cast<int16>(blue);
        SetColorSampleWidget(Panel(), kVarLinksColorSampleWidgetID, red, green, blue, 2.0);
        break;
    }
    case VarLinksChange::kMissingAsset:
        ShowMissingAssetText();
        break;
    case VarLinksChange::kBarcodeFormat: {
        if (Selection(this, kVarLinksBarcodeFormatWidgetID) < 1)
            break;
        const BarcodeFormat* format = PickedFormat();
        // Each format brings its own preset for the option, and the ratio starts at its first
        // entry, so nothing set for the format before is carried over.
        SetBox(this, kVarLinksBarcodeOptionWidgetID, format && format->optionDefault);
        TLWSelectDropDownItem(this, kVarLinksBarcodeRatioWidgetID, 0, kTrue, 0);
        break;
    }
    case VarLinksChange::kApplyToAll: {
        Str255 question;
        TLWGetTranslatedPString("0x1B9B00kLVTRVariableLinksApplyToAllConfirmationMessageStringKey", question);
        if (!AskYesNoPStringWithArgs(question, nullptr, nullptr, nullptr, 1, CAlert::kWarningIcon))
            break;
        // Stored and read back before copying, so that the links get the settings the panels show
        // and not those from when the link was last read.
        StoreRecord(false, false, false);
        ShowRecord();
        ApplyToAll();
        break;
    }
    case VarLinksChange::kDefault: {
        // The link is stored and read again first, so the defaults are taken from its record as
        // the definition now holds it. They go into the preferences and from there into the file
        // at once, without waiting for OK.
        StoreRecord(false, false, false);
        ShowRecord();
        PrefsVarLinkRequest defaults = {};
        std::memcpy(defaults.lookupName, Request().name, sizeof defaults.lookupName);
        PrefsFromExtractionRecord(Request().record, &defaults.record);
        defaults.operation = Request().operation;
        defaults.result = Request().result;
        WritePrefsVarLinkDefault(defaults, &gMergePrefs);
        SavePrefsFile();
        break;
    }
    case VarLinksChange::kOptions:
        // The options dialog edits the same request. StoreRecord doesn't touch the members it
        // changes, so they reach the definition with the next store of this link.
        RunVariableLinkOptionsDialog(&Request(), &gVariableLinksDialog.changed);
        break;
    case VarLinksChange::kNew:
        AskNewRecord(false);
        break;
    case VarLinksChange::kNewFromCurrent:
        AskNewRecord(true);
        break;
    case VarLinksChange::kDelete:
        DeleteRecord();
        // The list is refilled first, because ShowRecord selects the row by name or, with an empty
        // name, takes the first row.
        FillList();
        ShowRecord();
        gVariableLinksDialog.changed = 1;
        break;
    case VarLinksChange::kChoose: {
        IDFile chosen;
        if (host::ChooseFileToOpen(PMString("Choose substitute asset file", PMString::kNoTranslate), {},
                                   &chosen)) {
            bool cut = false;
            const PMString name = PMString::FromUTF8(chosen.GetName(), PMString::kNoTranslate);
            const std::string bytes = SubstituteFileNameBytes(name, &cut);
            if (cut)
                WarnSubstituteNameTooLong();
            // The widget gets the shortened name, so the user sees what will be kept; the record
            // takes it over at the next store.
            TLWSetWidgetText(this, kVarLinksMissingAssetFileWidgetID,
                             PMString::FromUTF8(bytes, PMString::kNoTranslate));
        }
        break;
    }
    case VarLinksChange::kPrefixText:
        CutAffix(kVarLinksPrefixWidgetID, kPrefixTitleKey);
        break;
    case VarLinksChange::kSuffixText:
        CutAffix(kVarLinksSuffixWidgetID, kSuffixTitleKey);
        break;
    case VarLinksChange::kOther:
        break;
    }
    UpdateStates();
}

} // namespace

REGISTER_IMPLEMENTATION(LVTRVariableLinksDialogController, kLVTRVariableLinksDialogControllerImpl.Get());

void VarLinksDialogReact(IDialogController* controller, VarLinksChange change, int32 panelIndex) {
    // A controller of another class, or a null one, fails the cast and the change is dropped.
    if (auto* dialog = dynamic_cast<LVTRVariableLinksDialogController*>(controller))
        dialog->React(change, panelIndex);
}

// The index also serves kPanelTypes; the barcode panel gives 2. The -1 for a foreign panel is
// turned away by React's range check.
int32 VarLinksPanelIndex(WidgetID panel) {
    const auto at = std::find(std::begin(kPanels), std::end(kPanels), panel);
    return at == std::end(kPanels) ? -1 : static_cast<int32>(at - std::begin(kPanels));
}

void RunVariableLinksDialog(ConstStringPtr initialRecord, int16* changedFlag) {
    VariableLinksDialogState& state = gVariableLinksDialog;
    // The request of the last run is cleared, so its link is not shown again. With a null name the
    // request stays empty, and ShowRecord takes the first link.
    std::memset(&state.request, 0, sizeof state.request);
    if (initialRecord)
        CopyPStringToField(state.request.name, initialRecord, sizeof state.request.name);
    state.openerFlag = changedFlag;
    state.changed = 0;
    OpenTabbedDialog(kLVTRVariableLinksDialogBoss, kVarLinksTabsWidgetID, kLVTRPluginID,
                     kVarLinksTextPanelWidgetID, 1);
    // The flag belongs to the caller and may not outlive the call, so the pointer is dropped when
    // the dialog has closed.
    state.openerFlag = nullptr;
}

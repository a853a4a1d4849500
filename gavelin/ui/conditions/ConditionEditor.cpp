/*
 * Edits one condition of the rules builder on private copies. The criteria are loaded into
 * gConditionEditor, shown as list rows and changed through the dialog's fields; each field change
 * goes through StoreFields, which updates the selected criterion, its row and the summary.
 * Accepting the dialog relies on ValidateCriteria, then StoreConditionEdit, which prepares fresh
 * copies, then ApplyConditionEdit, which swaps them into the condition. The editor's rows own
 * their value handles, so code that drops or replaces one must free it. The `showing` flag keeps
 * updates made by the code from being handled as user input.
 */
#include "ui/conditions/ConditionEditor.h"

#include "CreateObject.h"
#include "IControlView.h"
#include "IDialog.h"
#include "IDialogController.h"
#include "IDialogCreator.h"
#include "IDropDownListController.h"
#include "IPanelControlData.h"
#include "ISelectableDialogSwitcher.h"
#include "IStringListControlData.h"
#include "InterfacePtr.h"
#include "engine/GavelinModuleCalls.h"
#include "engine/RuleTexts.h"
#include "engine/RulesSupport.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWStringUtils.h"
#include "ui/common/RuleRowText.h"
#include "ui/common/RulesBuilderModel.h"
#include "ui/common/RulesDialogIDs.h"
#include "ui/conditions/RulesConditionEditor.h"
#include "ui/valuelists/ValueListDialog.h"
#include "widgets/TLWWidgetHelpers.h"
#include "widgets/TLXListBoxHelper.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

// One state for the whole plug-in, so only one condition editor can be open at a time. Its
// criteria hold raw value handles that clearing the vector does not free; FreeRows does both.
ConditionEditorState gConditionEditor;

namespace {
constexpr int32 kMostFieldNames = 1500; // a peer that names more is asked no further
// Counts the separator as well as the four fixed sources after it. It doubles as the highest known
// source code, because fields use code 1 and the fixed sources 2 to 5.
constexpr int32 kFixedSources = 5;
constexpr int32 kLongestJoinedValues = 512;
// Operator codes that ValidateCriteria gives stricter value checks: the first two need a number,
// and the range from 32 to 34 needs a short row of digits.
constexpr int16 kLessThanNumber = 25, kGreaterThanNumber = 26;
constexpr int16 kMoreThanChars = 32, kExactlyChars = 34;
// Positions in the operator pop-up, counted from 0 with the separators included.
constexpr int32 kOperatorSeparators[] = {5, 11, 22, 31, 35};
constexpr char kSeparatorKey[] = "0xE6300kTRRulesCritExpressionsLinkTypePopupItem1Key";
constexpr const char* kFixedSourceKeys[kFixedSources] = {
    kSeparatorKey, "0xE6300kTRRulesCritExpressionsLinkTypePopupItem2Key",
    "0xE6300kTRRulesCritExpressionsLinkTypePopupItem3Key",
    "0xE6300kTRRulesCritExpressionsLinkTypePopupItem4Key",
    "0xE6300kTRRulesCritExpressionsLinkTypePopupItem5Key"};

// Field names the source pop-up opened with; names of criteria beyond them are not in the definition.
int32 gFieldCount = 0;
// Whether the user chose a source since the selected criterion was shown.
bool gSourceChosen = false;
// Copies made for OK, swapped in when the dialog applies.
std::unique_ptr<ConditionBlock> gPrepared;

TLXListBoxHelper Rows(IDialogController* dialog) {
    return TLXListBoxHelper(dialog, kGavelinPluginID, kRulesCritListBoxWidgetID);
}

// A list selection without a matching criterion becomes -1, so any other result can index the
// criteria directly.
int32 SelectedRow(IDialogController* dialog) {
    const int32 row = Rows(dialog).GetSelectedListIndex();
    return row >= 0 && row < static_cast<int32>(gConditionEditor.criteria.size()) ? row : -1;
}

// The pointer leads into the vector: adding or erasing a criterion can invalidate it, so it must
// not be kept across such a change.
RuleCriterion* Selected(IDialogController* dialog) {
    const int32 row = SelectedRow(dialog);
    return row < 0 ? nullptr : &gConditionEditor.criteria[static_cast<size_t>(row)];
}

std::string PascalText(ConstStringPtr text) {
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

PMString Plain(const std::string& platform) {
    return PMString(platform.c_str(), PMString::kNoTranslate);
}

int16 Mode() {
    return gConditionEditor.combineMode;
}

// The first value, or the values joined by ",", as the value text shows them.
PMString ValueTextOf(const RuleCriterion& criterion) {
    // A handle of one byte has room for a length byte only, so it counts as no value.
    if (!criterion.valueList || TLWGetHandleSize(criterion.valueList) <= 1)
        return PMString();
    if (!IsListOperator(criterion.op)) {
        const std::vector<std::string> first = ValueListStrings(criterion.valueList, true);
        return first.empty() ? PMString() : PlatformText(first[0]);
    }
    std::string joined;
    for (const std::string& value : ValueListStrings(criterion.valueList, false)) {
        if (!joined.empty())
            joined += ",";
        joined += value;
    }
    return PlatformText(joined.substr(0, kLongestJoinedValues));
}

// The cells of row `row` in the current mode.
void RenderRow(IDialogController* dialog, int32 row) {
    const RuleCriterion& criterion = gConditionEditor.criteria[static_cast<size_t>(row)];
    std::string connector;
    std::string closing;
    // Only this mode shows each row's own counts. In the other two the connector follows from the
    // mode alone and the closing cell stays empty. The first row joins nothing and therefore reads
    // "If".
    if (Mode() == kCombineParenthesised) {
        Str255 prefix;
        FormatCriterionPrefix(criterion.openCount, prefix, row > 0);
        connector = (row == 0 ? "If " : "") + PascalText(prefix);
        Str255 suffix;
        FormatCriterionSuffix(criterion.closeCount, suffix);
        closing = PascalText(suffix);
    } else {
        connector = row == 0 ? "If " : Mode() == kCombineOr ? "or" : "and";
    }
    Str255 op;
    OperatorCodeToName(criterion.op, op);
    std::string value;
    if (OperatorTakesValue(criterion.op)) {
        const std::vector<std::string> first = ValueListStrings(criterion.valueList, true);
        value = first.empty() ? std::string() : first[0];
    } else if (IsListOperator(criterion.op)) {
        // The values a and b are shown as ["a","b"], and an empty list as [].
        value = "[";
        bool firstValue = true;
        for (const std::string& item : ValueListStrings(criterion.valueList, false)) {
            value += (firstValue ? "\"" : ",\"") + item + "\"";
            firstValue = false;
        }
        value += "]";
    }
    TLXListBoxHelper rows = Rows(dialog);
    rows.SetListItemText(Plain(connector), kRulesCritConnectorCellWidgetID, row, kFalse);
    rows.SetListItemText(PlatformText(NameText(criterion.linkName)), kRulesCritSourceCellWidgetID, row,
                         kFalse);
    rows.SetListItemText(Plain(PascalText(op)), kRulesCritOperatorCellWidgetID, row, kFalse);
    rows.SetListItemText(PlatformText(value), kRulesCritValueCellWidgetID, row, kFalse);
    rows.SetListItemText(Plain(closing), kRulesCritClosingCellWidgetID, row, kFalse);
}

void RenderAllRows(IDialogController* dialog) {
    for (int32 row = 0; row < static_cast<int32>(gConditionEditor.criteria.size()); ++row)
        RenderRow(dialog, row);
}

// The criterion must already be at the end of the vector, and the list must be one row shorter
// than the vector; otherwise the text goes into the wrong row.
void AppendRow(IDialogController* dialog) {
    Rows(dialog).AddListItem(PMString(), kRulesCritBlankCellWidgetID, -1);
    RenderRow(dialog, static_cast<int32>(gConditionEditor.criteria.size()) - 1);
}

// Keeps the number of criteria between 1 and kMaxCriteria from the user's side. The add, duplicate
// and delete functions test the same limits themselves.
void SetButtons(IDialogController* dialog) {
    const size_t count = gConditionEditor.criteria.size();
    const int16 more = count < static_cast<size_t>(kMaxCriteria) ? 1 : 0;
    TLWEnableWidget(dialog, kRulesCritAddWidgetID, more);
    TLWEnableWidget(dialog, kRulesCritDuplicateWidgetID, more);
    TLWEnableWidget(dialog, kRulesCritDeleteWidgetID, count > 1 ? 1 : 0);
}

// The entry whose text is `name` (the first from the top), or -1.
int32 FindEntry(IDialogController* dialog, WidgetID widget, const std::string& name) {
    InterfacePtr<IStringListControlData> items(TLWFindWidget(dialog, widget), UseDefaultIID());
    if (!items)
        return -1;
    const PMString wanted = PlatformText(name);
    for (int32 i = 0; i < items->Length(); ++i) {
        PMString entry = items->GetString(i);
        // The wanted text is a finished one, so an entry still held as a key has to be translated
        // before the two can match.
        entry.Translate();
        if (entry == wanted)
            return i;
    }
    return -1;
}

void SelectEntry(IDialogController* dialog, WidgetID widget, int32 index) {
    TLWSelectDropDownItem(dialog, widget, index, kFalse, 0);
}

// The selected criterion shown in the fields.
void ShowSelected(IDialogController* dialog) {
    const int32 row = SelectedRow(dialog);
    if (row < 0)
        return;
    // From here to the end the change handlers return at once; without this, setting one field
    // would store the half-updated fields into the criterion. The end clears the flag outright, so
    // this function must not be called from inside another stretch that still needs it.
    gConditionEditor.showing = true;
    const RuleCriterion& criterion = gConditionEditor.criteria[static_cast<size_t>(row)];
    TLWEnableWidget(dialog, kRulesCritEditListWidgetID, IsListOperator(criterion.op) ? 1 : 0);
    const int16 takesValue = OperatorTakesValue(criterion.op) ? 1 : 0;
    TLWEnableWidget(dialog, kRulesCritValueWidgetID, takesValue);
    TLWEnableWidget(dialog, kRulesCritDataWidgetID, takesValue);
    TLWSetTriState(dialog, kRulesCritCaseWidgetID, criterion.caseFlag == 1 ? 2 : 1);
    if (Mode() == kCombineParenthesised) {
        // Entries 0 to 3 belong to the first row, 4 to 7 are "and" and 8 to 11 "or", each with
        // none to three opening parentheses. openCount holds the parentheses, plus 4 for "or". On
        // a later row, 2 selects entry 6 and 5 selects entry 9; on the first row, 2 selects entry
        // 2.
        SelectEntry(dialog, kRulesCritConnectorWidgetID,
                    std::min<int32>(11, std::max<int32>(0, criterion.openCount + (row == 0 ? 0 : 4))));
        SelectEntry(dialog, kRulesCritCloseWidgetID,
                    std::min<int32>(3, std::max<int32>(0, criterion.closeCount)));
    } else {
        SelectEntry(dialog, kRulesCritConnectorWidgetID, row == 0 ? 0 : Mode() == kCombineOr ? 8 : 4);
        SelectEntry(dialog, kRulesCritCloseWidgetID, 0);
    }
    const int16 parenthesised = Mode() == kCombineParenthesised ? 1 : 0;
    TLWEnableWidget(dialog, kRulesCritConnectorWidgetID, parenthesised);
    TLWEnableWidget(dialog, kRulesCritCloseWidgetID, parenthesised);
    int32 source = FindEntry(dialog, kRulesCritSourceWidgetID, NameText(criterion.linkName));
    if (source < 0) {
        // The criterion's source is not in the pop-up. The first entry is shown instead, or the
        // second when the first is empty or just a "-" separator.
        int32 first = 0;
        const PMString firstText = TLWGetDropDownItemText(dialog, kRulesCritSourceWidgetID, first);
        source = firstText.empty() || firstText == PlatformText("-") ? 1 : 0;
    }
    SelectEntry(dialog, kRulesCritSourceWidgetID, source);
    Str255 op;
    OperatorCodeToName(criterion.op, op);
    // A code without a name gives an empty text, which must not be searched for because it could
    // match an empty entry.
    const int32 opEntry = op[0] == 0 ? -1 : FindEntry(dialog, kRulesCritOperatorWidgetID, PascalText(op));
    if (opEntry >= 0) {
        SelectEntry(dialog, kRulesCritOperatorWidgetID, opEntry);
    } else {
        // An operator this version does not know keeps its code until the user chooses one.
        InterfacePtr<IDropDownListController> ops(TLWFindWidget(dialog, kRulesCritOperatorWidgetID),
                                                  UseDefaultIID());
        if (ops)
            ops->Deselect(kTrue, kFalse);
    }
    // Cleared after the source entry has been set, so that only a later choice by the user counts
    // as one.
    gSourceChosen = false;
    TLWSetWidgetText(dialog, kRulesCritValueWidgetID, ValueTextOf(criterion));
    gConditionEditor.showing = false;
}

// A new value handle of one Pascal string: empty for an empty text, cut at 255 bytes (one length byte
// holds no more). False when memory ran out.
bool OneValueHandle(const PMString& text, Handle* out) {
    Str255 pascal;
    CopyPMStringToPascal(text, pascal, 255);
    *out = nullptr;
    if (pascal[0] == 0)
        return true;
    // One byte more than the characters, for the length: "abc" takes 4 bytes. The caller owns the
    // new handle.
    Handle handle = TLWNewHandle(static_cast<uint32>(pascal[0]) + 1);
    if (!handle)
        return false;
    TLWCopyPtrToHandle(handle, pascal, pascal[0] + 1);
    *out = handle;
    return true;
}

void OutOfMemory() {
    EditorAlert("0xE6300kLVTRRulesErrorOutOfMemory", kAlertKindOK);
}

// The source code and name of the chosen source entry.
void ChosenSource(IDialogController* dialog, int16* source, StringPtr name) {
    // With three field names, sourceSplit is 4: entries 0 to 3 give code 1, entry 4 gives 2 and
    // entry 7 gives 5.
    int32 index = -1;
    const PMString text = TLWGetDropDownItemText(dialog, kRulesCritSourceWidgetID, index);
    *source = index < gConditionEditor.sourceSplit
                  ? 1
                  : static_cast<int16>(index - gConditionEditor.sourceSplit + 2);
    CopyPMStringToPascal(text, name, kRuleNameFieldSize - 1);
}

// The operator is read back through its displayed name, not its position, so the separators do not
// disturb the codes. Callers treat 0 as no operator chosen.
int16 ChosenOperator(IDialogController* dialog) {
    int32 index = -1;
    const PMString text = TLWGetDropDownItemText(dialog, kRulesCritOperatorWidgetID, index);
    Str255 name;
    CopyPMStringToPascal(text, name, 255);
    return OperatorNameToCode(name);
}

// The fields into the selected criterion, then its row and the summary.
void StoreFields(IDialogController* dialog) {
    const int32 row = SelectedRow(dialog);
    if (row < 0)
        return;
    RuleCriterion& criterion = gConditionEditor.criteria[static_cast<size_t>(row)];
    if (Mode() == kCombineParenthesised) {
        // Reverses the entry choice made in ShowSelected. Entry 6 gives 2, and entry 9 gives 5,
        // which is "or" with one parenthesis. The first row has nothing to join, so there entry 9
        // loses another 4 and gives 1. No selection counts as 0.
        int32 open = std::max<int32>(0, TLWGetDropDownSelection(dialog, kRulesCritConnectorWidgetID));
        if (open > 3)
            open -= 4;
        if (row == 0 && open > 3)
            open -= 4;
        criterion.openCount = static_cast<int16>(open);
        criterion.closeCount =
            static_cast<int16>(std::max<int32>(0, TLWGetDropDownSelection(dialog, kRulesCritCloseWidgetID)));
    } else {
        criterion.openCount = Mode() == kCombineOr ? kOrJoinOffset : 0;
        criterion.closeCount = 0;
    }
    const int16 op = ChosenOperator(dialog);
    if (op != 0)
        criterion.op = op;
    // A list operator's values are changed only in the value list dialog. The value text shows
    // them merely joined by commas, and storing that text would merge them into one value.
    if (!IsListOperator(criterion.op)) {
        Handle value = nullptr;
        // The new handle is made before the old one is freed, so when memory runs out the
        // criterion keeps its previous value.
        if (!OneValueHandle(TLWGetWidgetText(dialog, kRulesCritValueWidgetID), &value)) {
            OutOfMemory();
        } else {
            TLWDisposeHandle(criterion.valueList);
            criterion.valueList = value;
        }
    }
    int16 source = 1;
    Str255 name;
    ChosenSource(dialog, &source, name);
    // A source this version does not know keeps its code and name until the user chooses one.
    const bool known = criterion.source >= 1 && criterion.source <= kFixedSources;
    if (TLWGetDropDownSelection(dialog, kRulesCritSourceWidgetID) >= 0 && (known || gSourceChosen)) {
        criterion.source = source;
        TLWCopyPStringMax(criterion.linkName, name, sizeof criterion.linkName);
    }
    RenderRow(dialog, row);
    ShowEditorSummary(dialog);
}

// Builds the pop-up as field names, then a separator, then the four fixed sources. The criteria
// must be loaded first, because field names they use that are not in the record get entries too.
void FillSourcePopup(IDialogController* dialog) {
    InterfacePtr<IStringListControlData> items(TLWFindWidget(dialog, kRulesCritSourceWidgetID),
                                               UseDefaultIID());
    InterfacePtr<IDropDownListController> dropDown(TLWFindWidget(dialog, kRulesCritSourceWidgetID),
                                                   UseDefaultIID());
    if (!items)
        return;
    items->Clear(kFalse, kFalse);
    int32 fields = 0;
    Str255 name;
    while (fields < kMostFieldNames && GetRecordFieldName(fields, name) == 0) {
        items->AddString(Plain(PascalText(name)), IStringListControlData::kEnd, kFalse, kFalse);
        ++fields;
    }
    // Stays at the record's own fields while sourceSplit grows below. ValidateCriteria uses the
    // difference to tell real fields from names added for old criteria.
    gFieldCount = fields;
    for (const char* key : kFixedSourceKeys) {
        PMString text(key);
        text.Translate();
        text.SetTranslatable(kFalse);
        items->AddString(text, IStringListControlData::kEnd, kFalse, kFalse);
    }
    // The index of the first fixed source. With three fields the separator is at 3 and the split
    // at 4.
    gConditionEditor.sourceSplit = fields + 1;
    for (const RuleCriterion& criterion : gConditionEditor.criteria) {
        if (criterion.source != 1)
            continue;
        const std::string link = NameText(criterion.linkName);
        bool present = false;
        // The scan stops before the separator but covers names added earlier in this loop, so two
        // criteria with the same unknown name add one entry.
        for (int32 i = 0; i < gConditionEditor.sourceSplit - 1 && !present; ++i)
            present = items->GetString(i) == PlatformText(link);
        if (present)
            continue;
        // Inserting at the separator's index pushes the separator and the fixed sources down by
        // one. The split has to follow, or ChosenSource would return wrong codes.
        items->AddString(PlatformText(link), gConditionEditor.sourceSplit - 1, kFalse, kFalse);
        ++gConditionEditor.sourceSplit;
    }
    if (dropDown && gConditionEditor.ruleType != kLinkRuleType)
        dropDown->DisableItem(gConditionEditor.sourceSplit + 2);
}

void PutOperatorSeparators(IDialogController* dialog) {
    InterfacePtr<IStringListControlData> items(TLWFindWidget(dialog, kRulesCritOperatorWidgetID),
                                               UseDefaultIID());
    if (!items)
        return;
    PMString separator(kSeparatorKey);
    separator.Translate();
    separator.SetTranslatable(kFalse);
    // Each entry is removed and a separator put in the same place, so the list keeps its length
    // and the later positions in the table stay right.
    for (int32 at : kOperatorSeparators) {
        if (at >= items->Length())
            continue;
        items->RemoveString(at, kFalse, kFalse);
        items->AddString(separator, at, kFalse, kFalse);
    }
}

// A copy of the criterion with a copy of its value handle; false when memory ran out.
bool CopyCriterion(const RuleCriterion& from, RuleCriterion* to) {
    *to = from;
    // The plain copy has just made both criteria point at one handle. Clearing it before the
    // duplication means a failure cannot leave a second owner that frees it again.
    to->valueList = nullptr;
    if (!from.valueList)
        return true;
    Handle copy = from.valueList;
    if (TLWDuplicateHandle(&copy) != 0 || !copy)
        return false;
    to->valueList = copy;
    return true;
}

// Handles first, then the vector: once the criteria are gone nothing refers to their handles.
void FreeRows() {
    for (RuleCriterion& criterion : gConditionEditor.criteria)
        TLWDisposeHandle(criterion.valueList);
    gConditionEditor.criteria.clear();
    gConditionEditor.actions.clear();
}

void FreePrepared() {
    if (!gPrepared)
        return;
    // Relies on criteriaCount covering exactly the copies made so far, which is why
    // StoreConditionEdit raises it only after each successful copy.
    for (int32 i = 0; i < gPrepared->criteriaCount; ++i)
        TLWDisposeHandle(gPrepared->criteria[i].valueList);
    gPrepared.reset();
}

// Accepts an optional sign, digits and at most one point or comma. "-1,5" passes; "1.2.3", "+."
// and an empty text do not. For an empty string text[0] is the terminating zero, so the first test
// is well defined.
bool IsNumericText(const std::string& text) {
    size_t at = text[0] == '-' || text[0] == '+' ? 1 : 0;
    bool digits = false, point = false;
    for (; at < text.size(); ++at) {
        if (text[at] >= '0' && text[at] <= '9')
            digits = true;
        else if ((text[at] == '.' || text[at] == ',') && !point)
            point = true;
        else
            return false;
    }
    return digits;
}

bool IsDigitsText(const std::string& text) {
    // The emptiness test is needed because all_of is true for an empty range.
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Shows the criterion by a direct call, so the fields are up to date when this returns, without
// depending on a selection message from the list.
void SelectRow(IDialogController* dialog, int32 row) {
    Rows(dialog).SelectListItem(row, kFalse);
    ShowSelected(dialog);
}
} // namespace

int16 EditorAlert(const char* key, int16 kind) {
    Str255 text;
    TLWGetTranslatedPString(key, text);
    return ShowAlertByKind(text, kind);
}

PMString PlatformText(const std::string& platform) {
    Str255 pascal;
    // A Pascal string has one length byte, so anything beyond 255 bytes is cut off here.
    const size_t length = std::min<size_t>(platform.size(), 255);
    pascal[0] = static_cast<uint8>(length);
    std::memcpy(pascal + 1, platform.data(), length);
    PMString text;
    TLWPlatformPStringToPMString(text, pascal, 0);
    text.SetTranslatable(kFalse);
    return text;
}

// The length byte is capped at what a rule name field can hold, so a too large one cannot make the
// read run past the field.
std::string NameText(const uint8* pascal) {
    return std::string(reinterpret_cast<const char*>(pascal + 1),
                       std::min<size_t>(pascal[0], kRuleNameFieldSize - 1));
}

// Finds the condition by its indexes on every call, since the working set's blocks are reached
// through pointers that should not be kept. Null means that either index is out of range, and
// callers then leave everything unchanged.
ConditionBlock* EditedCondition() {
    RuleSet& set = gRulesBuilder.working;
    if (gRulesBuilder.currentRule < 0 || gRulesBuilder.currentRule >= CountShownRules(set))
        return nullptr;
    const RuleEntry& rule = RuleEntriesOf(set)[gRulesBuilder.currentRule];
    if (gRulesBuilder.editedCondition < 0 || gRulesBuilder.editedCondition >= CountConditions(rule))
        return nullptr;
    return ConditionsOf(rule) + gRulesBuilder.editedCondition;
}

void OpenConditionEditor(WidgetID panel) {
    ConditionBlock* condition = EditedCondition();
    if (!condition)
        return;
    // Assigning a fresh state drops old rows without freeing their handles, so it depends on
    // CloseConditionEditor having run after the previous dialog.
    gConditionEditor = ConditionEditorState();
    gConditionEditor.ruleType = RuleEntriesOf(gRulesBuilder.working)[gRulesBuilder.currentRule].type;
    gConditionEditor.defaultCondition = gRulesBuilder.editMode == 2;
    gConditionEditor.firstPanel = panel;
    InterfacePtr<IDialogCreator> creator(
        CreateObject2<IDialogCreator>(kLVTRRulesCritActionDialogCreatorBoss));
    InterfacePtr<IDialog> dialog(creator ? creator->CreateDialog() : nullptr);
    if (!dialog)
        return;
    InterfacePtr<IPanelControlData> widgets(dialog.get(), UseDefaultIID());
    InterfacePtr<ISelectableDialogSwitcher> tabs(
        widgets ? widgets->FindWidget(kRulesEditorTabsWidgetID) : nullptr, UseDefaultIID());
    // The requested panel is brought forward before the dialog opens, so the user does not see it
    // change.
    if (tabs)
        tabs->SwitchDialogPanelByID(panel, kFalse);
    dialog->Open();
    // Blocks until the user is done. The cleanup after it therefore runs on both OK and Cancel,
    // when an accepted edit has already been handed over.
    dialog->WaitForDialog();
    CloseConditionEditor();
}

// The order matters: criteria are copied before the source pop-up is filled from them, and both
// pop-ups are complete before the first row is selected, because showing a row looks up its
// entries in them.
void FillConditionEditor(IDialogController* dialog) {
    FreeRows();
    FreePrepared();
    const ConditionBlock* condition = EditedCondition();
    if (!condition)
        return;
    // An unknown mode falls back to "and". This also guarantees that the mode is a valid index
    // into kModes further down.
    gConditionEditor.combineMode =
        condition->combineMode >= 0 && condition->combineMode <= 2 ? condition->combineMode : kCombineAnd;
    const int32 count = std::max<int32>(0, std::min<int32>(condition->criteriaCount, kMaxCriteria));
    for (int32 i = 0; i < count; ++i) {
        RuleCriterion copy{};
        if (!CopyCriterion(condition->criteria[i], &copy)) {
            OutOfMemory();
            break;
        }
        gConditionEditor.criteria.push_back(copy);
    }
    FillSourcePopup(dialog);
    PutOperatorSeparators(dialog);
    TLXListBoxHelper rows = Rows(dialog);
    rows.RemoveAllListItems();
    for (int32 row = 0; row < static_cast<int32>(gConditionEditor.criteria.size()); ++row) {
        rows.AddListItem(PMString(), kRulesCritBlankCellWidgetID, -1);
        RenderRow(dialog, row);
    }
    // Indexed by the combine mode, so the order must be "and", "or", parentheses.
    constexpr WidgetID kModes[] = {kRulesCritAndWidgetID, kRulesCritOrWidgetID,
                                   kRulesCritParenthesesWidgetID};
    gConditionEditor.showing = true;
    TLWSetTriState(dialog, kModes[Mode()], 2);
    gConditionEditor.showing = false;
    if (!gConditionEditor.criteria.empty())
        SelectRow(dialog, 0);
    SetButtons(dialog);
    FillActionsPanel(dialog);
    // Set only around this first summary; FormatActionsSummary receives it and can tell the
    // opening from later updates.
    gConditionEditor.openedSummary = true;
    ShowEditorSummary(dialog);
    gConditionEditor.openedSummary = false;
}

void ShowEditorSummary(IDialogController* dialog) {
    const ConditionBlock* condition = EditedCondition();
    if (!condition)
        return;
    // A temporary block in the form the formatter expects, made from the stored condition with the
    // editor's mode and criteria on top. It borrows the rows' value handles and must not free
    // them.
    auto view = std::make_unique<ConditionBlock>();
    std::memcpy(view.get(), condition, sizeof(ConditionBlock));
    view->combineMode = Mode();
    view->criteriaCount = static_cast<int16>(gConditionEditor.criteria.size());
    std::copy(gConditionEditor.criteria.begin(), gConditionEditor.criteria.end(), view->criteria);
    PMString text = Plain("If " + FormatCriteriaViewText(*view, gConditionEditor.defaultCondition));
    AppendLineFeed(text);
    FormatActionsSummary(text, gConditionEditor.openedSummary);
    TLWSetWidgetText(dialog, kRulesCritSummaryWidgetID, text);
    TLWSetWidgetText(dialog, kRulesActionSummaryWidgetID, text);
}

void CriteriaRowSelected(IDialogController* dialog) {
    ShowSelected(dialog);
}

void CriteriaFieldChanged(IDialogController* dialog, WidgetID widget) {
    if (gConditionEditor.showing)
        return;
    RuleCriterion* criterion = Selected(dialog);
    if (!criterion)
        return;
    if (widget == kRulesCritSourceWidgetID)
        gSourceChosen = true;
    if (widget == kRulesCritOperatorWidgetID) {
        const int16 op = ChosenOperator(dialog);
        // An entry that names no operator, such as a separator, changes nothing in the criterion.
        if (op == 0)
            return;
        const bool wasList = IsListOperator(criterion->op);
        const bool isList = IsListOperator(op);
        // Emptying the value text below would otherwise call this function again in the middle of
        // the change.
        gConditionEditor.showing = true;
        if (wasList && !isList)
            TLWSetWidgetText(dialog, kRulesCritValueWidgetID, PMString());
        // A single value does not carry over into a list: it is freed and the list starts empty.
        // In the opposite direction only the text is cleared here, and StoreFields then replaces
        // the old list with an empty value.
        if (!wasList && isList) {
            TLWDisposeHandle(criterion->valueList);
            criterion->valueList = nullptr;
            TLWSetWidgetText(dialog, kRulesCritValueWidgetID, PMString());
        }
        gConditionEditor.showing = false;
        const int16 takesValue = OperatorTakesValue(op) ? 1 : 0;
        TLWEnableWidget(dialog, kRulesCritValueWidgetID, takesValue);
        TLWEnableWidget(dialog, kRulesCritDataWidgetID, takesValue);
        TLWEnableWidget(dialog, kRulesCritEditListWidgetID, isList ? 1 : 0);
    }
    StoreFields(dialog);
}

void CombineModeChanged(IDialogController* dialog) {
    if (gConditionEditor.showing)
        return;
    int16 mode = kCombineAnd;
    if (TLWGetTriState(dialog, kRulesCritOrWidgetID) == 2)
        mode = kCombineOr;
    else if (TLWGetTriState(dialog, kRulesCritParenthesesWidgetID) == 2)
        mode = kCombineParenthesised;
    // Choosing the current mode again must not reach the code below, which would reset counts.
    if (mode == Mode())
        return;
    gConditionEditor.combineMode = mode;
    // On the way to parentheses the later rows keep their counts, so rows from "or" stay joined by
    // "or". Going back to a plain mode discards all parentheses, as one connector then holds for
    // every row.
    if (mode == kCombineParenthesised) {
        if (!gConditionEditor.criteria.empty()) {
            gConditionEditor.criteria[0].openCount = 0;
            gConditionEditor.criteria[0].closeCount = 0;
        }
    } else {
        for (RuleCriterion& criterion : gConditionEditor.criteria) {
            criterion.openCount = mode == kCombineOr ? kOrJoinOffset : 0;
            criterion.closeCount = 0;
        }
    }
    RenderAllRows(dialog);
    ShowSelected(dialog);
    ShowEditorSummary(dialog);
}

void CaseFlagChanged(IDialogController* dialog) {
    if (gConditionEditor.showing)
        return;
    if (RuleCriterion* criterion = Selected(dialog))
        criterion->caseFlag = TLWGetTriState(dialog, kRulesCritCaseWidgetID) == 2 ? 1 : 0;
}

// Builds the new criterion from what the fields show at the moment, not from the selected row, and
// appends it at the end.
void AddCriterion(IDialogController* dialog) {
    if (gConditionEditor.criteria.size() >= static_cast<size_t>(kMaxCriteria))
        return;
    RuleCriterion criterion{};
    criterion.op = ChosenOperator(dialog);
    Str255 name;
    ChosenSource(dialog, &criterion.source, name);
    TLWCopyPStringMax(criterion.linkName, name, sizeof criterion.linkName);
    // A criterion with a list operator starts without values; the user adds them through the value
    // list dialog. If the copy fails nothing has been added yet, so there is nothing to undo.
    if (!IsListOperator(criterion.op) &&
        !OneValueHandle(TLWGetWidgetText(dialog, kRulesCritValueWidgetID), &criterion.valueList)) {
        OutOfMemory();
        return;
    }
    const int32 connector = std::max<int32>(0, TLWGetDropDownSelection(dialog, kRulesCritConnectorWidgetID));
    if (Mode() == kCombineParenthesised) {
        // The new row closes as many parentheses as it opens, which keeps a balanced condition
        // balanced. Entry 6 gives 2 open and 2 closed; entry 9 gives 5, which is "or" with one
        // open, and 1 closed.
        criterion.openCount = static_cast<int16>(connector > 3 ? connector - 4 : connector);
        criterion.closeCount = static_cast<int16>(connector % 4);
    } else {
        criterion.openCount = Mode() == kCombineOr ? kOrJoinOffset : 0;
    }
    gConditionEditor.criteria.push_back(criterion);
    AppendRow(dialog);
    SelectRow(dialog, static_cast<int32>(gConditionEditor.criteria.size()) - 1);
    SetButtons(dialog);
    ShowEditorSummary(dialog);
}

void DuplicateCriterion(IDialogController* dialog) {
    const RuleCriterion* selected = Selected(dialog);
    if (!selected || gConditionEditor.criteria.size() >= static_cast<size_t>(kMaxCriteria))
        return;
    RuleCriterion copy{};
    // The copy is finished before the vector grows, because `selected` points into the vector and
    // growth may move its elements.
    if (!CopyCriterion(*selected, &copy)) {
        OutOfMemory();
        return;
    }
    gConditionEditor.criteria.push_back(copy);
    AppendRow(dialog);
    SelectRow(dialog, static_cast<int32>(gConditionEditor.criteria.size()) - 1);
    SetButtons(dialog);
    ShowEditorSummary(dialog);
}

void DeleteCriterion(IDialogController* dialog) {
    const int32 row = SelectedRow(dialog);
    if (row < 0 || gConditionEditor.criteria.size() <= 1)
        return;
    // The criterion holds a bare handle that erasing would leak, so it is freed first.
    TLWDisposeHandle(gConditionEditor.criteria[static_cast<size_t>(row)].valueList);
    gConditionEditor.criteria.erase(gConditionEditor.criteria.begin() + row);
    Rows(dialog).RemoveListItem(row);
    // The row that moved up to first place has nothing before it to join, so the "or" part is
    // taken off: 5 becomes 1 and its parenthesis stays.
    if (row == 0 && Mode() == kCombineParenthesised && gConditionEditor.criteria[0].openCount > 3)
        gConditionEditor.criteria[0].openCount =
            static_cast<int16>(gConditionEditor.criteria[0].openCount - 4);
    if (row == 0)
        RenderRow(dialog, 0);
    // Selects the row that took the deleted one's place, or the new last one: after deleting row 3
    // of rows 0 to 3, row 2 is selected.
    SelectRow(dialog, std::min<int32>(row, static_cast<int32>(gConditionEditor.criteria.size()) - 1));
    SetButtons(dialog);
    ShowEditorSummary(dialog);
}

void EditCriterionValueList(IDialogController* dialog) {
    const int32 row = SelectedRow(dialog);
    if (row < 0)
        return;
    // The dialog works on the editor's own criterion; false means there is nothing new to show.
    if (!RunValueListDialog(&gConditionEditor.criteria[static_cast<size_t>(row)]))
        return;
    RenderRow(dialog, row);
    ShowSelected(dialog);
    ShowEditorSummary(dialog);
}

void EditCriterionValueText(IDialogController* dialog) {
    if (SelectedRow(dialog) < 0)
        return;
    PMString text = TLWGetWidgetText(dialog, kRulesCritValueWidgetID);
    PMString title("0xE6300kLVTRRulesEditCritDataDialogTitleKey");
    title.Translate();
    if (RunEditDataStringDialog(&text, &title) != 0)
        return;
    // The value is stored as one Pascal string: what the editor gave back is cut as a typed text is.
    Str255 cut;
    CopyPMStringToPascal(text, cut, 255);
    // The text is set silently and then stored by one explicit call, so the change is processed
    // once.
    gConditionEditor.showing = true;
    TLWSetWidgetText(dialog, kRulesCritValueWidgetID, PlatformText(PascalText(cut)));
    gConditionEditor.showing = false;
    StoreFields(dialog);
}

// `to` is the row's final index, with the shift from its removal already taken into account, as
// DropRow delivers it.
void MoveCriterion(IDialogController* dialog, int32 from, int32 to) {
    auto& rows = gConditionEditor.criteria;
    if (!MoveEditorRow(rows, from, to))
        return;
    // Only a move from or to the top changes which criterion comes first. The new first one loses
    // its "or" part, as after a deletion.
    if (to == 0 || from == 0) {
        RuleCriterion& first = rows[0];
        if (Mode() == kCombineParenthesised && first.openCount > 3)
            first.openCount = static_cast<int16>(first.openCount - 4);
    }
    RenderAllRows(dialog);
    SelectRow(dialog, to);
    ShowEditorSummary(dialog);
}

// Returns the widget to go back to, or an invalid ID when the dialog may close. Parentheses and
// values are hard requirements, checked first; the unknown field names at the end are only a
// question to the user.
WidgetID ValidateCriteria(IDialogController* dialog) {
    auto& rows = gConditionEditor.criteria;
    const auto fail = [&](size_t row, const char* key, WidgetID focus) {
        SelectRow(dialog, static_cast<int32>(row));
        EditorAlert(key, kAlertKindOK);
        return focus;
    };
    if (Mode() == kCombineParenthesised) {
        int32 opened = 0, closed = 0;
        for (size_t row = 0; row < rows.size(); ++row) {
            // Running totals with the "or" part removed, so 5 counts as one parenthesis. Comparing
            // after each row catches a closing one that comes too early even if the totals match
            // at the end. A row that opens and closes its own passes.
            opened += rows[row].openCount > 3 ? rows[row].openCount - 4 : rows[row].openCount;
            closed += rows[row].closeCount;
            if (closed > opened)
                return fail(row, "0xE6300kLVTRRulesErrorParensNotBalancedKey", kRulesCritConnectorWidgetID);
        }
        // With no rows both totals are 0, so the last-row index in the call below is not computed
        // for an empty vector.
        if (opened != closed)
            return fail(rows.size() - 1, "0xE6300kLVTRRulesErrorParensNotBalancedKey",
                        kRulesCritConnectorWidgetID);
    }
    for (size_t row = 0; row < rows.size(); ++row) {
        const RuleCriterion& criterion = rows[row];
        if (!OperatorTakesValue(criterion.op) && !IsListOperator(criterion.op))
            continue;
        const Handle values = criterion.valueList;
        // A value is missing when there is no handle, no room beyond a length byte, or a first
        // string of length 0. The pointer tests come before the byte is read.
        if (!values || TLWGetHandleSize(values) <= 1 || !*values || static_cast<uint8>((*values)[0]) == 0)
            return fail(row, "0xE6300kLVTRRulesErrorCriteriaValueMissingKey", kRulesCritValueWidgetID);
        const std::vector<std::string> first = ValueListStrings(values, true);
        const std::string value = first.empty() ? std::string() : first[0];
        if (criterion.op == kLessThanNumber || criterion.op == kGreaterThanNumber) {
            if (!IsNumericText(value))
                return fail(row, "0xE6300kLVTRRulesErrorInvalidCriteriaNumberValueKey",
                            kRulesCritValueWidgetID);
        } else if (criterion.op >= kMoreThanChars && criterion.op <= kExactlyChars) {
            // Five digits at most, so no count above 99999 gets through.
            if (value.size() > 5)
                return fail(row, "0xE6300kLVTRRulesErrorNumberValueTooLongKey", kRulesCritValueWidgetID);
            if (!IsDigitsText(value))
                return fail(row, "0xE6300kLVTRRulesErrorInvalidCriteriaNumberValueKey",
                            kRulesCritValueWidgetID);
        }
    }
    InterfacePtr<IStringListControlData> items(TLWFindWidget(dialog, kRulesCritSourceWidgetID),
                                               UseDefaultIID());
    for (size_t row = 0; row < rows.size(); ++row) {
        if (rows[row].source != 1 || !items)
            continue;
        const PMString link = PlatformText(NameText(rows[row].linkName));
        bool field = false;
        // Only the first gFieldCount entries are fields of the record. A name that FillSourcePopup
        // added for an old criterion comes after them and is reported here.
        for (int32 i = 0; i < gFieldCount && i < items->Length() && !field; ++i)
            field = items->GetString(i) == link;
        if (field)
            continue;
        SelectRow(dialog, static_cast<int32>(row));
        // Answer 1 returns to the dialog with the offending row selected. Any other answer accepts
        // the name, and the loop ends there, so the question is asked once however many rows have
        // unknown names.
        if (EditorAlert("0xE6300kLVTRRulesErrorCriteriaContainBadLinkKey", kAlertKindYesNoQuestion) == 1)
            return kRulesCritSourceWidgetID;
        break;
    }
    return kInvalidWidgetID;
}

bool StoreConditionEdit(IDialogController*) {
    FreePrepared();
    const ConditionBlock* condition = EditedCondition();
    if (!condition)
        return false;
    // Every value is copied before anything of the condition changes: a failed copy leaves it whole.
    auto prepared = std::make_unique<ConditionBlock>();
    std::memcpy(prepared.get(), condition, sizeof(ConditionBlock));
    // The old values are freed when the copies go in: no slot may keep one.
    std::memset(prepared->criteria, 0, sizeof prepared->criteria);
    prepared->criteriaCount = 0;
    for (const RuleCriterion& row : gConditionEditor.criteria) {
        RuleCriterion copy{};
        if (!CopyCriterion(row, &copy)) {
            // Handing the unfinished block to gPrepared lets FreePrepared release the copies made
            // so far.
            gPrepared = std::move(prepared);
            FreePrepared();
            OutOfMemory();
            return false;
        }
        prepared->criteria[prepared->criteriaCount++] = copy;
    }
    prepared->combineMode = Mode();
    // The panel adds no more actions than a condition holds; the block's room is the bound all the same.
    const size_t actions =
        std::min(gConditionEditor.actions.size(), static_cast<size_t>(kMaxConditionActions));
    prepared->actionCount = static_cast<int16>(actions);
    for (size_t a = 0; a < actions; ++a) {
        prepared->actions[a].type = gConditionEditor.actions[a].type;
        // Copies the whole fixed-size text field, so no length has to be worked out.
        std::memcpy(prepared->actions[a].text, gConditionEditor.actions[a].text, kRuleActionTextSize);
    }
    gPrepared = std::move(prepared);
    return true;
}

// Allocates nothing, so once StoreConditionEdit has succeeded the swap cannot run out of memory
// halfway.
void ApplyConditionEdit() {
    ConditionBlock* condition = EditedCondition();
    if (!condition || !gPrepared)
        return;
    const int32 old = std::max<int32>(0, std::min<int32>(condition->criteriaCount, kMaxCriteria));
    for (int32 i = 0; i < old; ++i)
        TLWDisposeHandle(condition->criteria[i].valueList);
    // The bytewise copy passes ownership of the prepared value handles to the condition.
    std::memcpy(condition, gPrepared.get(), sizeof(ConditionBlock));
    // Releases just the block. FreePrepared would be wrong here, because it would free the handles
    // the condition now owns.
    gPrepared.reset();
    gRulesBuilder.refreshAfterEdit = true;
}

// After an applied edit gPrepared is already empty, so this frees only the editor's own copies;
// after a cancelled one it also drops whatever was prepared.
void CloseConditionEditor() {
    FreeRows();
    FreePrepared();
}

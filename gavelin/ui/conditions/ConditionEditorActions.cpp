// The condition editor's actions panel (view 750): the action rows, the action and parameter pop-ups
// and their checks.
#include "IDocument.h"
#include "IDocumentLayer.h"
#include "IDropDownListController.h"
#include "ILayerList.h"
#include "IStringListControlData.h"
#include "InterfacePtr.h"
#include "UIDRef.h"
#include "engine/GavelinModuleCalls.h"
#include "engine/RuleActions.h"
#include "engine/RuleTexts.h"
#include "engine/RulesSupport.h"
#include "portability/TLWMemory.h"
#include "portability/TLWStringUtils.h"
#include "ui/common/RulesDialogIDs.h"
#include "ui/common/RulesDialogSupport.h"
#include "ui/conditions/ConditionEditor.h"
#include "widgets/TLWFrontDocument.h"
#include "widgets/TLWWidgetHelpers.h"
#include "widgets/TLXListBoxHelper.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {
// Keeps the action list box, the pop-ups and the text field in step with gConditionEditor.actions,
// the working copy of the condition's actions. FillActionsPanel loads that copy; user events then
// change it through StoreAction or through the functions that add, duplicate, delete and move
// rows, and these refresh the rows and the summary. List-box row i stands for actions[i], so an
// addition or removal has to be made in both. While code writes to the controls it raises
// gConditionEditor.showing, and the handlers for those controls return early. ValidateActions
// checks the finished rows and leads the user to the first that fails.
constexpr int32 kActionSeparators[] = {2, 12, 21, 29};
// Caps the lists whose length comes from a call: a count of 2000 styles still gives 1500 entries
// at the most.
constexpr int32 kMostNames = 1500; // a peer that names more is asked no further
// Two bytes short of the slot, so that the text SetText copies into a cleared slot is always
// followed by zero bytes.
constexpr size_t kLongestActionText = kRuleActionTextSize - 2;
// These are the numbers that ActionNameToType returns and that actions store, so they cannot be
// renumbered here alone. kNoAction is a real type, unlike 0, which the code takes to mean that a
// name matched no type.
constexpr int16 kNoAction = 1, kDataFromLink = 7, kParaStyle = 10, kCharStyle = 11, kFrameColor = 14,
                kFrameShade = 15, kStrokeColor = 16, kStrokeShade = 17, kStrokeWidth = 18, kScript = 21,
                kParentPage = 23, kResizeParentPage = 24, kHideLayer = 25, kShowLayer = 26, kMoveToLayer = 29,
                kChangeCase = 33;

TLXListBoxHelper Rows(IDialogController* dialog) {
    return TLXListBoxHelper(dialog, kGavelinPluginID, kRulesActionListWidgetID);
}

// Gives -1 when nothing is selected or the list box is ahead of the actions vector. Callers rely
// on this range check and index the vector without another one.
int32 SelectedRow(IDialogController* dialog) {
    const int32 row = Rows(dialog).GetSelectedListIndex();
    return row >= 0 && row < static_cast<int32>(gConditionEditor.actions.size()) ? row : -1;
}

// The bounded length keeps the read inside the slot even when the stored text fills it without a
// terminating zero.
std::string TextOf(const RuleAction& action) {
    return std::string(action.text, strnlen(action.text, kRuleActionTextSize));
}

// Clears the whole slot first, so that a shorter text leaves no tail of the former one. Longer
// text is cut here without a word; StoreAction is the place that warns.
void SetText(RuleAction& action, const std::string& text) {
    std::memset(action.text, 0, sizeof action.text);
    std::memcpy(action.text, text.data(), std::min(text.size(), kLongestActionText));
}

PMString Translated(const char* key) {
    PMString text(key);
    text.Translate();
    // The text is already in the user's language, so it is marked as not to be looked up again.
    text.SetTranslatable(kFalse);
    return text;
}

// The engine fills a Pascal string: name[0] holds the length and the characters start at name[1].
// An empty result makes FindActionEntry report no match.
std::string NameOfType(int16 type) {
    Str255 name;
    ActionTypeToName(type, name);
    return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
}

// kChangeCase is named apart so that its text appears in the row and is demanded by
// ValidateActions whatever ActionRequiresData answers. EnableText goes by ActionRequiresData
// alone.
bool ShowsText(int16 type) {
    return ActionRequiresData(type) || type == kChangeCase;
}

// Must agree with the cases of ParameterNames: a type listed only here would get an empty,
// disabled pop-up, and one listed only there would never be asked for. ActionChosen also blanks
// the text for these types.
bool HasParameters(int16 type) {
    switch (type) {
    case kDataFromLink:
    case kParaStyle:
    case kCharStyle:
    case kFrameColor:
    case kFrameShade:
    case kStrokeColor:
    case kStrokeShade:
    case kStrokeWidth:
    case kScript:
    case kParentPage:
    case kResizeParentPage:
    case kHideLayer:
    case kShowLayer:
    case kMoveToLayer:
    case kChangeCase:
        return true;
    default:
        return false;
    }
}

// Whether a rule of `ruleType` offers the action.
bool Offered(int16 type, int16 ruleType) {
    // These types go with every rule type. The others belong to a single one: 14, for example, is
    // offered for kBoxRuleType and refused for kLinkRuleType and kPageRuleType.
    if (type == 1 || type == 2 || type == kScript)
        return true;
    switch (type) {
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 22:
    case 31:
    case 33:
        return ruleType == kLinkRuleType;
    case 13:
    case 14:
    case 15:
    case 16:
    case 17:
    case 18:
    case 29:
    case 30:
    case 32:
        return ruleType == kBoxRuleType;
    case 20:
    case 23:
    case 24:
    case 25:
    case 26:
    case 27:
    case 28:
        return ruleType == kPageRuleType;
    // Types in no list, such as 3, 12 or 19, are refused for every rule type, so FillActionsPanel
    // disables an entry that resolves to one.
    default:
        return false;
    }
}

// Looks the type up by its name, because positions in the pop-up are not type numbers. The result
// is the first matching position, or -1 when the name is empty, the pop-up has no string list or
// no entry matches.
int32 FindActionEntry(IDialogController* dialog, int16 type) {
    const std::string name = NameOfType(type);
    InterfacePtr<IStringListControlData> items(TLWFindWidget(dialog, kRulesActionPopupWidgetID),
                                               UseDefaultIID());
    if (name.empty() || !items)
        return -1;
    for (int32 i = 0; i < items->Length(); ++i) {
        PMString entry = items->GetString(i);
        // Translation is done on a local copy, so that both sides of the comparison are display
        // text.
        entry.Translate();
        if (entry == PlatformText(name))
            return i;
    }
    return -1;
}

// Reads the shown text and lets the engine turn it back into a type, the reverse of
// FindActionEntry. Callers must handle 0, the result for an entry that names no action.
int16 ChosenType(IDialogController* dialog) {
    int32 index = -1;
    const PMString text = TLWGetDropDownItemText(dialog, kRulesActionPopupWidgetID, index);
    Str255 name;
    CopyPMStringToPascal(text, name, 255);
    return ActionNameToType(name);
}

// The row must exist both in the list box and in the vector, as neither is checked here. Row 0
// gets a different lead text from the rest, so whatever changes the first action must draw row 0
// again.
void RenderRow(IDialogController* dialog, int32 row) {
    const RuleAction& action = gConditionEditor.actions[static_cast<size_t>(row)];
    TLXListBoxHelper rows = Rows(dialog);
    rows.SetListItemText(Translated(row == 0 ? "0xE6300kLVTRRulesActionPerformActionStringKey"
                                             : "0xE6300kLVTRRulesActionAndStringKey"),
                         kRulesActionLeadCellWidgetID, row, kFalse);
    rows.SetListItemText(PlatformText(NameOfType(action.type)), kRulesActionNameCellWidgetID, row, kFalse);
    // The cut to 255 bytes affects the cell only; the stored text stays whole. Types without text
    // write an empty string, which wipes what an earlier type left in the cell.
    rows.SetListItemText(ShowsText(action.type) ? PlatformText(TextOf(action).substr(0, 255)) : PMString(),
                         kRulesActionTextCellWidgetID, row, kFalse);
}

void RenderAll(IDialogController* dialog) {
    for (int32 row = 0; row < static_cast<int32>(gConditionEditor.actions.size()); ++row)
        RenderRow(dialog, row);
}

// Has to run after each change in the number of actions. The limits are the same ones AddAction,
// DuplicateAction and DeleteAction test for themselves: no more than kMaxConditionActions rows and
// no deletion of the last one.
void SetButtons(IDialogController* dialog) {
    const size_t count = gConditionEditor.actions.size();
    const int16 more = count < static_cast<size_t>(kMaxConditionActions) ? 1 : 0;
    TLWEnableWidget(dialog, kRulesActionAddWidgetID, more);
    TLWEnableWidget(dialog, kRulesActionDuplicateWidgetID, more);
    TLWEnableWidget(dialog, kRulesActionDeleteWidgetID, count > 1 ? 1 : 0);
}

// Without a layer list the loop ends at its first test, and the empty result makes ParameterNames
// leave the pop-up disabled.
std::vector<PMString> LayerNames() {
    std::vector<PMString> names;
    InterfacePtr<ILayerList> layers(GetFrontDocument(), UseDefaultIID());
    // Index 0 is the pages layer, which no action hides, shows or receives a frame.
    for (int32 i = 1; layers && i < layers->GetCount(); ++i) {
        InterfacePtr<IDocumentLayer> layer(layers->QueryLayer(i));
        if (layer)
            names.push_back(layer->GetName());
    }
    return names;
}

// Works for any getter that fills a Pascal string for an index. Blank names are skipped, so a
// position in the result may differ from the engine's index; the panel therefore stores the name
// and not the position.
std::vector<PMString> NamesAt(void (*get)(int32, StringPtr, int32), int32 count) {
    std::vector<PMString> names;
    for (int32 i = 0; i < std::min(count, kMostNames); ++i) {
        Str255 name;
        get(i, name, sizeof name);
        if (name[0] > 0)
            names.push_back(PlatformText(std::string(reinterpret_cast<const char*>(name + 1), name[0])));
    }
    return names;
}

// Gives eleven entries from "0%" to "100%". The percent sign goes into the action's text with the
// number, and ValidateActions allows for it.
std::vector<PMString> Percentages() {
    std::vector<PMString> names;
    for (int32 shade = 0; shade <= 100; shade += 10)
        names.push_back(PlatformText(std::to_string(shade) + "%"));
    return names;
}

std::vector<PMString> ScriptNames() {
    std::vector<PMString> names;
    for (int32 i = 0; i < kMostNames; ++i) {
        // The call gets the address of a copy, so that it cannot disturb the loop counter.
        int32 index = i;
        Ptr name = nullptr;
        // There is no count to ask for; a result other than 0 ends the list. The name is released
        // on this path too, since the call may have set it before failing.
        if (GetScriptName(&index, &name, nullptr) != 0) {
            TLWDisposePtr(name);
            break;
        }
        // The block's size bounds the search for the terminating zero. The text must be copied out
        // before the block is released on the next step.
        const PMString text =
            name ? PlatformText(std::string(name, strnlen(name, TLWGetPtrSize(name)))) : PMString();
        TLWDisposePtr(name);
        // An action stores a script by name, so two scripts of one name could not be told apart.
        // The first is listed and each further one brings a warning: three scripts with the same
        // name give one entry and two alerts.
        if (std::find(names.begin(), names.end(), text) != names.end()) {
            PMString warning = Translated("0xE6300kLVTRRulesDuplicateScriptNameWarningKey");
            ReplaceCaretParams(warning, &text, nullptr, nullptr);
            Str255 pascal;
            CopyPMStringToPascal(warning, pascal, 255);
            ShowAlertByKind(pascal, kAlertKindOK);
            continue;
        }
        names.push_back(text);
    }
    return names;
}

// The list starts with "[None]" and so is never empty, which means that the pop-up is enabled for
// both parent page types even when no parent page is found.
std::vector<PMString> ParentPageNames() {
    std::vector<PMString> names{PlatformText("[None]")};
    IDocument* document = GetFrontDocument();
    for (int32 i = 0; i < std::min(CountParentSpreads(), kMostNames); ++i) {
        Str255 name;
        GetParentPageNameAt(document, i, name, sizeof name, 0, nullptr, 0);
        if (name[0] > 0)
            names.push_back(PlatformText(std::string(reinterpret_cast<const char*>(name + 1), name[0])));
    }
    return names;
}

// The parameter pop-up's names for the type; whether it is to be enabled.
bool ParameterNames(int16 type, std::vector<PMString>* names) {
    // Some cases append to the vector and others replace it, so the caller has to pass an empty
    // one.
    switch (type) {
    case kDataFromLink:
        for (int32 i = 0; i < kMostNames; ++i) {
            Str255 name;
            // Fields are asked for by rising index until the call returns something other than 0,
            // with kMostNames as the backstop.
            if (GetRecordFieldName(i, name) != 0)
                break;
            names->push_back(PlatformText(std::string(reinterpret_cast<const char*>(name + 1), name[0])));
        }
        return !names->empty();
    case kParaStyle:
        *names = NamesAt(GetParaStyleNameAt, CountParagraphStyles());
        return !names->empty();
    case kCharStyle:
        *names = NamesAt(GetCharStyleNameAt, CountCharacterStyles());
        return !names->empty();
    case kFrameColor:
        *names = NamesAt(GetSwatchNameAt, CountSwatches());
        // "None" is put in front of the swatches, so the size test has to be above 1: with no
        // swatches the pop-up shows "None" alone and stays disabled. Stroke colours get no such
        // entry.
        names->insert(names->begin(), PlatformText("None"));
        return names->size() > 1;
    case kStrokeColor:
        *names = NamesAt(GetSwatchNameAt, CountSwatches());
        return !names->empty();
    case kFrameShade:
    case kStrokeShade:
        *names = Percentages();
        return true;
    case kStrokeWidth:
        // The unit becomes part of the stored text. ConvertActionNumber reads "1 pt" as 1 with
        // three characters left over, which ValidateActions accepts for a width.
        for (const char* width : {"0 pt", "1 pt", "2 pt", "4 pt", "6 pt", "8 pt", "12 pt"})
            names->push_back(PlatformText(width));
        return true;
    case kScript:
        *names = ScriptNames();
        return !names->empty();
    case kParentPage:
    case kResizeParentPage:
        *names = ParentPageNames();
        return !names->empty();
    case kHideLayer:
    case kShowLayer:
    case kMoveToLayer:
        *names = LayerNames();
        return !names->empty();
    case kChangeCase:
        for (const char* name : {"UPPERCASE", "lowercase", "Title Case", "Sentence case"})
            names->push_back(PlatformText(name));
        return true;
    default:
        return false;
    }
}

// The flag covers the whole refill; otherwise selecting the first entry could reach
// ActionParameterChosen and overwrite the action's own text. It is set to false at the end and not
// restored, so a caller must not count on it staying raised across this call.
void FillParameters(IDialogController* dialog, int16 type) {
    InterfacePtr<IStringListControlData> items(TLWFindWidget(dialog, kRulesActionParameterWidgetID),
                                               UseDefaultIID());
    if (!items)
        return;
    gConditionEditor.showing = true;
    items->Clear(kFalse, kFalse);
    std::vector<PMString> names;
    // For a type without parameters ParameterNames is not called, and the pop-up ends up empty and
    // disabled.
    const bool enable = HasParameters(type) && ParameterNames(type, &names);
    for (const PMString& name : names)
        items->AddString(name, IStringListControlData::kEnd, kFalse, kFalse);
    if (!names.empty())
        TLWSelectDropDownItem(dialog, kRulesActionParameterWidgetID, 0, kFalse, 0);
    TLWEnableWidget(dialog, kRulesActionParameterWidgetID, enable ? 1 : 0);
    gConditionEditor.showing = false;
}

void EnableText(IDialogController* dialog, int16 type) {
    const int16 data = ActionRequiresData(type) ? 1 : 0;
    TLWEnableWidget(dialog, kRulesActionTextWidgetID, data);
    TLWEnableWidget(dialog, kRulesActionDataWidgetID, data);
    if (data)
        TLWSetEditSelection(dialog, kRulesActionTextWidgetID, 0,
                            TLWGetWidgetText(dialog, kRulesActionTextWidgetID).CharCount());
}

// Loads the controls from the selected action. EnableText comes last because it selects the text
// by its length and so needs the new text in the field.
void ShowSelected(IDialogController* dialog) {
    const int32 row = SelectedRow(dialog);
    if (row < 0)
        return;
    RuleAction& action = gConditionEditor.actions[static_cast<size_t>(row)];
    int32 entry = FindActionEntry(dialog, action.type);
    // A type the pop-up does not list cannot be shown, so the action itself is changed: it becomes
    // kNoAction with no text, the user is told, and entry 0 stands for it. Merely selecting a row
    // can therefore alter the working list.
    if (entry < 0) {
        action.type = kNoAction;
        SetText(action, std::string());
        EditorAlert("0xE6300kLVTRRulesErrorMissingActionsKey", kAlertKindOK);
        entry = 0;
        RenderRow(dialog, row);
    }
    gConditionEditor.showing = true;
    TLWSelectDropDownItem(dialog, kRulesActionPopupWidgetID, entry, kFalse, 0);
    TLWSetWidgetText(dialog, kRulesActionTextWidgetID,
                     PMString(TextOf(action).c_str(), PMString::kNoTranslate));
    gConditionEditor.showing = false;
    FillParameters(dialog, action.type);
    EnableText(dialog, action.type);
}

// Loads the fields itself and does not count on the list box to report a selection made by code.
void SelectRow(IDialogController* dialog, int32 row) {
    Rows(dialog).SelectListItem(row, kFalse);
    ShowSelected(dialog);
}

// The action must already be at the end of the vector, since the last element is what gets drawn
// into the new row.
void AppendRow(IDialogController* dialog) {
    Rows(dialog).AddListItem(PMString(), kRulesActionBlankCellWidgetID, -1);
    RenderRow(dialog, static_cast<int32>(gConditionEditor.actions.size()) - 1);
}

// The fields into the selected action: its type from the pop-up, its text cut to what the slot holds.
void StoreAction(IDialogController* dialog) {
    const int32 row = SelectedRow(dialog);
    if (row < 0)
        return;
    RuleAction& action = gConditionEditor.actions[static_cast<size_t>(row)];
    std::string text = TLWGetWidgetText(dialog, kRulesActionTextWidgetID).GetPlatformString();
    // The shortened text is written back so that the field shows what is stored. The flag keeps
    // that write from coming back through ActionTextChanged into this function.
    if (text.size() > kLongestActionText) {
        EditorAlert("0xE6300kLVTRRulesWarningMoreThan255CharsEntered", kAlertKindOK);
        text.resize(kLongestActionText);
        gConditionEditor.showing = true;
        TLWSetWidgetText(dialog, kRulesActionTextWidgetID, PMString(text.c_str(), PMString::kNoTranslate));
        gConditionEditor.showing = false;
    }
    const int16 type = ChosenType(dialog);
    // When the pop-up shows no valid action, the old type stays and only the text is updated.
    if (type != 0)
        action.type = type;
    SetText(action, text);
    RenderRow(dialog, row);
    ShowEditorSummary(dialog);
}

// Accepts a ">" anywhere after the first "<$": "<$Price>" counts, while "<$Price" and "<Price>" do
// not. ValidateActions skips its number checks for such text.
bool HoldsFieldReference(const std::string& text) {
    const size_t open = text.find("<$");
    return open != std::string::npos && text.find('>', open + 2) != std::string::npos;
}
} // namespace

// The code is 0 when the whole text is a number, 1 when it does not begin with one and 2 when
// characters follow it; count is the number of bytes that follow. "50" gives 50 with code 0, "50%"
// gives 50 with code 2 and count 1, and "abc" gives 0 with code 1.
double ConvertActionNumber(const PMString& text, int16* code, int32* count) {
    const std::string platform = text.GetPlatformString();
    const char* start = platform.c_str();
    char* end = nullptr;
    const double value = std::strtod(start, &end);
    *count = 0;
    // strtod leaves the end at the start when it converts nothing, which is what separates "abc"
    // from "0", as both return 0.
    if (end == start) {
        *code = 1;
        return 0;
    }
    *count = static_cast<int32>(platform.size() - static_cast<size_t>(end - start));
    *code = *count == 0 ? 0 : 2;
    return value;
}

// The engine formats a whole condition block, so the working actions are put into a temporary one
// whose other fields are zero. The copy has no bounds check: it relies on FillActionsPanel,
// AddAction and DuplicateAction keeping the list within kMaxConditionActions.
void FormatActionsSummary(PMString& text, bool leadingBlank) {
    auto block = std::make_unique<ConditionBlock>();
    std::memset(block.get(), 0, sizeof(ConditionBlock));
    block->actionCount = static_cast<int16>(gConditionEditor.actions.size());
    std::copy(gConditionEditor.actions.begin(), gConditionEditor.actions.end(), block->actions);
    if (leadingBlank)
        text.Append(" ");
    FormatConditionActions(*block, true, text, -1, false, UIDRef());
}

// Starts the working list afresh, dropping what it held. The pop-up is prepared before a row is
// selected, because ShowSelected looks for the action's name among its entries.
void FillActionsPanel(IDialogController* dialog) {
    gConditionEditor.actions.clear();
    const ConditionBlock* condition = EditedCondition();
    // The stored count is clamped before it is used as an index: -1 gives 0, and a count above
    // kMaxConditionActions gives that maximum. With no condition the list stays empty.
    const int32 count =
        condition ? std::max<int32>(0, std::min<int32>(condition->actionCount, kMaxConditionActions)) : 0;
    for (int32 a = 0; a < count; ++a)
        gConditionEditor.actions.push_back(condition->actions[a]);
    InterfacePtr<IStringListControlData> items(TLWFindWidget(dialog, kRulesActionPopupWidgetID),
                                               UseDefaultIID());
    InterfacePtr<IDropDownListController> dropDown(TLWFindWidget(dialog, kRulesActionPopupWidgetID),
                                                   UseDefaultIID());
    if (items && dropDown) {
        const PMString separator = Translated("0xE6300kTRRulesActionActionsPopupItem3Key");
        // Each separator replaces the entry at its position. Removing and adding at the same index
        // leaves the later positions unmoved, so the fixed numbers stay right and a second fill
        // gives the same menu.
        for (int32 at : kActionSeparators) {
            if (at >= items->Length())
                continue;
            items->RemoveString(at, kFalse, kFalse);
            items->AddString(separator, at, kFalse, kFalse);
        }
        for (int32 i = 0; i < items->Length(); ++i) {
            // Enabled first, since an earlier fill for another rule type may have disabled the
            // entry. Entries that resolve to type 0 stay enabled, but ActionChosen ignores them.
            dropDown->EnableItem(i);
            PMString entry = items->GetString(i);
            entry.Translate();
            Str255 name;
            CopyPMStringToPascal(entry, name, 255);
            const int16 type = ActionNameToType(name);
            if (type != 0 && !Offered(type, gConditionEditor.ruleType))
                dropDown->DisableItem(i);
        }
    }
    TLXListBoxHelper rows = Rows(dialog);
    rows.RemoveAllListItems();
    for (int32 row = 0; row < static_cast<int32>(gConditionEditor.actions.size()); ++row) {
        rows.AddListItem(PMString(), kRulesActionBlankCellWidgetID, -1);
        RenderRow(dialog, row);
    }
    SetButtons(dialog);
    if (!gConditionEditor.actions.empty())
        SelectRow(dialog, 0);
}

void ActionRowSelected(IDialogController* dialog) {
    ShowSelected(dialog);
}

// Gives the selected action the type picked in the pop-up, then reloads the fields so that the
// parameters and the enabled controls fit the new type.
void ActionChosen(IDialogController* dialog) {
    if (gConditionEditor.showing || SelectedRow(dialog) < 0)
        return;
    const int16 type = ChosenType(dialog);
    if (type == 0)
        return;
    // The old text, such as a style name, need not suit the new type. It is blanked before
    // StoreAction runs, because StoreAction reads the field; types without parameters keep their
    // text.
    if (HasParameters(type)) {
        gConditionEditor.showing = true;
        TLWSetWidgetText(dialog, kRulesActionTextWidgetID, PMString());
        gConditionEditor.showing = false;
    }
    // This is only a warning: the script action is stored all the same.
    if (type == kScript && !ScriptsFolderExists())
        EditorAlert("0xE6300kLVTRRulesWarningScriptsFolderDoesNotExist", kAlertKindOK);
    StoreAction(dialog);
    ShowSelected(dialog);
}

// The picked name replaces the whole text and is then stored like typed text.
void ActionParameterChosen(IDialogController* dialog) {
    if (gConditionEditor.showing || SelectedRow(dialog) < 0)
        return;
    int32 index = -1;
    const PMString chosen = TLWGetDropDownItemText(dialog, kRulesActionParameterWidgetID, index);
    if (index < 0)
        return;
    gConditionEditor.showing = true;
    TLWSetWidgetText(dialog, kRulesActionTextWidgetID, chosen);
    TLWSetEditSelection(dialog, kRulesActionTextWidgetID, 0, chosen.CharCount());
    // The pop-up serves only to pick a value and goes back to its first entry; the text field is
    // what shows the action's parameter.
    TLWSelectDropDownItem(dialog, kRulesActionParameterWidgetID, 0, kFalse, 0);
    gConditionEditor.showing = false;
    StoreAction(dialog);
}

// Writes made under the flag are not stored here; a function that wants its write kept calls
// StoreAction itself once the flag is down.
void ActionTextChanged(IDialogController* dialog) {
    if (!gConditionEditor.showing)
        StoreAction(dialog);
}

// The new action takes the type the pop-up shows, or kNoAction when that is no action, and starts
// with empty text. It goes into the vector before AppendRow and SelectRow, which both read it
// there.
void AddAction(IDialogController* dialog) {
    if (gConditionEditor.actions.size() >= static_cast<size_t>(kMaxConditionActions))
        return;
    RuleAction action{};
    const int16 type = ChosenType(dialog);
    action.type = type != 0 ? type : kNoAction;
    gConditionEditor.actions.push_back(action);
    AppendRow(dialog);
    SelectRow(dialog, static_cast<int32>(gConditionEditor.actions.size()) - 1);
    SetButtons(dialog);
    ShowEditorSummary(dialog);
}

void DuplicateAction(IDialogController* dialog) {
    const int32 row = SelectedRow(dialog);
    if (row < 0 || gConditionEditor.actions.size() >= static_cast<size_t>(kMaxConditionActions))
        return;
    // The copy goes to the end, not next to its source. push_back may be given an element of the
    // same vector, even when the vector has to grow.
    gConditionEditor.actions.push_back(gConditionEditor.actions[static_cast<size_t>(row)]);
    AppendRow(dialog);
    SelectRow(dialog, static_cast<int32>(gConditionEditor.actions.size()) - 1);
    SetButtons(dialog);
    ShowEditorSummary(dialog);
}

void DeleteAction(IDialogController* dialog) {
    const int32 row = SelectedRow(dialog);
    // The last action cannot be deleted, so this function never leaves the list empty.
    if (row < 0 || gConditionEditor.actions.size() <= 1)
        return;
    gConditionEditor.actions.erase(gConditionEditor.actions.begin() + row);
    Rows(dialog).RemoveListItem(row);
    // The action that moved up to row 0 still carries the lead text of a later row, so it is drawn
    // again.
    if (row == 0)
        RenderRow(dialog, 0);
    // Selects the row that moved into the gap, or the new last one: deleting row 2 of three gives
    // min(2, 1) = 1.
    SelectRow(dialog, std::min<int32>(row, static_cast<int32>(gConditionEditor.actions.size()) - 1));
    SetButtons(dialog);
    ShowEditorSummary(dialog);
}

void EditActionText(IDialogController* dialog) {
    if (SelectedRow(dialog) < 0)
        return;
    PMString text = TLWGetWidgetText(dialog, kRulesActionTextWidgetID);
    const PMString title = Translated("0xE6300kLVTRRulesEditActionDataDialogTitleKey");
    // Any result but 0 leaves the field and the action as they were. Accepted text goes through
    // StoreAction, which applies the length limit.
    if (RunEditDataStringDialog(&text, &title) != 0)
        return;
    gConditionEditor.showing = true;
    TLWSetWidgetText(dialog, kRulesActionTextWidgetID, text);
    gConditionEditor.showing = false;
    StoreAction(dialog);
}

// The list-box rows stay where they are and their cells are drawn again from the reordered vector.
// All are redrawn, since the rows between the two positions shift and row 0 may have a new action.
void MoveAction(IDialogController* dialog, int32 from, int32 to) {
    if (!MoveEditorRow(gConditionEditor.actions, from, to))
        return;
    RenderAll(dialog);
    SelectRow(dialog, to);
    ShowEditorSummary(dialog);
}

// Stops at the first failing row, so the user gets one alert at a time. kInvalidWidgetID means
// that every row passed; otherwise the text field is returned as the control to correct.
WidgetID ValidateActions(IDialogController* dialog) {
    for (size_t row = 0; row < gConditionEditor.actions.size(); ++row) {
        const RuleAction& action = gConditionEditor.actions[row];
        const std::string text = TextOf(action);
        const char* failure = nullptr;
        if (ShowsText(action.type) && text.empty()) {
            failure = "0xE6300kLVTRRulesErrorValueRequiredForActionKey";
        } else if ((action.type == kFrameShade || action.type == kStrokeShade) &&
                   !HoldsFieldReference(text)) {
            int16 code = 1;
            int32 count = 0;
            const double value = ConvertActionNumber(PlatformText(text), &code, &count);
            const bool inRange = value >= 0 && value <= 100;
            // A shade is a number from 0 to 100 with at most a percent sign directly after it.
            // "50" and "50%" pass; "50 %" fails because two characters follow the number, "50x"
            // for want of the sign and "120%" for its range.
            const bool passes = (code == 0 && inRange) ||
                                (code == 2 && count <= 1 && text.find('%') != std::string::npos && inRange);
            if (!passes)
                failure = "0xE6300kLVTRRulesErrorInvalidShadeValueKey";
        } else if (action.type == kStrokeWidth && !HoldsFieldReference(text)) {
            // Trailing text is let through without a look at the unit, so "2 pt" passes with code
            // 2 while "abc" fails with code 1.
            int16 code = 1;
            int32 count = 0;
            const double value = ConvertActionNumber(PlatformText(text), &code, &count);
            // The engine refuses a width below 0: one the check let through would fail every merge.
            if ((code != 0 && code != 2) || value < 0)
                failure = "0xE6300kLVTRRuleErrorInvalidFrameWidthKey";
        }
        if (!failure)
            continue;
        // The row is selected before the alert, so that the fields already show the action the
        // message is about.
        SelectRow(dialog, static_cast<int32>(row));
        EditorAlert(failure, kAlertKindOK);
        return kRulesActionTextWidgetID;
    }
    return kInvalidWidgetID;
}

/*
 * Fills the rules builder dialog and carries out its edits on a working copy of the rule set,
 * which Commit hands over on OK, Save or the first test. Opening the dialog starts the copy before
 * anything is filled from it, and closing ends it. An edit calls the free function of the same
 * purpose, checks its status and then redraws: a change to the rule list goes through FillRules
 * and ShowRule, a change to the conditions through FillConditions. gRulesBuilder carries the
 * current rule and the edit state shared with the condition editor and the test dialog.
 */
#include "ui/builder/GavelinRulesBuilderDialogController.h"

#include "IDialog.h"
#include "IListBoxDragDrop.h"
#include "InterfacePtr.h"
#include "engine/GavelinModuleCalls.h"
#include "engine/GavelinServer.h"
#include "engine/RuleStore.h"
#include "engine/RuleTexts.h"
#include "engine/RulesPrefs.h"
#include "engine/RulesSupport.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWStringUtils.h"
#include "portability/TLWSystemUtils.h"
#include "registration/ImplementationRegistration.h"
#include "ui/builder/RulesBuilderDialog.h"
#include "ui/builder/RulesNameDialog.h"
#include "ui/common/RuleRowText.h"
#include "ui/common/RulesBuilderModel.h"
#include "ui/common/RulesDialogIDs.h"
#include "ui/common/RulesDialogRunner.h"
#include "ui/conditions/RulesConditionEditor.h"
#include "ui/testrule/TestRuleDialog.h"
#include "widgets/TLWWidgetHelpers.h"
#include "widgets/TLXListBoxHelper.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {
constexpr char kOutOfMemoryKey[] = "0xE6300kLVTRRulesErrorOutOfMemory";
// Counts characters without the Pascal length byte; the name dialog cuts longer input to this.
constexpr int16 kMaximumNameLength = 31;

void OutOfMemory() {
    Str255 text;
    TLWGetTranslatedPString(kOutOfMemoryKey, text);
    ShowAlertByKind(text, kAlertKindOK);
    TLWSysBeep();
}

// After an edit: out of memory gives its alert; other refusals say nothing.
bool Done(int16 status) {
    if (status == kRulesMemoryFull)
        OutOfMemory();
    // Only status 0 counts as done, so callers leave the display alone after a refused edit.
    return status == 0;
}

PMString Untranslated(const std::string& text) {
    return PMString(text.c_str(), PMString::kNoTranslate);
}

PMString PascalToPMString(ConstStringPtr text) {
    PMString result;
    TLWPlatformPStringToPMString(result, text, 0);
    // A rule name is user text and must not be looked up as a translation key.
    result.SetTranslatable(kFalse);
    return result;
}

RuleSet& Working() {
    return gRulesBuilder.working;
}

// Gives null when the index is -1 or not below the number of shown rules, so callers test it
// before use. The pointer leads into the working set itself, and writing through it, as
// IfElseChanged does, edits the copy directly.
RuleEntry* CurrentRule() {
    const int32 index = gRulesBuilder.currentRule;
    if (index < 0 || index >= CountShownRules(Working()))
        return nullptr;
    return RuleEntriesOf(Working()) + index;
}

PMString RuleNameText(const RuleEntry& rule) {
    Str255 name;
    // The copy is bounded by the size of the record's name field, not by that of the larger
    // Str255.
    TLWCopyPStringMax(name, rule.name, kRuleNameFieldSize);
    return PascalToPMString(name);
}

PMString Key(const char* key) {
    return PMString(key, PMString::kTranslatable);
}
// Asks for a name starting from the rule's own; true when the user confirmed one.
bool AskRuleName(const RuleEntry& rule, const char* titleKey, int16 alertKind, const PMString& alertText,
                 int16* type, StringPtr name, StringPtr previous) {
    // Both buffers start with the rule's name. The dialog edits one, and the other stays as it was
    // so that the rule's own name is not taken for a duplicate and the caller can see whether
    // anything changed.
    TLWCopyPStringMax(previous, rule.name, kRuleNameFieldSize);
    TLWCopyPString(name, previous);
    return RunGetNameDialog(name, previous, Key(titleKey), kMaximumNameLength, WorkingRuleNameExists,
                            alertKind, alertText, type, type ? 1 : 0) == 0;
}
} // namespace

void LVTRRulesRulesBuilderDialogController::InitializeDialogFields() {
    // Clears a request left from an earlier session, which would otherwise trigger a redraw after
    // the first change.
    gRulesBuilder.refreshAfterEdit = false;
    if (const int16 status = BeginWorkingCopy())
        if (status == kRulesMemoryFull)
            OutOfMemory();
    // Makes the first test in this session commit the copy and query the data file.
    gRulesBuilder.untested = true;
    Str255 setName;
    TLWCopyPStringMax(setName, Working().name, kRuleNameFieldSize);
    SetTextControlData(kRulesSetNameWidgetID, PascalToPMString(setName));
    const int32 shown = CountShownRules(Working());
    // A remembered index that no longer fits falls back to the first rule: 7 with four shown rules
    // gives 0.
    const int32 current = gCurrentRuleIndex >= 0 && gCurrentRuleIndex < shown ? gCurrentRuleIndex : 0;
    // The rows must exist before ShowRule can select one of them.
    FillRules();
    // Tri-state value 2 is checked and 1 is unchecked, here and in the handlers that read the
    // boxes back.
    TLWSetTriState(this, kRulesShowAllWidgetID, gRulesShowAllConditions ? 2 : 1);
    // The default condition stays the last row when rows are dragged.
    InterfacePtr<IListBoxDragDrop> dragDrop(FindWidget(kRulesConditionListWidgetID), UseDefaultIID());
    if (dragDrop)
        dragDrop->SetKeepLast(kTrue);
    gRulesBuilder.currentRule = -1;
    ShowRule(current);
}

// OK (and Return) commits here, so that a commit that runs out of memory keeps the dialog and its edits.
WidgetID LVTRRulesRulesBuilderDialogController::ValidateDialogFields() {
    return Commit() ? kInvalidWidgetID : kOKButtonWidgetID;
}

// Validation has already committed the working copy by now, so what remains is saving it and
// raising the flags for changed rules.
void LVTRRulesRulesBuilderDialogController::ApplyDialogFields(WidgetID) {
    SaveRecordDefinitionWithRules();
    RulesChangedFlag = 1;
    RulesReloadedFlag = 1;
}

// ShowAllChanged alters the preferences only in memory; they are written to file here. The working
// copy is ended last, and edits not committed by then go with it.
void LVTRRulesRulesBuilderDialogController::ClosingDialog() {
    SaveRecordDefinition();
    SaveRulesPrefsFile();
    EndWorkingCopy();
}

bool LVTRRulesRulesBuilderDialogController::Commit() {
    return Done(CommitWorkingCopy());
}

// Shown rules are the first entries of the set, so a row number is also the entry's index;
// currentRule relies on this.
void LVTRRulesRulesBuilderDialogController::FillRules() {
    TLXListBoxHelper list(this, kGavelinPluginID, kRulesRuleListWidgetID);
    list.RemoveAllListItems();
    const int32 shown = CountShownRules(Working());
    const RuleEntry* entries = RuleEntriesOf(Working());
    for (int32 r = 0; r < shown; ++r) {
        list.AddListItem(RuleNameText(entries[r]), kRulesRuleNameCellWidgetID, -1);
        PMString type;
        GetRuleTypeName(entries[r].type, type);
        // The list was emptied first and each row is appended, so the row just added has index r.
        list.SetListItemText(type, kRulesRuleTypeCellWidgetID, r, kFalse);
    }
}

void LVTRRulesRulesBuilderDialogController::ShowRule(int32 rule) {
    const int32 shown = CountShownRules(Working());
    // Any index is accepted and brought into range: after the last of four rules is deleted, index
    // 3 with three rules left becomes 2. With no rules it becomes -1. It is set before the row is
    // selected, so that RuleSelectionChanged, if notified, finds the same row and does not load
    // the rule again.
    gRulesBuilder.currentRule = shown == 0 ? -1 : std::max<int32>(0, std::min(rule, shown - 1));
    TLXListBoxHelper list(this, kGavelinPluginID, kRulesRuleListWidgetID);
    if (gRulesBuilder.currentRule >= 0)
        list.SelectListItem(gRulesBuilder.currentRule, kFalse);
    const RuleEntry* entry = CurrentRule();
    SetTextControlData(kRulesRuleNameWidgetID, entry ? RuleNameText(*entry) : PMString());
    // Mode 1 is the checked state of the if/else box; without a rule the box is unchecked.
    TLWSetTriState(this, kRulesIfElseWidgetID, entry && entry->mode == 1 ? 2 : 1);
    FillConditions(0);
}

void LVTRRulesRulesBuilderDialogController::FillConditions(int32 selected) {
    TLXListBoxHelper list(this, kGavelinPluginID, kRulesConditionListWidgetID);
    list.RemoveAllListItems();
    if (const RuleEntry* entry = CurrentRule()) {
        const int32 count = CountConditions(*entry);
        // Rows are first added with just their numbers, because RenderRows fills existing rows and
        // adds none.
        for (int32 c = 0; c < count; ++c)
            list.AddListItem(Untranslated(std::to_string(c + 1)), kRulesConditionNumberCellWidgetID, -1);
        RenderRows();
        // The requested row is clamped, so -1 selects the first row, and 4 with four conditions
        // selects row 3.
        if (count > 0)
            list.SelectListItem(std::max<int32>(0, std::min(selected, count - 1)), kFalse);
    }
    // Both calls read the selected row and so must follow the selection. They also run without a
    // rule, which disables the condition buttons and empties the view text.
    UpdateButtons();
    ShowViewText();
}

// Rewrites the texts in place instead of rebuilding the list, for edits that keep the number of
// conditions and should not move the selection.
void LVTRRulesRulesBuilderDialogController::RenderRows() {
    const RuleEntry* entry = CurrentRule();
    if (!entry)
        return;
    TLXListBoxHelper list(this, kGavelinPluginID, kRulesConditionListWidgetID);
    const int32 count = CountConditions(*entry);
    std::vector<Str255> rows(static_cast<size_t>(count));
    FormatRuleRows(*entry, rows.data(), count);
    // The second bound covers a list that has fewer rows than the rule has conditions.
    for (int32 c = 0; c < count && c < list.GetListItemCount(); ++c) {
        list.SetListItemText(Untranslated(std::to_string(c + 1)), kRulesConditionNumberCellWidgetID, c,
                             kFalse);
        list.SetListItemText(PascalToPMString(rows[static_cast<size_t>(c)]), kRulesConditionTextCellWidgetID,
                             c, kFalse);
    }
}

void LVTRRulesRulesBuilderDialogController::ShowViewText() {
    PMString text;
    if (const RuleEntry* entry = CurrentRule())
        FormatRuleViewText(*entry, gRulesShowAllConditions, SelectedCondition(), false, text);
    text.SetTranslatable(kFalse);
    SetTextControlData(kRulesViewTextWidgetID, text);
}

int32 LVTRRulesRulesBuilderDialogController::SelectedCondition() const {
    // The helper takes a non-const controller, though this call only reads the selection.
    TLXListBoxHelper list(const_cast<LVTRRulesRulesBuilderDialogController*>(this), kGavelinPluginID,
                          kRulesConditionListWidgetID);
    return list.GetSelectedListIndex();
}

void LVTRRulesRulesBuilderDialogController::UpdateButtons() {
    const RuleEntry* entry = CurrentRule();
    const int32 selected = SelectedCondition();
    // The last condition is the default one; it has no criteria to edit and can be neither
    // duplicated nor deleted. With four conditions, rows 0 to 2 are ordinary and row 3 is not.
    const bool ordinary = entry && selected >= 0 && selected < CountConditions(*entry) - 1;
    TLWEnableWidget(this, kRulesEditCriteriaWidgetID, ordinary ? 1 : 0);
    TLWEnableWidget(this, kRulesDuplicateConditionWidgetID, ordinary ? 1 : 0);
    TLWEnableWidget(this, kRulesDeleteConditionWidgetID, ordinary ? 1 : 0);
    // One rule must remain; DeleteRule makes the same check itself.
    TLWEnableWidget(this, kRulesDeleteRuleWidgetID, CountShownRules(Working()) > 1 ? 1 : 0);
}

void LVTRRulesRulesBuilderDialogController::RuleSelectionChanged() {
    TLXListBoxHelper list(this, kGavelinPluginID, kRulesRuleListWidgetID);
    const int32 row = list.GetSelectedListIndex();
    // Showing the same rule again would throw the condition selection back to the first row.
    if (row < 0 || row == gRulesBuilder.currentRule)
        return;
    ShowRule(row);
}

void LVTRRulesRulesBuilderDialogController::ConditionSelectionChanged() {
    // No row is selected, for example while the list is being rebuilt; the buttons and text are
    // then left for FillConditions to update.
    if (SelectedCondition() < 0)
        return;
    UpdateButtons();
    ShowViewText();
}

void LVTRRulesRulesBuilderDialogController::ShowAllChanged() {
    gRulesShowAllConditions = TLWGetTriState(this, kRulesShowAllWidgetID) == 2;
    gRulesPrefs.rulesBuilderOption = gRulesShowAllConditions ? 1 : 0;
    ShowViewText();
}

void LVTRRulesRulesBuilderDialogController::IfElseChanged() {
    RuleEntry* entry = CurrentRule();
    if (!entry)
        return;
    // The mode is written straight into the working copy, and the rows are formatted again from
    // the changed entry.
    entry->mode = TLWGetTriState(this, kRulesIfElseWidgetID) == 2 ? 1 : 0;
    RenderRows();
    ShowViewText();
}

void LVTRRulesRulesBuilderDialogController::EditCondition(bool actions) {
    const RuleEntry* entry = CurrentRule();
    const int32 selected = SelectedCondition();
    if (!entry || selected < 0)
        return;
    gRulesBuilder.editedCondition = selected;
    // Mode 0 edits criteria, 1 the actions of an ordinary condition, 2 those of the default one.
    // With four conditions, choosing actions on row 3 gives 2 and on row 1 gives 1.
    gRulesBuilder.editMode = !actions ? 0 : selected == CountConditions(*entry) - 1 ? 2 : 1;
    OpenConditionEditor(actions ? kRulesActionsPanelWidgetID : kRulesCriteriaPanelWidgetID);
    RefreshAfterEdit();
}

void LVTRRulesRulesBuilderDialogController::AddCondition() {
    // A new condition starts with the first record field.
    Str255 field;
    GetRecordFieldName(0, field);
    int32 added = -1;
    // The leading :: selects the free function that edits the set; without it the name would mean
    // this method. The same holds for the edits below.
    if (Done(::AddCondition(Working(), gRulesBuilder.currentRule, field, &added)))
        FillConditions(added);
}

void LVTRRulesRulesBuilderDialogController::DuplicateCondition() {
    int32 added = -1;
    if (Done(::DuplicateCondition(Working(), gRulesBuilder.currentRule, SelectedCondition(), &added)))
        FillConditions(added);
}

void LVTRRulesRulesBuilderDialogController::DeleteCondition() {
    const int32 selected = SelectedCondition();
    if (Done(::DeleteCondition(Working(), gRulesBuilder.currentRule, selected)))
        FillConditions(selected);
}

void LVTRRulesRulesBuilderDialogController::MoveCondition(int32 from, int32 to) {
    const int32 selected = SelectedCondition();
    // The status is tested directly, so a refused move changes nothing on screen and gives no
    // alert.
    if (::MoveCondition(Working(), gRulesBuilder.currentRule, from, to) == 0)
        FillConditions(selected);
}

void LVTRRulesRulesBuilderDialogController::NewRule() {
    Str255 name = {0};
    Str255 previous = {0};
    int16 type = kLinkRuleType;
    // The previous name is empty, so any existing name raises the replace question.
    if (RunGetNameDialog(name, previous, Key("0xE6300kLVTRRulesNewRuleNameDialogTitleKey"),
                         kMaximumNameLength, WorkingRuleNameExists, kAlertKindYesNoQuestion,
                         Untranslated("That name already exists. Do you want to replace it?"), &type, 1) != 0)
        return;
    if (!Done(::NewRule(Working(), name, type)))
        return;
    FillRules();
    gRulesBuilder.currentRule = -1;
    ShowRule(0);
}

void LVTRRulesRulesBuilderDialogController::RenameRule() {
    RuleEntry* entry = CurrentRule();
    if (!entry)
        return;
    Str255 name, previous;
    // The plain OK alert means that a name used by another rule is refused, not offered for
    // replacement.
    if (!AskRuleName(*entry, "0xE6300kLVTRRulesRenameRuleNameDialogTitleKey", kAlertKindOK,
                     Key("0xE6300kLVTRRulesErrorNameAlreadyExistsKey"), nullptr, name, previous))
        return;
    // Confirming the old name ends here, with no edit and no redraw.
    if (TLWComparePStrings(name, previous) == 0 ||
        !Done(::RenameRule(Working(), gRulesBuilder.currentRule, name)))
        return;
    FillRules();
    gRulesBuilder.currentRule = -1;
    ShowRule(0);
}

void LVTRRulesRulesBuilderDialogController::SaveRuleAs() {
    RuleEntry* entry = CurrentRule();
    if (!entry)
        return;
    Str255 name, previous;
    // The dialog works on a copy of the type, which allows the comparison below to detect a change
    // and warn before the actions are reset.
    int16 type = entry->type;
    if (!AskRuleName(*entry, "0xE6300kLVTRRulesSaveRuleAsNameDialogTitleKey", kAlertKindYesNoQuestion,
                     Key("0xE6300kLVTRRulesWarningNameAlreadyExistsReplaceKey"), &type, name, previous))
        return;
    if (type != entry->type) {
        Str255 question;
        TLWGetTranslatedPString("0xE6300kLVTRRulesWarningChangingRuleTypeResestsActionsKey", question);
        if (ShowAlertByKind(question, kAlertKindYesNoQuestion) != 1)
            return;
    }
    const int32 rule = gRulesBuilder.currentRule;
    int32 saved = rule;
    if (!Done(::SaveRuleAs(Working(), rule, name, type, &saved)))
        return;
    FillRules();
    gRulesBuilder.currentRule = -1;
    ShowRule(saved);
}

void LVTRRulesRulesBuilderDialogController::DeleteRule() {
    RuleEntry* entry = CurrentRule();
    if (!entry || CountShownRules(Working()) <= 1)
        return;
    Str255 message, name;
    TLWGetTranslatedPString("0xE6300kLVTRRulesRulesBuilderConfirmDeleteRuleKey", message);
    TLWCopyPStringMax(name, entry->name, kRuleNameFieldSize);
    if (!ConfirmYesNoParams(message, name, nullptr, nullptr, 0))
        return;
    // Keeping the index shows the rule that moved into the deleted one's place; ShowRule clamps it
    // when the last rule was deleted.
    const int32 rule = gRulesBuilder.currentRule;
    if (!Done(::DeleteRule(Working(), rule)))
        return;
    FillRules();
    gRulesBuilder.currentRule = -1;
    ShowRule(rule);
}

void LVTRRulesRulesBuilderDialogController::Save() {
    // A failed commit leaves the saved definition untouched and the edits in the dialog.
    if (Commit())
        SaveRecordDefinitionWithRules();
}

void LVTRRulesRulesBuilderDialogController::ViewRule() {
    const RuleEntry* entry = CurrentRule();
    if (!entry)
        return;
    // The text must be complete before the dialog runs, since it is handed over through this
    // global and not as an argument.
    gRulesViewText = PMString();
    FormatRuleViewText(*entry, true, 0, true, gRulesViewText);
    gRulesViewText.SetTranslatable(kFalse);
    RunRulesDialog(kRulesViewRuleDialogRsrcID);
}

void LVTRRulesRulesBuilderDialogController::TestRule() {
    if (!CurrentRule())
        return;
    // This block runs until it has succeeded once: a failed commit or record count query returns
    // with the flag still set, so the next press tries again.
    if (gRulesBuilder.untested) {
        if (!Commit())
            return;
        SaveRecordDefinitionWithRules();
        int32 count = 0;
        int16 second = 0;
        if (QueryDataFileRecordCount(&count, &second) != 0)
            return;
        gRulesBuilder.untested = false;
        Str255 setName;
        TLWCopyPStringMax(setName, Working().name, kRuleNameFieldSize);
        SetTextControlData(kRulesSetNameWidgetID, PascalToPMString(setName));
    }
    // The tested rule is passed through shared state and must be set before the dialog opens.
    gRulesBuilder.testedRule = gRulesBuilder.currentRule;
    OpenTestRuleDialog();
}

void LVTRRulesRulesBuilderDialogController::RefreshAfterEdit() {
    // Clearing the flag makes repeated calls harmless; EditCondition and the observer both call
    // this after the same edit.
    if (!gRulesBuilder.refreshAfterEdit)
        return;
    gRulesBuilder.refreshAfterEdit = false;
    RenderRows();
    ShowViewText();
}

REGISTER_IMPLEMENTATION(LVTRRulesRulesBuilderDialogController, kLVTRRulesRulesBuilderDialogControllerImpl);

// What the condition editor (view 710) does on its two panels: the criteria of the edited condition on
// view 730 and its actions on view 750. The editor works on copies (each criterion row owns its own
// value handle) and touches the builder's condition only when OK stores them.
#pragma once

#include "PMString.h"
#include "engine/RuleModel.h"
#include "portability/TLWTypes.h"

#include <algorithm>
#include <string>
#include <vector>

class IDialogController;

struct ConditionEditorState {
    std::vector<RuleCriterion> criteria; // the rows, each owning its value handle
    std::vector<RuleAction> actions;     // the action rows
    int16 combineMode = 0;
    int16 ruleType = 0;
    int32 sourceSplit = 0; // the first fixed entry of the source pop-up
    bool defaultCondition = false;
    WidgetID firstPanel{};
    bool showing = false; // the editor is putting values in: what it hears then is its own doing
    bool openedSummary = true;
};
extern ConditionEditorState gConditionEditor;

// Moves row `from` of `rows` to `to`, the rows between shifting by one; false when either is no row.
template <class Row> bool MoveEditorRow(std::vector<Row>& rows, int32 from, int32 to) {
    const auto count = static_cast<int32>(rows.size());
    if (from < 0 || from >= count || to < 0 || to >= count || from == to)
        return false;
    if (from < to)
        std::rotate(rows.begin() + from, rows.begin() + from + 1, rows.begin() + to + 1);
    else
        std::rotate(rows.begin() + to, rows.begin() + from, rows.begin() + from + 1);
    return true;
}

// The builder's condition being edited, or null.
ConditionBlock* EditedCondition();
// Puts the copies OK made (StoreConditionEdit) in place of the condition, freeing the values they replace.
void ApplyConditionEdit();
// The translated text of `key` alerted with the buttons of `kind`; the number of the button chosen.
int16 EditorAlert(const char* key, int16 kind);
// Platform (8-bit) text as a string to show, and a Pascal field's text.
PMString PlatformText(const std::string& platform);
std::string NameText(const uint8* pascal);

// Criteria panel.
void FillConditionEditor(IDialogController* dialog);
void CriteriaRowSelected(IDialogController* dialog);
void CriteriaFieldChanged(IDialogController* dialog, WidgetID widget);
void CombineModeChanged(IDialogController* dialog);
void CaseFlagChanged(IDialogController* dialog);
void AddCriterion(IDialogController* dialog);
void DuplicateCriterion(IDialogController* dialog);
void DeleteCriterion(IDialogController* dialog);
void EditCriterionValueList(IDialogController* dialog);
void EditCriterionValueText(IDialogController* dialog);
void MoveCriterion(IDialogController* dialog, int32 from, int32 to);
// The first failing check's widget (the row selected, the user told), or kInvalidWidgetID.
WidgetID ValidateCriteria(IDialogController* dialog);
// Copies every row first and swaps only when all copies were made: false (alerted) keeps the condition.
bool StoreConditionEdit(IDialogController* dialog);
void CloseConditionEditor();
void ShowEditorSummary(IDialogController* dialog);

// Actions panel.
void FillActionsPanel(IDialogController* dialog);
void ActionRowSelected(IDialogController* dialog);
void ActionChosen(IDialogController* dialog);
void ActionParameterChosen(IDialogController* dialog);
void ActionTextChanged(IDialogController* dialog);
void AddAction(IDialogController* dialog);
void DuplicateAction(IDialogController* dialog);
void DeleteAction(IDialogController* dialog);
void EditActionText(IDialogController* dialog);
void MoveAction(IDialogController* dialog, int32 from, int32 to);
WidgetID ValidateActions(IDialogController* dialog);
// "then " and the actions as the summary shows them.
void FormatActionsSummary(PMString& text, bool leadingBlank);

// The conversion the shade and width checks use: code 0 all a number, 2 a number followed by `count`
// other characters, 1 no number at all.
double ConvertActionNumber(const PMString& text, int16* code, int32* count);

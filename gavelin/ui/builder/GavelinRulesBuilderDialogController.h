// The rules builder's controller: it fills the dialog from the working copy of the rule set and runs the
// edits its observer asks for.
#pragma once

#include "CDialogController.h"
#include "PMString.h"

class LVTRRulesRulesBuilderDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    void InitializeDialogFields() override;
    WidgetID ValidateDialogFields() override;
    void ApplyDialogFields(WidgetID widget) override;
    void ClosingDialog() override;

    void RuleSelectionChanged();
    void ConditionSelectionChanged();
    void ShowAllChanged();
    void IfElseChanged();
    void EditCondition(bool actions);
    void AddCondition();
    void DuplicateCondition();
    void DeleteCondition();
    void MoveCondition(int32 from, int32 to);
    void NewRule();
    void RenameRule();
    void SaveRuleAs();
    void DeleteRule();
    void Save();
    void ViewRule();
    void TestRule();
    // What the condition editor asked for after it stored an edit.
    void RefreshAfterEdit();

private:
    void FillRules();
    void ShowRule(int32 rule);
    void FillConditions(int32 selected);
    void RenderRows();
    void ShowViewText();
    void UpdateButtons();
    int32 SelectedCondition() const;
    // Commits the working copy, with the out-of-memory alert on failure.
    bool Commit();
};

// The test rule dialog's controller: the tested rule, the record, page and third number it is evaluated
// for, and the rendered evaluation. Its observer hands it the changes.
#pragma once

#include "CDialogController.h"

class LVTRRulesTestRuleDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    void InitializeDialogFields() override;
    WidgetID ValidateDialogFields() override;
    void ClosingDialog() override;

    // Corrects a typed record number outside 1 to the maximum, without notifying again.
    void RecordTextChanged();
    void UseDataChanged();
    void AskingChanged();
    void Previous();
    void Next();
    void SelectData();

private:
    // The highest record number shown: the count, less one with the header record.
    int32 Maximum() const;
    // Evaluates for the typed numbers; a beep, and nothing else, for a record number out of range.
    void EvaluateTyped();
    void Evaluate();
    void SetNumberQuietly(WidgetID widget, int32 value);
};

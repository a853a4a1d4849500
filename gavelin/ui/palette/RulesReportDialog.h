// The rules report dialog (view 259): every frame and page of the front document that carries a rule
// tag, with its rule, kind, page and whether the rule is in the current rule set; the user goes to an
// entry or removes its tag. The rows are the report list's entries (tags/RuleTagReport.h), built when
// the dialog opens and freed when it closes.
#pragma once

#include "portability/TLWTypes.h"

class IDialogController;

// Fills the list from a new report of the front document; selects the first row.
void FillRuleTagReportList(IDialogController* dialog);
// Both buttons follow whether a row is selected.
void UpdateRuleTagReportButtons(IDialogController* dialog);
// Scrolls the front view to the selected entry's frame, or makes its page current.
void GoToRuleTagReportEntry(IDialogController* dialog);
// Removes the selected entry's tag from the document, then the entry and its row. The palette is asked
// to reload its tag and refresh.
void RemoveRuleTagReportEntryTag(IDialogController* dialog);

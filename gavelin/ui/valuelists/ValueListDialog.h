// The value lists dialog (view 255): edits the value list of one criterion of the condition editor.
#pragma once

#include "engine/RuleModel.h"

class IDialogController;

// Runs the dialog modally on the criterion's list; true when Done stored it (the list-edited flag).
// Cancel leaves the criterion as it was.
bool RunValueListDialog(RuleCriterion* target);

// What the dialog's controller and observer do, on the open dialog.
void FillValueListDialog(IDialogController* dialog);
// Adds the entry unless the list holds it already (exact comparison); its text is selected either way.
void AddValueListEntry(IDialogController* dialog);
void ValueListSelectionChanged(IDialogController* dialog);
void DeleteSelectedValue(IDialogController* dialog);
void ReplaceSelectedValue(IDialogController* dialog);
void ChooseValueFileName(IDialogController* dialog);
void ImportValueList(IDialogController* dialog);
void ExportValueList(IDialogController* dialog);
// Stores the list into the target and closes the dialog; out of memory keeps the old list and the dialog.
void StoreValueListAndClose(IDialogController* dialog);
// Row numbers and button states, after every change.
void RefreshValueListDialog(IDialogController* dialog);

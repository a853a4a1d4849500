// The action data dialog (view 256): edits the plug-in's shared action data text with link references,
// a file's name and templates. The plug-in registers it; none of its own code opens it.
#pragma once

#include "PMString.h"

class IDialogController;

// The text the dialog shows when it opens and replaces on OK.
PMString& SharedActionDataText();

void FillActionDataDialog(IDialogController* dialog);
// Kept open (the text's widget) when the text names a link that is no field and the user does not go on.
WidgetID ValidateActionData(IDialogController* dialog);
// The text into the shared text, each em dash as "--".
void StoreActionData(IDialogController* dialog);
void InsertActionDataLink(IDialogController* dialog);
void ApplyActionDataTemplate(IDialogController* dialog);
void InsertActionDataFileName(IDialogController* dialog);

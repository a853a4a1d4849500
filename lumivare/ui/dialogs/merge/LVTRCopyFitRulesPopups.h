// The copy-fit and rules popups that the merge dialog and the process document dialog share: filled
// from the preference record, and stored back into it the same way.
#pragma once

#include "HostIDs.h"

class IDialogController;
struct MergePrefsRecord;

// Sets 1 to 10 named after the copy-fit plug-in's fit sets (renamed only when `rename` and the popup
// holds its full list), then its own entry; without the plug-in a single entry saying so. The stored
// set is selected and made the copy-fit plug-in's current one.
void ShowCopyFitPopup(IDialogController* dialog, WidgetID widget, const MergePrefsRecord& prefs, bool rename);
// Off, on, on with the exchange option.
void ShowRulesPopup(IDialogController* dialog, WidgetID widget, const MergePrefsRecord& prefs);
// A set chosen in the copy-fit popup becomes the copy-fit plug-in's current one.
void CopyFitPopupChanged(IDialogController* dialog, WidgetID widget);
// The copy-fit choice (only while the plug-in is present) and the rules choice into the record.
void StoreCopyFitAndRules(IDialogController* dialog, WidgetID copyFit, WidgetID rules,
                          MergePrefsRecord& prefs);

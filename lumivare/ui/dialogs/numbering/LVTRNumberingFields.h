// The number fields that the numbering utility (view 295) and the consecutive numbering dialog (view
// 296) share: both edit the numbering settings of the preference record, each on a working copy saved
// on OK.
#pragma once

#include "HostIDs.h"
#include "portability/TLWTypes.h"

class IDialogController;
struct MergePrefsRecord;

// The widgets of one dialog; the consecutive numbering dialog has no last number.
struct NumberingWidgets {
    WidgetID first, last, prefix, suffix, digits, pad;
};
constexpr NumberingWidgets kNumberingUtilityWidgets{WidgetID(0x1B9EA8), WidgetID(0x1B9EAA),
                                                    WidgetID(0x1B9EAC), WidgetID(0x1B9EAE),
                                                    WidgetID(0x1B9EB0), WidgetID(0x1B9EB2)};
constexpr NumberingWidgets kConsecutiveNumberingWidgets{WidgetID(0x1B9EB6), kInvalidWidgetID,
                                                        WidgetID(0x1B9EBA), WidgetID(0x1B9EBC),
                                                        WidgetID(0x1B9EBE), WidgetID(0x1B9EC0)};

// What both controllers share.
void ShowNumberingFields(IDialogController* dialog, const NumberingWidgets& widgets,
                         const MergePrefsRecord& prefs);
void ReadNumberingFields(const IDialogController* dialog, const NumberingWidgets& widgets,
                         MergePrefsRecord& prefs);
// The checks of both dialogs (the utility checks its number fields first): the invalid widget, or
// kInvalidWidgetID.
WidgetID ValidateNumberingUtility(const IDialogController* dialog);
WidgetID ValidateConsecutiveNumbering(const IDialogController* dialog);

/*
 * Translates between two popups and the preference record. The show functions turn record fields
 * into a selected item, and StoreCopyFitAndRules turns the selected items back into the same
 * fields, so the item numbers must mean the same in both directions. A chosen set is also handed
 * to the copy-fit plug-in through FitSelectSet, both when the popup is filled and when the user
 * changes it.
 */
#include "ui/dialogs/merge/LVTRCopyFitRulesPopups.h"

#include "IDialogController.h"
#include "IPanelControlData.h"
#include "InterfacePtr.h"
#include "foundation/clients/LVTRCopyFitClient.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "portability/TLWStringUtils.h"
#include "widgets/TLWDropDownHelpers.h"
#include "widgets/TLWWidgetHelpers.h"

namespace {
constexpr char kCopyFitItem11Key[] = "0x1B9D00kLVTRTessaroModulesBrimsetPopupItem11Key";
constexpr char kCopyFitAbsentKey[] = "0x1B9D00kLVTRTessaroModulesBrimsetPopupItem13Key";
constexpr int32 kCopyFitItemCount = 13;

PMString Translated(const char* key) {
    PMString text(key, PMString::kTranslatable);
    text.Translate();
    return text;
}

void Select(IDialogController* dialog, WidgetID widget, int32 item) {
    TLWSelectDropDownItem(dialog, widget, item, kTrue, 0);
}
} // namespace

void ShowCopyFitPopup(IDialogController* dialog, WidgetID widget, const MergePrefsRecord& prefs,
                      bool rename) {
    InterfacePtr<IPanelControlData> panel(dialog, UseDefaultIID());
    if (!prefs.brimsetPresent) {
        ClearDropDown(panel.get(), widget);
        AddDropDownItem(panel.get(), widget, Translated(kCopyFitAbsentKey), kTLWDropDownAppend);
        Select(dialog, widget, 0);
        return;
    }
    const int32 count = TLWGetListItemCount(dialog, widget);
    // Of the 13 items, 0 is off, 1 to 10 take the fit set names and 11 is the translated entry, so
    // the loop stops at count - 3 = 10. Removing and adding at the same index keeps the numbering
    // that the record relies on.
    if (rename && count == kCopyFitItemCount) {
        for (int32 item = 1; item <= count - 3; ++item) {
            uint8 name[256] = {0};
            FitGetSetName(name, static_cast<int16>(item));
            if (name[0] == 0)
                break;
            PMString text;
            TLWPlatformPStringToPMString(text, name, 0);
            RemoveDropDownItem(panel.get(), widget, item);
            AddDropDownItem(panel.get(), widget, text, item);
        }
        RemoveDropDownItem(panel.get(), widget, count - 2);
        AddDropDownItem(panel.get(), widget, Translated(kCopyFitItem11Key), count - 2);
    }
    if (!prefs.copyFitEnabled) {
        Select(dialog, widget, 0);
        return;
    }
    int32 set = prefs.copyFitSetIndex;
    // A stored set outside the list falls back to 0: with 13 items, 12 still passes and 13 does
    // not.
    if (set < 0 || set >= (count > 0 ? count : 1))
        set = 0;
    Select(dialog, widget, set);
    if (set >= 1 && set <= 11)
        FitSelectSet(static_cast<int16>(set));
}

void ShowRulesPopup(IDialogController* dialog, WidgetID widget, const MergePrefsRecord& prefs) {
    Select(dialog, widget, !prefs.rulesEnabled ? 0 : prefs.rulesExchangeOption ? 2 : 1);
}

void CopyFitPopupChanged(IDialogController* dialog, WidgetID widget) {
    const int32 item = TLWGetDropDownSelection(dialog, widget);
    if (item >= 1 && item <= 11)
        FitSelectSet(static_cast<int16>(item));
}

void StoreCopyFitAndRules(IDialogController* dialog, WidgetID copyFit, WidgetID rules,
                          MergePrefsRecord& prefs) {
    // Without the plug-in the popup holds just its notice, so the stored set is kept instead of
    // being overwritten with 0.
    if (prefs.brimsetPresent) {
        const int32 set = TLWGetDropDownSelection(dialog, copyFit);
        prefs.copyFitEnabled = set > 0 ? 1 : 0;
        prefs.copyFitSetIndex = static_cast<int16>(set < 0 ? 0 : set);
    }
    const int32 rule = TLWGetDropDownSelection(dialog, rules);
    prefs.rulesEnabled = rule > 0 ? 1 : 0;
    prefs.rulesExchangeOption = rule == 2 ? 1 : 0;
}

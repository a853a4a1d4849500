// The copy-fit panel's fields and a fit set, the panel as the rest of the plug-in reaches it, and the
// alert and dialog helpers of the panel's buttons.
#include "ui/BrimsetPanel.h"
#include "ui/FitPanel.h"

#include "CAlert.h"
#include "IControlView.h"
#include "IDialog.h"
#include "IDialogMgr.h"
#include "IDropDownListController.h"
#include "IErrorStringService.h"
#include "ILocaleSetting.h"
#include "IPaletteUtils.h"
#include "ISession.h"
#include "IStringListControlData.h"
#include "ITextControlData.h"
#include "ITextValue.h"
#include "ITriStateControlData.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"
#include "portability/TLWStringUtils.h"

#include "engine/FitPrefs.h"
#include "ui/BrimsetUIID.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace {
// Row 1 is shown in thousandths, row 2 in percent, the others in points.
double RowUnit(int32 row) {
    // Values are multiplied by the unit to be shown and divided by it when read. A stored 0.025 in
    // row 1 shows as 25, and 0.98 in row 2 as 98. Both directions must use this function, or a set
    // would change each time it passed through the panel.
    return row == 1 ? 1000.0 : row == 2 ? 100.0 : 1.0;
}

// A field left empty (its fill failed for want of memory) holds no value: *number keeps the one the
// caller had, and nothing reads the field as 0.
void ReadFieldValue(IPanelControlData* panel, WidgetID id, PMReal* number) {
    // A missing widget makes both pointers null, which leaves *number as it was, just like an
    // empty field.
    InterfacePtr<ITextValue> value(panel->FindWidget(id), UseDefaultIID());
    InterfacePtr<ITextControlData> text(value.get(), UseDefaultIID());
    if (value && !(text && text->GetString().empty()))
        *number = value->GetTextAsValue();
}

// A field that could not be filled for want of memory is left empty rather than showing another set's
// value; the panel goes on with the other fields.
template <typename Fill> void FillField(IPanelControlData* panel, WidgetID id, Fill fill) {
    InterfacePtr<ITextValue> value(panel->FindWidget(id), UseDefaultIID());
    if (!value)
        return;
    // Only a lack of memory is caught; any other exception leaves the function. The inner try is
    // needed because emptying the field can run out of memory as well.
    try {
        fill(value.get());
    } catch (const std::bad_alloc&) {
        InterfacePtr<ITextControlData> text(value.get(), UseDefaultIID());
        try {
            if (text)
                text->SetString(PMString(), kTrue, kFalse);
        } catch (const std::bad_alloc&) {
            // The field keeps what it showed; the panel is still usable.
        }
    }
}

void SetFieldValue(IPanelControlData* panel, WidgetID id, PMReal number) {
    FillField(panel, id, [number](ITextValue* value) { value->SetTextFromValue(number); });
}

// A typed number of any size becomes a priority: cut to an integer, held to the int32 range.
int32 PriorityOf(PMReal value) {
    // NaN passes every comparison below as false and would reach the cast, which has no defined
    // result for it.
    if (std::isnan(value))
        return 0;
    const PMReal whole = std::trunc(value);
    // The limits are tested before the cast, since casting a number outside the int32 range is
    // undefined. 3000000000 gives 2147483647, and -2.7 is cut to -2.
    if (whole <= std::numeric_limits<int32>::min())
        return std::numeric_limits<int32>::min();
    if (whole >= std::numeric_limits<int32>::max())
        return std::numeric_limits<int32>::max();
    return static_cast<int32>(whole);
}

// Without a list the answer is -1. Callers add 1, so a missing pop-up or one with no selection
// reads as 0, while the first entry reads as 1.
int32 Selected(IPanelControlData* panel, WidgetID id) {
    InterfacePtr<IDropDownListController> list(panel->FindWidget(id), UseDefaultIID());
    return list ? list->GetSelected() : -1;
}

// An index outside the list changes nothing. A mode of 0 arrives here as -1 and so leaves the
// pop-up as it is.
void SelectEntry(IPanelControlData* panel, WidgetID id, int32 index) {
    InterfacePtr<IDropDownListController> list(panel->FindWidget(id), UseDefaultIID());
    InterfacePtr<IStringListControlData> items(panel->FindWidget(id), UseDefaultIID());
    if (list && items && index >= 0 && index < items->Length())
        list->Select(index);
}

// A stored number out of range gives the first set, so the result can index the sets and names
// directly. The preference itself is not corrected.
int32 CurrentSet() {
    const int16 current = gFitPrefs.currentSet;
    return current >= 0 && current < kFitSetCount ? current : 0;
}

// The index is not checked: it must lie from 0 to kFitSetCount - 1.
PMString SetName(int32 index) {
    PMString name;
    TLWPlatformPStringToPMString(name, gFitPrefs.setNames[index], 0);
    return name;
}

// The empty third title leaves two buttons, Yes and the second one. Yes is button 1 and also the
// default.
int16 Ask(const char* messageKey, const char* second) {
    return CAlert::ModalAlert(PMString(messageKey), PMString("Yes"), PMString(second), PMString(), 1,
                              CAlert::kWarningIcon);
}
} // namespace

int32 CurrentFitSet() {
    return CurrentSet();
}

int16 ReadFitSetFromPanel(prm* settings, IPanelControlData* panel) {
    if (!panel)
        return 0;
    // Mode and strategy are replaced even when nothing is selected, becoming 0; unlike the number
    // fields they do not keep the caller's value.
    settings->mode = static_cast<int16>(Selected(panel, kBrimsetModePopupWidgetID) + 1);
    settings->strategy = static_cast<int16>(Selected(panel, kBrimsetStrategyPopupWidgetID) + 1);
    for (int32 n = 1; n <= kFitMethodCount; ++n) {
        FitMethodRow& row = settings->rows[n - 1];
        InterfacePtr<ITriStateControlData> enabled(panel->FindWidget(BrimsetRowWidgetID(n, kRowEnabled)),
                                                   UseDefaultIID());
        row.enabled = enabled && enabled->GetState() == ITriStateControlData::kSelected ? 1 : 0;
        // The caller's priority goes in first and comes back unchanged if the field is empty.
        PMReal priority = row.priority;
        ReadFieldValue(panel, BrimsetRowWidgetID(n, kRowPriority), &priority);
        row.priority = PriorityOf(priority);
        // The type and the fixed flag follow from the row's number, not from a field: rows 1 to 3
        // get the flag, 4 to 6 do not. With the factor below they are set on every read, so
        // whatever the caller had there is lost.
        row.methodType = static_cast<int16>(n);
        row.fixedFlag = n <= 3 ? 1 : 0;
        const double unit = RowUnit(n);
        // The stored value is brought to the field's unit before the read and back after it, so an
        // empty field returns what was there. In row 2 a stored 1.05 goes in as 105; if the field
        // holds 110, 1.1 is stored.
        const auto read = [&](int32 field, auto& stored) {
            PMReal shown = stored * unit;
            ReadFieldValue(panel, BrimsetRowWidgetID(n, field), &shown);
            stored = shown / unit;
        };
        read(kRowMinimum, row.minimum);
        read(kRowMaximum, row.maximum);
        read(kRowStep, row.step);
        row.factor = 1.0;
    }
    return 1;
}

int16 WriteFitSetToPanel(IPanelControlData* panel, const prm& settings) {
    if (!panel)
        return 0;
    for (int32 n = 1; n <= kFitMethodCount; ++n) {
        const FitMethodRow& row = settings.rows[n - 1];
        const double unit = RowUnit(n);
        InterfacePtr<ITriStateControlData> enabled(panel->FindWidget(BrimsetRowWidgetID(n, kRowEnabled)),
                                                   UseDefaultIID());
        if (enabled)
            enabled->SetState(row.enabled ? ITriStateControlData::kSelected
                                          : ITriStateControlData::kUnselected);
        SetFieldValue(panel, BrimsetRowWidgetID(n, kRowMinimum), row.minimum * unit);
        SetFieldValue(panel, BrimsetRowWidgetID(n, kRowMaximum), row.maximum * unit);
        FillField(panel, BrimsetRowWidgetID(n, kRowStep), [&](ITextValue* step) {
            // The limit is set before the value, so the new step meets its own row's maximum and
            // not the one left by the set shown before. A row 1 maximum of 0.05 gives a limit of
            // 50. There is in effect no lower limit.
            step->SetLimits(-std::numeric_limits<PMReal>::max(), row.maximum * unit);
            step->SetTextFromValue(row.step * unit);
        });
        SetFieldValue(panel, BrimsetRowWidgetID(n, kRowPriority), static_cast<int32>(row.priority));
    }
    // The pop-ups count from 0 and the settings from 1, the reverse of the + 1 in
    // ReadFitSetFromPanel.
    SelectEntry(panel, kBrimsetModePopupWidgetID, settings.mode - 1);
    SelectEntry(panel, kBrimsetStrategyPopupWidgetID, settings.strategy - 1);
    return 1;
}

void FillFitSetPopup(IPanelControlData* panel) {
    InterfacePtr<IStringListControlData> items(panel ? panel->FindWidget(kBrimsetSetPopupWidgetID) : nullptr,
                                               UseDefaultIID());
    InterfacePtr<IDropDownListController> list(items.get(), UseDefaultIID());
    if (!items || !list)
        return;
    // The selection is noted before the entries are replaced, because removing the selected one
    // can lose it.
    const int32 selected = list->GetSelected();
    for (int32 i = 0; i < kFitSetCount; ++i) {
        const PMString name = SetName(i);
        // Each entry is removed and put back at the same place, so the list never becomes empty on
        // the way. A list that starts empty grows instead: the first name goes in at 0, the next
        // at 1, and so on.
        if (i < items->Length())
            items->RemoveString(i, kFalse, kFalse);
        items->AddString(name, std::min(i, items->Length()), kTrue, kFalse);
    }
    // The last argument selects without notifying, so observers do not take this for the user
    // choosing a set.
    if (selected >= 0 && selected < items->Length())
        list->Select(selected, kTrue, kFalse);
}

IPanelControlData* QueryBrimsetPanelControls() {
    InterfacePtr<IPaletteUtils> palettes(UtilsBoss::QueryUtils<IPaletteUtils>());
    InterfacePtr<IControlView> panel(palettes ? palettes->QueryPanelByWidgetID(kBrimsetPanelWidgetID)
                                              : nullptr);
    // The local pointer gives up its reference on return; the one QueryInterface added goes to the
    // caller, who must release it, as the callers here do with an InterfacePtr.
    return panel ? static_cast<IPanelControlData*>(panel->QueryInterface(IID_IPANELCONTROLDATA)) : nullptr;
}

bool16 IsBrimsetPanelVisible() {
    InterfacePtr<IPaletteUtils> palettes(UtilsBoss::QueryUtils<IPaletteUtils>());
    return palettes && palettes->IsPaletteVisible(kBrimsetPanelWidgetID) ? kTrue : kFalse;
}

// Only 1 shows the panel; every other value hides it.
void ShowBrimsetPanel(int16 show) {
    InterfacePtr<IPaletteUtils> palettes(UtilsBoss::QueryUtils<IPaletteUtils>());
    if (palettes)
        palettes->ShowPalette(kBrimsetPanelWidgetID, show == 1 ? kTrue : kFalse);
}

bool BuildFrameTagFromPanel(brimsetslug* tag, IPanelControlData* panel) {
    // Clearing the whole tag first gives the bytes not set below a fixed value. The tag is filled
    // even when the result is false, so callers must go by the result.
    std::memset(tag, 0, sizeof *tag);
    tag->version = kFrameTagVersion;
    // The tag counts sets from 1: index 4 is stored as 5.
    tag->setNumber = static_cast<int16>(CurrentSet() + 1);
    tag->settings = gFitPrefs.sets[CurrentSet()];
    return ReadFitSetFromPanel(&tag->settings, panel) != 0;
}

// The dialog is returned before it opens so that the caller can hand it data first, as
// RenameFitSet does with the name.
IDialog* CreateBrimsetDialog(int32 view) {
    InterfacePtr<IDialogMgr> manager(GetExecutionContextSession(), UseDefaultIID());
    if (!manager)
        return nullptr;
    RsrcSpec spec;
    spec.locale = WLocaleSetting::GetLocale();
    spec.plugin = kBrimsetPluginID;
    spec.number = view;
    return manager->CreateNewDialog(spec, IDialog::kMovableModal);
}

bool16 OpenBrimsetDialog(int32 view, int16) {
    InterfacePtr<IDialog> dialog(CreateBrimsetDialog(view));
    if (!dialog)
        return kFalse;
    dialog->Open();
    // Returns once the user has closed the dialog. The result says only that the dialog was made,
    // not whether it was left by OK.
    dialog->WaitForDialog();
    return kTrue;
}

bool16 AskYesCancel(const char* messageKey) {
    return Ask(messageKey, "Cancel") == 1 ? kTrue : kFalse;
}

bool16 AskYesNo(const char* messageKey) {
    return Ask(messageKey, "No") == 1 ? kTrue : kFalse;
}

// A code without a text shows nothing, so callers need not know which codes have one.
void ShowFitResultAlert(int32 code) {
    const PMString text = ErrorStringUtils::GetErrorString(code);
    if (!text.empty())
        CAlert::ErrorAlert(text);
}

// What the module interface asks of the panel. The panel's fields hold a set only while its palette is
// open: before it first opens they hold the view's own values.
namespace {
// This and IsFitPanelShown give the same answer: whether the palette is visible.
bool16 IsFitPanelOpen() {
    return IsBrimsetPanelVisible();
}

bool16 IsFitPanelShown() {
    return IsBrimsetPanelVisible();
}

void ShowFitPanel(bool16 show) {
    ShowBrimsetPanel(show ? 1 : 0);
}

void GetFitPanelSettings(prm* settings) {
    // With no panel the read below does nothing and the result is the stored current set.
    InterfacePtr<IPanelControlData> panel(QueryBrimsetPanelControls());
    *settings = gFitPrefs.sets[CurrentSet()];
    ReadFitSetFromPanel(settings, panel.get());
}

// Both are 0 without a panel, the value SelectFitPanelSet takes as leave the set's own.
void GetFitPanelModeStrategy(int16* mode, int16* strategy) {
    InterfacePtr<IPanelControlData> panel(QueryBrimsetPanelControls());
    *mode = panel ? static_cast<int16>(Selected(panel.get(), kBrimsetModePopupWidgetID) + 1) : 0;
    *strategy = panel ? static_cast<int16>(Selected(panel.get(), kBrimsetStrategyPopupWidgetID) + 1) : 0;
}

void SelectFitPanelSet(int32 index, int16 mode, int16 strategy) {
    InterfacePtr<IPanelControlData> panel(QueryBrimsetPanelControls());
    if (!panel || index < 0 || index >= kFitSetCount)
        return;
    // Reached only with a panel and a valid index, so a refused call leaves the current set alone.
    gFitPrefs.currentSet = static_cast<int16>(index);
    SelectEntry(panel.get(), kBrimsetSetPopupWidgetID, index);
    WriteFitSetToPanel(panel.get(), gFitPrefs.sets[index]);
    // This must follow WriteFitSetToPanel, which selects the set's own mode and strategy; done
    // earlier, the caller's choice would be overwritten. Only the pop-ups change, not the stored
    // set.
    if (mode != 0)
        SelectEntry(panel.get(), kBrimsetModePopupWidgetID, mode - 1);
    if (strategy != 0)
        SelectEntry(panel.get(), kBrimsetStrategyPopupWidgetID, strategy - 1);
}

void ShowFitPanelSettings(const prm& settings) {
    // A hidden panel shows nothing: its palette fills its fields from the current set when it opens, so
    // what a merge would write into them for each tagged frame is never seen.
    if (!IsBrimsetPanelVisible())
        return;
    InterfacePtr<IPanelControlData> panel(QueryBrimsetPanelControls());
    WriteFitSetToPanel(panel.get(), settings);
}
} // namespace

// The entries are matched to the structure's members by position, so their order must follow its
// declaration. Start-up gives the engine this table's address and shutdown takes it back. The
// extern declaration in the header is what makes the constant visible outside this source.
const FitPanelRoutines kFitPanelRoutines = {
    &IsFitPanelOpen,          &IsFitPanelShown,   &ShowFitPanel,         &GetFitPanelSettings,
    &GetFitPanelModeStrategy, &SelectFitPanelSet, &ShowFitPanelSettings,
};

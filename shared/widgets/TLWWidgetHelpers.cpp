/*
 * Carries a controller and a widget ID to one host call on the widget. Helpers that need a data
 * interface go through WidgetInterface, those that need the view go through TLWFindWidget, and
 * both end in the same search of the controller's panel. No widget is remembered between calls, so
 * a dialog may rebuild its widgets without upsetting these helpers. The two palette routines at
 * the end start from the host's palette utilities and the session instead of a controller.
 */
#include "widgets/TLWWidgetHelpers.h"

#include "IDropDownListController.h"
#include "IPaletteUtils.h"
#include "IPanelControlData.h"
#include "IPanelMgr.h"
#include "ISession.h"
#include "IStringListControlData.h"
#include "ISubject.h"
#include "ITextControlData.h"
#include "ITextEditSelection.h"
#include "ITextValue.h"
#include "ITriStateControlData.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"
#include "portability/TLWSystemUtils.h"

#include <cmath>
#include <limits>

namespace {
// Interface `T` of the widget, counted, or null.
template <class T> InterfacePtr<T> WidgetInterface(const IDialogController* controller, WidgetID widget) {
    // A failed search passes null on and the pointer stays empty, so callers need one test for a
    // missing panel, widget or interface.
    return InterfacePtr<T>(TLWFindWidget(controller, widget), UseDefaultIID());
}

// A number far outside the int32 range would make the conversion undefined.
int32 ClampToInt32(PMReal value) {
    // NaN fails both range comparisons below and would reach the cast, so it is turned into 0
    // first.
    if (std::isnan(value))
        return 0;
    if (value <= static_cast<PMReal>(std::numeric_limits<int32>::min()))
        return std::numeric_limits<int32>::min();
    if (value >= static_cast<PMReal>(std::numeric_limits<int32>::max()))
        return std::numeric_limits<int32>::max();
    return static_cast<int32>(value);
}
} // namespace

IControlView* TLWFindWidget(const IDialogController* controller, WidgetID widget) {
    // Only the panel interface is released on return; the view handed out carries no reference for
    // the caller to release.
    InterfacePtr<IPanelControlData> panel(controller, UseDefaultIID());
    return panel ? panel->FindWidget(widget, IPanelControlData::kSearchAllLevels) : nullptr;
}

PMString TLWGetWidgetText(const IDialogController* controller, WidgetID widget) {
    InterfacePtr<ITextControlData> text = WidgetInterface<ITextControlData>(controller, widget);
    return text ? text->GetString() : PMString();
}

void TLWSetWidgetText(const IDialogController* controller, WidgetID widget, PMString text) {
    if (InterfacePtr<ITextControlData> data = WidgetInterface<ITextControlData>(controller, widget))
        data->SetString(text, kTrue, kTrue);
}

void TLWSetWidgetTitle(const IDialogController* controller, WidgetID widget, PMString title,
                       bool16 translatable) {
    // The title is a by-value copy, so marking it leaves the caller's string alone.
    title.SetTranslatable(translatable);
    TLWSetWidgetText(controller, widget, title);
}

TLWFixed TLWGetWidgetFixedValue(const IDialogController* controller, WidgetID widget) {
    InterfacePtr<ITextValue> value = WidgetInterface<ITextValue>(controller, widget);
    // Adding 0.5 before floor rounds to the nearest step of 1/65536, halves upward: 1.5 gives
    // floor(98304.5) = 98304. The fixed format ends just below 32768, so 40000 in the box is held
    // at 2147483647 and does not wrap.
    return value ? ClampToInt32(std::floor(value->GetTextAsValue() * 65536.0 + 0.5)) : 0;
}

int32 TLWGetWidgetIntValue(const IDialogController* controller, WidgetID widget) {
    InterfacePtr<ITextValue> value = WidgetInterface<ITextValue>(controller, widget);
    // Truncation goes toward zero: 2.9 gives 2 and -2.9 gives -2.
    return value ? ClampToInt32(std::trunc(value->GetTextAsValue())) : 0;
}

void TLWSetWidgetFixedValue(const IDialogController* controller, WidgetID widget, TLWFixed value) {
    // The reverse of TLWGetWidgetFixedValue: 98304 is shown as 1.5.
    if (InterfacePtr<ITextValue> data = WidgetInterface<ITextValue>(controller, widget))
        data->SetTextFromValue(static_cast<PMReal>(value) / 65536.0, kTrue, kTrue);
}

int32 TLWGetTriState(const IDialogController* controller, WidgetID widget) {
    InterfacePtr<ITriStateControlData> state = WidgetInterface<ITriStateControlData>(controller, widget);
    return state ? static_cast<int32>(state->GetState())
                 : static_cast<int32>(ITriStateControlData::kUnselected);
}

void TLWSetTriState(const IDialogController* controller, WidgetID widget, int32 state) {
    // The three states are consecutive, so a value that passes this range check is a real
    // enumerator for the cast below.
    if (state < ITriStateControlData::kUnknown || state > ITriStateControlData::kSelected)
        return;
    if (InterfacePtr<ITriStateControlData> data = WidgetInterface<ITriStateControlData>(controller, widget))
        data->SetState(static_cast<ITriStateControlData::TriState>(state), kTrue, kTrue);
}

int32 TLWGetListItemCount(const IDialogController* controller, WidgetID widget) {
    InterfacePtr<IStringListControlData> list = WidgetInterface<IStringListControlData>(controller, widget);
    // An empty list answers 0, which keeps it apart from the -1 of a widget that has no list.
    return list ? list->Length() : -1;
}

int32 TLWGetDropDownSelection(const IDialogController* controller, WidgetID widget) {
    InterfacePtr<IDropDownListController> dropDown =
        WidgetInterface<IDropDownListController>(controller, widget);
    return dropDown ? dropDown->GetSelected() : IDropDownListController::kNoSelection;
}

PMString TLWGetDropDownItemText(const IDialogController* controller, WidgetID widget, int32& index) {
    InterfacePtr<IStringListControlData> list = WidgetInterface<IStringListControlData>(controller, widget);
    // This exit leaves `index` as it came in, so an empty text does not by itself mean that the
    // index was reset.
    if (!list)
        return PMString();
    // The selection comes from the drop-down controller and the text from the string list, two
    // interfaces of the same widget. The resolved index therefore still passes the length check
    // below.
    if (index == -1) {
        index = TLWGetDropDownSelection(controller, widget);
        if (index == -1)
            return PMString();
    }
    // In a list of 3 items index 2 is read, while 3 is reset to -1.
    if (index >= list->Length()) {
        index = -1;
        return PMString();
    }
    return list->GetString(index);
}

void TLWSelectDropDownItem(const IDialogController* controller, WidgetID widget, int32 index, bool16 always,
                           int32 notify) {
    InterfacePtr<IDropDownListController> dropDown =
        WidgetInterface<IDropDownListController>(controller, widget);
    if (!dropDown)
        return;
    // Any non-zero `notify` is reduced to kTrue, the form the host calls are given.
    const bool16 notifyObservers = notify ? kTrue : kFalse;
    if (always)
        dropDown->Select(index, kTrue, notifyObservers);
    else
        dropDown->SelectIfChanged(index, kTrue, notifyObservers);
}

void TLWSelectListItemIfAny(const IDialogController* controller, WidgetID widget, int32 index) {
    // The test covers both an empty list (0) and a widget without a list (-1).
    if (TLWGetListItemCount(controller, widget) <= 0)
        return;
    if (InterfacePtr<IDropDownListController> dropDown =
            WidgetInterface<IDropDownListController>(controller, widget))
        dropDown->Select(index);
}

void TLWSelectIfNoneSelected(const IDialogController* controller, WidgetID widget, int32 index) {
    InterfacePtr<IDropDownListController> dropDown =
        WidgetInterface<IDropDownListController>(controller, widget);
    // The controller is asked directly because TLWGetDropDownSelection answers kNoSelection for a
    // missing widget as well, and there would then be nothing to select in.
    if (dropDown && dropDown->GetSelected() == IDropDownListController::kNoSelection)
        dropDown->Select(index);
}

void TLWGetEditSelection(const IDialogController* controller, WidgetID widget, int32& start, int32& end) {
    // Set before the lookup, so a missing widget gives the empty range and not the caller's old
    // values.
    start = end = 0;
    if (InterfacePtr<ITextEditSelection> selection = WidgetInterface<ITextEditSelection>(controller, widget))
        selection->GetSelection(&start, &end);
}

void TLWSetEditSelection(const IDialogController* controller, WidgetID widget, int32 start, int32 end) {
    if (InterfacePtr<ITextEditSelection> selection = WidgetInterface<ITextEditSelection>(controller, widget))
        selection->Select(start, end);
}

void TLWFlashFieldPrompt(const IDialogController* controller, WidgetID widget, const PMString& prompt,
                         const PMString& restored) {
    constexpr uint32 kPromptTicks = 30;
    TLWSetWidgetText(controller, widget, prompt);
    // The end lies past the text of an ordinary field, so the whole prompt is selected whatever
    // its translated length.
    TLWSetEditSelection(controller, widget, 0, 0x7FFF);
    TLWSysBeep();
    // The wait happens inside the call, so the caller goes on only when `restored` is back in the
    // box.
    TLWDelay(kPromptTicks, nullptr);
    PMString shown = restored;
    // The restored text is a value and not a key. Marked literal, it comes back unchanged even if
    // it happens to equal a string key. The flag is set on a copy because the parameter is const.
    shown.SetTranslatable(kFalse);
    TLWSetWidgetText(controller, widget, shown);
    // The text was replaced after the first selection, so the selection is made again to let the
    // user type over the restored value.
    TLWSetEditSelection(controller, widget, 0, 0x7FFF);
}

void TLWEnableWidget(const IDialogController* controller, WidgetID widget, int16 flag) {
    IControlView* view = TLWFindWidget(controller, widget);
    if (!view)
        return;
    // The test is for exactly 1, so a caller that passes another non-zero number for true disables
    // the widget.
    if (flag == 1)
        view->Enable();
    else
        view->Disable();
}

bool16 TLWIsWidgetEnabled(const IDialogController* controller, WidgetID widget) {
    IControlView* view = TLWFindWidget(controller, widget);
    return view ? view->IsEnabled() : kFalse;
}

void TLWShowWidget(const IDialogController* controller, WidgetID widget, int16 flag) {
    IControlView* view = TLWFindWidget(controller, widget);
    if (!view)
        return;
    if (flag == 1)
        view->Show();
    else
        view->Hide();
}

void TLWGetWidgetFrame(const IDialogController* controller, WidgetID widget, PMRect& frame) {
    if (IControlView* view = TLWFindWidget(controller, widget))
        frame = view->GetFrame();
}

void TLWSetWidgetFrame(const IDialogController* controller, WidgetID widget, const PMRect& frame) {
    if (IControlView* view = TLWFindWidget(controller, widget))
        view->SetFrame(frame);
}

int16 TLWSetWidgetFrameBinding(const IDialogController* controller, WidgetID widget, int16 binding) {
    IControlView* view = TLWFindWidget(controller, widget);
    if (!view)
        return 0;
    view->SetFrameBinding(binding);
    // Reports that the widget was found, not what the host made of the binding.
    return 1;
}

void TLWSetWidgetIcon(const IDialogController* controller, WidgetID widget, int32 resourceID) {
    IControlView* view = TLWFindWidget(controller, widget);
    if (!view)
        return;
    view->SetRsrcID(resourceID);
    // The view is invalidated explicitly after the resource change so that the new picture gets
    // drawn.
    view->Invalidate();
}

void TLWSetListSelectionFlag(const IDialogController* controller, WidgetID widget, uint16 flag) {
    if (InterfacePtr<ISubject> subject = WidgetInterface<ISubject>(controller, widget))
        subject->SetSelectionFlag(flag);
}

IControlView* TLWFindPanelWidget(const TLWPaletteHolder* holder, WidgetID widget) {
    if (!holder)
        return nullptr;
    InterfacePtr<IPaletteUtils> palettes(UtilsBoss::QueryUtils<IPaletteUtils>());
    if (!palettes)
        return nullptr;
    // The palette outlives the call; the widget is handed out uncounted as the panel holds it.
    InterfacePtr<IControlView> panel(palettes->QueryPanelByWidgetID(holder->panelWidgetID));
    InterfacePtr<IPanelControlData> widgets(panel.get(), UseDefaultIID());
    return widgets ? widgets->FindWidget(widget, IPanelControlData::kSearchAllLevels) : nullptr;
}

void TLWShowPanel(WidgetID panel, uint16 flag) {
    // The panel manager is an interface of the session, so this works without an open dialog or a
    // controller.
    InterfacePtr<IPanelMgr> panels(GetExecutionContextSession(), UseDefaultIID());
    if (!panels)
        return;
    // The flag says whether the palette may be resized (a collapsed palette keeps its height); whether
    // it is shown is the user's and stays so.
    panels->SetPanelResizable(panel, flag != 0 ? kTrue : kFalse);
}

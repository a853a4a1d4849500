// Reading and writing one widget of a dialog or panel through its controller: each helper finds the
// widget by ID anywhere in the controller's tree, asks it for one interface and makes one call. A
// missing controller, widget or interface gives the helper's failure value (false, 0, -1, an empty
// string) or does nothing; no helper ever raises an alert. Palettes are reached through the host's
// palette utilities and panel manager.
#pragma once

#include "IControlView.h"
#include "IDialogController.h"
#include "PMRect.h"
#include "PMString.h"

// A 16.16 fixed-point value in an int32 (value x 65536).
using TLWFixed = int32;

// The widget anywhere in the controller's tree (uncounted), or null.
IControlView* TLWFindWidget(const IDialogController* controller, WidgetID widget);

// Texts. The setters redraw the widget and notify its observers.
PMString TLWGetWidgetText(const IDialogController* controller, WidgetID widget);
void TLWSetWidgetText(const IDialogController* controller, WidgetID widget, PMString text);
// A button's title: a string key when `translatable`, else the text itself.
void TLWSetWidgetTitle(const IDialogController* controller, WidgetID widget, PMString title,
                       bool16 translatable);

// Numbers of integer and real edit boxes: the fixed value is rounded (floor of value x 65536 + 0.5),
// the integer truncated; both are held to the int32 range. 0 without a controller.
TLWFixed TLWGetWidgetFixedValue(const IDialogController* controller, WidgetID widget);
int32 TLWGetWidgetIntValue(const IDialogController* controller, WidgetID widget);
void TLWSetWidgetFixedValue(const IDialogController* controller, WidgetID widget, TLWFixed value);

// Check boxes, tri-state boxes and radio buttons: 0 unknown (mixed), 1 unselected, 2 selected. The
// getter answers 1 without a controller or widget; the setter ignores any other state.
int32 TLWGetTriState(const IDialogController* controller, WidgetID widget);
void TLWSetTriState(const IDialogController* controller, WidgetID widget, int32 state);

// Drop-down lists. The count is -1 when the widget has no string list; the selection -1 when nothing
// is selected or there is no such widget.
int32 TLWGetListItemCount(const IDialogController* controller, WidgetID widget);
int32 TLWGetDropDownSelection(const IDialogController* controller, WidgetID widget);
// The item's text as the list holds it. An `index` of -1 on entry asks for the selected item and is
// replaced by its index; an index at or beyond the item count is set to -1. Both give an empty string
// when there is no such item.
PMString TLWGetDropDownItemText(const IDialogController* controller, WidgetID widget, int32& index);
// With `always` set the host's Select runs, which notifies even when the item was already selected;
// otherwise SelectIfChanged, which notifies only a change. `notify` 0 notifies nothing.
void TLWSelectDropDownItem(const IDialogController* controller, WidgetID widget, int32 index, bool16 always,
                           int32 notify);
// Selects only when the list holds items.
void TLWSelectListItemIfAny(const IDialogController* controller, WidgetID widget, int32 index);
// Selects only when nothing is selected yet.
void TLWSelectIfNoneSelected(const IDialogController* controller, WidgetID widget, int32 index);

// The text selection of an edit box; 0 to 0 when there is none. An end of 0x7FFF selects to the end.
void TLWGetEditSelection(const IDialogController* controller, WidgetID widget, int32& start, int32& end);
void TLWSetEditSelection(const IDialogController* controller, WidgetID widget, int32 start, int32 end);
// How a dialog asks for a field it cannot do without: the edit box shows `prompt` (a string key) fully
// selected, the system beeps, and half a second (30 ticks) later the box holds `restored`, fully
// selected.
void TLWFlashFieldPrompt(const IDialogController* controller, WidgetID widget, const PMString& prompt,
                         const PMString& restored);

// State and place. Flag 1 enables or shows; any other value disables or hides.
void TLWEnableWidget(const IDialogController* controller, WidgetID widget, int16 flag);
bool16 TLWIsWidgetEnabled(const IDialogController* controller, WidgetID widget);
void TLWShowWidget(const IDialogController* controller, WidgetID widget, int16 flag);
// The frame is left as it was when there is no such widget.
void TLWGetWidgetFrame(const IDialogController* controller, WidgetID widget, PMRect& frame);
void TLWSetWidgetFrame(const IDialogController* controller, WidgetID widget, const PMRect& frame);
// 1 when the widget was found, else 0.
int16 TLWSetWidgetFrameBinding(const IDialogController* controller, WidgetID widget, int16 binding);
// A picture widget's picture, by resource ID; the widget is redrawn.
void TLWSetWidgetIcon(const IDialogController* controller, WidgetID widget, int32 resourceID);
// A list box's selection flag: 0 one row at a time, anything else several.
void TLWSetListSelectionFlag(const IDialogController* controller, WidgetID widget, uint16 flag);

// A palette as its users hold it: the widget ID of its panel comes first.
struct TLWPaletteHolder {
    WidgetID panelWidgetID;
};
// The widget inside the holder's palette panel (uncounted), or null when the panel or the widget is
// missing.
IControlView* TLWFindPanelWidget(const TLWPaletteHolder* holder, WidgetID widget);
// Tells the application's panel manager whether the palette panel may be resized (flag non-zero); the
// palette stays shown or hidden as it was.
void TLWShowPanel(WidgetID panel, uint16 flag);

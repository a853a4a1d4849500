/*
 * Performs on a widget what a user could do by typing, checking, selecting, pressing or dragging,
 * and writes widgets out as lines of text. An action checks that the widget's kind suits it and
 * that a user could reach it, then works through the interfaces the widget offers; it returns true
 * once it has acted, or false with the reason in problem. Drags first select the row, because the
 * drag helpers take what is selected in the list box. The recording half walks a panel tree and
 * sends its lines to UIScript::Event, with item and row numbers that the actions accept.
 */
#include "UserActions.h"
#include "HostDocumentFiles.h"

#include "Composition.h"
#include "IBooleanControlData.h"
#include "IControlView.h"
#include "IDragDropTargetFlavorHelper.h"
#include "IDropDownListController.h"
#include "IGeometry.h"
#include "IListBoxController.h"
#include "IPanelControlData.h"
#include "IProgressBarControlData.h"
#include "ISelectableDialogSwitcher.h"
#include "IStringListControlData.h"
#include "ITableModel.h"
#include "ITextControlData.h"
#include "ITextEditSelection.h"
#include "ITextValue.h"
#include "IWidgetParent.h"
#include "ListBoxDrag.h"
#include "UIScript.h"
#include "WidgetSupport.h"
#include "WidgetViews.h"

#include <optional>

namespace host {
namespace {
std::string Name(IControlView* widget) {
    return "widget " + FormatID(widget->GetWidgetID());
}

// The result is false in every case, so a caller can refuse and return in one statement. The
// reason is written through problem without a test, so callers have to pass a valid string.
bool Refuse(IControlView* widget, const std::string& why, std::string* problem) {
    *problem = Name(widget) + " (" + WidgetKindName(widget->GetWidgetKind()) + ") " + why;
    return false;
}

// A user reaches only a widget that is shown and enabled, in panels that are enabled too.
bool Reachable(IControlView* widget, std::string* problem) {
    if (!widget->IsShownToUser())
        return Refuse(widget, "is hidden", problem);
    // The walk starts at the widget itself and climbs until a view has no parent. An enabled
    // button in a disabled group is refused as disabled, and the message names the button, not the
    // group.
    for (InterfacePtr<IControlView> view(widget, UseDefaultIID()); view;) {
        if (!view->IsEnabled())
            return Refuse(widget, "is disabled", problem);
        InterfacePtr<IWidgetParent> parent(view.get(), UseDefaultIID());
        view = InterfacePtr<IControlView>(parent ? parent->GetParent() : nullptr, UseDefaultIID());
    }
    return true;
}

bool OfKind(IControlView* widget, std::initializer_list<WidgetKind> kinds) {
    for (WidgetKind kind : kinds)
        if (widget->GetWidgetKind() == kind)
            return true;
    return false;
}

// The text is taken by value, so translating it changes this copy and leaves the widget's own
// string alone.
std::string Shown(PMString text) {
    text.Translate();
    return text.GetUTF8String();
}

// The words are the ones ParseUserState reads back, so the two have to change together. A value
// outside the three cases also ends as "mixed".
const char* StateName(ITriStateControlData::TriState state) {
    switch (state) {
    case ITriStateControlData::kSelected:
        return "on";
    case ITriStateControlData::kUnselected:
        return "off";
    case ITriStateControlData::kUnknown:
        break;
    }
    return "mixed";
}
} // namespace

bool UserTypeText(IControlView* widget, const std::string& utf8, std::string* problem) {
    if (!OfKind(widget, {WidgetKind::kEditText, WidgetKind::kIntEdit, WidgetKind::kRealEdit}))
        return Refuse(widget, "takes no typing", problem);
    if (!Reachable(widget, problem))
        return false;
    // Focus and caret are optional: a widget without this interface still gets its text.
    InterfacePtr<ITextEditSelection> selection(widget, UseDefaultIID());
    if (selection)
        selection->SetFocus();
    InterfacePtr<ITextControlData> text(widget, UseDefaultIID());
    if (!text)
        return Refuse(widget, "has no text", problem);
    // What a user types is data, never a string key.
    text->SetString(PMString::FromUTF8(utf8, PMString::kNoTranslate));
    // A number typed beyond the edit's limits shows the nearer limit, as the edit box corrects it.
    InterfacePtr<ITextValue> value(widget, UseDefaultIID());
    // This has to follow SetString, since it judges the text just typed. With limits 0 and 100, a
    // typed 250 becomes 100 and -5 becomes 0, while 100 itself stays as typed. Text that is not
    // valid as a value is left as it is.
    PMReal minimum = 0, maximum = 0;
    if (value && value->IsValid() && value->GetLimits(&minimum, &maximum)) {
        const PMReal typed = value->GetTextAsValue();
        if (typed < minimum || typed > maximum)
            value->SetTextFromValue(typed < minimum ? minimum : maximum);
    }
    // The caret goes to the end last, because the correction above may have replaced the text.
    if (selection)
        selection->Select(PMString::kToEnd, PMString::kToEnd);
    return true;
}

bool UserSetState(IControlView* widget, ITriStateControlData::TriState state, std::string* problem) {
    if (!OfKind(widget, {WidgetKind::kCheckBox, WidgetKind::kTriStateBox, WidgetKind::kRadioButton}))
        return Refuse(widget, "cannot be checked", problem);
    // Only a tri-state box accepts the mixed state; a check box or radio button asked for it is
    // refused before anything changes.
    if (state == ITriStateControlData::kUnknown && widget->GetWidgetKind() != WidgetKind::kTriStateBox)
        return Refuse(widget, "has no mixed state", problem);
    if (state == ITriStateControlData::kUnselected && widget->GetWidgetKind() == WidgetKind::kRadioButton)
        return Refuse(widget, "is turned off only by choosing another button of its cluster", problem);
    if (!Reachable(widget, problem))
        return false;
    InterfacePtr<ITriStateControlData> data(widget, UseDefaultIID());
    if (!data)
        return Refuse(widget, "has no state", problem);
    data->SetState(state);
    return true;
}

namespace {
// What a user who chose an item a drop-down does not have needs next: the items it has, by number
// and as shown, so that a script need not dig them out of a resource file.
std::string ItemsItHas(IStringListControlData* items) {
    // A null list counts as an empty one, so callers can pass on whatever the widget gave them.
    // Items Left and Right are listed as 0 with Left, a comma, then 1 with Right.
    const int32 count = items ? items->Length() : 0;
    if (count == 0)
        return "; it has no items";
    std::string list = "; it has";
    for (int32 i = 0; i < count; ++i)
        list += (i ? ", " : " ") + std::to_string(i) + " " + QuoteForRecord(Shown(items->GetString(i)));
    return list;
}
} // namespace

// What index counts depends on the kind: the strings of a drop-down, or the child widgets of a
// list box or tab panel. It starts at 0 in each case.
bool UserSelect(IControlView* widget, int32 index, std::string* problem) {
    if (!OfKind(widget, {WidgetKind::kDropDownList, WidgetKind::kListBox, WidgetKind::kTabPanel}))
        return Refuse(widget, "has nothing to select", problem);
    if (!Reachable(widget, problem))
        return false;
    const std::string outside = "has no item " + std::to_string(index);
    if (widget->GetWidgetKind() == WidgetKind::kDropDownList) {
        InterfacePtr<IStringListControlData> items(widget, UseDefaultIID());
        InterfacePtr<IDropDownListController> dropDown(widget, UseDefaultIID());
        // The null tests stand before the range test because that one calls through items. A
        // missing interface is reported like a missing item.
        if (!items || !dropDown || index < 0 || index >= items->Length())
            return Refuse(widget, outside + ItemsItHas(items.get()), problem);
        // A separator is known only by its shown text, a lone "-" after translation. It is refused
        // here because the index itself is in range.
        if (Shown(items->GetString(index)) == "-")
            return Refuse(widget, "item " + std::to_string(index) + " is a separator", problem);
        if (!dropDown->IsItemEnabled(index))
            return Refuse(widget, "item " + std::to_string(index) + " is disabled", problem);
        dropDown->Select(index);
        return true;
    }
    InterfacePtr<IPanelControlData> panel(widget, UseDefaultIID());
    // For list boxes and tab panels the range is not tested here; a null widget from the panel is
    // what marks an index without an item.
    IControlView* item = panel ? panel->GetWidget(index) : nullptr;
    if (!item)
        return Refuse(widget, outside, problem);
    if (widget->GetWidgetKind() == WidgetKind::kListBox) {
        InterfacePtr<IListBoxController> list(widget, UseDefaultIID());
        if (!list)
            return Refuse(widget, outside, problem);
        list->Select(index);
        return true;
    }
    InterfacePtr<ISelectableDialogSwitcher> switcher(widget, UseDefaultIID());
    if (!switcher)
        return Refuse(widget, outside, problem);
    // The switcher works by widget ID, so the index is turned into the ID of the child found
    // above.
    switcher->SwitchDialogPanelByID(item->GetWidgetID());
    return true;
}

bool UserSelectText(IControlView* widget, const std::string& utf8, std::string* problem) {
    if (widget->GetWidgetKind() != WidgetKind::kDropDownList)
        return Refuse(widget, "has no items to choose by text", problem);
    InterfacePtr<IStringListControlData> items(widget, UseDefaultIID());
    // A negative index stands for no match, and a missing interface is folded into the same case.
    const int32 index = items ? items->GetIndex(PMString::FromUTF8(utf8, PMString::kNoTranslate)) : -1;
    if (index < 0)
        return Refuse(widget, "has no item " + QuoteForRecord(utf8) + ItemsItHas(items.get()), problem);
    // Going through UserSelect applies its checks for reach, separators and disabled items.
    // Because the text is looked up first, a hidden drop-down without the item is refused for the
    // missing item, not for being hidden.
    return UserSelect(widget, index, problem);
}

// Buttons and pictures take different ways out. A button falls back on its own press when no event
// handler has dealt with the click, while a picture has no such fallback.
bool UserPress(IControlView* widget, std::string* problem) {
    const bool picture = widget->GetWidgetKind() == WidgetKind::kPicture;
    const bool pressable = widget->GetWidgetKind() == WidgetKind::kButton ||
                           widget->GetWidgetKind() == WidgetKind::kPictureButton;
    if (!pressable && !picture)
        return Refuse(widget, "is not a button", problem);
    if (!Reachable(widget, problem))
        return false;
    // A module's event handler sees the click first; a picture has no handling of its own.
    bool handled = false;
    // For a picture it is enough that the call returns true, whatever handled says. For a button
    // handled must be true as well; otherwise the click goes on to Press below.
    if (ClickThroughEventHandler(widget, &handled) && (handled || picture))
        return true;
    if (picture)
        return Refuse(widget, "does nothing when pressed", problem);
    InterfacePtr<IBooleanControlData> button(widget, UseDefaultIID());
    if (!button)
        return Refuse(widget, "cannot be pressed", problem);
    button->Press();
    return true;
}

// A true result means only that the drag was carried out; how the drop ended is told by outcome,
// which is not written when the drag is refused.
bool UserDrag(IControlView* widget, int32 row, int32 beforeRow, std::string* outcome, std::string* problem) {
    if (widget->GetWidgetKind() != WidgetKind::kListBox)
        return Refuse(widget, "has no rows to drag", problem);
    if (!Reachable(widget, problem))
        return false;
    InterfacePtr<IPanelControlData> rows(widget, UseDefaultIID());
    InterfacePtr<IListBoxController> list(widget, UseDefaultIID());
    const int32 count = rows ? rows->Length() : 0;
    if (!list || row < 0 || row >= count)
        return Refuse(widget, "has no row " + std::to_string(row), problem);
    // The upper bound is count itself, one more than for row, so that a drop can go after the last
    // row. With three rows, row may be 0 to 2 and beforeRow -1 to 3.
    if (beforeRow < -1 || beforeRow > count)
        return Refuse(widget, "has no row " + std::to_string(beforeRow) + " to drop before", problem);
    // DragWithinListBox is not told the row, so the selection made here is what says which row is
    // dragged.
    list->Select(row);
    *outcome = DragOutcomeName(DragWithinListBox(widget, beforeRow));
    return true;
}

namespace {
// Presses on the row of the list box, as a drag starts.
bool PressRow(IControlView* widget, int32 row, std::string* problem) {
    if (widget->GetWidgetKind() != WidgetKind::kListBox)
        return Refuse(widget, "has no rows to drag", problem);
    if (!Reachable(widget, problem))
        return false;
    InterfacePtr<IPanelControlData> rows(widget, UseDefaultIID());
    InterfacePtr<IListBoxController> list(widget, UseDefaultIID());
    // A widget without a panel interface counts as having no rows, so every row number is refused.
    if (!list || row < 0 || row >= (rows ? rows->Length() : 0))
        return Refuse(widget, "has no row " + std::to_string(row), problem);
    // The selection carries the row to DragToLayout, which gets the widget but no row number. It
    // stays changed however the drop ends.
    list->Select(row);
    return true;
}
} // namespace

bool UserDragToItem(IControlView* widget, int32 row, const UIDRef& item, const PMPoint& location,
                    int32* cursor, std::string* outcome, std::string* problem) {
    // The target is looked up before the row is pressed, so a wrong item ID leaves the list box's
    // selection untouched.
    InterfacePtr<IGeometry> target(item, UseDefaultIID());
    if (!target) {
        *problem = "there is no page item " + std::to_string(item.GetUID().Get());
        return false;
    }
    if (!PressRow(widget, row, problem))
        return false;
    *outcome = DragOutcomeName(
        DragToLayout(widget, LayoutDropPlace{target.get(), kPageItemDropTargetService, location, cursor}));
    return true;
}

bool UserDragToCell(IControlView* widget, int32 row, const UIDRef& table, const GridAddress& cell,
                    int32* cursor, std::string* outcome, std::string* problem) {
    InterfacePtr<ITableModel> model(table, UseDefaultIID());
    if (!model) {
        *problem = "there is no table " + std::to_string(table.GetUID().Get());
        return false;
    }
    // The middle of the cell where the composer laid it, on the spread of the frame that shows it.
    std::optional<PMPoint> middle;
    // Only cells that ShownTableCells reports can be hit, so a cell outside the table and one that
    // is not laid out get the same message below.
    for (const ShownCell& shown : ShownTableCells(table.GetDataBase(), table.GetUID())) {
        if (shown.row != cell.row || shown.column != cell.col)
            continue;
        // The box is in the inner coordinates of the frame showing the cell, so it is that frame's
        // matrix that takes it to the spread. A box from 10 to 50 across and 20 to 40 down has its
        // middle at (30, 30) before the transform.
        InterfacePtr<IGeometry> geometry(table.GetDataBase(), shown.frame, UseDefaultIID());
        if (geometry)
            middle = geometry->GetInnerToSpreadMatrix().Transform(
                PMPoint{(shown.box.left + shown.box.right) / 2, (shown.box.top + shown.box.bottom) / 2});
        break;
    }
    if (!middle) {
        *problem = "cell " + std::to_string(cell.row) + " " + std::to_string(cell.col) + " of table " +
                   std::to_string(table.GetUID().Get()) + " is not shown";
        return false;
    }
    // Pressed only once the drop point is known, so a cell that is not shown leaves the selection
    // as it was.
    if (!PressRow(widget, row, problem))
        return false;
    *outcome = DragOutcomeName(
        DragToLayout(widget, LayoutDropPlace{model.get(), kTableDropTargetService, *middle, cursor}));
    return true;
}

std::string ShownText(IControlView* widget) {
    // An empty result can mean an empty text or a widget without text; a caller that has to tell
    // them apart must ask for the interface itself, as RecordListRows does.
    InterfacePtr<ITextControlData> text(widget, UseDefaultIID());
    return text ? Shown(text->GetString()) : std::string();
}

// Mostly the interfaces a widget offers, not its kind, decide which parts appear, and a widget
// offering several gets each part in this fixed order. The line only reports and changes nothing.
std::string DescribeWidget(IControlView* widget) {
    std::string line = Name(widget) + " " + WidgetKindName(widget->GetWidgetKind());
    InterfacePtr<ITextControlData> text(widget, UseDefaultIID());
    if (text)
        line += " " + QuoteForRecord(Shown(text->GetString()));
    InterfacePtr<ITriStateControlData> state(widget, UseDefaultIID());
    if (state)
        line += std::string(" ") + StateName(state->GetState());
    InterfacePtr<IStringListControlData> items(widget, UseDefaultIID());
    InterfacePtr<IDropDownListController> dropDown(widget, UseDefaultIID());
    if (items && dropDown) {
        // A negative selection must not reach GetString, so it is written as "none". With five
        // items and -1 selected, the line gets "none (-1 of 5)".
        const int32 selected = dropDown->GetSelected();
        line += selected < 0 ? std::string(" none") : " " + QuoteForRecord(Shown(items->GetString(selected)));
        line += " (" + std::to_string(selected) + " of " + std::to_string(items->Length()) + ")";
        // What a user cannot choose: separators first, then the disabled items.
        std::string separators, disabled;
        for (int32 i = 0; i < items->Length(); ++i) {
            // Testing for a separator first means that a separator which is also disabled is
            // listed once, as a separator. With "-" at 2 and item 4 disabled, the line gets
            // "separators 2 disabled items 4".
            if (Shown(items->GetString(i)) == "-")
                separators += " " + std::to_string(i);
            else if (!dropDown->IsItemEnabled(i))
                disabled += " " + std::to_string(i);
        }
        if (!separators.empty())
            line += " separators" + separators;
        if (!disabled.empty())
            line += " disabled items" + disabled;
    }
    InterfacePtr<IListBoxController> list(widget, UseDefaultIID());
    InterfacePtr<IPanelControlData> rows(widget, UseDefaultIID());
    // Both interfaces are needed: the controller knows the selected row and the panel how many
    // rows there are. A plain panel without a list controller gets no row count.
    if (list && rows)
        line +=
            " (row " + std::to_string(list->GetSelected()) + " of " + std::to_string(rows->Length()) + ")";
    InterfacePtr<ISelectableDialogSwitcher> switcher(widget, UseDefaultIID());
    if (switcher)
        line += " on " + FormatID(switcher->GetSelectedPanel());
    InterfacePtr<IProgressBarControlData> bar(widget, UseDefaultIID());
    // The value comes before its range, so a bar at 30 between 0 and 100 adds "30 of 0..100".
    if (bar)
        line += " " + std::to_string(bar->GetValue()) + " of " + std::to_string(bar->GetMinimum()) + ".." +
                std::to_string(bar->GetMaximum());
    const WidgetKind kind = widget->GetWidgetKind();
    // Here the kind does matter, and a resource ID of 0 is left out of the line.
    if ((kind == WidgetKind::kPicture || kind == WidgetKind::kPictureButton) && widget->GetRsrcID() != 0)
        line += " picture " + std::to_string(widget->GetRsrcID());
    // This and the visibility below are the widget's own flags. Reachable also looks at the
    // enclosing panels, so an action can refuse a widget whose line does not say disabled.
    if (!widget->IsEnabled())
        line += " disabled";
    if (!widget->IsVisible())
        line += " hidden";
    return line;
}
// The match is exact, so "On" is refused. An unknown word returns false and leaves state as it
// was.
bool ParseUserState(const std::string& word, ITriStateControlData::TriState* state) {
    if (word == "on")
        *state = ITriStateControlData::kSelected;
    else if (word == "off")
        *state = ITriStateControlData::kUnselected;
    else if (word == "mixed")
        *state = ITriStateControlData::kUnknown;
    else
        return false;
    return true;
}

namespace {
// A drop-down's items, one line each under it: the item number (from 0) and its text as shown, so
// that a script can select one by either without reading the dialog's resources.
void RecordDropDownItems(IControlView* widget, int32 depth, const std::string& name) {
    // RecordWidgetTree calls this for each widget it meets, so one that lacks either interface is
    // passed over silently.
    InterfacePtr<IStringListControlData> items(widget, UseDefaultIID());
    InterfacePtr<IDropDownListController> dropDown(widget, UseDefaultIID());
    if (!items || !dropDown)
        return;
    // Two spaces per level: at depth 2 the line is indented by four. The depth must not be
    // negative, as it becomes the length of a string.
    for (int32 i = 0; i < items->Length(); ++i)
        UIScript::Event(name + ": " + std::string(2 * depth, ' ') + "item " + std::to_string(i) + ": " +
                        QuoteForRecord(Shown(items->GetString(i))));
}

// A list box's rows, one line each: the row number (from 0) and the text of each of its cell's
// widgets that shows one, in order.
void RecordListRows(IPanelControlData* rows, int32 depth, const std::string& name) {
    for (int32 row = 0; row < rows->Length(); ++row) {
        std::string line = "row " + std::to_string(row) + ":";
        InterfacePtr<IPanelControlData> cell(rows->GetWidget(row), UseDefaultIID());
        // A row without a cell panel still gets its line, with the number and no texts, so the
        // recorded numbers stay in step with the rows.
        for (int32 i = 0; cell && i < cell->Length(); ++i) {
            InterfacePtr<ITextControlData> text(cell->GetWidget(i), UseDefaultIID());
            if (text)
                line += " " + QuoteForRecord(ShownText(cell->GetWidget(i)));
        }
        UIScript::Event(name + ": " + std::string(2 * depth, ' ') + line);
    }
}
} // namespace

// Writes depth first: a widget's line, then its drop-down items, then its children one level
// deeper. The frames option adds bounds to widget lines only, not to the lines for items and rows.
void RecordWidgetTree(IPanelControlData* panel, int32 depth, const std::string& name, bool frames) {
    for (int32 i = 0; i < panel->Length(); ++i) {
        IControlView* widget = panel->GetWidget(i);
        std::string line = DescribeWidget(widget);
        if (frames) {
            line += " at " + FormatBounds(widget->GetFrame());
        }
        UIScript::Event(name + ": " + std::string(2 * depth, ' ') + line);
        RecordDropDownItems(widget, depth + 1, name);
        InterfacePtr<IPanelControlData> inner(widget, UseDefaultIID());
        // A list box is a panel too, but its children are rows, so it gets one line for each row
        // instead of a walk through each row's widgets.
        if (inner && widget->GetWidgetKind() != WidgetKind::kListBox)
            RecordWidgetTree(inner.get(), depth + 1, name, frames);
        else if (inner)
            RecordListRows(inner.get(), depth + 1, name);
    }
}
} // namespace host

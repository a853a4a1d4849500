// What a user's clicks and typing do to a widget, for the UI script and tests: each acts only where a
// user could (a widget that is shown and enabled, of a kind that takes the action) and notifies as a
// click would. Each returns false with `problem` set when a user could not do it.
#pragma once

#include "ITriStateControlData.h"
#include "PMRect.h"
#include "TableTypes.h"
#include "UIDRef.h"

#include <string>

class IControlView;
class IPanelControlData;

namespace host {
bool UserTypeText(IControlView* widget, const std::string& utf8, std::string* problem);
bool UserSetState(IControlView* widget, ITriStateControlData::TriState state, std::string* problem);
// An item of a drop-down, a row of a list box, or a panel of a tab panel. An item a drop-down does not
// have is a problem that lists the items it has, by number and text.
bool UserSelect(IControlView* widget, int32 index, std::string* problem);
// The item of a drop-down whose shown text is `utf8`; one it does not have is refused as above.
bool UserSelectText(IControlView* widget, const std::string& utf8, std::string* problem);
bool UserPress(IControlView* widget, std::string* problem);
// Presses on row `row` of a list box (selecting it) and drags it within the list, dropping it before
// row `beforeRow`: the row count drops below the last row, -1 on no row. `outcome` receives what
// happened: "dropped", "drop refused" or "no drag".
bool UserDrag(IControlView* widget, int32 row, int32 beforeRow, std::string* outcome, std::string* problem);
// Presses on row `row` of a list box (selecting it) and drags it onto the layout: onto page item `item`
// at `location` (the coordinates of its spread), or into cell `cell` of table `table` (at the middle of
// the cell as laid out). `cursor` receives the cursor resource the target showed (0 the arrow),
// `outcome` "dropped", "drop refused", "drop failed" or "no drag". A cell that is not shown is a
// problem.
bool UserDragToItem(IControlView* widget, int32 row, const UIDRef& item, const PMPoint& location,
                    int32* cursor, std::string* outcome, std::string* problem);
bool UserDragToCell(IControlView* widget, int32 row, const UIDRef& table, const GridAddress& cell,
                    int32* cursor, std::string* outcome, std::string* problem);

// One line for the widget as a user sees it: ID, kind, text or state, and "disabled" or "hidden".
std::string DescribeWidget(IControlView* widget);
// The widget's text as shown: translated.
std::string ShownText(IControlView* widget);
// "on", "off" or "mixed" as a state; false for any other word.
bool ParseUserState(const std::string& word, ITriStateControlData::TriState* state);
// Records every widget of the tree, depth first, one event line each: `name`, ": ", two blanks a
// level from `depth`, and DescribeWidget's line.
// With `frames`, each line ends in the widget's frame: "at LEFT TOP RIGHT BOTTOM".
// Under a drop-down, a line for each of its items, a level deeper: "item N: "TEXT"" (from 0); under a
// list box, one for each of its rows.
void RecordWidgetTree(IPanelControlData* panel, int32 depth, const std::string& name, bool frames = false);
} // namespace host

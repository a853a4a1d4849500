// Views as a module's resource file describes them: dialog, panel and cell layouts, each a tree of
// widget definitions.
#pragma once

#include "IControlView.h"

#include <string>
#include <vector>

namespace host {
// What a view may hold. A view beyond these is refused when its resource file is read, and nothing
// that walks a view's widgets goes deeper than kMaxWidgetDepth.
constexpr int kMaxWidgetDepth = 64;         // widgets inside widgets; the root's own widgets are level 1
constexpr double kMaxFrameCoordinate = 1e6; // each side of a frame, either side of 0
constexpr double kMaxRealEditValue = 1e15;  // a real edit's initial value, either side of 0

struct WidgetDefinition {
    WidgetID id;
    WidgetKind kind = WidgetKind::kPanel;
    std::string text;               // a title or text: a string key, translated where shown
    bool hasValue = false;          // the initial value, by kind:
    double number = 0;              //   edits and progress bars: the number; drop-downs: the
                                    //   selected item
    int32 state = 1;                //   check boxes and radio buttons: an ITriStateControlData state
    std::vector<std::string> items; // a drop-down's items (string keys)
    std::vector<WidgetDefinition> children;
    bool enabled = true;
    bool visible = true;
    PMRect frame;
    int32 cell = 0; // a list box's cell view
    // A list box's drag and drop: the module's source and target implementations (none when invalid)
    // and whether its last row stays last.
    ImplementationID dragSource;
    ImplementationID dropTarget;
    bool keepLast = false;
};

// kTabPanel: a panel built on demand into a dialog's tab panel by the dialog's creator; kPanelList: the
// ordered panel creators (classes) of a selectable dialog.
enum class ViewKind { kDialog, kPanel, kCell, kTabPanel, kPanelList };

struct ViewDefinition {
    int32 number = 0;
    std::string locale; // empty: any locale
    ViewKind kind = ViewKind::kDialog;
    std::string title;    // a dialog's or palette's title (a string key)
    std::string menuName; // a palette's Window-menu entry; its title when not given
    ClassID cls;          // the boss of a dialog or panel root; the host's own when invalid
    WidgetID widget;      // the root's widget ID; a panel's is required
    PMRect frame;
    std::vector<WidgetDefinition> widgets;
    std::vector<ClassID> panels; // a panel list's panel creators, in order
    ClassID creator;             // a dialog its module's creator builds (a boss with IDialogCreator)
};

const char* ViewKindName(ViewKind kind);
} // namespace host

// Modules' widget classes: views that draw and constrain a resize, event handlers and tip providers.
#include "WidgetViews.h"

#include "IEventHandler.h"
#include "ITip.h"
#include "IWidgetView.h"
#include "InterfacePtr.h"
#include "RecordingGraphicsPort.h"
#include "WidgetSupport.h"

namespace host {
namespace {
// Below this a size is taken as none.
constexpr PMReal kSmallestSize = 1e-8;
} // namespace

// A widget without a view gives an empty list. If Draw throws, the lines recorded up to then are
// still returned.
std::vector<std::string> DrawWidget(IControlView* widget) {
    InterfacePtr<IWidgetView> view(widget, UseDefaultIID());
    if (!view)
        return {};
    RecordingGraphicsPort port(1, 1);
    CallPlugIn("a widget's Draw", [&] { view->Draw(port); });
    return port.TakeLines();
}

bool UserShowTip(IControlView* widget, std::string* text, std::string* problem) {
    InterfacePtr<ITip> tip(widget, UseDefaultIID());
    if (!tip) {
        *problem = "widget " + FormatID(widget->GetWidgetID()) + " has no tip";
        return false;
    }
    PMString shown;
    // If the tip throws, the string stays empty and the call still succeeds.
    CallPlugIn("a widget's tip", [&] { shown = tip->GetTipText(); });
    shown.Translate();
    *text = shown.GetUTF8String();
    return true;
}

bool UserResizePanel(IControlView* panel, PMReal width, PMReal height, PMPoint* size, std::string* problem) {
    if (!(width > kSmallestSize && height > kSmallestSize)) {
        *problem = "a panel is resized to a width and height above 0";
        return false;
    }
    PMPoint wanted{width, height};
    // Without a view, or when its call throws, the size stays as the user asked.
    if (InterfacePtr<IWidgetView> view{panel, UseDefaultIID()})
        CallPlugIn("a panel's ConstrainDimensions", [&] { wanted = view->ConstrainDimensions(wanted); });
    // Tested again because the view may answer with any size, including none.
    if (!(wanted.x > kSmallestSize && wanted.y > kSmallestSize)) {
        *problem = "the panel's view refused every size";
        return false;
    }
    PMRect frame = panel->GetFrame();
    // The top left corner stays in place: a frame at left 10, top 20 resized to 200 by 100 ends at
    // right 210, bottom 120.
    frame.right = frame.left + wanted.x;
    frame.bottom = frame.top + wanted.y;
    panel->SetFrame(frame);
    *size = wanted;
    return true;
}

// The return value tells whether there is a handler at all; `handled` tells whether it used the
// click.
bool ClickThroughEventHandler(IControlView* widget, bool* handled) {
    *handled = false;
    InterfacePtr<IEventHandler> handler(widget, UseDefaultIID());
    if (!handler)
        return false;
    bool16 down = kFalse, up = kFalse;
    // The release is sent even when the press was not handled or threw, and either one being
    // handled is enough.
    CallPlugIn("a widget's LButtonDn", [&] { down = handler->LButtonDn(); });
    CallPlugIn("a widget's LButtonUp", [&] { up = handler->LButtonUp(); });
    *handled = down || up;
    return true;
}
} // namespace host

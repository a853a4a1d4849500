// What modules' widget classes do, as a user and the UI script reach them: a widget's drawing, its tip,
// and a user's resize of a panel. Each returns false with `problem` set when a user could not do it.
#pragma once

#include "IControlView.h"

#include <string>
#include <vector>

namespace host {
// The lines a widget's view (IWidgetView) draws into the recording port (host/control/HostDrawing.h);
// empty for a widget whose class draws nothing of its own.
std::vector<std::string> DrawWidget(IControlView* widget);
// The text of the widget's tip (ITip), translated; false for a widget without a tip provider.
bool UserShowTip(IControlView* widget, std::string* text, std::string* problem);
// A user drags the panel to `width` x `height`: the panel's view (IWidgetView) constrains the size
// first; the panel keeps its top left corner. `size` receives the size it took.
bool UserResizePanel(IControlView* panel, PMReal width, PMReal height, PMPoint* size, std::string* problem);
// A click on a widget with an event handler (IEventHandler): button down, then up. `handled` tells
// whether the handler took either.
bool ClickThroughEventHandler(IControlView* widget, bool* handled);
} // namespace host

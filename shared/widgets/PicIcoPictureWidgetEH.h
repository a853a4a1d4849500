// The event handler of a picture that works as a toggle: a click (button down) flips its state and
// shows the picture of the new state. A picture without a state or without its pair of pictures takes
// the widget's own handling.
#pragma once

#include "IEventHandler.h"

class PicIcoPictureWidgetEH : public CEventHandler {
public:
    using CEventHandler::CEventHandler;
    bool16 LButtonDn() override;
};

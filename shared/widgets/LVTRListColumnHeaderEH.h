// The event handler of a list's column-header widget: a click (button up) on the header is passed to the
// nearest observer above it in the widget tree as a button press sent by the header, and the dialog's
// observer then sorts by that column.
#pragma once

#include "IEventHandler.h"

class LVTRListColumnHeaderEH : public CEventHandler {
public:
    using CEventHandler::CEventHandler;
    bool16 LButtonUp() override;
};

// Draws the coloured band that marks a selectable area of a dialog: the widget's frame, inset by one
// unit on every side, filled in a light blue. The view of a widget whose class names it.
#pragma once

#include "IWidgetView.h"

class IPMStream;

class SelectableBorderWidgetCV : public CWidgetView {
public:
    // `boss`: the widget's boss (or any interface of it); not counted.
    explicit SelectableBorderWidgetCV(IPMUnknown* boss) : CWidgetView(boss) {}
    void Draw(IGraphicsPort& port) override;
    void ReadWrite(IPMStream* stream, ImplementationID);
};

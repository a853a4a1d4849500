// Draws a colour sample widget: its whole frame in the colour its text names (TLWColorSample.h) and,
// when the widget carries a border width, a black border inset by one unit. A widget without text
// draws nothing at all. The view of a widget whose class names it.
#pragma once

#include "IWidgetView.h"

class IPMStream;

class TLWRGBColorSample : public CWidgetView {
public:
    // `boss`: the widget's boss (or any interface of it); not counted.
    explicit TLWRGBColorSample(IPMUnknown* boss) : CWidgetView(boss) {}
    void Draw(IGraphicsPort& port) override;
    void ReadWrite(IPMStream* stream, ImplementationID);
};

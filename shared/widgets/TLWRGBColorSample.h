// Draws a colour sample widget: its whole frame in the colour its text names (TLWColorSample.h) and,
// when the widget carries a border width, a black border inset by one unit. A widget without text
// draws nothing at all.
#pragma once

class IControlView;
class IGraphicsPort;

class TLWRGBColorSample {
public:
    // The widget is not counted; it outlives the draw.
    explicit TLWRGBColorSample(const IControlView* widget) : fWidget(widget) {}
    void Draw(IGraphicsPort& port) const;

private:
    const IControlView* fWidget;
};

// Draws the coloured band that marks a selectable area of a dialog: the widget's frame, inset by one
// unit on every side, filled in a light blue.
#pragma once

class IControlView;
class IGraphicsPort;

class SelectableBorderWidgetCV {
public:
    // The widget is not counted; it outlives the draw.
    explicit SelectableBorderWidgetCV(const IControlView* widget) : fWidget(widget) {}
    void Draw(IGraphicsPort& port) const;

private:
    const IControlView* fWidget;
};

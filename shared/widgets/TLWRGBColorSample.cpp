/*
 * Paints a colour swatch in the widget's own coordinates from a colour parsed out of its text, and
 * streams the widget through the shared view state.
 */
#include "widgets/TLWRGBColorSample.h"

#include "IControlView.h"
#include "IGraphicsPort.h"
#include "ITextControlData.h"
#include "InterfacePtr.h"
#include "widgets/TLWColorSample.h"
#include "widgets/TLWWidgetViewState.h"

void TLWRGBColorSample::Draw(IGraphicsPort& port) {
    InterfacePtr<IControlView> widget(this, UseDefaultIID());
    InterfacePtr<ITextControlData> text(this, UseDefaultIID());
    PMReal red = 0, green = 0, blue = 0;
    // Parsed before the port is touched, so a text that names no colour returns without an
    // unmatched gsave.
    if (!widget || !text || !TLWReadColorSampleText(text->GetString(), &red, &green, &blue))
        return;
    const PMRect frame = widget->GetFrame();
    const PMReal width = frame.Width();
    const PMReal height = frame.Height();
    port.gsave();
    port.setrgbcolor(red, green, blue);
    port.rectfill(0, 0, width, height);
    // Below this a border would not show; it also keeps a zero width from meaning a hairline.
    const PMReal border = TLWGetColorSampleBorder(widget.get());
    if (border > 1e-8) {
        port.setrgbcolor(0, 0, 0);
        port.setlinewidth(border);
        // The origin moves in by 1 and the size shrinks by 2: a 20 by 10 frame gets an 18 by 8
        // rectangle at (1, 1).
        port.rectstroke(1, 1, width - 2, height - 2);
    }
    port.grestore();
}

void TLWRGBColorSample::ReadWrite(IPMStream* stream, ImplementationID) {
    TLWReadWriteWidgetViewState(this, stream);
}

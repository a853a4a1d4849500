/*
 * Paints a flat fill inside the widget's frame and leaves persistence to the shared view-state
 * routine.
 */
#include "widgets/SelectableBorderWidgetCV.h"

#include "IControlView.h"
#include "IGraphicsPort.h"
#include "InterfacePtr.h"
#include "widgets/TLWWidgetViewState.h"

void SelectableBorderWidgetCV::Draw(IGraphicsPort& port) {
    InterfacePtr<IControlView> widget(this, UseDefaultIID());
    if (!widget)
        return;
    const PMRect frame = widget->GetFrame();
    port.gsave();
    port.setrgbcolor(0.4, 0.6, 0.8);
    // A frame 100 by 20 is filled from (1, 1) at 98 by 18.
    port.rectfill(1, 1, frame.Width() - 2, frame.Height() - 2);
    port.grestore();
}

void SelectableBorderWidgetCV::ReadWrite(IPMStream* stream, ImplementationID) {
    TLWReadWriteWidgetViewState(this, stream);
}

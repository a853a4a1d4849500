#include "widgets/SelectableBorderWidgetCV.h"

#include "IControlView.h"
#include "IGraphicsPort.h"

void SelectableBorderWidgetCV::Draw(IGraphicsPort& port) const {
    const PMRect frame = fWidget->GetFrame();
    port.gsave();
    port.setrgbcolor(0.4, 0.6, 0.8);
    port.rectfill(1, 1, frame.Width() - 2, frame.Height() - 2);
    port.grestore();
}

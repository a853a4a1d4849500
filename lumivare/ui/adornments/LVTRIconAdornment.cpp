/*
 * Draws an icon inside the top right corner of a page item, on screen only. DrawAdornment first
 * calls ChooseIcon, where a subclass can switch the icon through SetIcon, and then places it using
 * the size that SetIcon loaded.
 */
#include "ui/adornments/LVTRIconAdornment.h"

#include "IGeometry.h"
#include "IGraphicFrameData.h"
#include "IGraphicsPort.h"
#include "InterfacePtr.h"
#include "foundation/LVTRID.h"

#include <cmath>

namespace {
// The masked flags must equal kDrawFlagScreen alone, so a printing or offscreen bit next to it
// stops the drawing.
constexpr int32 kScreenMask = kDrawFlagPrinting | kDrawFlagScreen | kDrawFlagOffscreen;
constexpr double kIconDrop = 2;
} // namespace

bool FrameHoldsContent(IPMUnknown* item) {
    InterfacePtr<IGraphicFrameData> frame(item, UseDefaultIID());
    return frame && (frame->IsGraphicFrame() || frame->HasTextContent());
}

void LVTRIconAdornment::SetIcon(int32 icon) {
    fIcon = icon;
    fLoaded = LoadIconRsrc(kLVTRPluginID, icon, &fSize);
}

void LVTRIconAdornment::DrawAdornment(IPMUnknown* item, int32, IGraphicsPort* port, int32 flags) {
    if (!port || (flags & kScreenMask) != kDrawFlagScreen)
        return;
    ChooseIcon(item);
    if (!fLoaded)
        return;
    InterfacePtr<IGeometry> geometry(item, UseDefaultIID());
    if (!geometry)
        return;
    // Offsets are view pixels: divided by the zoom they stay the same on screen, and they keep their
    // direction along a mirrored axis.
    const double scaleX = static_cast<double>(port->GetViewScaleX());
    const double scaleY = static_cast<double>(port->GetViewScaleY());
    // Both scales are divisors below.
    if (scaleX == 0 || scaleY == 0)
        return;
    const PMRect bounds = geometry->GetInnerBounds();
    // With fSlot 2, a width of 16 and a scale of 2, x lies 2 * 17 / 2 = 17 units left of the right
    // edge, which is 34 pixels on screen.
    const PMReal x = bounds.right - fSlot * (fSize.width + 1.0) / std::fabs(scaleX) * (scaleX < 0 ? -1 : 1);
    const PMReal y = bounds.top + kIconDrop / std::fabs(scaleY) * (scaleY < 0 ? -1 : 1);
    port->drawicon(kLVTRPluginID, fIcon, x, y);
}

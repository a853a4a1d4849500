// The tag icon on tag hosts: drawn over the item at its top-right corner, on screen only, at the same
// size whatever the zoom.
#include "CPMUnknown.h"
#include "IAdornmentShape.h"
#include "IGeometry.h"
#include "IGraphicsPort.h"
#include "IconRsrc.h"
#include "InterfacePtr.h"
#include "registration/ImplementationRegistration.h"

#include "engine/BrimsetID.h"

#include <cmath>

namespace {
constexpr int32 kDrawOrder = 256;
constexpr int32 kDrawFlagsMask = 0x1A00;
constexpr int32 kScreenOnly = 0x800;

class BrimsetFrameTagAdornment : public CPMUnknown<IAdornmentShape> {
public:
    explicit BrimsetFrameTagAdornment(IPMUnknown* boss)
        : CPMUnknown(boss), fLoaded(LoadIconRsrc(kBrimsetPluginID, kBrimsetTagIconID, &fIcon)) {}

    int32 GetDrawOrderBits() override { return kDrawOrder; }

    void DrawAdornment(IPMUnknown* item, int32, IGraphicsPort* port, int32 flags) override {
        if (!port || !fLoaded || (flags & kDrawFlagsMask) != kScreenOnly)
            return;
        InterfacePtr<IGeometry> geometry(item, UseDefaultIID());
        if (!geometry)
            return;
        const PMRect bounds = geometry->GetInnerBounds();
        // Offsets are view pixels: divided by the zoom they stay the same on screen.
        const double scaleX = std::fabs(static_cast<double>(port->GetViewScaleX()));
        const double scaleY = std::fabs(static_cast<double>(port->GetViewScaleY()));
        if (scaleX <= 0 || scaleY <= 0)
            return;
        const PMReal x = bounds.right - (fIcon.width + 1.0) / scaleX;
        const PMReal y = bounds.top + 2 / scaleY;
        port->drawicon(kBrimsetPluginID, kBrimsetTagIconID, x, y);
    }

    PMRect GetPaintedAdornmentBounds(IPMUnknown*, int32, const PMRect& itemBounds) override {
        return itemBounds;
    }
    PMRect GetPrintedAdornmentBounds(IPMUnknown*, int32, const PMRect& itemBounds) override {
        return itemBounds;
    }
    int32 GetPriority() override { return 0; }

private:
    IconRsrcSize fIcon;
    bool fLoaded;
};
} // namespace

REGISTER_IMPLEMENTATION(BrimsetFrameTagAdornment, kBrimsetFrameTagAdornmentImpl.Get());

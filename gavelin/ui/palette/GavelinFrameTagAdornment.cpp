// The rules icon on frames that carry a rule tag: drawn just inside the frame's top-right corner, on
// screen only, at the same size and distance from the corner whatever the zoom.
#include "CPMUnknown.h"
#include "IAdornmentShape.h"
#include "IGeometry.h"
#include "IGraphicsPort.h"
#include "IconRsrc.h"
#include "InterfacePtr.h"
#include "registration/ImplementationRegistration.h"
#include "ui/common/RulesDialogIDs.h"

#include <cmath>

namespace {
constexpr int32 kDrawOrder = 256;
constexpr int32 kDrawFlagsMask = 0x1A00;
constexpr int32 kScreenOnly = 0x800;

class LVTRRulesFrameTagAdornment : public CPMUnknown<IAdornmentShape> {
public:
    explicit LVTRRulesFrameTagAdornment(IPMUnknown* boss)
        : CPMUnknown(boss), fLoaded(LoadIconRsrc(kGavelinPluginID, kRulesFrameTagIcon, &fIcon)) {}

    int32 GetDrawOrderBits() override { return kDrawOrder; }

    void DrawAdornment(IPMUnknown* item, int32, IGraphicsPort* port, int32 flags) override {
        if (!port || !fLoaded || (flags & kDrawFlagsMask) != kScreenOnly)
            return;
        InterfacePtr<IGeometry> geometry(item, UseDefaultIID());
        if (!geometry)
            return;
        // The offsets are view pixels: divided by the zoom they stay the same on screen.
        const double scaleX = std::fabs(static_cast<double>(port->GetViewScaleX()));
        const double scaleY = std::fabs(static_cast<double>(port->GetViewScaleY()));
        if (!(scaleX > 0) || !(scaleY > 0))
            return;
        const PMRect bounds = geometry->GetInnerBounds();
        const PMReal x = bounds.right - (3.0 * fIcon.width + 3) / scaleX;
        const PMReal y = bounds.top + 2 / scaleY;
        port->drawicon(kGavelinPluginID, kRulesFrameTagIcon, x, y);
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

REGISTER_IMPLEMENTATION(LVTRRulesFrameTagAdornment, kLVTRRulesFrameTagAdornmentImpl);

// What the icon adornments share: one of the plug-in's icons in the top-right corner of a page item,
// on screen only, at its own pixel size whatever the zoom. Several icons of one item stand side by side
// along its top edge, each class in its own slot counted from the right.
#pragma once

#include "CPMUnknown.h"
#include "IAdornmentShape.h"
#include "IconRsrc.h"

class LVTRIconAdornment : public CPMUnknown<IAdornmentShape> {
public:
    // `slot`: how many icon widths (and a pixel each) the icon stands left of the item's right edge.
    LVTRIconAdornment(IPMUnknown* boss, int32 icon, int32 slot) : CPMUnknown(boss), fSlot(slot) {
        SetIcon(icon);
    }

    int32 GetDrawOrderBits() override { return kAdornmentAfterShape; }
    void DrawAdornment(IPMUnknown* item, int32 drawOrder, IGraphicsPort* port, int32 flags) override;
    PMRect GetPaintedAdornmentBounds(IPMUnknown*, int32, const PMRect& itemBounds) override {
        return itemBounds;
    }
    PMRect GetPrintedAdornmentBounds(IPMUnknown*, int32, const PMRect& itemBounds) override {
        return itemBounds;
    }
    int32 GetPriority() override { return 0; }

protected:
    // Called before each draw: the frame-tag classes switch to their second icon for good here.
    virtual void ChooseIcon(IPMUnknown*) {}
    // Loads `icon`; one the plug-in's resources lack is not loaded and draws nothing.
    void SetIcon(int32 icon);

private:
    int32 fIcon = 0;
    bool fLoaded = false;
    IconRsrcSize fSize;
    int32 fSlot;
};

// True when the frame holds content (text or a placed graphic).
bool FrameHoldsContent(IPMUnknown* item);

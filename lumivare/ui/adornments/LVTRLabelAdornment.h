// What the three label adornments share: a short text in a filled box beside a page item (its kind of
// control box, its chart tag, its placed PDF page), drawn over the item on screen in "Helvetica".
#pragma once

#include "CPMUnknown.h"
#include "IAdornmentShape.h"
#include "PMString.h"

class LVTRLabelAdornment : public CPMUnknown<IAdornmentShape> {
public:
    // Where a label stands: above the top-left corner, or at one of a chart tag's four positions.
    enum Position : int32 {
        kAboveTopLeft = 0,
        kLeftOfTopLeft = 1,
        kBelowBottomLeft = 2,
        kRightOfBottomRight = 3,
    };
    struct Colour {
        PMReal red, green, blue;
    };
    struct Style {
        PMReal fontSize;
        Colour box;
        Colour text;
        // The label's height when the font has no ascent or descent.
        PMReal emptyHeight;
    };

    LVTRLabelAdornment(IPMUnknown* boss, const Style& style) : CPMUnknown(boss), fStyle(style) {}

    int32 GetDrawOrderBits() override { return kAdornmentAfterShape; }
    void DrawAdornment(IPMUnknown* item, int32 drawOrder, IGraphicsPort* port, int32 flags) override;
    PMRect GetPaintedAdornmentBounds(IPMUnknown* item, int32 drawOrder, const PMRect& itemBounds) override;
    PMRect GetPrintedAdornmentBounds(IPMUnknown*, int32, const PMRect& itemBounds) override {
        return itemBounds;
    }
    int32 GetPriority() override { return 0; }

protected:
    // The label's text as drawn (with its spaces) and its position; false when the item has none.
    virtual bool FindLabel(IPMUnknown* item, PMString* text, int32* position) = 0;
    // Whether this draw shows the label at all.
    virtual bool DrawsFor(int32 flags) const;
    // The painted bounds from the item's bounds, the label's width and height.
    virtual PMRect WidenBounds(const PMRect& bounds, int32 position, PMReal width, PMReal height) const;

private:
    Style fStyle;
};

// The label of `text` with one space before and after.
PMString SpacedLabel(const PMString& text);

/*
 * Draws a short text in a filled box at a page item and reports the painted bounds that go with
 * it. DrawAdornment and GetPaintedAdornmentBounds both ask the subclass for text and position
 * through FindLabel. The first then measures with the port, while the second has no port and
 * measures through the font manager. Both use kLabelFont and the style's font size, so a change to
 * one has to be made in the other. The positions are likewise worked out twice, in DrawAdornment
 * for the box and in WidenBounds for the bounds.
 */
#include "ui/adornments/LVTRLabelAdornment.h"

#include "IFontMgr.h"
#include "IGeometry.h"
#include "IGraphicsPort.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "WideString.h"

#include <string>

namespace {
constexpr int32 kLabelDrawOrder = kAdornmentAfterShape;
constexpr int32 kNotOnScreen = kDrawFlagPrinting | kDrawFlagOffscreen;
// Not translated: the font manager falls back to its default font where it is missing.
constexpr const char* kLabelFont = "Helvetica";

bool KnownPosition(int32 position) {
    return position >= LVTRLabelAdornment::kAboveTopLeft &&
           position <= LVTRLabelAdornment::kRightOfBottomRight;
}

// The width of what an item without a label could show at most: 255 digits.
PMString SampleLabel() {
    std::string digits;
    // 26 rounds of ten digits give 260, which the resize cuts to 255.
    while (digits.size() < 255)
        digits += "1234567890";
    digits.resize(255);
    return PMString(digits.c_str(), PMString::kNoTranslate);
}

struct LabelMetrics {
    PMReal width = 0;
    PMReal height = 0; // ascent and descent
};

// The label's width and height in the label font, measured as the composer sets it; 0 without a font.
LabelMetrics MeasureLabel(const PMString& text, PMReal size) {
    // Both values start at 0, so without a font manager or font the caller gets width 0 and puts
    // the style's emptyHeight in place of the height.
    LabelMetrics metrics;
    InterfacePtr<IFontMgr> fonts(GetExecutionContextSession(), UseDefaultIID());
    if (!fonts)
        return metrics;
    InterfacePtr<IPMFont> font(fonts->QueryFontOrDefault(PMString(kLabelFont, PMString::kNoTranslate)));
    if (!font)
        return metrics;
    metrics.width = fonts->MeasureString(font.get(), WideString(text), size);
    metrics.height = fonts->GetAscent(font.get(), size) + fonts->GetDescent(font.get(), size);
    return metrics;
}
} // namespace

PMString SpacedLabel(const PMString& text) {
    PMString spaced(" ", PMString::kNoTranslate);
    spaced.Append(text);
    spaced.Append(PMString(" ", PMString::kNoTranslate));
    spaced.SetTranslatable(kFalse);
    return spaced;
}

bool LVTRLabelAdornment::DrawsFor(int32 flags) const {
    return (flags & kNotOnScreen) == 0;
}

void LVTRLabelAdornment::DrawAdornment(IPMUnknown* item, int32 drawOrder, IGraphicsPort* port, int32 flags) {
    if (!port || drawOrder != kLabelDrawOrder || !DrawsFor(flags))
        return;
    PMString text;
    int32 position = kAboveTopLeft;
    // A subclass may take the position from a stored record, so the value is checked here: an
    // unknown one draws nothing, and WidenBounds returns the item's bounds unchanged for it.
    if (!FindLabel(item, &text, &position) || !KnownPosition(position))
        return;
    InterfacePtr<IGeometry> geometry(item, UseDefaultIID());
    if (!geometry)
        return;
    const PMRect bounds = geometry->GetInnerBounds();
    // Keeps the font and colours set below from reaching later drawing; a return added before
    // grestore would leave the port's state stack unbalanced.
    port->gsave();
    port->selectfont(PMString(kLabelFont, PMString::kNoTranslate), fStyle.fontSize);
    const PMReal width = port->GetStringWidth(text);
    const PMReal ascent = port->GetAscent();
    const PMReal descent = port->GetDescent();
    PMReal x = bounds.left;
    // Start values for kAboveTopLeft, which has no case below. The box ends on the item's top
    // edge: with top 100, ascent 9 and descent 3 the baseline is 97 and the box runs from 88 to
    // 100.
    PMReal baseline = bounds.top - descent;
    switch (position) {
    case kLeftOfTopLeft:
        x = bounds.left - width;
        baseline = bounds.top + ascent;
        break;
    case kBelowBottomLeft:
        baseline = bounds.bottom + ascent;
        break;
    case kRightOfBottomRight:
        x = bounds.right;
        baseline = bounds.bottom - descent;
        break;
    default:
        break;
    }
    // The box is filled and outlined in its own colour before the text, which it would otherwise
    // cover.
    port->setrgbcolor(fStyle.box.red, fStyle.box.green, fStyle.box.blue);
    port->rectfill(x, baseline - ascent, width, ascent + descent);
    port->rectstroke(x, baseline - ascent, width, ascent + descent);
    port->setrgbcolor(fStyle.text.red, fStyle.text.green, fStyle.text.blue);
    port->show(x, baseline, text);
    port->grestore();
}

PMRect LVTRLabelAdornment::GetPaintedAdornmentBounds(IPMUnknown* item, int32, const PMRect& itemBounds) {
    PMString text;
    int32 position = kAboveTopLeft;
    // Without a label the sample stands in for the text, so the bounds are still computed for a
    // label of 255 digits.
    if (!FindLabel(item, &text, &position))
        text = SampleLabel();
    const LabelMetrics metrics = MeasureLabel(text, fStyle.fontSize);
    return WidenBounds(itemBounds, position, metrics.width,
                       metrics.height == 0 ? fStyle.emptyHeight : metrics.height);
}

PMRect LVTRLabelAdornment::WidenBounds(const PMRect& bounds, int32 position, PMReal width,
                                       PMReal height) const {
    PMRect widened = bounds;
    switch (position) {
    case kAboveTopLeft:
        widened.right = bounds.left + width;
        widened.top = bounds.top - height;
        break;
    case kLeftOfTopLeft:
        widened.left = bounds.left - width;
        widened.bottom = bounds.top + height;
        break;
    case kBelowBottomLeft:
        widened.right = bounds.left + width;
        widened.bottom = bounds.bottom + height;
        break;
    case kRightOfBottomRight:
        widened.right = bounds.right + width;
        widened.top = bounds.bottom - height;
        break;
    default:
        break;
    }
    return widened;
}

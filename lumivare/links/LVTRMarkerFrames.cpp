/*
 * Recognises the text frames that mark tagged text and reads the text of a frame's story. The
 * marker check goes from a valid item to a plain text frame, then to fill and print setting, and
 * copies the story last, only for frames that passed the rest. A utility interface or property
 * that cannot be had counts as no marker.
 */
#include "links/LVTRMarkerFrames.h"

#include "IDataBase.h"
#include "IGraphicAttributeUtils.h"
#include "IHierarchy.h"
#include "IItemTestUtils.h"
#include "IMultiColumnTextFrame.h"
#include "IPageItemTypeUtils.h"
#include "ISwatchUtils.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"
#include "WideString.h"

#include <cmath>

namespace {

constexpr char kMarkerSwatchName[] = "C=0 M=100 Y=0 K=0";
constexpr double kMarkerTint = 10;
constexpr double kTintTolerance = 1e-8;

bool IsPlainTextFrame(const UIDRef& item) {
    InterfacePtr<IPageItemTypeUtils> types(UtilsBoss::QueryUtils<IPageItemTypeUtils>());
    InterfacePtr<IItemTestUtils> tests(UtilsBoss::QueryUtils<IItemTestUtils>());
    return types && tests && types->IsTextFrame(item) && !tests->TestItem(item);
}

bool HasMarkerFill(const UIDRef& item) {
    InterfacePtr<IGraphicAttributeUtils> attributes(UtilsBoss::QueryUtils<IGraphicAttributeUtils>());
    InterfacePtr<ISwatchUtils> swatches(UtilsBoss::QueryUtils<ISwatchUtils>());
    if (!attributes || !swatches)
        return false;
    UID swatch;
    PMReal tint = 0;
    int32 nonprinting = 0;
    if (attributes->GetItemFillColor(item, &swatch) != kSuccess ||
        attributes->GetItemFillTint(item, &tint) != kSuccess ||
        attributes->GetItemNonprint(item, &nonprinting) != kSuccess)
        return false;
    // The tint is a floating-point value, so it is compared within a tolerance: 10.000000001
    // passes, 10.1 does not.
    return swatches->GetSwatchName(item.GetDataBase(), swatch) ==
               PMString(kMarkerSwatchName, PMString::kNoTranslate) &&
           std::fabs(tint - kMarkerTint) <= kTintTolerance && nonprinting == 1;
}

} // namespace

bool GetFrameStoryText(const UIDRef& frame, std::u16string* text) {
    // Cleared before the first test, so a false answer also leaves an empty text.
    text->clear();
    InterfacePtr<IHierarchy> node(frame, UseDefaultIID());
    if (!node || node->GetChildCount() < 1)
        return false;
    // The text hangs off the frame's first child in the hierarchy, not off the frame item itself,
    // which is why a frame without children has no story to give.
    InterfacePtr<IMultiColumnTextFrame> columns(frame.GetDataBase(), node->GetChildUID(0), UseDefaultIID());
    InterfacePtr<ITextModel> model(columns ? columns->QueryTextModel() : nullptr);
    if (!model)
        return false;
    WideString characters;
    model->CopyText(0, model->TotalLength() - 1, &characters);
    *text = characters.GetUTF16();
    return true;
}

int16 IsTaggedTextMarkerFrame(const UIDRef& item) {
    if (!item.GetDataBase() || !item.GetDataBase()->IsValidUID(item.GetUID()))
        return 0;
    if (!IsPlainTextFrame(item) || !HasMarkerFill(item))
        return 0;
    std::u16string text;
    return GetFrameStoryText(item, &text) && text.find(kTaggedTextMarker) != std::u16string::npos ? 1 : 0;
}

// The page of a placed PDF (and, for options stored as JSON, the box it is cropped to) as a label above
// the frame, on screen only.
#include "IPMUnknown.h"
#include "foundation/messages/LVTRMessages.h"
#include "links/LVTRAdornmentIDs.h"
#include "registration/ImplementationRegistration.h"
#include "ui/adornments/LVTRLabelAdornment.h"
#include "walkers/document/LVTRPdfImportOptions.h"

namespace {
constexpr LVTRLabelAdornment::Style kPageLabel = {12, {0, 0.62109375, 0.9296875}, {0, 0, 0}, 18};
// All three flags are tested together and the screen flag must be the only one set. A draw with
// both the screen and printing flags shows no label, and neither does one with none of the three,
// which the base class would let through.
constexpr int32 kScreenMask = kDrawFlagPrinting | kDrawFlagScreen | kDrawFlagOffscreen;

// Indexed directly by the crop value of the import options, so the order is fixed: an entry
// inserted in the middle would shift the name of each later value.
constexpr const char* kCropNameKeys[] = {
    "0x1B9D00kLVTRPDFPlacePrefsCropToPopupMenuUseDefaultItemKey",
    "0x1B9D00kLVTRPDFPlacePrefsCropToBBoxVisibleKey",
    "0x1B9D00kLVTRPDFPlacePrefsCropToBBoxAllKey",
    "0x1B9D00kLVTRPDFPlacePrefsCropToPopupItemArtKey",
    "0x1B9D00kLVTRPDFPlacePrefsCropToPopupItemCropKey",
    "0x1B9D00kLVTRPDFPlacePrefsCropToPopupItemTrimKey",
    "0x1B9D00kLVTRPDFPlacePrefsCropToPopupItemBleedKey",
    "0x1B9D00kLVTRPDFPlacePrefsCropToPopupItemMediaKey",
};

PMString CropName(int32 cropTo) {
    // With eight keys, 0 to 7 are valid; a negative value or 8 gives an empty name instead of a
    // read outside the table.
    if (cropTo < 0 || cropTo >= static_cast<int32>(sizeof kCropNameKeys / sizeof kCropNameKeys[0]))
        return PMString();
    PMString name(kCropNameKeys[cropTo]);
    name.Translate();
    return name;
}

PMString Untranslated(const char* text) {
    return PMString(text, PMString::kNoTranslate);
}
} // namespace

class LVTRPDFPageTextAdornment : public LVTRLabelAdornment {
public:
    explicit LVTRPDFPageTextAdornment(IPMUnknown* boss) : LVTRLabelAdornment(boss, kPageLabel) {}

protected:
    bool DrawsFor(int32 flags) const override { return (flags & kScreenMask) == kDrawFlagScreen; }

    bool FindLabel(IPMUnknown* item, PMString* text, int32* position) override {
        int32 pageNumber = 1;
        int32 cropTo = 0;
        uint16 transparent = 0;
        int16 fromJson = 0;
        // Any result but 0 means no label: nothing is drawn, and the painted bounds fall back to
        // the sample text.
        if (GetPDFImportOptionsOfItem(item, &pageNumber, &cropTo, &transparent, &fromJson) != 0)
            return false;
        // The spaces around the label are built in here, so SpacedLabel is not needed. Page 3
        // gives " caption 3 ", and with JSON options the crop name follows in brackets before the
        // last space.
        PMString label(" ", PMString::kNoTranslate);
        PMString caption("0x1B9B00kLVTRPDFPageNumberAdornmentLabelTextKey");
        caption.Translate();
        label.Append(caption);
        label.Append(Untranslated(" "));
        label.AppendNumber(pageNumber);
        label.Append(Untranslated(" "));
        if (fromJson) {
            PMString crop = Untranslated("[^1]");
            const PMString name = CropName(cropTo);
            ReplacePlaceholders(crop, &name);
            label.Append(crop);
            label.Append(Untranslated(" "));
        }
        // The caption and crop name are translated by now, so the joined text must not be looked
        // up as a key again.
        label.SetTranslatable(kFalse);
        *text = label;
        *position = kAboveTopLeft;
        return true;
    }

    // The label box alone, whatever the item's own size.
    PMRect WidenBounds(const PMRect& bounds, int32, PMReal width, PMReal height) const override {
        // Matches the box DrawAdornment fills for kAboveTopLeft, the one position FindLabel sets.
        // Left 50, top 100, width 80 and height 15 give 50 to 130 across and 85 to 100 down.
        PMRect box;
        box.left = bounds.left;
        box.right = bounds.left + width;
        box.top = bounds.top - height;
        box.bottom = bounds.top;
        return box;
    }
};

REGISTER_IMPLEMENTATION(LVTRPDFPageTextAdornment, kLVTRPDFPageTextAdornmentImpl);

/*
 * Splits a pulled value into whole part, separator, cents and trailing text, then edits and styles
 * the link's text to match its price style. ReadPriceText only inspects the string;
 * FormatPriceText acts on that reading, changes the model and leaves pricePart, priceDetected and
 * decimalDigits behind. ApplyPriceAttributes works out its ranges from those fields and from the
 * resized link, so it has to run after FormatPriceText. A sized symbol scales from
 * savedAttributes, which SaveLinkCharacterAttributes must have filled earlier. Offsets found in
 * the value are added to linkStart to reach the model.
 */
#include "merge/pull/LVTRPriceFormat.h"

#include "CreateObject.h"
#include "IAttributeBossList.h"
#include "IAttributeStrand.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IStyleGroupManager.h"
#include "IStyleInfo.h"
#include "ITagAttr.h"
#include "ITextAttrFont.h"
#include "ITextAttrValues.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "StyleIDs.h"
#include "WideString.h"
#include "data/access/MergeState.h"
#include "foundation/text/LVTRTextCommands.h"
#include "links/LVTRTextAttributeLookup.h"
#include "merge/pull/LVTRPullStoryCallback.h"
#include "portability/TLWStringUtils.h"
#include "walkers/document/LVTRComposedText.h"

#include <algorithm>

namespace {

// The composer's sizes where nothing sets one.
constexpr PMReal kDefaultPointSize = 12;

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// Both marks count when a value is read, so "12.99" and "12,99" split alike; the part's useRadix
// decides later which one is shown.
bool IsSeparator(char16_t c) {
    return c == u'.' || c == u',';
}

// The currency symbol of a part as text; empty when the part adds none.
PMString SymbolOf(const StylePart& part) {
    // The first byte of the currency string is its length, so a zero there means no symbol, and
    // callers test the result with empty() or a zero count.
    PMString symbol("", PMString::kNoTranslate);
    if (part.currency.enable && part.currency.string[0] != 0)
        TLWPlatformPStringToPMString(symbol, part.currency.string, 0);
    return symbol;
}

std::u16string CurrentText(ITextModel* model, int32 start, int32 end) {
    WideString text;
    if (end > start)
        model->CopyText(start, end - start, &text);
    return text.GetUTF16();
}

bool StartsWith(const std::u16string& text, const std::u16string& part) {
    return !part.empty() && text.size() >= part.size() && text.compare(0, part.size(), part) == 0;
}

bool EndsWith(const std::u16string& text, const std::u16string& part) {
    return !part.empty() && text.size() >= part.size() &&
           text.compare(text.size() - part.size(), part.size(), part) == 0;
}

} // namespace

PMReal ClampPriceSize(PMReal size) {
    // The 1e-8 margin lets a size that misses a limit by rounding alone pass unchanged:
    // 1.999999999 comes back as it is, while 1.5 becomes 2 and 900 becomes 720.
    if (size < kPriceSmallestSize - 1e-8)
        return kPriceSmallestSize;
    if (size > kPriceLargestSize + 1e-8)
        return kPriceLargestSize;
    return size;
}

PriceReading ReadPriceText(const std::u16string& t, const StyleRecord& style, bool trailingText) {
    PriceReading reading;
    const int32 n = static_cast<int32>(t.size());
    if (n == 0) {
        reading.stop = true;
        return reading;
    }
    if (n > 2 && trailingText) {
        // "12.99 each" has its last separator at 2, so after is 7; two digits and then a non-digit
        // follow, which makes decimalDigits 5 and leaves "12.99" as the price. "1.234" has a third
        // digit there and is not split. The test after > 2 also keeps separator + 3 inside the
        // text.
        const size_t separator = t.find_last_of(u".,");
        if (separator != std::u16string::npos) {
            const int32 after = n - static_cast<int32>(separator) - 1;
            if (after > 2 && IsDigit(t[separator + 1]) && IsDigit(t[separator + 2]) &&
                !IsDigit(t[separator + 3]))
                reading.decimalDigits = after - 2;
        }
    }
    const int32 a = n - reading.decimalDigits;
    reading.priceLength = a;
    // Below a separator and two cents there is nothing to read; no character before the value is.
    const bool shaped = a >= 3 && IsDigit(t[a - 2]) && IsDigit(t[a - 1]) && IsSeparator(t[a - 3]);
    if (style.checkPrice) {
        if (!shaped) {
            reading.stop = true;
            return reading;
        }
        reading.detected = true;
        const bool wholeCents = t[a - 2] == u'0' && t[a - 1] == u'0';
        // The digits choose the part: "0.99" is below one, "5.00" is whole, "5.99" is ordinary,
        // and "0.00" is ordinary too. For ".99" the range is empty and all_of gives true, so a
        // missing whole part counts as zero.
        const bool noWholePart =
            std::all_of(t.begin(), t.begin() + (a - 3), [](char16_t c) { return c == u'0'; });
        if (noWholePart)
            reading.variant = wholeCents ? kPricePartOrdinary : kPricePartBelowOne;
        else
            reading.variant = wholeCents ? kPricePartWhole : kPricePartOrdinary;
    }
    const int16 format = style.part[reading.variant].price.format;
    // Stop stays false here, so FormatPriceText leaves the digits alone but still adds the
    // currency symbol. Without checkPrice this holds for a value that is not shaped like a price,
    // and detected then stays false.
    if (format == kPriceFormatNone)
        return reading;
    // An unshaped value or a format out of range takes back the detected flag that checkPrice may
    // have set, so neither edits nor price attributes follow.
    if (!shaped || format > kPriceFormatAll || format < 0) {
        reading.detected = false;
        reading.stop = true;
        return reading;
    }
    reading.detected = true;
    return reading;
}

PMReal GetTextRealAttribute(ITextModel* model, int32 at, ClassID cls, PMReal fallback) {
    InterfacePtr<ITextAttrRealNumber> value(
        static_cast<ITextAttrRealNumber*>(QueryTextAttributeAt(model, at, cls, IID_ITEXTATTRREALNUMBER)));
    return value ? value->GetRealNumber() : fallback;
}

int32 ApplyRealAttribute(ITextModel* model, int32 start, int32 length, ClassID cls, PMReal value) {
    if (length <= 0)
        return 0;
    InterfacePtr<ITextAttrRealNumber> attribute(CreateObject2<ITextAttrRealNumber>(cls));
    if (!attribute)
        return 1;
    attribute->SetRealNumber(value);
    return ApplyTextAttribute(model, start, length, attribute.get());
}

int32 ApplyInt16Attribute(ITextModel* model, int32 start, int32 length, ClassID cls, int16 value) {
    if (length <= 0)
        return 0;
    InterfacePtr<ITextAttrInt16> attribute(CreateObject2<ITextAttrInt16>(cls));
    if (!attribute)
        return 1;
    attribute->SetInt16(value);
    return ApplyTextAttribute(model, start, length, attribute.get());
}

void LVTRPullStoryCallback::SaveLinkCharacterAttributes(ITextModel* model, int32 offset) {
    const int32 at = linkStart + offset;
    InterfacePtr<ITextAttrUID> font(
        static_cast<ITextAttrUID*>(QueryTextAttributeAt(model, at, kTextAttrFontUIDBoss, IID_ITEXTATTRUID)));
    // A font UID of 0 means that no font attribute was found at the sampled position.
    savedAttributes.fontUID = font ? static_cast<int32>(font->GetUIDData().Get()) : 0;
    savedAttributes.pointSize = GetTextRealAttribute(model, at, kTextAttrPointSizeBoss, kDefaultPointSize);
    savedAttributes.baselineShift = GetTextRealAttribute(model, at, kTextAttrBaselineShiftBoss, 0);
    savedAttributes.kerning = GetTextRealAttribute(model, at, kTextAttrKerningBoss, 0);
}

void LVTRPullStoryCallback::ReapplyLinkCharacterAttributes(ITextModel* model) {
    const int32 length = LinkTextEnd() - linkStart;
    ApplyRealAttribute(model, linkStart, length, kTextAttrPointSizeBoss, savedAttributes.pointSize);
    ApplyRealAttribute(model, linkStart, length, kTextAttrBaselineShiftBoss, savedAttributes.baselineShift);
    ApplyRealAttribute(model, linkStart, length, kTextAttrKerningBoss, savedAttributes.kerning);
    // Position mode and underline go back to 0 because ApplyPriceAttributes sets them to 1 on
    // cents and symbols, and they have no saved value. The saved font is not put back here.
    ApplyInt16Attribute(model, linkStart, length, kTextAttrPositionModeBoss, 0);
    ApplyInt16Attribute(model, linkStart, length, kTextAttrUnderlineBoss, 0);
}

OSErr LVTRPullStoryCallback::FormatPriceText(ITextModel* model, OSErr status) {
    // Cleared before the status check, so that an early return cannot leave an earlier link's
    // result for ApplyPriceAttributes to act on.
    priceDetected = 0;
    pricePart = 0;
    if (status != noErr)
        return status;
    if (valueStatus != kPullValueFound || !fetch.styleRecord || replacementPending || !applyLinks ||
        !hasValue || locked || assetTracking || deletePlaceholder)
        return noErr;
    const std::u16string& t = newText.GetUTF16();
    if (t.empty())
        return noErr;
    decimalDigits = 0;
    const StyleRecord& style = *fetch.styleRecord;
    const PriceReading reading = ReadPriceText(t, style, gMergeState.priceTrailingText != 0);
    if (reading.stop)
        return noErr;
    decimalDigits = reading.decimalDigits;
    pricePart = reading.variant;
    priceDetected = reading.detected ? 1 : 0;
    const StylePart& part = style.part[pricePart];
    const int32 a = reading.priceLength;
    const int32 before = model->TotalLength();
    // With linkStart 40 and "12.99", a is 5 and the separator sits at 42. The position means
    // something only for a shaped value; the formats that use it are reached with no other kind.
    const int32 separator = linkStart + a - 3;

    switch (part.price.format) {
    case kPriceFormatDollars: {
        int32 at = separator;
        if (a == 3) {
            // A price without a whole part keeps "0" rather than vanish with its link.
            int32 tail = linkStart + 1;
            // For ".99 each" this leaves just ".", which the replacement below turns into "0", so
            // the link is at no point empty.
            DeleteTextRange(model, &tail, 2 + decimalDigits);
            at = linkStart;
            ReplaceTextRange(model, &at, 1, PMString("0", PMString::kNoTranslate), 0, valueFlag);
        } else {
            // "12.99 each" loses 3 + 5 characters from the separator on and becomes "12".
            DeleteTextRange(model, &at, 3 + decimalDigits);
        }
        // The trailing text went with the cents.
        decimalDigits = 0;
        break;
    }
    case kPriceFormatCents: {
        int32 at = linkStart;
        // a - 2 covers the whole part and the separator: "12.99" loses three characters and keeps
        // "99", and text after the cents stays.
        DeleteTextRange(model, &at, a - 2);
        break;
    }
    case kPriceFormatAll: {
        int32 at = separator;
        const int16 radix = part.price.useRadix;
        // 0 joins "12.99" into "1299", 1 and 3 write a point, and other values a comma. With 3 and
        // 4 ApplyPriceAttributes also styles the separator together with the cents.
        if (radix == 0)
            DeleteTextRange(model, &at, 1);
        else
            ReplaceTextRange(model, &at, 1,
                             PMString(radix == 1 || radix == 3 ? "." : ",", PMString::kNoTranslate), 0,
                             valueFlag);
        break;
    }
    default:
        break;
    }
    // The link's own counters move only at the end of this method, so the change in the model's
    // length so far is added by hand.
    int32 end = LinkTextEnd() + model->TotalLength() - before;

    const PMString symbol = SymbolOf(part);
    if (!symbol.empty()) {
        // The text as the formatting left it: a symbol it deleted is not taken as present.
        const std::u16string current = CurrentText(model, linkStart, end);
        const std::u16string& k = symbol.GetUTF16();
        const int32 symbolLength = symbol.CharCount();
        if (part.currency.insAfter) {
            if (EndsWith(current, k)) {
                // The symbol was counted as part of the trailing text. It is taken out because
                // ApplyPriceAttributes subtracts it separately: "12.99€" goes from 1 to 0. The
                // floor of 0 covers a value that was never split.
                decimalDigits = std::max<int32>(decimalDigits - symbolLength, 0);
            } else {
                // The symbol goes between the price and its trailing text, "12.99 each" becoming
                // "12.99€ each", by replacing the last price character with itself plus the
                // symbol.
                int32 last = end - decimalDigits - 1;
                if (last >= linkStart) {
                    PMString replacement(std::u16string(1, model->GetChar(last)), PMString::kNoTranslate);
                    replacement.Append(symbol);
                    ReplaceTextRange(model, &last, 1, replacement, 0, valueFlag);
                }
            }
        } else if (!StartsWith(current, k) && end > linkStart) {
            // An emptied link has no first character to carry the symbol, so it is left alone.
            PMString replacement(symbol);
            replacement.Append(model->GetChar(linkStart));
            int32 first = linkStart;
            ReplaceTextRange(model, &first, 1, replacement, 0, valueFlag);
        }
    }

    // All edits are settled in one step, before the link attribute is laid over the whole resized
    // range.
    const int32 change = model->TotalLength() - before;
    total += change;
    rangeEnd += change;
    linkLength += change;
    int32 start = linkStart;
    if (openLink && LinkTextEnd() > linkStart)
        ApplyLinkAttribute(model, &start, LinkTextEnd() - linkStart, openLink);
    return noErr;
}

OSErr LVTRPullStoryCallback::ApplyPriceAttributes(ITextModel* model, OSErr status) {
    if (status != noErr)
        return status;
    const int32 linkEnd = LinkTextEnd();
    // This comes before the price checks, so it also reaches links that are no price. The first
    // character is left out, hence the need for more than one.
    if (barcodeResult != 0 && linkEnd - linkStart > 1)
        ApplyDefaultFontToRange(model, linkStart + 1, linkEnd - linkStart - 1);
    if (valueStatus != kPullValueFound || !fetch.styleRecord || replacementPending || !priceDetected ||
        newText.empty() || !applyLinks || assetTracking)
        return noErr;
    const StylePart& part = fetch.styleRecord->part[pricePart];
    const PMString symbol = SymbolOf(part);
    const int32 k = symbol.CharCount();
    const bool trailingSymbol = k > 0 && part.currency.insAfter;
    const bool leadingSymbol = k > 0 && !part.currency.insAfter;

    // The first price character, past a leading symbol, is the sample for size and shift. It is
    // held inside the link, and both numbers are read before anything is applied, so later changes
    // do not feed back into them.
    const int32 s = std::min(linkStart + (leadingSymbol ? k : 0), std::max(linkEnd - 1, linkStart));
    const PMReal h = GetTextRealAttribute(model, s, kTextAttrPointSizeBoss, kDefaultPointSize);
    const PMReal c = GetTextRealAttribute(model, s, kTextAttrBaselineShiftBoss, 0);

    if (part.price.format == kPriceFormatAll) {
        const int32 l = linkEnd - (trailingSymbol ? k : 0);
        const int16 radix = part.price.useRadix;
        // For "$12.99" at linkStart 0, l is 6: radix 1 gives f = 4 and styles "99", radix 3 gives
        // f = 3 and styles ".99".
        const int32 f = l - decimalDigits - (radix == 3 || radix == 4 ? 3 : 2);
        // The cents and their separator; text after them keeps its own look.
        const int32 centsEnd = l - decimalDigits;
        if (f >= s && f < centsEnd) {
            // The kerning sits on the character before the cents, since it sets the gap that
            // follows a character.
            if (f != l && f - 1 >= linkStart)
                ApplyRealAttribute(model, f - 1, 1, kTextAttrKerningBoss,
                                   FixedToReal(part.price.kernCentsValue));
            const int32 count = centsEnd - f;
            if (part.price.specialCents) {
                // Both settings are 16.16 factors of the sampled size: 32768 is 0.5, so 12-point
                // text gets 6-point cents. The shift is added to the one the text already had.
                const PMReal size = ClampPriceSize(FixedToReal(part.price.specialCentsValue[0]) * h);
                ApplyRealAttribute(model, f, count, kTextAttrPointSizeBoss, size);
                ApplyRealAttribute(model, f, count, kTextAttrBaselineShiftBoss,
                                   FixedToReal(part.price.specialCentsValue[1]) * h + c);
            } else {
                ApplyInt16Attribute(model, f, count, kTextAttrPositionModeBoss, 1);
                ApplyRealAttribute(model, f, count, kTextAttrBaselineShiftBoss, c);
            }
            if (part.price.underline)
                ApplyInt16Attribute(model, f, count, kTextAttrUnderlineBoss, 1);
        }
    }

    if (k == 0)
        return noErr;
    // For "12.99€ each" linkEnd is 11, decimalDigits 5 and k 1, which puts the symbol at 5.
    const int32 symbolStart = trailingSymbol ? linkEnd - decimalDigits - k : linkStart;
    const int32 symbolEnd = trailingSymbol ? linkEnd : std::min(linkStart + k, linkEnd);
    if (symbolStart < linkStart || symbolEnd <= symbolStart)
        return noErr;
    const int32 count = symbolEnd - symbolStart;
    // Superscript wins when both settings are on. A sized symbol scales from the saved size, not
    // from h, but its shift still builds on the sampled c.
    if (part.currency.superior) {
        ApplyInt16Attribute(model, symbolStart, count, kTextAttrPositionModeBoss, 1);
    } else if (part.currency.sizeSymbol) {
        const PMReal number = savedAttributes.pointSize;
        ApplyRealAttribute(model, symbolStart, count, kTextAttrPointSizeBoss,
                           ClampPriceSize(FixedToReal(part.currency.sizeSymbolValue[0]) * number));
        ApplyRealAttribute(model, symbolStart, count, kTextAttrBaselineShiftBoss,
                           FixedToReal(part.currency.sizeSymbolValue[1]) * number + c);
    }
    // The gap between symbol and price belongs to whichever comes first: the last price character
    // for a trailing symbol, the symbol's last character for a leading one.
    const int32 kernAt = trailingSymbol ? symbolStart - 1 : linkStart + k - 1;
    if (kernAt >= linkStart)
        ApplyRealAttribute(model, kernAt, 1, kTextAttrKerningBoss,
                           FixedToReal(part.currency.kernSymbolValue));
    return noErr;
}

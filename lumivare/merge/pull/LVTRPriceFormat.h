// Price formatting of text links: a pulled value that a price style names is split into its whole
// part, separator and two-digit cents, one of the style's three parts is chosen (ordinary prices,
// prices below one, whole prices), the part's format keeps the whole part, the cents or both, a
// currency symbol goes before or after, and the cents and the symbol get their own size, shift,
// superscript, underline and kerning. The text edits and attributes are the pull's
// (LVTRPullStoryCallback::FormatPriceText and ApplyPriceAttributes); the reading of a value is here.
#pragma once

#include "PMTypes.h"
#include "TextIDs.h"
#include "data/definitions/RecordDefinition.h"
#include "portability/TLWTypes.h"

#include <string>

class IPMUnknown;
class ITextModel;

// Style parts.
constexpr int32 kPricePartOrdinary = 0;
constexpr int32 kPricePartBelowOne = 1;
constexpr int32 kPricePartWhole = 2;
// Formats of a part.
constexpr int16 kPriceFormatNone = 0;
constexpr int16 kPriceFormatDollars = 1;
constexpr int16 kPriceFormatCents = 2;
constexpr int16 kPriceFormatAll = 3;
// Point sizes the price attributes are held to.
constexpr PMReal kPriceSmallestSize = 2;
constexpr PMReal kPriceLargestSize = 720;

// How a value reads as a price.
struct PriceReading {
    bool detected = false;   // the value is a price the part's format (or checkPrice) accepted
    bool stop = false;       // the value is no price: nothing is done to it, no symbol either
    int32 variant = 0;       // the style part that applies
    int32 decimalDigits = 0; // the length of the text after the cents
    int32 priceLength = 0;   // the value's length less that text: whole part, separator, cents
};

// Reads the value (UTF-16) against the style. `trailingText` keeps text after the cents apart. A value
// shorter than a separator and two cents is no price.
PriceReading ReadPriceText(const std::u16string& text, const StyleRecord& style, bool trailingText);

// A 16.16 fixed setting of a style part as a number.
inline PMReal FixedToReal(int32 fixed) {
    return static_cast<PMReal>(fixed) / 65536.0;
}
// A size held to [2, 720] points.
PMReal ClampPriceSize(PMReal size);

// The number an attribute of the class holds at the index; `fallback` when nothing sets it.
PMReal GetTextRealAttribute(ITextModel* model, int32 at, ClassID cls, PMReal fallback);
// Applies one attribute of the class with the value over [start, start + length); the text command's
// result, 1 when no attribute could be made; nothing for an empty range.
int32 ApplyRealAttribute(ITextModel* model, int32 start, int32 length, ClassID cls, PMReal value);
int32 ApplyInt16Attribute(ITextModel* model, int32 start, int32 length, ClassID cls, int16 value);

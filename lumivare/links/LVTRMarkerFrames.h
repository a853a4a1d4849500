// The frames that mark tagged text: small text frames a layout prepared elsewhere draws over a frame (or
// at a spread's origin, for its page), filled with the "C=0 M=100 Y=0 K=0" swatch at a tint of 10, kept
// out of print and named by the tagged-text marker in their text.
#pragma once

#include "UIDRef.h"
#include "portability/TLWTypes.h"

#include <string>

// The word a marker frame's text carries.
constexpr char16_t kTaggedTextMarker[] = u"_TLWTAGGEDTEXT_";

// 1 for a text frame that is no tested item, whose fill is the swatch "C=0 M=100 Y=0 K=0" at a tint of
// 10, that does not print and whose story holds the marker; else 0.
int16 IsTaggedTextMarkerFrame(const UIDRef& item);

// The characters of a text frame's story but its closing one, as UTF-16; false for an item that shows
// no story.
bool GetFrameStoryText(const UIDRef& frame, std::u16string* text);

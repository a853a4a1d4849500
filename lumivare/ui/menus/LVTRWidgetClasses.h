// The widget classes the plug-in's views name: colour samples, selectable borders, list column headers
// and toggling pictures, and the variable-link palette's view, observer and tips.
#pragma once

#include "PMTypes.h"
#include "foundation/LVTRID.h"

constexpr ImplementationID kLVTRListColumnHeaderEHImpl{kLVTRPrefix + 0x4B};
constexpr ImplementationID kSelectableBorderWidgetCVImpl{kLVTRPrefix + 0x4C};
constexpr ImplementationID kTLWRGBColorSampleImpl{kLVTRPrefix + 0x31D};
constexpr ImplementationID kPicIcoPictureWidgetEHImpl{kLVTRPrefix + 0x328};

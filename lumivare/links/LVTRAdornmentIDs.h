// The adornment classes the main plug-in puts on page items, and the implementations that draw them.
#pragma once

#include "PMTypes.h"

// Classes marked by the Catalog-mode tag data.
constexpr ClassID kLVVariableItemAdornmentBoss{0xE2C0B};
constexpr ClassID kLVChartTagAdornmentBoss{0xE2C0F};
constexpr ClassID kLVChartTagTextAdornmentBoss{0xE2C10};
constexpr ClassID kLVControlBoxTextAdornmentBoss{0xE2C18};
// The pass-through image mark.
constexpr ClassID kLVTRPassThruImageAdornmentBoss{0xE2C15};

// The implementations, each an IAdornmentShape.
constexpr ImplementationID kLVTRControlBoxTextAdornmentImpl{0x1B9E29};
constexpr ImplementationID kLVTRPDFPageTextAdornmentImpl{0x1B9E31};
constexpr ImplementationID kLVTRScrivelChartTagTextAdornmentImpl{0x1B9E1C};
constexpr ImplementationID kLVTRFrameTagAdornmentImpl{0x1B9E09};
constexpr ImplementationID kLVFrameTagAdornmentImpl{0x1B9E25};
constexpr ImplementationID kLVTRVariableItemAdornmentImpl{0x1B9E0D};
constexpr ImplementationID kLVTRScrivelChartTagAdornmentImpl{0x1B9E1B};
constexpr ImplementationID kLVTRPassThruImageAdornmentImpl{0x1B9E24};

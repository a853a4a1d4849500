// The implementations of the link selection suites: abstract halves on the abstract selection, concrete
// halves on the text, table and layout selections, and the frame suite's selection extension.
#pragma once

#include "foundation/LVTRID.h"

constexpr ImplementationID kLVTRSuiteTextASBImpl{kLVTRPrefix + 0x08};
constexpr ImplementationID kLVTRSuiteTextCSBImpl{kLVTRPrefix + 0x09};
constexpr ImplementationID kLVTRSuiteTableASBImpl{kLVTRPrefix + 0x0A};
constexpr ImplementationID kLVTRSuiteTableCSBImpl{kLVTRPrefix + 0x0B};
constexpr ImplementationID kLVTRSuiteFrameASBImpl{kLVTRPrefix + 0x209};
constexpr ImplementationID kLVTRSuiteFrameLayoutCSBImpl{kLVTRPrefix + 0x20A};
constexpr ImplementationID kLVTRSuiteFrameSelectionExtImpl{kLVTRPrefix + 0x20B};

// A record range read from a text file: the file's line breaks are not part of the range, and the
// range may be at most as long as the longest the merge keeps.
#pragma once

#include "PMString.h"
#include "portability/TLWTypes.h"

#include <cstdint>

// The most characters an imported range may have once its line breaks are gone.
constexpr int32 kRangeImportLimit = 1024;
// A file above this size cannot come under the limit: it is refused without being read.
constexpr uintmax_t kRangeImportFileLimit = 1024 * 1024;

// Removes every "\n", then every "\r"; false when what is left is longer than kRangeImportLimit.
bool PrepareImportedRangeText(PMString& text);

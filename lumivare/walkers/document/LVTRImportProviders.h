// The host's text import providers, found by their format name.
#pragma once

#include "portability/TLWTypes.h"

// The index of the import provider whose format name is `formatName`; the "Text Import Filter"
// provider's when none is, and 6 when that one is missing too.
int32 FindImportProviderIndex(const char* formatName);

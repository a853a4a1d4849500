// The wide-to-narrow bar ratio of a linear barcode, as the variable-links dialog stores it.
#pragma once

#include "portability/TLWTypes.h"

// Option 1 is 2.5, 2 is 3.0, any other 2.0.
double BarcodeRatioValue(int16 option);

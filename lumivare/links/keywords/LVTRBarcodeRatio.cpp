/*
 * Turns a stored option number into a ratio, keeping no state.
 */
#include "links/keywords/LVTRBarcodeRatio.h"

double BarcodeRatioValue(int16 option) {
    return option == 1 ? 2.5 : option == 2 ? 3.0 : 2.0;
}

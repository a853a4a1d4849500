/*
 * Holds one flag shared by all callers; reading leaves it set.
 */
#include "links/LVTRTableChanged.h"

namespace {
uint8 gTableChanged = 0;
} // namespace

void SetTableChanged(uint8 changed) {
    // Any nonzero value, such as 4, is stored as 1.
    gTableChanged = changed ? 1 : 0;
}

uint8 GetTableChanged() {
    return gTableChanged;
}

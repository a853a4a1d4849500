// Byte-order swaps for the big-endian data the system stores.
#pragma once

#include "PMTypes.h"

uint32 TLWSwapLong(uint32 value);
uint16 TLWSwapShort(uint16 value);

/*
 * Reverses the bytes of an integer by shifting.
 */
#include "portability/TLWByteOrder.h"

uint32 TLWSwapLong(uint32 value) {
    return (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
}

uint16 TLWSwapShort(uint16 value) {
    // Promotion to int makes 0x1234 into 0x123412; the cast keeps 0x3412.
    return static_cast<uint16>((value >> 8) | (value << 8));
}

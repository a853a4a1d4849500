// Integers stored big-endian (most significant byte first) inside blobs the system keeps in documents.
#pragma once

#include "PMTypes.h"

// The `size` bytes at `bytes`, highest first.
inline uint64 TLWGetBigEndian(const uint8* bytes, size_t size) {
    uint64 value = 0;
    for (size_t i = 0; i < size; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

inline void TLWPutBigEndian(uint8* bytes, uint64 value, size_t size) {
    for (size_t i = size; i-- > 0; value >>= 8)
        bytes[i] = static_cast<uint8>(value);
}

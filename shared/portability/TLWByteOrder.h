// Byte order of the integers the system stores: big-endian inside the blobs it keeps in documents,
// little-endian inside its binding records. A field type is its bytes, so a record made of such fields
// has no padding and its bytes are exactly its stored form, while every read and write of a value goes
// through an explicit byte order.
#pragma once

#include "PMTypes.h"

#include <type_traits>

uint32 TLWSwapLong(uint32 value);
uint16 TLWSwapShort(uint16 value);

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

// The `size` bytes at `bytes`, lowest first.
inline uint64 TLWGetLittleEndian(const uint8* bytes, size_t size) {
    uint64 value = 0;
    for (size_t i = size; i-- > 0;)
        value = (value << 8) | bytes[i];
    return value;
}

inline void TLWPutLittleEndian(uint8* bytes, uint64 value, size_t size) {
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8>(value >> (8 * i));
}

template <class T> class LittleEndianField {
    static_assert(std::is_integral<T>::value, "integers only");
    using Bits = typename std::make_unsigned<T>::type;

public:
    operator T() const { return static_cast<T>(static_cast<Bits>(TLWGetLittleEndian(fBytes, sizeof(T)))); }
    LittleEndianField& operator=(T value) {
        TLWPutLittleEndian(fBytes, static_cast<Bits>(value), sizeof(T));
        return *this;
    }

private:
    uint8 fBytes[sizeof(T)];
};

using LEInt16 = LittleEndianField<int16>;
using LEInt32 = LittleEndianField<int32>;
using LEInt64 = LittleEndianField<int64>;

static_assert(sizeof(LEInt16) == 2 && alignof(LEInt16) == 1, "a field is its bytes");
static_assert(sizeof(LEInt32) == 4 && alignof(LEInt32) == 1, "a field is its bytes");
static_assert(sizeof(LEInt64) == 8 && alignof(LEInt64) == 1, "a field is its bytes");
static_assert(std::is_trivially_copyable<LEInt32>::value, "records of fields copy as bytes");

// Byte order of the integers the system stores: big-endian inside the blobs it keeps in documents,
// little-endian inside its binding records. A field type is its bytes, so a record made of such fields
// has no padding and its bytes are exactly its stored form, while every read and write of a value goes
// through an explicit byte order.
#pragma once

#include "PMTypes.h"

#include <cstddef>
#include <cstring>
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

enum class TLWByteOrder { kBigEndian, kLittleEndian };

// An integer stored in the byte order `Order`: reads and writes go through its bytes.
template <class T, TLWByteOrder Order> class ByteOrderedField {
    static_assert(std::is_integral<T>::value, "integers only");
    using Bits = typename std::make_unsigned<T>::type;

public:
    ByteOrderedField() = default;
    // Not explicit: a record of fields takes its values in an aggregate initialiser as a record of
    // integers does.
    ByteOrderedField(T value) { *this = value; }

    operator T() const {
        if constexpr (Order == TLWByteOrder::kBigEndian)
            return static_cast<T>(static_cast<Bits>(TLWGetBigEndian(fBytes, sizeof(T))));
        else
            return static_cast<T>(static_cast<Bits>(TLWGetLittleEndian(fBytes, sizeof(T))));
    }
    ByteOrderedField& operator=(T value) {
        if constexpr (Order == TLWByteOrder::kBigEndian)
            TLWPutBigEndian(fBytes, static_cast<Bits>(value), sizeof(T));
        else
            TLWPutLittleEndian(fBytes, static_cast<Bits>(value), sizeof(T));
        return *this;
    }

private:
    uint8 fBytes[sizeof(T)];
};

template <class T> using LittleEndianField = ByteOrderedField<T, TLWByteOrder::kLittleEndian>;

// A double (IEEE 754 binary64) stored in the byte order `Order`.
template <TLWByteOrder Order> class ByteOrderedDouble {
public:
    ByteOrderedDouble() = default;
    ByteOrderedDouble(double value) { *this = value; }

    operator double() const {
        const uint64 bits =
            Order == TLWByteOrder::kBigEndian ? TLWGetBigEndian(fBytes, 8) : TLWGetLittleEndian(fBytes, 8);
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    ByteOrderedDouble& operator=(double value) {
        uint64 bits;
        std::memcpy(&bits, &value, sizeof bits);
        if (Order == TLWByteOrder::kBigEndian)
            TLWPutBigEndian(fBytes, bits, 8);
        else
            TLWPutLittleEndian(fBytes, bits, 8);
        return *this;
    }

private:
    uint8 fBytes[8];
};

using LEDouble = ByteOrderedDouble<TLWByteOrder::kLittleEndian>;
using BEDouble = ByteOrderedDouble<TLWByteOrder::kBigEndian>;
static_assert(sizeof(LEDouble) == 8 && alignof(LEDouble) == 1, "a field is its bytes");
template <class T> using BigEndianField = ByteOrderedField<T, TLWByteOrder::kBigEndian>;

using LEInt16 = LittleEndianField<int16>;
using LEInt32 = LittleEndianField<int32>;
using LEInt64 = LittleEndianField<int64>;
using BEInt16 = BigEndianField<int16>;
using BEInt32 = BigEndianField<int32>;
using BEInt64 = BigEndianField<int64>;
using BEUInt32 = BigEndianField<uint32>;

static_assert(sizeof(LEInt16) == 2 && alignof(LEInt16) == 1, "a field is its bytes");
static_assert(sizeof(LEInt32) == 4 && alignof(LEInt32) == 1, "a field is its bytes");
static_assert(sizeof(LEInt64) == 8 && alignof(LEInt64) == 1, "a field is its bytes");
static_assert(sizeof(BEInt16) == 2 && alignof(BEInt16) == 1, "a field is its bytes");
static_assert(sizeof(BEInt32) == 4 && alignof(BEInt32) == 1, "a field is its bytes");
static_assert(sizeof(BEInt64) == 8 && alignof(BEInt64) == 1, "a field is its bytes");
static_assert(sizeof(BEUInt32) == 4 && alignof(BEUInt32) == 1, "a field is its bytes");
static_assert(std::is_trivially_copyable<LEInt32>::value && std::is_trivially_copyable<BEInt32>::value,
              "records of fields copy as bytes");
static_assert(std::is_trivially_default_constructible<LEInt32>::value,
              "records of fields need no constructor");

// Pins a field of a binding record where its stored form has it: a record that drifts from its
// stored layout stops the build, naming the field.
#define TLW_PIN(Record, field, offset, size)                                                                 \
    static_assert(offsetof(Record, field) == (offset) && sizeof(Record::field) == (size),                    \
                  #Record "::" #field " lies at " #offset ", " #size " bytes")

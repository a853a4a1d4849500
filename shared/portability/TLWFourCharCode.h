// Four-character codes (record types, module codes): the first character in the most significant byte.
#pragma once

#include "PMTypes.h"

constexpr uint32 TLWFourCharCode(const char (&code)[5]) {
    return static_cast<uint32>(static_cast<uint8>(code[0])) << 24 |
           static_cast<uint32>(static_cast<uint8>(code[1])) << 16 |
           static_cast<uint32>(static_cast<uint8>(code[2])) << 8 |
           static_cast<uint32>(static_cast<uint8>(code[3]));
}

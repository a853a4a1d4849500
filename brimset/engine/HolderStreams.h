// The stream of the plug-in's persistent holders (a frame tag, a preference block): int32 format 1,
// int16 valid flag, and when valid the record's bytes as they lie.
#pragma once

#include "portability/TLWTypes.h"

#include <cstddef>

class IPMStream;

constexpr int32 kHolderStreamFormat = 1;

// Writes the holder, or reads it: a stream of another format, or one cut short, reads as no record and
// leaves `record` as it was; nothing is read past the record. Answers the valid flag it holds.
int16 XferHolderRecord(IPMStream* stream, int16 valid, uint8* record, size_t size);

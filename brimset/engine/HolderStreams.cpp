/*
 * Reads and writes a holder's record through one function, so both directions keep the same field
 * order.
 */
#include "engine/HolderStreams.h"

#include "IPMStream.h"

#include <cstring>
#include <vector>

int16 XferHolderRecord(IPMStream* stream, int16 valid, uint8* record, size_t size) {
    int32 format = kHolderStreamFormat;
    stream->XferInt32(format);
    // The format is tested before anything more is read, so an unknown layout is never
    // interpreted.
    if (stream->IsReading() && (!stream->IsGood() || format != kHolderStreamFormat))
        return 0;
    int16 flag = valid ? 1 : 0;
    stream->XferInt16(flag);
    if (stream->IsWriting()) {
        // An invalid holder writes just six bytes, the format and a zero flag.
        if (flag)
            stream->XferByte(record, static_cast<int32>(size));
        return flag;
    }
    if (!flag || !stream->IsGood())
        return 0;
    // The record is read whole before it counts.
    std::vector<uint8> read(size);
    stream->XferByte(read.data(), static_cast<int32>(size));
    if (!stream->IsGood())
        return 0;
    std::memcpy(record, read.data(), size);
    return 1;
}

/*
 * Manages the buffer of the rule tag data and gives the data its stream form. One routine serves
 * both directions: kind and the four strings go through the same calls in the same order, and only
 * the buffer part splits into reading and writing.
 */
#include "tags/RuleTagData.h"

#include "portability/TLWMemory.h"

#include <vector>

void FreeRuleTagBuffer(Ptr* data) {
    if (*data)
        TLWDisposePtr(*data);
    *data = nullptr;
}

Ptr CopyRuleTagBuffer(Ptr data, int32 length) {
    if (!data || length < 0)
        return nullptr;
    Ptr copy = TLWNewPtr(static_cast<uint32>(length));
    if (copy && length > 0)
        TLWCopyBytes(copy, data, length);
    return copy;
}

namespace {
// Reads `count` bytes into a new buffer; a count the stream cannot hold, or no memory, makes the
// stream bad and gives none.
Ptr ReadBuffer(IPMStream* stream, int32 count) {
    std::vector<uint8> bytes;
    // The count comes from the stream, so the bytes are fetched before a block of that size is
    // requested; a false length fails here.
    if (count < 0 || !stream->ReadByteRun(count, bytes)) {
        stream->SetStreamState(IPMStream::kStreamEnd);
        return nullptr;
    }
    Ptr data = TLWNewPtr(static_cast<uint32>(count));
    if (!data) {
        stream->SetStreamState(IPMStream::kStreamFailed);
        return nullptr;
    }
    if (count > 0)
        TLWCopyBytes(data, bytes.data(), count);
    return data;
}

void WriteBuffer(IPMStream* stream, Ptr data, int32 count) {
    if (data && count > 0)
        stream->XferByte(reinterpret_cast<uchar*>(data), count);
}
} // namespace

void XferRuleTagData(IPMStream* stream, RuleTagDataFields& fields) {
    stream->XferInt32(fields.kind);
    stream->XferString(fields.owner);
    stream->XferString(fields.attr1);
    stream->XferString(fields.attr2);
    stream->XferString(fields.spare);
    if (stream->IsReading()) {
        // The old buffer goes and the length drops to 0 before the new length is read, so a
        // failure further on leaves a consistent empty state, not a length without a buffer.
        FreeRuleTagBuffer(&fields.data);
        fields.length = 0;
        int32 length = 0;
        stream->XferInt32(length);
        if (!stream->IsGood())
            return;
        fields.data = ReadBuffer(stream, length);
        fields.length = fields.data ? length : 0;
        return;
    }
    int32 length = fields.data ? fields.length : 0;
    stream->XferInt32(length);
    WriteBuffer(stream, fields.data, length);
}

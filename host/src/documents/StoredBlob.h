// A blob the host keeps for the plug-ins: bytes, or none at all (which differs from an empty blob),
// streamed as a bool, an int32 length and the bytes.
#pragma once

#include "IMemoryService.h"
#include "IPMStream.h"
#include "ISession.h"
#include "InterfacePtr.h"

#include <cstring>
#include <vector>

namespace host {
class StoredBlob {
public:
    bool Has() const { return fHas; }
    void Set(const void* blob, uint32 size) {
        fHas = blob != nullptr;
        const auto* bytes = static_cast<const uint8*>(blob);
        fBytes.assign(bytes, fHas ? bytes + size : bytes);
    }
    // A copy in a new memory-service block, so that a plug-in frees it as it frees its own blocks.
    void* Copy() const {
        if (!fHas)
            return nullptr;
        InterfacePtr<IMemoryService> memory(GetExecutionContextSession(), UseDefaultIID());
        void* block = memory ? memory->Allocate(fBytes.size()) : nullptr;
        if (block && !fBytes.empty())
            std::memcpy(block, fBytes.data(), fBytes.size());
        return block;
    }
    const void* Data() const { return fHas ? fBytes.data() : nullptr; }
    uint32 Size() const { return static_cast<uint32>(fBytes.size()); }
    bool operator==(const StoredBlob& other) const { return fHas == other.fHas && fBytes == other.fBytes; }
    bool Equals(const void* blob, uint32 size) const {
        if (!blob || !fHas)
            return !blob && !fHas;
        return size == fBytes.size() && (size == 0 || std::memcmp(blob, fBytes.data(), size) == 0);
    }
    // A damaged stream leaves no blob.
    void Xfer(IPMStream* stream) {
        bool16 has = fHas ? kTrue : kFalse;
        int32 length = static_cast<int32>(fBytes.size());
        stream->XferBool(has);
        stream->XferInt32(length);
        if (stream->IsWriting()) {
            if (!fBytes.empty())
                stream->XferByte(fBytes.data(), length);
            return;
        }
        fHas = false;
        fBytes.clear();
        std::vector<uint8> bytes;
        if (!has || !stream->IsGood() || !stream->ReadByteRun(length, bytes))
            return;
        fHas = true;
        fBytes = std::move(bytes);
    }

private:
    bool fHas = false;
    std::vector<uint8> fBytes;
};
} // namespace host

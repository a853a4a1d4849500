// The rules plug-in's buffer on the session workspace.
#include "CPMUnknown.h"
#include "IPMStream.h"
#include "engine/IGavelinAppPrefs.h"
#include "portability/TLWMemory.h"
#include "registration/ImplementationRegistration.h"

namespace {
// Kept apart from 0: -1 means no buffer was ever set, while 0 is a buffer that exists and is
// empty.
constexpr int32 kNoBuffer = -1;

class LVTRRulesAppPrefs : public CPMUnknown<ILVTRRulesAppPrefs> {
public:
    using CPMUnknown::CPMUnknown;

    void SetBuffer(Handle buffer) override {
        // Announces the change before either field is touched, as persistent data requires.
        PreDirty(kLVTRRulesAppPrefsImpl);
        fBytes.clear();
        fLength = kNoBuffer;
        if (!buffer)
            return;
        const uint32 size = TLWGetHandleSize(buffer);
        if (size > 0)
            fBytes.assign(reinterpret_cast<const uint8*>(*buffer),
                          reinterpret_cast<const uint8*>(*buffer) + size);
        // Set last: a null handle has already returned with -1, while an empty handle ends here
        // with length 0.
        fLength = static_cast<int32>(size);
    }

    // The caller gets a new handle of its own, of size 0 for an empty buffer; null means no buffer
    // or a failed allocation.
    Handle CopyBuffer() const override {
        if (fLength == kNoBuffer)
            return nullptr;
        Handle copy = TLWNewHandle(static_cast<uint32>(fBytes.size()));
        if (copy)
            TLWCopyPtrToHandle(copy, fBytes.data(), static_cast<int32>(fBytes.size()));
        return copy;
    }

    int32 GetLength() const override { return fLength; }

    void ReadWrite(IPMStream* stream, ImplementationID) { XferRulesAppPrefs(stream, &fBytes, &fLength); }

private:
    std::vector<uint8> fBytes;
    int32 fLength = kNoBuffer;
};
} // namespace

// The length goes first, and bytes follow it only when it is above 0.
void XferRulesAppPrefs(IPMStream* stream, std::vector<uint8>* bytes, int32* length) {
    int32 stored = *length;
    stream->XferInt32(stored);
    if (stream->IsWriting()) {
        if (*length > 0)
            stream->XferByte(bytes->data(), *length);
        return;
    }
    // Both are reset before the checks, so a failed read leaves the length at -1 and CopyBuffer
    // answers null.
    bytes->clear();
    *length = kNoBuffer;
    // Taken in pieces, so that a damaged length never asks for more memory than the stream holds.
    if (!stream->IsGood() || stored < kNoBuffer)
        return;
    if (stored > 0 && !stream->ReadByteRun(stored, *bytes))
        return;
    *length = stored;
}

REGISTER_PERSISTENT_IMPLEMENTATION(LVTRRulesAppPrefs, kLVTRRulesAppPrefsImpl.Get());

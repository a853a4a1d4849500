// The benchmarks' plug-in: IBenchData on every document.
#include "CPMUnknown.h"
#include "IBenchData.h"
#include "IPMStream.h"
#include "registration/ImplementationRegistration.h"

#include <vector>

namespace {
// Holds one block of kSize bytes and changes single bytes in two ways: SetAfterPreDirty announces
// the change with PreDirty, SetAfterDelta hands over closures that know only the byte concerned.
// ReadWrite transfers the whole block.
class BenchData : public CPMUnknown<IBenchData> {
public:
    using CPMUnknown::CPMUnknown;

    uint8 Get(uint32 offset) const override { return fBytes[offset % kSize]; }
    void SetAfterPreDirty(uint32 offset, uint8 value) override {
        PreDirty();
        fBytes[offset % kSize] = value;
    }
    void SetAfterDelta(uint32 offset, uint8 value) override {
        // Offsets wrap: kSize + 3 lands on byte 3.
        const uint32 at = offset % kSize;
        const uint8 old = fBytes[at];
        // Captures are by value, since the locals end with this call.
        PreDirtyDelta<BenchData>([at, old](BenchData& self) { self.fBytes[at] = old; },
                                 [at, value](BenchData& self) { self.fBytes[at] = value; }, 2);
        fBytes[at] = value;
    }

    void ReadWrite(IPMStream* stream, ImplementationID) { stream->XferByte(fBytes.data(), kSize); }

private:
    std::vector<uint8> fBytes = std::vector<uint8>(kSize);
};
} // namespace

REGISTER_PERSISTENT_IMPLEMENTATION(BenchData, 0x7F0401);

// A plug-in's large persistent state on documents, for the benchmarks of undo: 256 KB changed a few
// bytes at a time, either after PreDirty (the host keeps snapshots of the whole state) or after
// PreDirtyDelta (the implementation keeps what each change replaced).
#pragma once

#include "IPMUnknown.h"

class IBenchData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID{0x7F0411};
    static constexpr uint32 kSize = 256 * 1024;

    virtual uint8 Get(uint32 offset) const = 0;
    virtual void SetAfterPreDirty(uint32 offset, uint8 value) = 0;
    virtual void SetAfterDelta(uint32 offset, uint8 value) = 0;
};

// The memory service on the session: every block that crosses plug-ins comes from here, so a block
// allocated by one module may be freed by another.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"

class IMemoryService : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IMEMORYSERVICE;

    // A new block of `size` bytes, or null.
    virtual void* Allocate(uint64 size) = 0;
    // The same from the service's second entry, used for record buffers.
    virtual void* AllocateRecord(uint64 size) = 0;
    // The size of a block this service handed out; 0 for null or a block it does not know.
    virtual uint64 GetSize(const void* block) = 0;
    // Resizes a block in place; a block that cannot grow where it stands keeps its size.
    virtual void Resize(void* block, uint64 size) = 0;
    virtual void Dispose(void* block) = 0;
};

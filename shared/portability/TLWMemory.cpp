#include "portability/TLWMemory.h"

#include "IMemoryService.h"
#include "ISession.h"
#include "InterfacePtr.h"

#include <cstring>

#include <sys/sysinfo.h>

namespace {
// Each plug-in has its own copy of this value, as each links its own shared code.
OSErr gMemoryStatus = noErr;

// Looked up on every call: the service lives on the session, which comes and goes with the host.
InterfacePtr<IMemoryService> QueryMemoryService() {
    return InterfacePtr<IMemoryService>(GetExecutionContextSession(), UseDefaultIID());
}

Ptr ServiceAllocate(uint64 size) {
    InterfacePtr<IMemoryService> service = QueryMemoryService();
    return service ? static_cast<Ptr>(service->Allocate(size)) : nullptr;
}

uint64 ServiceSize(const void* block) {
    InterfacePtr<IMemoryService> service = QueryMemoryService();
    return service && block ? service->GetSize(block) : 0;
}

void ServiceDispose(void* block) {
    InterfacePtr<IMemoryService> service = QueryMemoryService();
    if (service && block)
        service->Dispose(block);
}

// The service measures blocks in 64 bits and this layer's callers in 32: a block that another module
// made larger than 32 bits can describe has no size here, rather than the low bits of its size.
constexpr uint64 kLargestSize = 0xFFFFFFFFu;

uint32 SizeForCaller(const void* block) {
    const uint64 size = ServiceSize(block);
    if (size > kLargestSize) {
        gMemoryStatus = memFullErr;
        return 0;
    }
    return static_cast<uint32>(size);
}

// A handle's cell holds one block address.
constexpr uint32 kHandleCellSize = 8;
static_assert(sizeof(Ptr) <= kHandleCellSize, "a block address fits in a handle cell");

uint64 Smaller(uint64 a, uint64 b) {
    return a < b ? a : b;
}

// Between two distinct blocks, whatever their size.
void CopyBetweenBlocks(void* destination, const void* source, uint64 count) {
    if (count > 0)
        std::memcpy(destination, source, static_cast<size_t>(count));
}

Handle NewHandleOfSize(uint64 size) {
    gMemoryStatus = memFullErr;
    Ptr block = ServiceAllocate(size);
    if (!block)
        return nullptr;
    Handle cell = reinterpret_cast<Handle>(ServiceAllocate(kHandleCellSize));
    if (!cell) {
        ServiceDispose(block);
        return nullptr;
    }
    *cell = block;
    gMemoryStatus = noErr;
    return cell;
}
} // namespace

Handle TLWNewHandle(uint32 size) {
    return NewHandleOfSize(size);
}

Handle TLWNewHandleClear(int32 size) {
    if (size < 0) {
        gMemoryStatus = memFullErr;
        return nullptr;
    }
    Handle handle = TLWNewHandle(static_cast<uint32>(size));
    if (!handle)
        return nullptr;
    TLWZeroBytes(*handle, static_cast<uint32>(size));
    gMemoryStatus = noErr;
    return handle;
}

void TLWDisposeHandle(Handle handle) {
    gMemoryStatus = noErr;
    if (!handle)
        return;
    ServiceDispose(*handle);
    ServiceDispose(handle);
}

uint32 TLWGetHandleSize(Handle handle) {
    gMemoryStatus = noErr;
    return handle ? SizeForCaller(*handle) : 0;
}

void TLWSetHandleSize(Handle handle, uint32 newSize) {
    gMemoryStatus = noErr;
    if (!handle || !*handle)
        return;
    gMemoryStatus = memFullErr;
    Ptr block = ServiceAllocate(newSize);
    if (!block)
        return;
    CopyBetweenBlocks(block, *handle, Smaller(ServiceSize(*handle), newSize));
    ServiceDispose(*handle);
    *handle = block;
    gMemoryStatus = noErr;
}

void TLWLockHandle(Handle) {
    gMemoryStatus = noErr;
}

OSErr TLWDuplicateHandle(Handle* handleVar) {
    if (!handleVar || !*handleVar)
        return nilHandleErr;
    const uint64 size = ServiceSize(**handleVar);
    Handle copy = NewHandleOfSize(size);
    if (!copy)
        return gMemoryStatus;
    CopyBetweenBlocks(*copy, **handleVar, size);
    *handleVar = copy;
    return noErr;
}

OSErr TLWAppendBytesToHandle(const void* source, Handle handle, int32 count) {
    // An empty handle cannot grow (it has no block to keep), and a negative count would shrink it.
    if (!handle || !*handle || count < 0)
        return nilHandleErr;
    // The handle must stay one whose size this layer can tell.
    const uint64 oldSize = ServiceSize(*handle);
    if (oldSize + static_cast<uint32>(count) > kLargestSize) {
        gMemoryStatus = memFullErr;
        return memFullErr;
    }
    TLWSetHandleSize(handle, static_cast<uint32>(oldSize + static_cast<uint32>(count)));
    if (gMemoryStatus != noErr)
        return gMemoryStatus;
    if (!source)
        return noErr;
    TLWCopyBytes(*handle + oldSize, source, count);
    gMemoryStatus = noErr;
    return noErr;
}

// Copies into a handle never run past either block: the service knows every block's size.
void TLWCopyHandleToHandle(Handle destination, Handle source, int32 count) {
    if (!destination || !source || !*destination || !*source || count <= 0)
        return;
    const uint64 fits = Smaller(ServiceSize(*destination), ServiceSize(*source));
    TLWCopyBytes(*destination, *source, static_cast<int32>(Smaller(static_cast<uint32>(count), fits)));
}

void TLWCopyPtrToHandle(Handle destination, const void* source, int32 count) {
    if (!destination || !*destination || !source || count <= 0)
        return;
    const uint64 fits = ServiceSize(*destination);
    TLWCopyBytes(*destination, source, static_cast<int32>(Smaller(static_cast<uint32>(count), fits)));
}

Ptr TLWNewPtr(uint32 size) {
    gMemoryStatus = noErr;
    return ServiceAllocate(size);
}

Ptr TLWAllocPtr(uint32 size) {
    InterfacePtr<IMemoryService> service = QueryMemoryService();
    return service ? static_cast<Ptr>(service->AllocateRecord(size)) : nullptr;
}

void TLWDisposePtr(Ptr block) {
    gMemoryStatus = noErr;
    ServiceDispose(block);
}

uint32 TLWGetPtrSize(Ptr block) {
    gMemoryStatus = noErr;
    return SizeForCaller(block);
}

void TLWSetPtrSize(Ptr block, uint32 size) {
    gMemoryStatus = noErr;
    InterfacePtr<IMemoryService> service = QueryMemoryService();
    if (service && block)
        service->Resize(block, size);
}

OSErr TLWMemError() {
    return gMemoryStatus;
}

int32 TLWFreeMem() {
    struct sysinfo info {};
    if (sysinfo(&info) != 0)
        return 0;
    const uint64 available = static_cast<uint64>(info.freeram) * info.mem_unit;
    return available > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int32>(available);
}

void TLWBlockMove(const void* source, void* destination, int32 count) {
    TLWCopyBytes(destination, source, count);
}

void TLWCopyBytes(void* destination, const void* source, int32 count) {
    const uchar* from = static_cast<const uchar*>(source);
    uchar* to = static_cast<uchar*>(destination);
    for (int32 i = 0; i < count; ++i)
        to[i] = from[i];
}

void TLWFillBytes(void* destination, int32 byteValue, uint32 count) {
    uchar* to = static_cast<uchar*>(destination);
    for (uint32 i = 0; i < count; ++i)
        to[i] = static_cast<uchar>(byteValue);
}

void TLWZeroBytes(void* destination, uint32 count) {
    TLWFillBytes(destination, 0, count);
}

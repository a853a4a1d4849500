#include "portability/TLWMemory.h"

#include "IMemoryService.h"
#include "ISession.h"
#include "InterfacePtr.h"

#include <sys/sysinfo.h>

namespace {
// Each plug-in has its own copy of this value, as each links its own shared code.
OSErr gMemoryStatus = noErr;

// Looked up on every call: the service lives on the session, which comes and goes with the host.
InterfacePtr<IMemoryService> QueryMemoryService() {
    return InterfacePtr<IMemoryService>(GetExecutionContextSession(), UseDefaultIID());
}

Ptr ServiceAllocate(uint32 size) {
    InterfacePtr<IMemoryService> service = QueryMemoryService();
    return service ? static_cast<Ptr>(service->Allocate(size)) : nullptr;
}

uint32 ServiceSize(const void* block) {
    InterfacePtr<IMemoryService> service = QueryMemoryService();
    return service && block ? service->GetSize(block) : 0;
}

void ServiceDispose(void* block) {
    InterfacePtr<IMemoryService> service = QueryMemoryService();
    if (service && block)
        service->Dispose(block);
}

// A handle's cell holds one block address.
constexpr uint32 kHandleCellSize = 8;
static_assert(sizeof(Ptr) <= kHandleCellSize, "a block address fits in a handle cell");

uint32 Smaller(uint32 a, uint32 b) {
    return a < b ? a : b;
}
} // namespace

Handle TLWNewHandle(uint32 size) {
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
    return handle ? ServiceSize(*handle) : 0;
}

void TLWSetHandleSize(Handle handle, uint32 newSize) {
    gMemoryStatus = noErr;
    if (!handle || !*handle)
        return;
    gMemoryStatus = memFullErr;
    Ptr block = ServiceAllocate(newSize);
    if (!block)
        return;
    TLWCopyBytes(block, *handle, static_cast<int32>(Smaller(ServiceSize(*handle), newSize)));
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
    const uint32 size = TLWGetHandleSize(*handleVar);
    Handle copy = TLWNewHandle(size);
    if (!copy)
        return gMemoryStatus;
    TLWCopyBytes(*copy, **handleVar, static_cast<int32>(size));
    *handleVar = copy;
    return noErr;
}

OSErr TLWAppendBytesToHandle(const void* source, Handle handle, int32 count) {
    // An empty handle cannot grow (it has no block to keep), and a negative count would shrink it.
    if (!handle || !*handle || count < 0)
        return nilHandleErr;
    const uint32 oldSize = TLWGetHandleSize(handle);
    if (static_cast<uint64>(oldSize) + static_cast<uint32>(count) > 0xFFFFFFFFu) {
        gMemoryStatus = memFullErr;
        return memFullErr;
    }
    TLWSetHandleSize(handle, oldSize + static_cast<uint32>(count));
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
    const uint32 fits = Smaller(ServiceSize(*destination), ServiceSize(*source));
    TLWCopyBytes(*destination, *source, static_cast<int32>(Smaller(static_cast<uint32>(count), fits)));
}

void TLWCopyPtrToHandle(Handle destination, const void* source, int32 count) {
    if (!destination || !*destination || !source || count <= 0)
        return;
    const uint32 fits = ServiceSize(*destination);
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
    return ServiceSize(block);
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

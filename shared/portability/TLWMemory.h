// Handles, pointer blocks and byte moves. Every block comes from the memory service on the session,
// so a block allocated by one plug-in may be freed by another. Each plug-in keeps its own
// MemoryStatus (the value TLWMemError answers).
#pragma once

#include "portability/TLWTypes.h"

// A handle is an 8-byte cell holding the address of its block; blocks never move. An empty handle is
// a cell holding null.
Handle TLWNewHandle(uint32 size);
Handle TLWNewHandleClear(int32 size);
void TLWDisposeHandle(Handle handle);
// 0 for a null or empty handle; 0 with TLWMemError -108 for a block another module made too large for
// a 32-bit size.
uint32 TLWGetHandleSize(Handle handle);
// Keeps the first min(old, new) bytes. On failure the handle is unchanged and TLWMemError is -108.
void TLWSetHandleSize(Handle handle, uint32 newSize);
// Blocks never move: locking and unlocking only clear the memory status.
void TLWLockHandle(Handle handle);
// Stores a copy of *handleVar in *handleVar (the old handle stays with its owner); 0, -108, or -109
// for a null handle.
OSErr TLWDuplicateHandle(Handle* handleVar);
// Grows the handle by count and copies source to its end (only grows it when source is null). -109
// for a null or empty handle or a negative count, -108 when it cannot grow.
OSErr TLWAppendBytesToHandle(const void* source, Handle handle, int32 count);
// Copy count bytes into the handle's block, never past the end of either block.
void TLWCopyHandleToHandle(Handle destination, Handle source, int32 count);
void TLWCopyPtrToHandle(Handle destination, const void* source, int32 count);

// Pointer blocks: callers test the result, not TLWMemError.
Ptr TLWNewPtr(uint32 size);
// From the service's second entry; for record buffers later freed with TLWDisposePtr.
Ptr TLWAllocPtr(uint32 size);
void TLWDisposePtr(Ptr block);
// 0 for a null or unknown block, and for one too large for a 32-bit size.
uint32 TLWGetPtrSize(Ptr block);
void TLWSetPtrSize(Ptr block, uint32 size);

// 0, or -108 after a failed handle allocation or resize.
OSErr TLWMemError();
// Available physical memory in bytes, capped at 2147483647.
int32 TLWFreeMem();

// The two copies take their pointers in opposite orders. Both copy one byte at a time from first to
// last, so moving text towards lower addresses inside one buffer is safe. Nothing for count <= 0.
void TLWBlockMove(const void* source, void* destination, int32 count);
void TLWCopyBytes(void* destination, const void* source, int32 count);
void TLWFillBytes(void* destination, int32 byteValue, uint32 count);
void TLWZeroBytes(void* destination, uint32 count);

// A pool of small memory blocks that its owner frees all at once. The pool is one pointer variable
// (the pool head) owned by its user, null when empty.
#pragma once

#include "portability/TLWTypes.h"

// Objects a pool block records.
constexpr int32 kTLWPoolBlockSlots = 512;

// A new block of `size` bytes recorded in the pool, or null (the pool stays consistent).
Ptr TLWPoolNewPtr(int32 size, Ptr* pool);
// Frees the object when the pool holds it; an object the pool does not hold is left alone.
void TLWPoolDisposePtr(Ptr object, Ptr* pool);
// Frees every object and every pool block; the head ends null.
void TLWPoolDisposeAll(Ptr* pool);
// The byte length of a section block: the element size plays no part.
int32 TLWSectionBlockSize(int32 byteLength, int32 elementSize);

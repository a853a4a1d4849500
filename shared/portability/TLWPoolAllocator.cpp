#include "portability/TLWPoolAllocator.h"

#include "portability/TLWMemory.h"

namespace {
// Blocks are pushed at the head, and only the head block takes new objects. A block's used slots are
// kept together at the front.
struct PoolBlock {
    PoolBlock* next; // older
    int32 count;     // used slots
    Ptr objects[kTLWPoolBlockSlots];
};

PoolBlock* Head(Ptr* pool) {
    return reinterpret_cast<PoolBlock*>(*pool);
}

void SetHead(Ptr* pool, PoolBlock* block) {
    *pool = reinterpret_cast<Ptr>(block);
}

// Frees the object in `slot` of `block`; an emptied block is unlinked and freed too.
void ReleaseSlot(Ptr* pool, PoolBlock* previous, PoolBlock* block, int32 slot) {
    TLWDisposePtr(block->objects[slot]);
    block->objects[slot] = block->objects[block->count - 1];
    --block->count;
    if (block->count > 0)
        return;
    if (previous)
        previous->next = block->next;
    else
        SetHead(pool, block->next);
    TLWDisposePtr(reinterpret_cast<Ptr>(block));
}
} // namespace

Ptr TLWPoolNewPtr(int32 size, Ptr* pool) {
    if (!pool || size < 0)
        return nullptr;
    PoolBlock* head = Head(pool);
    if (!head || head->count >= kTLWPoolBlockSlots) {
        auto* block = reinterpret_cast<PoolBlock*>(TLWNewPtr(sizeof(PoolBlock)));
        if (!block)
            return nullptr;
        block->next = head;
        block->count = 0;
        SetHead(pool, block);
        head = block;
    }
    Ptr object = TLWNewPtr(static_cast<uint32>(size));
    if (!object)
        return nullptr;
    head->objects[head->count++] = object;
    return object;
}

void TLWPoolDisposePtr(Ptr object, Ptr* pool) {
    if (!object || !pool)
        return;
    PoolBlock* previous = nullptr;
    for (PoolBlock* block = Head(pool); block; previous = block, block = block->next)
        for (int32 slot = 0; slot < block->count; ++slot)
            if (block->objects[slot] == object) {
                ReleaseSlot(pool, previous, block, slot);
                return;
            }
}

void TLWPoolDisposeAll(Ptr* pool) {
    if (!pool)
        return;
    while (PoolBlock* head = Head(pool)) {
        if (head->count == 0) {
            SetHead(pool, head->next);
            TLWDisposePtr(reinterpret_cast<Ptr>(head));
        } else {
            ReleaseSlot(pool, nullptr, head, head->count - 1);
        }
    }
}

int32 TLWSectionBlockSize(int32 byteLength, int32) {
    return byteLength;
}

/*
 * Gives objects their room from large chunks. A block comes from the free list of its rounded
 * size, or else from the unused end of the newest chunk. Freeing puts it on that list, and freeing
 * the last live block returns all chunks at once.
 */
#include "ObjectArena.h"

#include "AddressSanitizerBuild.h"

#include <cstdint>

namespace host {
namespace {
constexpr std::size_t RoundUp(std::size_t size) {
    return (size + ObjectArena::kGranule - 1) / ObjectArena::kGranule * ObjectArena::kGranule;
}

#ifdef HOST_ADDRESS_SANITIZER
// Each object is then a heap block of its own, which AddressSanitizer can watch.
constexpr bool kOwnHeap = false;
#else
constexpr bool kOwnHeap = true;
#endif

// Never destroyed: objects released while the process ends still give their room back to it.
ObjectArena gArena;
} // namespace

void* ObjectArena::Allocate(std::size_t size) {
    const std::size_t rounded = RoundUp(size == 0 ? 1 : size);
    // A reference, so that the assignment below takes the block off the list itself.
    FreeBlock*& freed = fFree[rounded / kGranule];
    if (freed) {
        FreeBlock* block = freed;
        freed = block->next;
        ++fLive;
        return block;
    }
    // Before the first chunk both pointers are null and the difference is zero, so a chunk is
    // made.
    if (static_cast<std::size_t>(fEnd - fNext) < rounded) {
        // What is left of the last chunk is too small for this block: it stays unused.
        auto* chunk = static_cast<Chunk*>(::operator new(kChunkBytes));
        chunk->previous = fNewest;
        fNewest = chunk;
        ++fChunks;
        fNext = reinterpret_cast<char*>(chunk) + kHeader;
        fEnd = reinterpret_cast<char*>(chunk) + kChunkBytes;
    }
    void* block = fNext;
    fNext += rounded;
    ++fLive;
    return block;
}

void ObjectArena::Free(void* block, std::size_t size) {
    if (!block)
        return;
    // The size must be the one given to Allocate, or the block joins the list of another size.
    FreeBlock*& freed = fFree[RoundUp(size == 0 ? 1 : size) / kGranule];
    freed = new (block) FreeBlock{freed};
    if (--fLive == 0)
        Release();
}

void ObjectArena::Release() {
    while (fNewest) {
        Chunk* chunk = fNewest;
        fNewest = chunk->previous;
        ::operator delete(chunk);
    }
    // The free lists point into the deleted chunks, so they must be emptied along with these.
    fNext = fEnd = nullptr;
    for (FreeBlock*& freed : fFree)
        freed = nullptr;
    fLive = 0;
    fChunks = 0;
}

void* AllocateObject(std::size_t size) {
    if (!kOwnHeap || size > ObjectArena::kLargest)
        return ::operator new(size);
    return gArena.Allocate(size);
}

void FreeObject(void* block, std::size_t size) {
    // The same test as in AllocateObject, so that a block returns to where it came from.
    if (!kOwnHeap || size > ObjectArena::kLargest) {
        ::operator delete(block);
        return;
    }
    gArena.Free(block, size);
}
} // namespace host

// Room for bosses and the host kit's implementations, handed out in the order they are made. A walk of
// a document reads, for each item, its boss and one or two of its implementations, made one after the
// other: lying side by side, they come into the cache together rather than as separate reads of the
// heap.
#pragma once

#include <cstddef>
#include <new>

namespace host {
// Blocks of one size class each (rounded up to kGranule bytes, at most kLargest), cut in order from
// chunks of kChunkBytes. A freed block goes to its class's free list and is handed out again before
// new room is cut; the chunks go back to the heap when the last block goes. Not for concurrent use:
// bosses are made and released on the host's thread.
class ObjectArena {
public:
    static constexpr std::size_t kGranule = 16;
    static constexpr std::size_t kLargest = 512;
    static constexpr std::size_t kChunkBytes = 64 * 1024;

    constexpr ObjectArena() = default;
    ObjectArena(const ObjectArena&) = delete;
    ObjectArena& operator=(const ObjectArena&) = delete;

    // A block of `size` bytes (at most kLargest), aligned to kGranule. Throws std::bad_alloc when a new
    // chunk is needed and the heap has none to give.
    void* Allocate(std::size_t size);
    // `block` came from Allocate with the same size.
    void Free(void* block, std::size_t size);
    // Gives every chunk back to the heap, whatever is still in them; for an arena that goes.
    void Release();

    std::size_t LiveBlocks() const { return fLive; }
    std::size_t Chunks() const { return fChunks; }

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    struct Chunk {
        Chunk* previous;
    };
    static constexpr std::size_t kClasses = kLargest / kGranule + 1;
    // The chunk's header takes a granule, so the blocks after it stay aligned.
    static constexpr std::size_t kHeader = kGranule;
    static_assert(sizeof(Chunk) <= kHeader, "a chunk's header fits in its first granule");

    Chunk* fNewest = nullptr;
    char* fNext = nullptr;
    char* fEnd = nullptr;
    FreeBlock* fFree[kClasses] = {};
    std::size_t fLive = 0;
    std::size_t fChunks = 0;
};

// The process's room for bosses and host-kit implementations: its arena, or under AddressSanitizer the
// heap itself, so that the sanitizer sees every object on its own. A size above the arena's largest class
// goes to the heap. Both throw std::bad_alloc as operator new does.
void* AllocateObject(std::size_t size);
void FreeObject(void* block, std::size_t size);
} // namespace host

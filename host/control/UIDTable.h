// Values and sets by UID for tables that cover much of a document: a document of ten thousand pages has
// hundreds of thousands of objects, and a hash table of them costs a cache miss for nearly every look,
// where these find a value by arithmetic, next to those of the UIDs made with it.
#pragma once

#include "PMTypes.h"

#include <bitset>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace host {

// Whether UIDs up to `end` (exclusive) are few enough against a document's `objects` to stand in
// blocks: a document's UIDs run from 1 with few gaps, but a file may name UIDs far apart.
inline bool UIDsDenseEnough(uint32 end, size_t objects) {
    return end <= 4 * objects + 4096;
}

// A value for each of some objects, by UID. The values stand in blocks of consecutive UIDs, made as
// values come, so that they are small and fill the gaps in the heap rather than grow it. Blocks cover
// the UIDs up to a bound the owner raises as its document grows (Cover); a UID past it goes to a hash
// table, and moves into the blocks when they come to cover it (so a value found before a Cover may
// stand elsewhere after it; between Covers it keeps its place).
template <class T> class UIDTable {
public:
    UIDTable() = default;
    UIDTable(uint32 end, size_t objects) { Cover(end, objects); }

    // Lets the blocks cover UIDs below `end` when they are dense enough among `objects`.
    void Cover(uint32 end, size_t objects) {
        if (!UIDsDenseEnough(end, objects))
            return;
        const size_t blocks = (size_t(end) + kBlock - 1) / kBlock;
        if (blocks <= fBlocks.size())
            return;
        fBlocks.resize(blocks);
        for (auto it = fSparse.begin(); it != fSparse.end();) {
            if (it->first / kBlock < fBlocks.size()) {
                Emplace(it->first, std::move(it->second));
                it = fSparse.erase(it);
            } else {
                ++it;
            }
        }
    }
    // The value of `uid`, null for none.
    T* Find(uint32 uid) {
        const size_t at = uid / kBlock;
        if (at < fBlocks.size()) {
            Block* block = fBlocks[at].get();
            return block && block->present[uid % kBlock] ? &block->values[uid % kBlock] : nullptr;
        }
        if (fSparse.empty())
            return nullptr;
        const auto found = fSparse.find(uid);
        return found == fSparse.end() ? nullptr : &found->second;
    }
    const T* Find(uint32 uid) const { return const_cast<UIDTable*>(this)->Find(uid); }
    bool Has(uint32 uid) const { return Find(uid) != nullptr; }
    // As a map's emplace: the value kept under `uid` and whether it was put there now.
    std::pair<T*, bool> Emplace(uint32 uid, T value) {
        const size_t at = uid / kBlock;
        if (at >= fBlocks.size()) {
            const auto placed = fSparse.emplace(uid, std::move(value));
            return {&placed.first->second, placed.second};
        }
        if (!fBlocks[at])
            fBlocks[at] = std::make_unique<Block>();
        Block& block = *fBlocks[at];
        T* kept = &block.values[uid % kBlock];
        if (block.present[uid % kBlock])
            return {kept, false};
        block.present[uid % kBlock] = true;
        *kept = std::move(value);
        return {kept, true};
    }
    void Erase(uint32 uid) {
        const size_t at = uid / kBlock;
        if (at >= fBlocks.size()) {
            fSparse.erase(uid);
        } else if (Block* block = fBlocks[at].get(); block && block->present[uid % kBlock]) {
            block->present[uid % kBlock] = false;
            block->values[uid % kBlock] = T();
        }
    }

private:
    static constexpr size_t kBlock = 256;
    struct Block {
        std::bitset<kBlock> present;
        T values[kBlock];
    };
    std::vector<std::unique_ptr<Block>> fBlocks;
    std::unordered_map<uint32, T> fSparse;
};

// Some of a document's UIDs: a bit each up to a bound the owner raises as its document grows, as
// UIDTable's blocks; those past it in a hash set.
class UIDSet {
public:
    void Cover(uint32 end, size_t objects) {
        if (!UIDsDenseEnough(end, objects) || (size_t(end) + 63) / 64 <= fBits.size())
            return;
        fBits.resize((size_t(end) + 63) / 64);
        for (auto it = fSparse.begin(); it != fSparse.end();) {
            if (*it / 64 < fBits.size()) {
                fBits[*it / 64] |= uint64(1) << (*it % 64);
                it = fSparse.erase(it);
            } else {
                ++it;
            }
        }
    }
    bool Has(uint32 uid) const {
        if (uid / 64 < fBits.size())
            return (fBits[uid / 64] >> (uid % 64)) & 1;
        return !fSparse.empty() && fSparse.count(uid) != 0;
    }
    // False when it was in the set already.
    bool Insert(uint32 uid) {
        if (uid / 64 >= fBits.size())
            return fSparse.insert(uid).second;
        uint64& word = fBits[uid / 64];
        const uint64 bit = uint64(1) << (uid % 64);
        const bool added = (word & bit) == 0;
        word |= bit;
        return added;
    }
    void Erase(uint32 uid) {
        if (uid / 64 < fBits.size())
            fBits[uid / 64] &= ~(uint64(1) << (uid % 64));
        else
            fSparse.erase(uid);
    }

private:
    std::vector<uint64> fBits;
    std::unordered_set<uint32> fSparse;
};

} // namespace host

/*
 * Keeps the attributes of a text as consecutive runs, grouped into blocks that know their own
 * length, so that a position is found by skipping whole blocks first. Look-ups go through Locate,
 * which remembers the last block it found and starts there when the next position does not lie
 * before it. Replace is the edit: it splits runs at both ends of the range, takes out what lies
 * between, puts in the new runs and joins equal neighbours at the seams. Each edit must keep the
 * block lengths, the total length and the run count in step, leave no block empty, and call
 * Changed so that the remembered block start stays true.
 */
#include "TextRuns.h"

#include <algorithm>

namespace host {
namespace {
// Blocks split past this many runs, so finding a run walks at most a few hundred blocks and an edit
// moves at most this many runs.
constexpr size_t kMaxRunsPerBlock = 256;

// One static list, so the reference Overrides returns stays valid for runs that have no list.
const AttributeBossList& EmptyList() {
    static const AttributeBossList empty;
    return empty;
}

// Equal neighbours joined, empty runs dropped.
std::vector<TextRun> Normalized(const std::vector<TextRun>& runs) {
    // Empty runs are skipped before neighbours are compared, so A3, B0, A2 becomes a single A5.
    std::vector<TextRun> out;
    out.reserve(runs.size());
    for (const TextRun& run : runs) {
        if (run.length <= 0)
            continue;
        if (!out.empty() && out.back().attributes == run.attributes)
            out.back().length += run.length;
        else
            out.push_back(run);
    }
    return out;
}
} // namespace

const AttributeBossList& RunAttributes::Overrides() const {
    return overrides ? *overrides : EmptyList();
}

bool RunAttributes::operator==(const RunAttributes& other) const {
    // Runs that share one list are equal without a look inside it. Otherwise the contents decide,
    // and a missing list is compared as an empty one.
    return style == other.style && (overrides == other.overrides || Overrides().Equals(other.Overrides()));
}

// Finds the run that covers `at`, which must lie from 0 to fLength - 1; the end of the text
// belongs to no run. With blocks of length 10 and 8, the second holding runs of 5 and 3, position
// 16 gives block 1, index 1 and start 15.
bool RunList::Locate(TextIndex at, size_t* block, size_t* index, TextIndex* start,
                     TextIndex* blockStart) const {
    if (at < 0 || at >= fLength)
        return false;
    TextIndex position = 0;
    size_t b = 0;
    // The hint serves only positions at or after its start; an earlier one is sought from the
    // first block.
    if (fHintBlock < fBlocks.size() && at >= fHintStart) {
        b = fHintBlock;
        position = fHintStart;
    }
    // A position on a boundary belongs to what follows: 10 lies in the second block when the first
    // is 10 long.
    while (b < fBlocks.size() && at >= position + fBlocks[b].length)
        position += fBlocks[b++].length;
    if (b == fBlocks.size())
        return false;
    // Written even by const look-ups, so a walk forward through the text does not pass the earlier
    // blocks again.
    fHintBlock = b;
    fHintStart = position;
    if (blockStart)
        *blockStart = position;
    const std::vector<TextRun>& runs = fBlocks[b].runs;
    size_t i = 0;
    while (i < runs.size() && at >= position + runs[i].length)
        position += runs[i++].length;
    if (i == runs.size())
        return false;
    *block = b;
    *index = i;
    *start = position;
    return true;
}

const TextRun* RunList::FindRun(TextIndex at, TextIndex* start) const {
    size_t block = 0;
    size_t index = 0;
    TextIndex runStart = 0;
    if (!Locate(at, &block, &index, &runStart))
        return nullptr;
    if (start)
        *start = runStart;
    // Points into the block's vector, so the pointer holds only until the next edit.
    return &fBlocks[block].runs[index];
}

const TextRun* RunList::GetNthRun(int32 n, TextIndex* start) const {
    if (n < 0 || n >= fRunCount)
        return nullptr;
    TextIndex position = 0;
    for (const Block& block : fBlocks) {
        // `n` is counted anew from each block: with 128 runs in the first block, run 130 is run 2
        // of the second.
        if (static_cast<size_t>(n) >= block.runs.size()) {
            n -= static_cast<int32>(block.runs.size());
            position += block.length;
            continue;
        }
        for (int32 i = 0; i < n; ++i)
            position += block.runs[static_cast<size_t>(i)].length;
        if (start)
            *start = position;
        return &block.runs[static_cast<size_t>(n)];
    }
    return nullptr;
}

// Copies the runs of a range, cut to its ends. From runs of 5 and 4, Extract(3, 4) gives lengths 2
// and 2. A range that reaches past the text stops at its end; one that starts outside it gives
// nothing.
std::vector<TextRun> RunList::Extract(TextIndex start, int32 length) const {
    std::vector<TextRun> out;
    size_t block = 0;
    size_t index = 0;
    TextIndex runStart = 0;
    if (length <= 0 || !Locate(start, &block, &index, &runStart))
        return out;
    const TextIndex end = start + length;
    // Counted first, so that the list is made at its size once: compositions and edits extract runs
    // for every line and change.
    const auto each = [&](auto take) {
        // Starts at the run's own start, which may lie before the range; the clipping below takes
        // off the surplus. Both passes begin here afresh.
        TextIndex position = runStart;
        size_t b = block;
        size_t i = index;
        while (b < fBlocks.size() && position < end) {
            const std::vector<TextRun>& runs = fBlocks[b].runs;
            for (; i < runs.size() && position < end; ++i) {
                const TextRun& run = runs[i];
                const TextIndex from = std::max(position, start);
                const TextIndex to = std::min(position + run.length, end);
                if (to > from)
                    take(run, to - from);
                position += run.length;
            }
            ++b;
            i = 0;
        }
    };
    size_t count = 0;
    each([&count](const TextRun&, TextIndex) { ++count; });
    out.reserve(count);
    each([&out](const TextRun& run, TextIndex span) { out.push_back(TextRun{span, run.attributes}); });
    return out;
}

// Called before an edit with the first block it alters and that block's start. A hint at or before
// that block stays right, because only the lengths before it make up its start; a later one is
// moved back.
void RunList::Changed(size_t block, TextIndex start) {
    if (fHintBlock > block) {
        fHintBlock = block;
        fHintStart = start;
    }
}

// Makes a run begin at `at`, as Replace needs to take out whole runs. A run of 10 that starts at
// 20, split at 24, becomes 4 and 6. At 0, at the end or where a run already starts, nothing
// changes.
void RunList::SplitAt(TextIndex at) {
    size_t block = 0;
    size_t index = 0;
    TextIndex start = 0;
    TextIndex blockStart = 0;
    if (at <= 0 || !Locate(at, &block, &index, &start, &blockStart) || start == at)
        return;
    Changed(block, blockStart);
    std::vector<TextRun>& runs = fBlocks[block].runs;
    // Built before the run is shortened, since its length is taken from the old one.
    TextRun tail{runs[index].length - (at - start), runs[index].attributes};
    runs[index].length = at - start;
    runs.insert(runs.begin() + static_cast<std::ptrdiff_t>(index) + 1, std::move(tail));
    ++fRunCount;
    Rebalance(block);
}

// Merges the two runs that meet at `at` when their attributes are equal, also across a block
// boundary. Inside a run, or at either end of the text, there is nothing to join.
void RunList::JoinAt(TextIndex at) {
    size_t block = 0;
    size_t index = 0;
    TextIndex start = 0;
    TextIndex blockStart = 0;
    if (at <= 0 || !Locate(at, &block, &index, &start, &blockStart) || start != at)
        return;
    size_t previousBlock = block;
    size_t previousIndex = index;
    TextIndex previousStart = blockStart;
    if (index > 0) {
        --previousIndex;
    } else {
        if (block == 0)
            return;
        previousBlock = block - 1;
        // Relies on no block being empty, which is why emptied blocks are erased.
        previousIndex = fBlocks[previousBlock].runs.size() - 1;
        previousStart = blockStart - fBlocks[previousBlock].length;
    }
    TextRun& previous = fBlocks[previousBlock].runs[previousIndex];
    std::vector<TextRun>& runs = fBlocks[block].runs;
    if (!(previous.attributes == runs[index].attributes))
        return;
    // The earlier block grows, so a hint on the later one would hold a start that is too small.
    Changed(previousBlock, previousStart);
    const int32 moved = runs[index].length;
    previous.length += moved;
    // Within one block these two lines cancel out; across two they move the length over. The total
    // stays the same.
    fBlocks[previousBlock].length += moved;
    fBlocks[block].length -= moved;
    runs.erase(runs.begin() + static_cast<std::ptrdiff_t>(index));
    --fRunCount;
    if (runs.empty())
        fBlocks.erase(fBlocks.begin() + static_cast<std::ptrdiff_t>(block));
}

// Splits once, in half: 257 runs become 128 and 129. A block with far more runs needs further
// calls, as Replace makes.
void RunList::Rebalance(size_t block) {
    if (fBlocks[block].runs.size() <= kMaxRunsPerBlock)
        return;
    Block second;
    std::vector<TextRun>& runs = fBlocks[block].runs;
    const size_t half = runs.size() / 2;
    second.runs.assign(runs.begin() + static_cast<std::ptrdiff_t>(half), runs.end());
    runs.resize(half);
    for (const TextRun& run : second.runs)
        second.length += run.length;
    fBlocks[block].length -= second.length;
    // The insertion may move the blocks in memory, so `runs` must not be used after it.
    fBlocks.insert(fBlocks.begin() + static_cast<std::ptrdiff_t>(block) + 1, std::move(second));
}

// Replacing 3 at 4 in a run A10 with B5 splits it into A4, A3, A3, drops the middle one and leaves
// A4, B5, A3, 12 long. Were the new run A5, the two joins would make it A12 again. A length of 0
// only inserts.
void RunList::Replace(TextIndex start, int32 length, const std::vector<TextRun>& replacement) {
    SplitAt(start);
    SplitAt(start + length);
    // Take out the runs of the range: they start at `start` and end at start + length.
    int32 left = length;
    size_t block = 0;
    size_t index = 0;
    TextIndex runStart = 0;
    TextIndex blockStart = 0;
    // Looked up again on each pass: what is left of the range slides down to `start`, perhaps in
    // another block.
    while (left > 0 && Locate(start, &block, &index, &runStart, &blockStart)) {
        Changed(block, blockStart);
        std::vector<TextRun>& runs = fBlocks[block].runs;
        size_t end = index;
        int32 taken = 0;
        while (end < runs.size() && taken + runs[end].length <= left)
            taken += runs[end++].length;
        if (end == index)
            break; // cannot happen once both ends were split; never loop on damaged runs
        runs.erase(runs.begin() + static_cast<std::ptrdiff_t>(index),
                   runs.begin() + static_cast<std::ptrdiff_t>(end));
        fRunCount -= static_cast<int32>(end - index);
        fBlocks[block].length -= taken;
        fLength -= taken;
        left -= taken;
        if (runs.empty())
            fBlocks.erase(fBlocks.begin() + static_cast<std::ptrdiff_t>(block));
    }
    // Most edits bring one run, normalized as it stands.
    const bool normalized = replacement.size() == 1 && replacement.front().length > 0;
    // Makes no copy for a single run that is not empty.
    const std::vector<TextRun> copy = normalized ? std::vector<TextRun>() : Normalized(replacement);
    const std::vector<TextRun>& runs = normalized ? replacement : copy;
    if (!runs.empty()) {
        int32 added = 0;
        for (const TextRun& run : runs)
            added += run.length;
        // Locate finds no run at the end of the text, so the place after the last run is worked
        // out by hand. With 12 in all and a last block of 5, that block starts at 7.
        if (start >= fLength) {
            if (fBlocks.empty())
                fBlocks.emplace_back();
            block = fBlocks.size() - 1;
            index = fBlocks[block].runs.size();
            blockStart = fLength - fBlocks[block].length;
        } else {
            Locate(start, &block, &index, &runStart, &blockStart);
        }
        Changed(block, blockStart);
        std::vector<TextRun>& target = fBlocks[block].runs;
        target.insert(target.begin() + static_cast<std::ptrdiff_t>(index), runs.begin(), runs.end());
        fBlocks[block].length += added;
        fLength += added;
        fRunCount += static_cast<int32>(runs.size());
        // Each split leaves one more block behind `block` that may still be too large.
        for (size_t b = block, last = block; b <= last;) {
            // A split block is looked at again before the next: 600 runs become 300 and 300, then
            // four blocks of 150.
            if (fBlocks[b].runs.size() > kMaxRunsPerBlock) {
                Rebalance(b);
                ++last;
            } else {
                ++b;
            }
        }
        JoinAt(start + added);
    }
    // Also needed when nothing was put in, since the runs on either side of the removed range now
    // meet here.
    JoinAt(start);
}

void RunList::Assign(const std::vector<TextRun>& runs) {
    fBlocks.clear();
    fLength = 0;
    fRunCount = 0;
    fHintBlock = 0;
    fHintStart = 0;
    const std::vector<TextRun> normalized = Normalized(runs);
    // Blocks start half full, so each can take 128 more runs before it is split.
    constexpr size_t kBlockFill = kMaxRunsPerBlock / 2;
    // Rounded up: 300 runs need 3 blocks, of 128, 128 and 44.
    fBlocks.reserve((normalized.size() + kBlockFill - 1) / kBlockFill);
    for (size_t i = 0; i < normalized.size(); ++i) {
        const TextRun& run = normalized[i];
        if (fBlocks.empty() || fBlocks.back().runs.size() >= kBlockFill) {
            // Each block made to measure: every copied story is assigned its runs, and keeps them.
            fBlocks.emplace_back();
            fBlocks.back().runs.reserve(std::min(kBlockFill, normalized.size() - i));
        }
        fBlocks.back().runs.push_back(run);
        fBlocks.back().length += run.length;
        fLength += run.length;
        ++fRunCount;
    }
}

// Asks the processor for memory ahead of a scan, one level of pointers a step: the blocks, the
// first block's runs, then their override lists. Each step reads what the one before fetched, so
// the steps are to be taken in order, with other work between them.
void RunList::Fetch(int step) const {
    if (fBlocks.empty() || step < 0 || step >= kFetchSteps)
        return;
    if (step == 0) {
        __builtin_prefetch(fBlocks.data());
        return;
    }
    // The runs a pass reads first: all of those of a story of a few links.
    constexpr size_t kFetchedRuns = 16;
    const std::vector<TextRun>& runs = fBlocks.front().runs;
    const size_t count = std::min(runs.size(), kFetchedRuns);
    if (count == 0)
        return;
    if (step == 1) {
        const char* first = reinterpret_cast<const char*>(runs.data());
        for (size_t offset = 0; offset < count * sizeof(TextRun); offset += 64)
            __builtin_prefetch(first + offset);
        // The runs need not start on a 64-byte boundary, so the strides can miss the line that
        // holds the last byte.
        __builtin_prefetch(first + count * sizeof(TextRun) - 1);
        return;
    }
    // The lists, not the attribute bosses they hold: a scan for an attribute reads every run's list, a
    // boss only in the runs that carry the attribute, and a walk that does not scan reads neither.
    for (size_t i = 0; i < count; ++i)
        if (const AttributeBossList* overrides = runs[i].attributes.overrides.get())
            __builtin_prefetch(overrides);
}
} // namespace host

// The runs of a story's attribute strands, kept so that an edit costs what it touches: a story of
// hundreds of thousands of characters in tens of thousands of runs finds the run at an index by
// walking block totals, not every run, and splits, joins and replaces runs inside one block.
#pragma once

#include "AttributeBossList.h"
#include "TextIDs.h"
#include "UIDRef.h"

#include <memory>
#include <vector>

namespace host {
// What a run of a strand applies: a style (kInvalidUID: the root style) and local overrides. The
// overrides are shared between runs and never change: an edit makes a new list.
struct RunAttributes {
    UID style;
    std::shared_ptr<const AttributeBossList> overrides;

    const AttributeBossList& Overrides() const;
    bool operator==(const RunAttributes& other) const;
    bool operator!=(const RunAttributes& other) const { return !(*this == other); }
};

struct TextRun {
    int32 length = 0;
    RunAttributes attributes;
};

// Runs that tile [0, Length()), each at least one unit long, no two neighbours equal.
class RunList {
public:
    int32 Length() const { return fLength; }
    int32 CountRuns() const { return fRunCount; }
    // The run that holds `at` (0 <= at < Length()), its start in `start`.
    const TextRun* FindRun(TextIndex at, TextIndex* start) const;
    const TextRun* GetNthRun(int32 n, TextIndex* start) const;
    // The runs of [start, start + length), cut at both ends.
    std::vector<TextRun> Extract(TextIndex start, int32 length) const;
    // Replaces the runs of [start, start + length) with `runs` (which may be empty) and joins equal
    // neighbours at both seams. The range must lie inside the list.
    void Replace(TextIndex start, int32 length, const std::vector<TextRun>& runs);
    // Every run in order.
    std::vector<TextRun> All() const { return Extract(0, fLength); }
    void Assign(const std::vector<TextRun>& runs);
    // Has the processor fetch one step of what asking the first runs for their attributes reads, each
    // step reading only what the one before fetched: 0 the blocks, 1 the first runs, 2 their overrides.
    void Fetch(int step) const;
    static constexpr int kFetchSteps = 3;

private:
    struct Block {
        std::vector<TextRun> runs;
        int32 length = 0;
    };
    // The block and the index in it of the run that holds `at`, and that run's start (and the block's).
    bool Locate(TextIndex at, size_t* block, size_t* index, TextIndex* start,
                TextIndex* blockStart = nullptr) const;
    // Block `block`, which starts at `start`, changed its length, or blocks after it came or went: a
    // hint past it no longer holds.
    void Changed(size_t block, TextIndex start);
    // Makes a run start at `at` (0 <= at <= Length()).
    void SplitAt(TextIndex at);
    // Joins the run that ends at `at` with the one that starts there when they are equal.
    void JoinAt(TextIndex at);
    void Rebalance(size_t block);

    std::vector<Block> fBlocks;
    int32 fLength = 0;
    int32 fRunCount = 0;
    // The block the last search ended in and its start: an edit looks up the same place several times,
    // and a pass over a story looks up places in order, so a search starts there rather than at the
    // first of hundreds of blocks. The blocks before it are unchanged since.
    mutable size_t fHintBlock = 0;
    mutable TextIndex fHintStart = 0;
};
} // namespace host

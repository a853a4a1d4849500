// A range of a story's text: from a start index up to (not including) an end index; a caret when both
// are equal. The lean says which side of a caret new text or a query is taken from.
#pragma once

#include "TextIDs.h"

#include <algorithm>

class RangeData {
public:
    enum Lean { kLeanNone, kLeanBack, kLeanForward };

    RangeData() = default;
    RangeData(TextIndex start, TextIndex end, Lean lean = kLeanNone)
        : fStart(std::min(start, end)), fEnd(std::max(start, end)), fLean(lean) {}

    // `lean` (may be null) receives the range's lean.
    TextIndex Start(Lean* lean) const {
        if (lean)
            *lean = fLean;
        return fStart;
    }
    TextIndex End() const { return fEnd; }
    int32 Length() const { return fEnd - fStart; }
    bool16 IsInsertionPoint() const { return fStart == fEnd ? kTrue : kFalse; }
    Lean GetLean() const { return fLean; }

    // Cuts the range to `bound` (null: to no upper bound) and to no negative index. With `keepInside`
    // set, a range wholly outside the bound becomes a caret at the bound's nearer end; else it is left
    // empty at the bound's start. The story's own limit is the selection's to apply (it knows the story).
    void ClipTo(const RangeData* bound, bool16 keepInside) {
        const TextIndex low = bound ? bound->fStart : 0;
        fStart = std::max(fStart, low);
        fEnd = std::max(fEnd, low);
        if (bound) {
            if (!keepInside && fStart > bound->fEnd) {
                fStart = fEnd = low;
                return;
            }
            fStart = std::min(fStart, bound->fEnd);
            fEnd = std::min(fEnd, bound->fEnd);
        }
    }

    bool operator==(const RangeData& other) const { return fStart == other.fStart && fEnd == other.fEnd; }
    bool operator!=(const RangeData& other) const { return !(*this == other); }

private:
    TextIndex fStart = 0;
    TextIndex fEnd = 0;
    Lean fLean = kLeanNone;
};

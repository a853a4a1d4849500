// The glyphs of one run of a composed line (interface 0x2AA on a run object that IWaxStrand gives).
#pragma once

#include "IPMUnknown.h"
#include "PMRect.h"
#include "TextIDs.h"

#include <vector>

constexpr PMIID IID_IGLYPHOUTLINES{0x2AA};

class IGlyphOutlines : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IGLYPHOUTLINES;

    virtual TextIndex GetRunStart() const = 0;
    virtual int32 GetRunSpan() const = 0;
    // The containing rectangle of each glyph of [start, start + count) ∩ the run, relative to the
    // line's origin (its x and baseline): from the glyph's pen position to its advance, from the
    // font's ascender to its descender, moved by the baseline shift. Answers how many it gave.
    virtual int32 GetGlyphBounds(TextIndex start, int32 count, std::vector<PMRect>* boxes) const = 0;
};

// The composed lines of a story (interface 0x247 on the story, beside its frame list): what the
// composer laid into the frames, line by line, each with the runs of one style it holds. Asking
// recomposes what changed first. A line number is the iterator: lines come in text order, from the
// line FindLine gives onwards.
//
// Not to be mixed up with IMultiIndexRunStrand, also 0x247, which lives on the story's strand boss
// (kMultiIndexRunStrandBoss): an interface ID names an interface of one boss.
#pragma once

#include "IPMUnknown.h"
#include "PMTypes.h"
#include "TextIDs.h"

class IGlyphOutlines;

constexpr PMIID IID_IWAXSTRAND{0x247};

struct WaxLineInfo {
    TextIndex start = 0;
    int32 span = 0;
    // The line's origin: x where its first glyph starts, y its baseline, in the inner coordinates of
    // the text frame that shows it.
    PMReal x = 0;
    PMReal y = 0;
    // Its frame in the frame list.
    int32 frameIndex = -1;
    // The width of its glyphs, trailing blanks left out.
    PMReal width = 0;
};

class IWaxStrand : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IWAXSTRAND;

    virtual int32 GetLineCount() = 0;
    // The line that holds `at`; -1 for an index no line holds (overset, or outside the story).
    virtual int32 FindLine(TextIndex at) = 0;
    // False outside the lines.
    virtual bool16 GetLine(int32 line, WaxLineInfo* info) = 0;
    virtual int32 GetRunCount(int32 line) = 0;
    virtual bool16 GetRun(int32 line, int32 run, TextIndex* start, int32* span) = 0;
    // The run of the line that holds `at`; -1 when the line does not hold it.
    virtual int32 FindRun(int32 line, TextIndex at) = 0;
    // The glyph outlines of a run (counted), null outside the lines.
    virtual IGlyphOutlines* QueryRunOutlines(int32 line, int32 run) = 0;
    // The width of [start, start + length) of the story's own thread set on one line without breaks:
    // the advances, tracking and kerning of its characters, whether or not they are shown.
    virtual PMReal GetTextWidth(TextIndex start, int32 length) = 0;
};

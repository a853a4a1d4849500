// Runs of indexes that make one character: a surrogate pair takes two UTF-16 units, and a caret never
// stands between them. Every index outside such a run is a character of its own.
#pragma once

#include "IPMUnknown.h"
#include "TextIDs.h"

class IMultiIndexRunStrand : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IMULTIINDEXRUNSTRAND;

    // Slot 3.
    virtual int32 GetStrandLength() const = 0;
    virtual int32 CountMultiIndexRuns() const = 0;
    // The n-th run's start and span; kFalse outside the runs.
    virtual bool16 GetNthMultiIndexRun(int32 n, TextIndex* start, int32* span) const = 0;
    // The number of the first run at or after `at`; -1 for none.
    virtual int32 FindFirstMultiIndexRunFrom(TextIndex at) const = 0;
    // True where a character starts.
    virtual bool16 IsCharacterStart(TextIndex at) const = 0;
    // The start of the character that holds `at`, and the index after it.
    virtual TextIndex GetCharacterStart(TextIndex at) const = 0;
    virtual TextIndex GetCharacterEnd(TextIndex at) const = 0;
    // The characters of [start, start + length), a run cut by the range counting as one.
    virtual int32 CountCharacters(TextIndex start, int32 length) const = 0;
    // The index `characters` characters after, or before, `from`, stopping at the story's ends.
    virtual TextIndex AdvanceCharacters(TextIndex from, int32 characters) const = 0;
    virtual TextIndex RetreatCharacters(TextIndex from, int32 characters) const = 0;
    // The character at `at` as UTF-32 (a pair joined); 0 outside the story.
    virtual UTF32TextChar GetCharacter(TextIndex at) const = 0;
    // True when [start, start + length) cuts a run in two at either end.
    virtual bool16 CutsRun(TextIndex start, int32 length) const = 0;
    // Widens the range to whole characters.
    virtual void SnapToCharacters(TextIndex* start, int32* length) const = 0;
    // Slot 16: true when `at` lies in a multi-index run; `back` is then the offset back to the run's
    // start and `span` its span (both 0 when it answers false).
    virtual bool16 GetMultiIndexRun(TextIndex at, int32* back, int32* span) const = 0;
};

// The processor of text ranges that the document walker, the selection suites and the data tag manager
// hand a story to, one range at a time. Subclasses append their own operations after these.
#pragma once

#include "UIDRef.h"
#include "portability/TLWTypes.h"

class IDataTagAttr;
class ITextModel;

class IStoryCallback {
public:
    // Processes the links of [*start, *start + *length) of the story. `frame` is the frame the caller
    // associates with the text; `cancel` (may be null) is polled between runs, and a callback
    // sets its bit 0 to stop the walk that called it. On return *start and
    // *length hold the processed range, moved by whatever the callback changed in the text.
    virtual int32 ProcessStory(ITextModel* model, int32* start, int32* length, const UIDRef* frame,
                               int16* cancel) = 0;
    virtual ~IStoryCallback() = default;
    // 0 when the callback is ready for use, 1 when its construction failed.
    virtual int32 GetStatus() = 0;
    // The denominator of the progress display.
    virtual void SetTotal(int32 total) = 0;
    // Asked first for each range; 0 skips it.
    virtual int16 BeginStory(ITextModel* model, int32* start, int32* length) = 0;
    // Asked last; its answer is ProcessStory's.
    virtual int32 EndStory(ITextModel* model) = 0;
    // Asked for a run holding a data tag while no link is open; 1 opens a link there.
    virtual int16 IsLinkStart(ITextModel* model, IDataTagAttr* attribute) = 0;
    // Called once per complete link; a non-zero answer stops the scan.
    virtual int32 ProcessLink(ITextModel* model) = 0;
};

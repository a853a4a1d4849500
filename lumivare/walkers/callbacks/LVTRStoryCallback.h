// The base of every story processor: scans a range of a story run by run, joins the runs of one data
// tag into one link, offers each link to the subclass and drives the progress display.
#pragma once

#include "PMString.h"
#include "UIDRef.h"
#include "links/IStoryCallback.h"
#include "walkers/callbacks/LVTRCallbackProgress.h"

class IDataTagAttr;
class ITextModel;

class LVTRStoryCallback : public IStoryCallback, protected LVTRCallbackProgress {
public:
    LVTRStoryCallback();
    ~LVTRStoryCallback() override;
    LVTRStoryCallback(const LVTRStoryCallback&) = delete;
    LVTRStoryCallback& operator=(const LVTRStoryCallback&) = delete;

    int32 ProcessStory(ITextModel* model, int32* start, int32* length, const UIDRef* frame,
                       int16* cancel) override;
    int32 GetStatus() override;
    void SetTotal(int32 total) override;
    int16 BeginStory(ITextModel* model, int32* start, int32* length) override;
    int32 EndStory(ITextModel* model) override;
    int16 IsLinkStart(ITextModel* model, IDataTagAttr* attribute) override;
    int32 ProcessLink(ITextModel* model) override;

protected:
    // ProcessStory's scan, which may meet a failed heap allocation.
    int32 ScanStory(ITextModel* model, int32* start, int32* length, const UIDRef* frame, int16* cancel);
    // Sends the percentage of numerator / total to the progress display when it moved by ten points or
    // more since the last one sent. 64-bit: a merge of thousands of pages passes 21 million characters,
    // past which numerator * 100 no longer fits 32 bits.
    void ReportProgress(int64 numerator);
    // The frame that shows linkStart (the caller's frame when no frame shows it), looked up when first
    // asked for while ProcessLink runs: finding it composes the story, which a processor that does not
    // need it should not pay for at every link. Ask before changing the text.
    const UIDRef& GetLinkFrame();

    int16* cancelFlag = nullptr;
    int32 done = 0;
    int16 displayMode = 0;
    int32 rangeStart = 0;
    int32 rangeEnd = 0;
    int32 position = 0;
    int32 runLength = 0;
    IDataTagAttr* openLink = nullptr; // counted while open
    int32 linkStart = 0;
    int32 linkLength = 0;
    int32 linkAtThreadEnd = 0;
    int16 closePending = 0;
    UIDRef linkFrame;
    int16 valueFlag = 0;

private:
    ITextModel* linkModel = nullptr; // the story of the open link, while its frame is not looked up yet

    // Sets linkAtThreadEnd (`threadEnd`: the end of the thread that holds linkStart, as
    // GetStoryThreadEnd answers it) and linkFrame, offers the open link and lets it go. ProcessLink's
    // result.
    int32 CloseOpenLink(ITextModel* model, int32 threadEnd);
    void ReleaseOpenLink();
};

// The end (exclusive) of the story thread that holds `at`; -1 outside the story.
int32 GetStoryThreadEnd(ITextModel* model, int32 at);
// The progress title as the display takes it: a Pascal string of at most 255 bytes.
void GetProgressTitle(const PMString& title, Str255 out);
// A callback's progress display: opened at 0 per cent, moved on (1 to 100), closed.
void ShowCallbackProgress(const PMString& title, int32 percent);
void CloseCallbackProgress();
// The first step of ProcessStory and ProcessFrame: 1 when the cancel flag is given and set.
inline bool IsCancelled(const int16* cancel) {
    return cancel && *cancel != 0;
}

// The processors that show the data tags of a story to the user: the toggle switches every tag of the
// active mode between the two texts it carries, as the document's link display mode says; the trace
// puts each tag to the user in an alert, until the user has seen enough.
#pragma once

#include "IDataBase.h"
#include "walkers/callbacks/LVTRStoryCallback.h"

class IFrameCallback;

class LVTRToggleStoryCallback : public LVTRStoryCallback {
public:
    LVTRToggleStoryCallback();

    // Every data tag of the active mode, whoever owns it.
    int16 IsLinkStart(ITextModel* model, IDataTagAttr* attribute) override;
    // Puts the tag's display text (display mode 1) or its spare string in place of its characters and
    // gives them the tag again. A tag whose text for the mode is empty keeps its characters: taking
    // them all would take the tag, and its link, with them. A failed replacement stops the story.
    int32 ProcessLink(ITextModel* model) override;
    // The page-item pass: `story` over the text of one item, no frame processor.
    virtual int32 ProcessPageItem(IDataBase* database, UID item, IStoryCallback* story,
                                  IFrameCallback* frame);
};

class LVTRTraceStoryCallback : public LVTRToggleStoryCallback {
public:
    LVTRTraceStoryCallback();

    // One question per tag, its text, start and length in it; "No" keeps the later tags quiet.
    int32 ProcessLink(ITextModel* model) override;

protected:
    int16 stopped = 0;
};

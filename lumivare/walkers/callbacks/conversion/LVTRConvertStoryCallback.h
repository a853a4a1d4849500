// The two story processors that move a document between its link notations: variable links written
// out as typed text tags, and typed text tags parsed back into variable links. The menu commands run
// them over every story inside one command sequence.
#pragma once

#include "IDataBase.h"
#include "PMString.h"
#include "walkers/callbacks/LVTRLinkProcessor.h"

class IFrameCallback;

// Writes every link of the active module into its story as a typed tag around the link text and takes
// the link attribute off that text.
class LVTRConvertLinksToTagsCallback : public LVTRLinkStoryCallback, public LVTRProcessorErrorRecord {
public:
    // GetStatus answers 1 when memory ran out.
    LVTRConvertLinksToTagsCallback(int16 showProgressFlag, int32 progressTotal, const PMString& titleKey);

    int16 IsLinkStart(ITextModel* model, IDataTagAttr* attribute) override;
    int32 ProcessLink(ITextModel* model) override;
};

// Parses the typed tags of each story it is given into links. It never fails to build.
class LVTRConvertStoryCallback : public LVTRStoryCallback {
public:
    LVTRConvertStoryCallback(int16 showProgressFlag, int32 progressTotal, const PMString& titleKey);

    // The parser always reads from the story's start: [0, *length). *start and *length are left as
    // they were, since the walker that hands whole stories over does not read them back. 1 without a
    // story, else 0, whatever the parser made of the tags.
    int32 ProcessStory(ITextModel* model, int32* start, int32* length, const UIDRef* frame,
                       int16* cancel) override;
    int16 IsLinkStart(ITextModel* model, IDataTagAttr* attribute) override;
    virtual int32 ProcessPageItem(IDataBase* database, UID item, IStoryCallback* story,
                                  IFrameCallback* frame);
};

// The smart-tags story processor: counts the active module's links, finds their highest numeric key
// and takes leading and trailing tabs and line breaks out of every link.
#pragma once

#include "IDataBase.h"
#include "PMString.h"
#include "walkers/callbacks/LVTRProcessorLink.h"
#include "walkers/callbacks/LVTRStoryCallback.h"

class IFrameCallback;
struct RecordDefinition;

class LVTRSmartTagsCallback : public LVTRStoryCallback {
public:
    // Either counter may be null; the caller reads them after the walk. GetStatus answers 1 when the
    // record definition in effect is missing or memory ran out.
    LVTRSmartTagsCallback(int16 showProgressFlag, int32* linkCount, int32* highestKey,
                          const PMString& titleKey);

    int16 IsLinkStart(ITextModel* model, IDataTagAttr* attribute) override;
    int32 ProcessLink(ITextModel* model) override;
    // The page-item pass: this processor over the text of one item, with its cancel flag.
    virtual int32 ProcessPageItem(IDataBase* database, UID item, IStoryCallback* story,
                                  IFrameCallback* frame);

protected:
    PMString ownerName;
    int32* linkCount = nullptr;
    int32* highestKey = nullptr;
    ProcessorLinkRecord link;
    const RecordDefinition* definition = nullptr;
};

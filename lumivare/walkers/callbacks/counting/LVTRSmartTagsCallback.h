// The smart-tags story processor: counts the active module's links, finds their highest numeric key
// and takes leading and trailing tabs and line breaks out of every link.
#pragma once

#include "IDataBase.h"
#include "PMString.h"
#include "walkers/callbacks/LVTRLinkProcessor.h"

class IFrameCallback;
struct RecordDefinition;

class LVTRSmartTagsCallback : public LVTRLinkStoryCallback {
public:
    // Either counter may be null; the caller reads them after the walk. GetStatus answers 1 when the
    // record definition in effect is missing or memory ran out.
    LVTRSmartTagsCallback(int16 showProgressFlag, int32* linkCount, int32* highestKey,
                          const PMString& titleKey);

    int16 IsLinkStart(ITextModel* model, IDataTagAttr* attribute) override;
    int32 ProcessLink(ITextModel* model) override;

protected:
    int32* linkCount = nullptr;
    int32* highestKey = nullptr;
};

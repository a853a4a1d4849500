// What every processor of the active module's links keeps for its walk, story and frame processors
// alike: the module's name, which tells its links from other owners' tags, the one link record each
// link is decoded into, and the definition in effect for those that read what links name.
//
// A link processor starts with status 1 and keeps it until FinishLinkConstruction finds what its walk
// needs: a walk that could not start answers 1 from GetStatus and changes nothing.
#pragma once

#include "IDataBase.h"
#include "PMString.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "walkers/callbacks/LVTRFrameCallback.h"
#include "walkers/callbacks/LVTRProcessorLink.h"
#include "walkers/callbacks/LVTRStoryCallback.h"

template <class Walker> class LVTRLinkProcessor : public Walker {
protected:
    LVTRLinkProcessor() : ownerName(GetActiveModuleName(), PMString::kNoTranslate) { this->status = 1; }

    // The subclass constructor's last step: status 0 and the progress display open once the link
    // record's handle is there (memory ran out otherwise) and, when `needsDefinition`, the definition
    // in effect.
    void FinishLinkConstruction(int16 showProgressFlag, int32 progressTotal, const PMString& titleKey,
                                bool needsDefinition = false) {
        this->status = 1;
        if (needsDefinition)
            definition = FindEffectiveDefinition();
        if ((needsDefinition && !definition) || !link.auxKeys)
            return;
        this->FinishConstruction(showProgressFlag, progressTotal, titleKey);
    }

    PMString ownerName;
    ProcessorLinkRecord link;
    RecordDefinition* definition = nullptr;
};

using LVTRLinkFrameCallback = LVTRLinkProcessor<LVTRFrameCallback>;

class LVTRLinkStoryCallback : public LVTRLinkProcessor<LVTRStoryCallback> {
public:
    // The page-item pass: `story` over the text of one item, with this processor's cancel flag and no
    // frame processor; the processors that carry a frame twin run it first.
    virtual int32 ProcessPageItem(IDataBase* database, UID item, IStoryCallback* story,
                                  IFrameCallback* frame);
};

// The frame processor that repairs missing placed files of frames the merge keeps as they are.
#pragma once

#include "PMString.h"
#include "walkers/callbacks/LVTRLinkProcessor.h"

// Relinks the placed file of every frame without a variable link whose file is missing (or in a state
// past embedded) to the file of that name that the picture search finds. A frame with a link is left
// alone: the merge replaces its content.
class LVTRUpdtLnkdFilesFrameCallback : public LVTRLinkFrameCallback {
public:
    LVTRUpdtLnkdFilesFrameCallback(int32 showProgressFlag, int32 progressTotal, const PMString& titleKey,
                                   int32 option);

    // The relink's result, else 0; the search's status is left in the engine status.
    int32 EndFrame() override;
    int16 IsLinkData(Ptr data) override;
    int32 ProcessLink() override;

protected:
    int16 foundHere = 0;
    int32 option = 0;
};

// The base of every frame processor: reads the page item's stored link record, lets the subclass
// decide whether it handles it, calls the subclass on it and drives the progress display.
#pragma once

#include "PMString.h"
#include "UIDRef.h"
#include "links/IFrameCallback.h"
#include "walkers/callbacks/LVTRCallbackProgress.h"

class LVTRFrameCallback : public IFrameCallback, protected LVTRCallbackProgress {
public:
    LVTRFrameCallback();
    ~LVTRFrameCallback() override;
    LVTRFrameCallback(const LVTRFrameCallback&) = delete;
    LVTRFrameCallback& operator=(const LVTRFrameCallback&) = delete;

    int32 ProcessFrame(UIDRef* item, int16* cancel) override;
    int32 GetStatus() override;
    void SetTotal(int32 total) override;
    void SetDataKey(int32 type) override;
    int16 AcceptFrame(UIDRef* item, int16* cancel) override;
    int32 EndFrame() override;
    int16 IsLinkData(Ptr data) override;
    int32 ProcessLink() override;

protected:
    int16* cancelFlag = nullptr;
    int32 frameCount = 0;
    int16 displayMode = 0;
    Ptr linkData = nullptr; // the stored record while ProcessLink runs
    int16 linkDataPresent = 0;
    UIDRef frame;
    int32 dataKey;
    int16 valueFlag = 0;

private:
    void ReportProgress();
};

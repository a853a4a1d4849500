// The base of every frame processor: reads the page item's stored link record, lets the subclass
// decide whether it handles it, calls the subclass on it and drives the progress display.
#pragma once

#include "PMString.h"
#include "UIDRef.h"
#include "walkers/callbacks/IFrameCallback.h"

class LVTRFrameCallback : public IFrameCallback {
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
    // As LVTRStoryCallback's: the subclass constructor's last step, and the closing of the display it
    // opened (the destructor closes it too).
    void FinishConstruction(int16 showProgressFlag, int32 progressTotal, const PMString& titleKey);
    void CloseProgress();

    int16 showProgress = 0;
    int16* cancelFlag = nullptr;
    int32 total = 0;
    int32 frameCount = 0;
    int32 percent = 0;
    int32 lastPercent = 0;
    PMString title;
    int32 status = 0;
    int16 displayMode = 0;
    Ptr linkData = nullptr; // the stored record while ProcessLink runs
    int16 linkDataPresent = 0;
    UIDRef frame;
    int32 dataKey;
    int16 valueFlag = 0;

private:
    void ReportProgress();
};

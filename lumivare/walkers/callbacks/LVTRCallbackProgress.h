// The progress display of the story and frame callback bases: what both keep of it, and how both open
// and close it.
#pragma once

#include "PMString.h"
#include "PMTypes.h"

class LVTRCallbackProgress {
protected:
    LVTRCallbackProgress() = default;
    ~LVTRCallbackProgress() = default;

    // The subclass constructor's last step once its own resources are there: keeps the settings,
    // translates the title and opens the progress display; status 0.
    void FinishConstruction(int16 showProgressFlag, int32 progressTotal, const PMString& titleKey);
    // Closes the progress display FinishConstruction opened, once; the base's destructor closes it too,
    // so a subclass needs to only when the display must go before the processor does.
    void CloseProgress();

    int16 showProgress = 0;
    int32 total = 0;
    int32 percent = 0;
    int32 lastPercent = 0;
    PMString title;
    int32 status = 0;
};

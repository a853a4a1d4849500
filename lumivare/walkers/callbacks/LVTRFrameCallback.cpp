/*
 * Reads one page item's stored record per call and drives the hooks a subclass overrides:
 * AcceptFrame may turn the item away, IsLinkData judges the record, ProcessLink acts on it and
 * EndFrame closes the item. The default hooks accept the item and recognise no link. The record's
 * block lives only within ProcessFrame.
 */
#include "walkers/callbacks/LVTRFrameCallback.h"

#include "foundation/interfaces/LVTRProgress.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "portability/TLWMemory.h"
#include "slugs/LVTRSlugStore.h"
#include "walkers/callbacks/LVTRStoryCallback.h"
#include "walkers/document/LVTRDocumentData.h"

#include <algorithm>

LVTRFrameCallback::LVTRFrameCallback()
    : displayMode(GetLinkDisplayMode()), dataKey(static_cast<int32>(kSlugFrameLink)) {}

LVTRFrameCallback::~LVTRFrameCallback() {
    CloseProgress();
}

int32 LVTRFrameCallback::GetStatus() {
    return status;
}

void LVTRFrameCallback::SetTotal(int32 newTotal) {
    total = newTotal;
}

void LVTRFrameCallback::SetDataKey(int32 type) {
    dataKey = type;
}

int16 LVTRFrameCallback::AcceptFrame(UIDRef*, int16*) {
    return 1;
}

int32 LVTRFrameCallback::EndFrame() {
    return 0;
}

int16 LVTRFrameCallback::IsLinkData(Ptr) {
    return 0;
}

int32 LVTRFrameCallback::ProcessLink() {
    return 0;
}

void LVTRFrameCallback::ReportProgress() {
    if (!showProgress)
        return;
    // Widened to 64 bits so that the product cannot overflow. With a total of 40, frame 3 gives 7,
    // below the ten-point step, and frame 4 gives 10, which is shown.
    percent = total == 0 ? 100 : static_cast<int32>(static_cast<int64>(frameCount) * 100 / total);
    if (percent - lastPercent < 10)
        return;
    ShowCallbackProgress(title, std::max<int32>(percent, 1));
    lastPercent = percent;
}

int32 LVTRFrameCallback::ProcessFrame(UIDRef* item, int16* cancel) {
    if (!item)
        return 0;
    linkData = nullptr;
    linkDataPresent = 0;
    cancelFlag = cancel;
    // The hooks work on this copy, which is written back to the caller at the end, so a subclass
    // can hand on a replaced item.
    frame = *item;
    int32 result = 0;
    if (AcceptFrame(&frame, cancel)) {
        Ptr data = nullptr;
        uint32 size = 0;
        // Records of a fixed mode (thread order, control boxes) are read where they are kept.
        bool noMemory = false;
        ReadSlugRecord(frame, kSlugOnPageItem, static_cast<uint32>(dataKey), &data, &size,
                       GetSlugRecordMode(static_cast<uint32>(dataKey), gOperatingMode), &noMemory);
        if (IsLinkData(data) == 1) {
            linkData = data;
            linkDataPresent = 1;
        }
        if (linkDataPresent == 1) {
            ProcessLink();
            linkData = nullptr;
            linkDataPresent = 0;
        }
        // Freed before EndFrame, which therefore must not use the record.
        if (data)
            TLWDisposePtr(data);
        result = EndFrame();
        // A link that could not be read is no frame without one: the walk stops rather than pass it by.
        if (noMemory)
            result = memFullErr;
    }
    // Refused items count too, so the percentage follows the walk.
    frameCount += 1;
    ReportProgress();
    *item = frame;
    return result;
}

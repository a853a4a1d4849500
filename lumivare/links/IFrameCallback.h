// The processor of page items that the document walker, the selection handlers and the data tag manager
// hand one frame at a time. Subclasses append their own operations after these.
#pragma once

#include "UIDRef.h"
#include "portability/TLWTypes.h"

class IFrameCallback {
public:
    // Processes one page item; a callback that replaces the item leaves the new reference in *frame.
    // `cancel` may be null; a callback sets its bit 0 to stop the walk that called it.
    virtual int32 ProcessFrame(UIDRef* frame, int16* cancel) = 0;
    virtual ~IFrameCallback() = default;
    // 0 when the callback is ready for use, 1 when its construction failed.
    virtual int32 GetStatus() = 0;
    virtual void SetTotal(int32 total) = 0;
    // The four-character type of the page-item record the callback reads its link from.
    virtual void SetDataKey(int32 type) = 0;
    // 0 skips the item.
    virtual int16 AcceptFrame(UIDRef* frame, int16* cancel) = 0;
    // Its answer is ProcessFrame's.
    virtual int32 EndFrame() = 0;
    // Given the item's stored record (null when it has none); 1 when the callback processes it.
    virtual int16 IsLinkData(Ptr data) = 0;
    virtual int32 ProcessLink() = 0;
};

// What a frame (kSplineItemBoss) holds: nothing, or text through its multi-column item.
#pragma once

#include "IPMUnknown.h"
#include "TextIDs.h"
#include "UIDRef.h"

class IGraphicFrameData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IGRAPHICFRAMEDATA;

    virtual bool16 IsGraphicFrame() const = 0;
    // True when its child is a multi-column item (kMultiColumnItemBoss).
    virtual bool16 HasTextContent() const = 0;
    // The multi-column item; kInvalidUID for a frame without text.
    virtual UID GetTextContentUID() const = 0;
};

// A frame-list entry's direct reference to the graphic frame (kSplineItemBoss) that holds it: the
// text frame of a column, the path of text on a path. The multi-column item, which holds a text frame's
// columns, carries it too, so that whatever a story's frame is known by leads to the page item.
#pragma once

#include "IPMUnknown.h"
#include "TextIDs.h"
#include "UIDRef.h"

class ITextColumnFrame : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITEXTCOLUMNFRAME;

    // kInvalidUID when the entry lies in no frame.
    virtual UID GetGraphicFrameUID() const = 0;
};

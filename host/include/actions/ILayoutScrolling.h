// Scrolling a layout view (0x612 on the layout view's boss, beside ILayoutView, 0x601). The headless
// host draws nothing: a scroll is recorded, so that tests and the host script can read where the view
// was asked to look.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"
#include "PMRect.h"

class ILayoutScrolling : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ILAYOUTSCROLLING;

    // Scrolls so that the pasteboard point lies at the view's top-left. The two options (how to get
    // there, whether to centre) change nothing a headless view shows.
    virtual void ScrollTo(const PMPoint& point, int32 option1, int32 option2) = 0;
    // The last point scrolled to ((0, 0) before any scroll) and how many scrolls the view had.
    virtual PMPoint GetScrollPosition() const = 0;
    virtual int32 GetScrollCount() const = 0;
};

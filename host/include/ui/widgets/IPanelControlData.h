// The widgets a panel holds, in order; a panel, dialog, radio cluster, tab panel or list box.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"

class IControlView;

class IPanelControlData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPANELCONTROLDATA;
    // Deep enough for any tree a resource can describe.
    static constexpr int32 kSearchAllLevels = 9999;
    static constexpr int32 kAppend = -1;

    virtual int32 Length() const = 0;
    // The widget at `index` (uncounted), or null outside the panel.
    virtual IControlView* GetWidget(int32 index) const = 0;
    // The index of `widget` among the panel's own widgets, or -1.
    virtual int32 GetIndex(const IControlView* widget) const = 0;
    // The first widget with `id`, searched breadth first through `levels` levels of nested panels
    // (1: this panel's own widgets only), or null (uncounted).
    virtual IControlView* FindWidget(WidgetID id, int32 levels = kSearchAllLevels) const = 0;

    // The panel holds its widgets counted and becomes their parent. An index outside 0..Length()
    // appends.
    virtual void AddWidget(IControlView* widget, int32 at = kAppend, bool16 invalidate = kTrue) = 0;
    // Releases the widget; false when the index is outside the panel.
    virtual bool16 RemoveWidget(int32 index, bool16 invalidate = kTrue) = 0;
    virtual void RemoveAll(bool16 invalidate = kTrue) = 0;
};

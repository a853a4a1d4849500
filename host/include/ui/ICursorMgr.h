// The application's cursor (on the session): a module shows one of its cursor resources while it
// follows a drag.
#pragma once

#include "DragDropIDs.h"
#include "IPMUnknown.h"

class ICursorMgr : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ICURSORMGR;

    // Shows cursor resource `resourceID` of plug-in `plugin`.
    virtual void SetCursor(PluginID plugin, int32 resourceID) = 0;
    // The arrow the application shows when no one asks for another.
    virtual void SetArrowCursor() = 0;
    // The resource shown, 0 for the arrow.
    virtual int32 GetCursorResourceID() const = 0;
    virtual PluginID GetCursorPluginID() const = 0;
};

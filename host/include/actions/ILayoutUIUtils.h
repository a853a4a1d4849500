// The layout utilities (through UtilsBoss): the front document, redrawing a document's views, and
// where a drop on a text frame lands.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"
#include "PMRect.h"
#include "UIDRef.h"

class IDocument;

class ILayoutUIUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ILAYOUTUIUTILS;

    // The document of the frontmost layout window (uncounted), or null when no document has a window.
    virtual IDocument* GetFrontDocument() const = 0;
    // Asks every view of the document to draw itself again.
    virtual void InvalidateViews(const IDocument* document) = 0;
    // Whether a drop at `spreadPoint` (the coordinates of the item's spread) on `item` lands in text: the
    // item is a text frame and the point lies in its text area, inside its insets.
    virtual bool16 IsTextDropPoint(const UIDRef& item, const PMPoint& spreadPoint) const = 0;
};

// The layout utilities (through UtilsBoss): the front document, and redrawing a document's views.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"

class IDocument;

class ILayoutUIUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ILAYOUTUIUTILS;

    // The document of the frontmost layout window (uncounted), or null when no document has a window.
    virtual IDocument* GetFrontDocument() const = 0;
    // Asks every view of the document to draw itself again.
    virtual void InvalidateViews(const IDocument* document) = 0;
};

// A layout window of a document (kLayoutWindowBoss, 0x112), as the open-layout-window command answers
// it. The window object lives as long as a reference to it; the document's window record itself stays
// until the document's windows are closed.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"

class IDocument;

class IWindow : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IWINDOW;

    // The document the window shows (uncounted), null once it was closed.
    virtual IDocument* GetDocument() const = 0;
    virtual void SetDocument(IDocument* document) = 0;
};

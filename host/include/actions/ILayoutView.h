// The layout view of a document window (kLayoutViewBoss). What it shows is its ILayoutControlData.
// The active context answers the front window's view (IActiveContext::GetContextView).
#pragma once

#include "IPMUnknown.h"
#include "StyleIDs.h"

class IDocument;

class ILayoutView : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ILAYOUTVIEW;

    // The document the view shows (uncounted).
    virtual IDocument* GetViewDocument() const = 0;
};

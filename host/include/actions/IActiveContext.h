// What an action works on: the context the host hands an action component when it runs an action or
// asks for action states. On the session boss, whose subject sends kActiveContextChangedMessage on this
// interface's protocol when the front view changes (another document's window comes to the front, or
// the last one closes), with the new front document (or null) as the changer.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"

class IDocument;
class ILayoutView;
class ISelectionManager;

constexpr ClassID kActiveContextChangedMessage{0xFE0405};

class IActiveContext : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IACTIVECONTEXT;

    // The front document (uncounted), or null when no document has a window.
    virtual IDocument* GetContextDocument() const = 0;
    // The layout view of the front document's window (uncounted), or null when no document has a
    // window. Its boss has the view's ILayoutControlData, with the current page.
    virtual ILayoutView* GetContextView() const = 0;
    // The session's selection (uncounted), as the selection utilities answer it; null outside a session.
    ISelectionManager* GetContextSelection() const;
};

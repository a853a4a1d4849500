// Reaching the session's selection without an active context at hand (utilities boss).
#pragma once

#include "IPMUnknown.h"
#include "SelectionIDs.h"

class ISelectionManager;

class ISelectionUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISELECTIONUTILS;

    // The session's selection manager (uncounted); null outside a session.
    virtual ISelectionManager* GetActiveSelection() const = 0;
};

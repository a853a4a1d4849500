// Selecting text from a concrete suite (on the text selection boss).
#pragma once

#include "IPMUnknown.h"
#include "RangeData.h"
#include "SelectionIDs.h"
#include "UIDRef.h"

class ITextSelectionSuite : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITEXTSELECTIONSUITE;

    // Makes `range` of the story the selection, cut to the story. `action` 1 replaces the selection
    // (the only action of this host); `visible` (may be null) would scroll a range into view, which a
    // headless host has no view for. kFalse for no such story.
    virtual bool16 SetTextSelection(const UIDRef& story, const RangeData& range, int32 action,
                                    const RangeData* visible) = 0;
};

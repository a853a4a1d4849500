// The state of a check box, tri-state box or radio button.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"

class ITriStateControlData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITRISTATECONTROLDATA;
    enum TriState { kUnknown = 0, kUnselected = 1, kSelected = 2 };

    // With `notify`, the subject sends kTrueStateMessage, kFalseStateMessage or kUnknownStateMessage on
    // this protocol when the state changed. Selecting a radio button deselects the other buttons of
    // its cluster, each notifying.
    virtual void SetState(TriState state, bool16 invalidate = kTrue, bool16 notify = kTrue) = 0;
    virtual TriState GetState() const = 0;
    bool16 IsSelected() const { return GetState() == kSelected; }
    bool16 IsDeselected() const { return GetState() == kUnselected; }
    bool16 IsUnknown() const { return GetState() == kUnknown; }
    void Select(bool16 invalidate = kTrue, bool16 notify = kTrue) { SetState(kSelected, invalidate, notify); }
    void Deselect(bool16 invalidate = kTrue, bool16 notify = kTrue) {
        SetState(kUnselected, invalidate, notify);
    }
};

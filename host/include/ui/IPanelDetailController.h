// The detail levels of a palette panel: each level shows its own list of the panel's widgets, and the
// panel takes the size of what that level shows. A module's panel boss implements it; the host keeps its
// state with the session workspace through its stream.
#pragma once

#include "IPMUnknown.h"

class IPMStream;

constexpr PMIID IID_IPANELDETAILCONTROLLER{0xFE0F41};

class IPanelDetailController : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPANELDETAILCONTROLLER;

    // One level down, from level 0 round to the last.
    virtual void ShowNextDetailLevel() = 0;
    virtual int32 GetDetailLevel() const = 0;
    virtual int32 CountDetailLevels() const = 0;
    // Nothing for a level outside 0..CountDetailLevels() - 1.
    virtual void ShowDetailLevel(int32 level) = 0;
    virtual void ShowMinimumDetailLevel() = 0;
    virtual void ShowMaximumDetailLevel() = 0;
    // Shows the current level again, sizing the panel to it.
    virtual void ShowCurrentDetailLevel() = 0;
    virtual void ReadWrite(IPMStream* stream) = 0;
};

// Composing a story's text parcels (interface 0x28F). In this host a story's parcel list is its frame
// list: the parcel list that holds any index of the story is the story boss, and this interface lives
// beside its IFrameList.
#pragma once

#include "IPMUnknown.h"
#include "TextIDs.h"

constexpr PMIID IID_IPARCELLISTCOMPOSER{0x28F};

class IParcelListComposer : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPARCELLISTCOMPOSER;

    // Brings the composition up to date at least through `at` (the composer then lays the rest too:
    // it is cheap once the first changed paragraph is found). Changes nothing of the document.
    virtual void RecomposeThru(TextIndex at) = 0;
};

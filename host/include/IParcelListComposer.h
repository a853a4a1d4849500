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
    // The first index of the thread that holds `at` that no frame shows, composing what changed first:
    // for the story's own thread its overset index (as `show composition` prints it); a table cell's
    // rows grow with its text, so a cell's is -1 unless its table's anchor is overset, and then the
    // cell's first index. -1 when everything is shown, and for an index outside the story.
    virtual TextIndex GetFirstOversetIndex(TextIndex at) = 0;
};

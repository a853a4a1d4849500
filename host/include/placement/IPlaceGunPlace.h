// The place gun's own placing (interface 0x2C1E of the document): its item goes into the frames of a
// list, one frame after another, each next frame getting an item of the same file imported again with
// the same options. All of it is one undoable step, "Place", done through the import and place-item
// commands.
#pragma once

#include "ErrorCode.h"
#include "HostIDs.h"
#include "IPMUnknown.h"
#include "UIDRef.h"

class IPlaceGunPlace : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPLACEGUNPLACE;

    // Places into the first `count` frames of the list (all of them when it has fewer): the gun's item
    // into the first, a new item of its file into each next. `placed` then holds the placed items in
    // the order of their frames and the gun is empty. The error of the step that failed (posted as the
    // global error code), nothing changed, `placed` untouched, for an empty gun, a count below 1, an
    // empty list or one of another database, or a frame that cannot take the item.
    virtual ErrorCode PlaceIntoItems(const UIDList& frames, int32 count, UIDList* placed) = 0;
};

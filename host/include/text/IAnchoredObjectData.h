// The wrapper (kInlineBoss) that holds a page item anchored in a story; the wrapper stands in the
// story's owned-item strand at an object character and is the anchored item's hierarchy parent. Neither
// lies in a spread: layout operations (duplicate, group) leave the item to its anchor, and deleting the
// item takes its anchor character and wrapper with it.
#pragma once

#include "IPMUnknown.h"
#include "TextIDs.h"
#include "UIDRef.h"

class IAnchoredObjectData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IANCHOREDOBJECTDATA;

    // The story that holds its anchor.
    virtual UID GetStoryUID() const = 0;
    // The index of its anchor character; -1 when the story holds none for it.
    virtual TextIndex GetAnchorPosition() const = 0;
    // The anchored page item; kInvalidUID when it went.
    virtual UID GetAnchoredItemUID() const = 0;
    // The host's own edits, made when the item is anchored.
    virtual void SetStoryUID(UID story) = 0;
    virtual void SetAnchoredItemUID(UID item) = 0;
};

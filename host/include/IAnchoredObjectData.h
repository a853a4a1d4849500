// The wrapper (kInlineBoss) that holds a page item anchored in a story; the wrapper stands in the
// story's owned-item strand at an object character. Neither lies in a spread: the anchored item has no
// hierarchy parent, so that layout operations (delete, duplicate, group, transform) leave it to its
// anchor.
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

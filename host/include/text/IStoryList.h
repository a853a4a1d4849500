// A document's stories, in the order they were made (interface 0x238 on the document).
#pragma once

#include "IPMUnknown.h"
#include "TextIDs.h"
#include "UIDRef.h"

class ITextModel;

class IStoryList : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISTORYLIST;

    virtual int32 GetUserAccessibleStoryCount() const = 0;
    // kInvalidUID outside the list.
    virtual UID GetNthUserAccessibleStoryUID(int32 index) const = 0;
    // The index-th story's text model (counted), or null.
    virtual ITextModel* QueryNthUserAccessibleStory(int32 index) const = 0;
    // -1 for a story not in the list.
    virtual int32 GetStoryIndex(UID story) const = 0;
    // The host's own edits, made by the commands that make and delete stories.
    virtual void AddStory(UID story) = 0;
    virtual void RemoveStory(UID story) = 0;
};

// Questions and one change about the tag data of page items (their VDP storage), for the frame
// selection suite, which makes one on the stack. An item counts as tagged when its boss carries that
// storage, which this plug-in adds to every page item: whatever it holds, it can take a tag name, while
// a page or a spread in a selection cannot.
#pragma once

#include "ErrorCode.h"
#include "PMString.h"
#include "UIDRef.h"

#include <vector>

class LVTRFrameTagHelper {
public:
    virtual ~LVTRFrameTagHelper();

    // 1 when an item of the list is tagged, else 0 (0 for an empty list).
    virtual int16 AnyItemTagged(const UIDList& items);
    // Adds the tag name of each tagged item to `names` unless an equal string is there already; returns
    // the length of the item list.
    virtual int32 CollectTagNames(const UIDList& items, std::vector<PMString>& names);
    // Removes, from the last item to the first, every item that is not tagged, so that the list is one
    // that SetTagName's command takes as a whole.
    virtual void KeepTaggedItems(UIDList& items);
    // Sets the tag name of every item through one write command: its error, or kFailure for an empty
    // list or when the command cannot be made.
    virtual ErrorCode SetTagName(const UIDList& items, const PMString& name);
};

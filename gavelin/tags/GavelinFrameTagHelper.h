// Questions and changes over a list of page items that the rules frame suite asks of its selection.
#pragma once

#include "ErrorCode.h"
#include "PMString.h"
#include "UIDRef.h"

#include <vector>

class LVTRFrameTagHelper {
public:
    virtual ~LVTRFrameTagHelper() = default;

    // True when some item carries rule tag data; false for an empty list.
    virtual bool AnyItemTagged(const UIDList& items) const;
    // Appends each item's tag data name not yet in `names`; answers the item count.
    virtual int32 CollectTagNames(const UIDList& items, std::vector<PMString>* names) const;
    // Drops, from the last to the first, every item without rule tag data.
    virtual void KeepTaggedItems(UIDList* items) const;
    // Names the items' tag data through the frame set-data command, leaving their tags as they are;
    // answers the command's error, 1 for an empty list or without the command.
    virtual ErrorCode SetTagName(const UIDList& items, const PMString& name) const;
};

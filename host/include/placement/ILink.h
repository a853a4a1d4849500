// A link of a document (interface 0x8C3C): the placed item it feeds and the resource (the file) behind
// it. The host keeps one link per placed image or PDF page, on the content item itself, so the link,
// its object and its resource share that item's UID.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"
#include "UIDRef.h"

class ILink : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ILINK;

    virtual UID GetObject() const = 0;
    virtual UID GetResource() const = 0;
    // False when the file's size or modification time differ from what was recorded at placement (an
    // embedded link, or a missing file, is never out of date: the missing test tells the latter).
    virtual bool16 IsUpToDate() const = 0;
};

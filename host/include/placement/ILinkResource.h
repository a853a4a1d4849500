// The resource of a link: the placed file, by its full path.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"
#include "PMString.h"

class ILinkResource : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ILINKRESOURCE;

    enum State : int32 { kLinked = 0, kMissing = 1, kEmbedded = 2 };

    // The full path of the file; empty for an item with no placed file.
    virtual PMString GetLongName() const = 0;
    // The file is gone (never for an embedded resource).
    virtual bool16 IsMissing() const = 0;
    virtual State GetState() const = 0;
};

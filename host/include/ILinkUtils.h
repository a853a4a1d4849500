// Link utilities (interface 0x8C57 on the utilities boss): embedding placed files in their document.
#pragma once

#include "ErrorCode.h"
#include "HostIDs.h"
#include "IPMUnknown.h"
#include "UIDRef.h"

class ILinkUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ILINKUTILS;

    // Files larger than this stay linked.
    static constexpr int64 kMostEmbeddedBytes = 64 * 1024 * 1024;

    // A link not embedded yet whose file is there, readable and not too large.
    virtual bool16 CanEmbedLink(const UIDRef& link) const = 0;
    // Embeds every link of the list: a direct change after PreDirty (undone with the command, sequence
    // or transaction around it). kFailure, nothing embedded, when any of them cannot be.
    virtual ErrorCode EmbedLinks(const UIDList& links) const = 0;
};

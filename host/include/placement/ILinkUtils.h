// Link utilities (interface 0x8C57 on the utilities boss): embedding placed files in their document, and
// relinking a placed item to another file.
#pragma once

#include "ErrorCode.h"
#include "HostIDs.h"
#include "IDFile.h"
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
    // A link not embedded: its item can show another file.
    virtual bool16 CanRelinkLink(const UIDRef& link) const = 0;
    // Makes the link's item show `file` (a PDF at the same page, or its first when the file has fewer)
    // at the new file's size, keeping the item's place and transform: a direct change after PreDirty.
    // kFailure, nothing changed, for a file that cannot be placed or one of the other kind (an image for
    // a PDF page, or the reverse).
    virtual ErrorCode RelinkLink(const UIDRef& link, const IDFile& file) const = 0;
};

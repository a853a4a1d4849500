// What a frame holds, as the host's content-type query (0x16201, through UtilsBoss) answers it. The
// answer follows from the frame's own content, so that a placement, the convert-to-text-frame command
// (kConvertToTextFrameCmdBoss) and their undo change it and a saved document keeps it.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"
#include "UIDRef.h"

class IFrameContentType : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IFRAMECONTENTTYPE;

    enum ContentType : int32 {
        // An invalid reference, or an object that is no frame (kSplineItemBoss).
        kNotAFrame = -1,
        // A frame that holds nothing yet.
        kUnassignedContent = 0,
        // A frame holding a placed image or PDF page, or any other page item.
        kGraphicContent = 1,
        // A frame whose content is a multi-column text item.
        kTextContent = 2,
    };

    virtual ContentType GetContentType(const UIDRef& frame) const = 0;
};

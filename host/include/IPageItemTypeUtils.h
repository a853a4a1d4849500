// What kind of page item an item is (utility 0x2C38 through UtilsBoss). Each test answers kFalse for an
// invalid reference or an object that is not a page item.
#pragma once

#include "IPMUnknown.h"
#include "UIDRef.h"

constexpr PMIID IID_IPAGEITEMTYPEUTILS{0x2C38};

class IPageItemTypeUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPAGEITEMTYPEUTILS;

    // A frame (kSplineItemBoss) whose content is a multi-column text item.
    virtual bool16 IsTextFrame(const UIDRef& item) const = 0;
    // A frame that shows no text: empty, or holding a placed image or PDF page.
    virtual bool16 IsGraphicFrame(const UIDRef& item) const = 0;
    virtual bool16 IsGroup(const UIDRef& item) const = 0;
    // The wrapper that holds an inline or anchored object in a story.
    virtual bool16 IsInline(const UIDRef& item) const = 0;
    // A path that carries text along it.
    virtual bool16 IsTextOnPath(const UIDRef& item) const = 0;
    // A placed image or PDF page: the content a file placed into a frame makes.
    virtual bool16 IsPlacedGraphic(const UIDRef& item) const = 0;
};

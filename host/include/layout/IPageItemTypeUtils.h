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
    // Slot 10, a frame with text: a frame whose content is a multi-column text item, the test that says
    // whether a frame's import settings are kept on its story rather than on its first child. It answers
    // as IsTextFrame does; callers that follow the slot numbers use this name.
    virtual bool16 IsFrameWithText(const UIDRef& item) const = 0;
    // Slot 24, a frame showing text: a text frame whose columns show at least one character of its story
    // besides the story's final character; an empty story, or a frame the text does not reach (overset
    // or the tail of a thread), shows none.
    virtual bool16 IsFrameShowingText(const UIDRef& item) const = 0;
};

// The frame processors of the tag-frame conversion: one collects the standard frames of a document, the
// other turns each tag frame drawn over one of them into that frame's link and rule tag and deletes
// it. A tag frame is a marker frame (links/LVTRMarkerFrames.h) whose text holds the tags: "<BT>" ...
// "</BT>" (or "<PT>" ... "</PT>" without it) a typed variable link for the frame beneath, "<BR>" ...
// "</BR>" its rule set name, and, in a 72 × 72 tag frame at the spread's origin, "<PR>" ... "</PR>" the
// rule set name of its page.
#pragma once

#include "PMString.h"
#include "portability/TLWTypes.h"
#include "walkers/callbacks/LVTRFrameCallback.h"

#include <string>

class IFrameCallback;
class UIDList;

// One part of a tag frame's text: [start, start + length) of it, never outside the text.
struct TagFramePart {
    bool present = false;
    int32 start = 0;
    int32 length = 0;
};

// Where the parts lie. A part runs from its opening tag (after the tag for a link, one character
// further for a rule name) to the first closing tag; a part whose closing tag is missing, or comes
// before the part would start, is absent, as is an empty rule name.
struct TagFrameParts {
    TagFramePart link;
    TagFramePart frameRule;
    TagFramePart pageRule;
};
TagFrameParts FindTagFrameParts(const std::u16string& text);

// The longest rule set name a rule tag holds.
constexpr int16 kRuleSetNameMaxLength = 255;

// Appends every valid page item that is no tag frame to `list` (not owned).
IFrameCallback* NewCreateFrameListCallback(int16 showProgress, UIDList* list, const PMString& title);
// Converts the tag frames over the frames of `standardFrames` (not owned).
IFrameCallback* NewConvertFrameTagsToLinksCallback(int16 showProgress, UIDList* standardFrames,
                                                   const PMString& title);

class LVTRCreateFrameListCallback : public LVTRFrameCallback {
public:
    LVTRCreateFrameListCallback(int16 showProgressFlag, UIDList* list, const PMString& titleKey);

    // Every item, with or without a record.
    int16 IsLinkData(Ptr data) override;
    int32 ProcessLink() override;

protected:
    PMString ownerName;
    PMString spare;
    UIDList* list = nullptr;
};

class LVTRConvertFrameTagsToLinksCallback : public LVTRFrameCallback {
public:
    LVTRConvertFrameTagsToLinksCallback(int16 showProgressFlag, UIDList* standardFrames,
                                        const PMString& titleKey);
    // Names the tag frames left without a standard frame in one alert.
    ~LVTRConvertFrameTagsToLinksCallback() override;

    int16 IsLinkData(Ptr data) override;
    int32 ProcessLink() override;

    int32 GetUnmatchedCount() const { return unmatchedCount; }

protected:
    PMString ownerName;
    PMString spare;
    UIDList* standardFrames = nullptr;
    int32 unmatchedCount = 0;
};

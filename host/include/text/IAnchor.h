// The anchor of an anchored item (on its wrapper, kInlineBoss, beside IAnchoredObjectData): where the
// anchor stands in its story and how the item is placed against it. The settings are saved with the
// document and change undoably.
#pragma once

#include "ErrorCode.h"
#include "HostIDs.h"
#include "IPMUnknown.h"
#include "PMRect.h"
#include "TextIDs.h"
#include "UIDRef.h"

struct AnchorSettings {
    enum Placement : int32 { kInline = 0, kAboveLine = 1, kCustom = 2 };
    int32 placement = kInline;
    // Which of the item's nine points (0 top left, row by row, to 8 bottom right) meets the anchor.
    int32 referencePoint = 0;
    // The item's distance from where its placement puts it.
    PMPoint offset;

    bool operator==(const AnchorSettings& other) const {
        return placement == other.placement && referencePoint == other.referencePoint &&
               offset.x == other.offset.x && offset.y == other.offset.y;
    }
    // A placement and point of those above, and an offset of finite numbers.
    static bool IsValid(const AnchorSettings& settings);
};

// The methods keep their order: plug-ins reach the story (the first) and the text index (the ninth) by
// their place.
class IAnchor : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IANCHOR;

    // The story that holds the anchor character.
    virtual UIDRef GetStory() const = 0;
    virtual int32 GetPlacement() const = 0;
    virtual int32 GetReferencePoint() const = 0;
    virtual PMPoint GetOffset() const = 0;
    virtual AnchorSettings GetSettings() const = 0;
    // False, nothing changed, for settings that are not valid; a direct change after PreDirty.
    virtual bool16 SetSettings(const AnchorSettings& settings) = 0;
    // The anchored item; the invalid UIDRef once it went.
    virtual UIDRef GetAnchoredItem() const = 0;
    // Whether a frame shows the anchor character (an anchor in overset text shows nowhere).
    virtual bool16 IsShown() const = 0;
    // The index of the anchor character in its story; -1 when the story holds none for it.
    virtual TextIndex GetTextIndex() const = 0;
    // Takes the settings of another anchor: kSuccess, or kFailure without an anchor to copy.
    virtual ErrorCode CopySettings(const IAnchor* from) = 0;
};

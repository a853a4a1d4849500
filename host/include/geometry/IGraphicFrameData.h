// What a frame (kSplineItemBoss) holds: nothing, or text through its multi-column item; and its option
// value, which the frame keeps (saved with it, undoable).
#pragma once

#include "IPMUnknown.h"
#include "TextIDs.h"
#include "UIDRef.h"

class IGraphicFrameData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IGRAPHICFRAMEDATA;

    // True when it holds content that is not text (a placed graphic, another item); an empty frame is
    // not yet a graphic frame.
    virtual bool16 IsGraphicFrame() const = 0;
    // True when its child is a multi-column item (kMultiColumnItemBoss).
    virtual bool16 HasTextContent() const = 0;
    // The multi-column item; kInvalidUID for a frame without text.
    virtual UID GetTextContentUID() const = 0;
    // 0 for a new frame; a plug-in sets 1 once it has aligned content pasted into the frame.
    virtual int32 GetOption() const = 0;
    // A persistent change of the frame (PreDirty): undone with the step that made it.
    virtual void SetOption(int32 option) = 0;
};

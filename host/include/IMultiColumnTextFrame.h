// The text container inside a text frame (kMultiColumnItemBoss, a child of the frame): the story it
// shows and the part of it, and its columns (one in this host).
#pragma once

#include "IPMUnknown.h"
#include "TextIDs.h"
#include "UIDRef.h"

class ITextModel;

class IMultiColumnTextFrame : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IMULTICOLUMNTEXTFRAME;

    // The first index of the story it shows, and how many units it shows (the whole story: a frame of
    // this host holds all of its story).
    virtual TextIndex TextStart() const = 0;
    virtual int32 TextSpan() const = 0;
    // The story (counted), or null.
    virtual ITextModel* QueryTextModel() const = 0;
    virtual UID GetTextModelUID() const = 0;
    virtual int32 GetColumnCount() const = 0;
    // The host's own edit, made when the frame is built.
    virtual void SetTextModelUID(UID story) = 0;
};

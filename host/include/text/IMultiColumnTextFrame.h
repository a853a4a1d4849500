// The text container inside a text frame (kMultiColumnItemBoss, the frame's one child): the story it
// shows, the part of it, and its columns (kTextColumnBoss children, each an entry of the story's frame
// list). The column count, the gutter and the frame's insets are kept here, on the container: a text
// frame is the one place that has them, and they change together with its columns.
#pragma once

#include "IPMUnknown.h"
#include "PMRect.h"
#include "TextIDs.h"
#include "UIDRef.h"

class IFrameList;
class ITextModel;

// The space kept free inside a frame's path, on each side.
struct TextInsets {
    PMReal top = 0;
    PMReal left = 0;
    PMReal bottom = 0;
    PMReal right = 0;
    friend bool operator==(const TextInsets& a, const TextInsets& b) {
        return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
    }
};

class IMultiColumnTextFrame : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IMULTICOLUMNTEXTFRAME;

    // The first index of the story its columns show, and how many units they show.
    virtual TextIndex TextStart() const = 0;
    virtual int32 TextSpan() const = 0;
    virtual UID GetTextModelUID() const = 0;
    // The story's frame list (counted), or null.
    virtual IFrameList* QueryFrameList() const = 0;
    // The story (counted), or null.
    virtual ITextModel* QueryTextModel() const = 0;
    // Its columns, in order, and where the first and last stand in the story's frame list (-1 when
    // the story does not list them).
    virtual int32 GetColumnCount() const = 0;
    virtual UID GetNthColumnUID(int32 index) const = 0;
    virtual UID GetFirstColumnUID() const = 0;
    virtual UID GetLastColumnUID() const = 0;
    virtual int32 GetFirstFrameIndex() const = 0;
    virtual int32 GetLastFrameIndex() const = 0;
    virtual PMReal GetGutter() const = 0;
    virtual TextInsets GetInsets() const = 0;

    // The host's own edits, made when the frame is built or by the frame-options and thread commands
    // (which keep the columns and the frame list in step with them).
    virtual void SetTextModelUID(UID story) = 0;
    virtual void SetColumnSettings(int32 count, PMReal gutter, const TextInsets& insets) = 0;

    // Whether what its columns show is out of date: the story's text or frames changed since the story
    // was last laid out (or it never was). Asking lays nothing out.
    virtual bool16 IsDamaged() const = 0;
};

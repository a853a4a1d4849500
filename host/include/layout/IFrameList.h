// The frames that show a story, in thread order: each entry is a column (kTextColumnBoss, a child of
// a text frame's multi-column item) or the text of a path (kTextOnPathBoss).
#pragma once

#include "IPMUnknown.h"
#include "TextIDs.h"
#include "UIDRef.h"

class IFrameList : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IFRAMELIST;

    virtual int32 GetFrameCount() const = 0;
    // kInvalidUID outside the list.
    virtual UID GetNthFrameUID(int32 index) const = 0;
    // The index of the frame that shows `at`; -1 when none does.
    virtual int32 GetFrameIndexContaining(TextIndex at) const = 0;
    // The index of an entry; -1 for a UID the list does not hold.
    virtual int32 GetFrameIndex(UID frame) const = 0;
};

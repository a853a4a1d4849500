// The frames that show a story, in thread order: each is a multi-column item (kMultiColumnItemBoss,
// IMultiColumnTextFrame), the text container inside a text frame.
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
};

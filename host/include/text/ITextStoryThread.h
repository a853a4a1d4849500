// One thread of a story: its own text, or one table cell's (interface 0x26C). A thread's span includes
// its closing character, so a thread of span 1 is empty.
#pragma once

#include "IPMUnknown.h"
#include "TextIDs.h"

class ITextModel;

class ITextStoryThread : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITEXTSTORYTHREAD;

    // The story (counted), or null when the thread no longer exists.
    virtual ITextModel* QueryTextModel() const = 0;
    // The thread's first index and, in `span`, its span; -1 with span 0 when it no longer exists.
    virtual TextIndex GetTextStart(int32* span) const = 0;
    virtual int32 GetTextSpan() const = 0;
};

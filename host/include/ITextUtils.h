// Text utilities (interface 0x28A on the utilities boss).
#pragma once

#include "IPMUnknown.h"
#include "TextIDs.h"
#include "UIDRef.h"

class ICommand;

class ITextUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITEXTUTILS;

    // A command (counted) that copies [sourceStart, sourceStart + sourceLength) of the story `source`,
    // text and attributes, over [destinationStart, destinationStart + destinationLength) of the story
    // `destination` (the two stories may be one, of one document). `flag` is accepted and has no
    // effect. Null when either story is no story. The copied range must lie in one thread.
    virtual ICommand* QueryCopyStoryCommand(const UIDRef& source, TextIndex sourceStart, int32 sourceLength,
                                            const UIDRef& destination, TextIndex destinationStart,
                                            int32 destinationLength, bool16 flag) = 0;
};

// Text utilities (interface 0x28A on the utilities boss).
#pragma once

#include "IPMUnknown.h"
#include "TextIDs.h"
#include "UIDRef.h"

class ICommand;
class IFrameList;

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
    // A command (counted) that moves the text of `second`'s own thread, its closing character aside,
    // onto the end of `first`'s own thread as paragraphs of their own, leaving `second` empty. `flag` is
    // accepted and has no effect. Null when either is no story or both are one. A story holding a table
    // or an anchored item is refused when processed (kTextRangeHoldsObjectError): they stay where they
    // are.
    virtual ICommand* QueryJoinStoriesCommand(const UIDRef& second, const UIDRef& first, int32 flag) = 0;
    // A command (counted) that brings the composition of the parcel list (a story's frame list, see
    // IParcelListComposer.h) up to date through `through`. It changes nothing of the document: no undo
    // step, no modified flag. Null for anything that is no parcel list.
    virtual ICommand* QueryRecomposeThruTextIndexCmd(const IPMUnknown* parcelList, TextIndex through) = 0;
    // Whether the frames of the list leave text of their story unshown (the story is overset).
    virtual bool16 IsOverset(const IFrameList* frames) = 0;
    // The index in the list of the frame that shows [start, end] (the frame of `start`; for an empty
    // range at the end of the composed text, the frame its last line stands in); -1 when no frame does.
    virtual int32 FrameIndexOfRange(const IFrameList* frames, TextIndex start, TextIndex end) = 0;
};

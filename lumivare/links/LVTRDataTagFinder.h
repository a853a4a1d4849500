// Finding the data tags of the current operating mode in a story: the tag at one index, a tag's whole
// extent, the first tag of a range, the nearest tag before an index, and the removal of every tag a
// range touches.
//
// A run of the character-attribute strand holds a tag when it carries the link attribute of the current
// mode whose owner is the current mode's, and is neither only its thread's closing character nor a run
// over an owned item (a table anchor, an inline object). Runs of one unique id inside one story thread
// form one tag; a search never leaves the story, and an index outside it holds no tag.
#pragma once

#include "ITagAttr.h"
#include "InterfacePtr.h"
#include "portability/TLWTypes.h"

class IAttributeStrand;
class IOwnedItemStrand;
class ITextModel;

// The run at one index, clipped to the story thread that holds the index.
struct DataTagRun {
    InterfacePtr<IDataTagAttr> tag; // null when the run holds no tag
    int32 index = 0;
    int32 runStart = 0;
    int32 count = 0; // characters from the index to the run's end, at least 1 for an index in the story
    int32 threadStart = 0;
    int32 threadEnd = 0; // the index after the thread's closing character
};

// A whole tag: [start, end), inside one thread.
struct DataTagExtent {
    InterfacePtr<IDataTagAttr> tag;
    int32 start = -1;
    int32 end = -1;
    int32 threadEnd = -1;

    bool ReachesThreadEnd() const { return end == threadEnd; }
    // The link's length: the thread's closing character is not part of it.
    int32 LinkLength() const { return end - start - (ReachesThreadEnd() ? 1 : 0); }
};

class DataTagFinder {
public:
    explicit DataTagFinder(ITextModel* model);
    ~DataTagFinder();

    // False without a story or its character-attribute strand: nothing can be found then.
    bool IsReady() const;
    int32 TotalLength() const { return fTotalLength; }
    // False when the index lies outside the story; else the run, its tag when it holds one.
    bool DataTagAt(int32 index, DataTagRun* run) const;
    // The first tag at or after `start` within `length` characters (0: at `start` only), extended to its
    // whole extent, also backward past `start`.
    bool FindTag(int32 start, int32 length, DataTagExtent* found) const;
    // The tag at the index or, failing that, the nearest one before it.
    bool FindTagAtOrBefore(int32 index, DataTagExtent* found) const;

private:
    DataTagExtent ExtentOf(const DataTagRun& run) const;
    bool IsSameTag(int32 index, int32 threadStart, int32 id, DataTagRun* run) const;

    ITextModel* fModel;
    InterfacePtr<IAttributeStrand> fStrand;
    InterfacePtr<IOwnedItemStrand> fOwnedItems;
    int32 fTotalLength = 0;
};

// Takes the current mode's link attribute off every tag that [start, start + length) touches, each over
// its whole extent. 0 (also for a range that does not lie in the story, which changes nothing), 1
// without a story that can be searched, or the first failing command's error.
int32 RemoveDataTagsInRange(ITextModel* model, int32 start, int32 length);

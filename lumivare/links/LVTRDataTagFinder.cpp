/*
 * Walks a story's character-attribute runs to find link tags and to clear them. DataTagAt is the
 * base: it clips the run at an index to its thread and fills in the tag when one counts. FindTag
 * steps forward run by run, FindTagAtOrBefore backward, and both pass their first hit to ExtentOf,
 * which joins neighbouring runs of the same id. The story length is read once in the constructor,
 * so a finder must be built anew after the text changes.
 */
#include "links/LVTRDataTagFinder.h"

#include "IAttributeStrand.h"
#include "IOwnedItemStrand.h"
#include "ITextModel.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "foundation/text/LVTRTextCommands.h"

#include <algorithm>
#include <vector>

namespace {
constexpr int32 kNoStory = 1;

int32 IdOf(const IDataTagAttr* tag) {
    return *tag->GetUniqueID();
}
} // namespace

DataTagFinder::DataTagFinder(ITextModel* model) : fModel(model) {
    if (!fModel)
        return;
    fTotalLength = fModel->TotalLength();
    fStrand.reset(
        static_cast<IAttributeStrand*>(fModel->QueryStrand(kCharAttrStrandBoss, IID_IATTRIBUTESTRAND)));
    // This strand may be missing: IsReady does not ask for it, and DataTagAt then skips the
    // owned-item test.
    fOwnedItems.reset(
        static_cast<IOwnedItemStrand*>(fModel->QueryStrand(kOwnedItemStrandBoss, IID_IOWNEDITEMSTRAND)));
}

// Out of line, where the strands' types are complete.
DataTagFinder::~DataTagFinder() = default;

bool DataTagFinder::IsReady() const {
    return fModel && fStrand;
}

// True with a null tag means "a valid run without a link", which lets the searches step over it by
// `count`; false ends a search.
bool DataTagFinder::DataTagAt(int32 index, DataTagRun* run) const {
    run->tag.reset();
    run->index = index;
    run->count = 0;
    if (!IsReady() || index < 0 || index >= fTotalLength)
        return false;
    int32 threadSpan = 0;
    if (fModel->FindStoryThread(index, &run->threadStart, &threadSpan) < 0)
        return false;
    run->threadEnd = run->threadStart + threadSpan;
    TextIndex start = 0;
    int32 length = 0;
    if (!fStrand->FindRun(index, &start, &length) || index < start || index >= start + length)
        return false;
    // Runs may run on into the next thread; a tag never does.
    run->runStart = std::max(start, run->threadStart);
    // Counted from the index, not from the run's start: a run [5, 20) in a thread ending at 12,
    // asked at 8, gives 4.
    run->count = std::min(start + length, run->threadEnd) - index;
    if (run->count < 1)
        return false;

    InterfacePtr<IDataTagAttr> tag(static_cast<IDataTagAttr*>(
        fStrand->QueryOverride(index, GetLinkAttributeClassID(), IID_IDATATAGATTR, nullptr)));
    if (!tag || tag->GetOwner().GetUTF8String() != GetActiveModuleName())
        return true;
    // The closing character alone is no link, and neither is a table or an inline object.
    if (run->count < 2 && run->runStart + run->count == run->threadEnd)
        return true;
    if (fOwnedItems) {
        std::vector<OwnedItemData> items;
        fOwnedItems->CollectOwnedItems(run->runStart, run->count, &items);
        if (!items.empty())
            return true;
    }
    run->tag = std::move(tag);
    return true;
}

bool DataTagFinder::IsSameTag(int32 index, int32 threadStart, int32 id, DataTagRun* run) const {
    return DataTagAt(index, run) && run->tag && run->threadStart == threadStart && IdOf(run->tag.get()) == id;
}

// Needs a run whose tag is set. Other attributes can split one link into several runs, so it grows
// both ways while the thread and id stay the same.
DataTagExtent DataTagFinder::ExtentOf(const DataTagRun& run) const {
    DataTagExtent extent;
    extent.tag = run.tag;
    extent.threadEnd = run.threadEnd;
    const int32 id = IdOf(run.tag.get());
    DataTagRun other;
    int32 start = run.runStart;
    while (start > run.threadStart && IsSameTag(start - 1, run.threadStart, id, &other))
        start = other.runStart;
    int32 end = run.index + run.count;
    const int32 lastIndex = fTotalLength - 1;
    while (end < lastIndex && IsSameTag(end, run.threadStart, id, &other))
        end += other.count;
    extent.start = start;
    extent.end = end;
    return extent;
}

bool DataTagFinder::FindTag(int32 start, int32 length, DataTagExtent* found) const {
    if (!IsReady() || start < 0 || start >= fTotalLength || length < 0)
        return false;
    // Subtracting first keeps a huge length from overflowing. The loop tests its limit last, so
    // length 0 still probes `start`.
    const int32 limit = start + std::min(length, fTotalLength - start);
    DataTagRun run;
    int32 position = start;
    do {
        if (!DataTagAt(position, &run))
            return false;
        if (run.tag) {
            *found = ExtentOf(run);
            return true;
        }
        position += std::max(run.count, 1);
    } while (position < limit);
    return false;
}

bool DataTagFinder::FindTagAtOrBefore(int32 index, DataTagExtent* found) const {
    if (!IsReady() || index >= fTotalLength)
        return false;
    DataTagRun run;
    // Stepping to just before the run's start skips the rest of that run; a negative index never
    // enters the loop.
    for (int32 position = index; position >= 0; position = run.runStart - 1) {
        if (!DataTagAt(position, &run))
            return false;
        if (run.tag) {
            *found = ExtentOf(run);
            return true;
        }
    }
    return false;
}

int32 RemoveDataTagsInRange(ITextModel* model, int32 start, int32 length) {
    const DataTagFinder finder(model);
    if (!finder.IsReady())
        return kNoStory;
    // A range that does not lie in the story removes nothing, not even the part that does.
    if (start < 0 || length < 0 || start > finder.TotalLength() || length > finder.TotalLength() - start)
        return 0;
    const int32 end = start + length;
    const ClassID linkClass = GetLinkAttributeClassID();
    DataTagExtent tag;
    // The search resumes behind the cleared tag: for range [10, 20) and a tag [5, 12), it clears
    // from 5 and goes on at 12 with length 8.
    for (int32 position = start; position < end && finder.FindTag(position, end - position, &tag);
         position = tag.end) {
        int32 tagStart = tag.start;
        const int32 result = ClearLinkAttribute(model, &tagStart, tag.end - tag.start, linkClass);
        if (result != 0)
            return result;
    }
    return 0;
}

/*
 * Recomposes the document, tests the text each collected frame shows against that frame's
 * criteria, and gathers the results per page before marking anything. FrameText fetches the text,
 * FrameHits judges it, and ApplyActionFrames joins both with the page lookup. The frame list is
 * state shared with the text pull, and one call uses it up.
 */
#include "merge/pages/ActionFrameMarks.h"

#include "IDataBase.h"
#include "IDocument.h"
#include "IHierarchy.h"
#include "IMultiColumnTextFrame.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "WideString.h"
#include "foundation/commands/LVTRPageInfo.h"
#include "foundation/text/LVTRTextCommands.h"
#include "links/LVTRActionFrames.h"
#include "links/LVTRTextRangeHelpers.h"
#include "merge/pages/SlotRecords.h"

#include <utility>

namespace {
struct PageHit {
    int32 page;
    int16 hit;
};

// The text the frame shows, less the story's final character, which belongs to no frame. False when
// the frame has no text to reach.
bool FrameText(const UIDRef& frame, WideString* text) {
    IDataBase* database = frame.GetDataBase();
    InterfacePtr<IHierarchy> item(
        database ? static_cast<IHierarchy*>(database->Instantiate(frame.GetUID(), IID_IHIERARCHY)) : nullptr);
    if (!item || item->GetChildCount() < 1)
        return false;
    InterfacePtr<IMultiColumnTextFrame> columns(static_cast<IMultiColumnTextFrame*>(
        database->Instantiate(item->GetChildUID(0), IID_IMULTICOLUMNTEXTFRAME)));
    InterfacePtr<ITextModel> model(columns ? columns->QueryTextModel() : nullptr);
    if (!model)
        return false;
    // A frame that starts at 80 with a span of 40 in a story of 120 characters gets end 120, the
    // total length, so end drops to 119 and characters 80 to 118 are copied. When nothing is left
    // to copy, the text stays as passed in and the result is still true.
    const TextIndex start = columns->TextStart();
    TextIndex end = start + columns->TextSpan();
    if (end == model->TotalLength())
        --end;
    if (end > start)
        CopyTextRange(nullptr, model.get(), start, end, text);
    return true;
}

bool FrameHits(const ActionFrameEntry& entry, const WideString& text) {
    for (const CritActionItem& criterion : entry.record.critList)
        if (ActionFrameCriterionHits(criterion, text))
            return true;
    return false;
}
} // namespace

int16 ApplyActionFrames(IDocument* document) {
    // The entries are moved out and the shared lists emptied before anything can return, so no
    // exit below leaves old frames behind.
    std::vector<ActionFrameEntry> frames = std::move(MergeActionFrames());
    ClearActionFrameLists();
    if (frames.empty())
        return 0;
    // Must come before FrameText, because the range a frame shows depends on composition.
    RecomposeDocument(document, 0);
    std::vector<PageHit> pages;
    for (const ActionFrameEntry& entry : frames) {
        WideString text;
        // A frame whose text cannot be reached is passed by: the other frames' pages still count.
        if (!FrameText(entry.frame, &text))
            continue;
        const bool hits = FrameHits(entry, text);
        if (!entry.frame.IsValid() || entry.record.actionList.empty() || entry.record.actionList[0].item != 1)
            continue;
        UIDRef item = entry.frame;
        int32 pageIndex = -1;
        GetPageItemPageInfo(&item, &pageIndex, nullptr, nullptr, nullptr, 1, 0, 1, nullptr);
        if (pageIndex < 0)
            continue;
        auto page = pages.begin();
        while (page != pages.end() && page->page != pageIndex)
            ++page;
        if (page == pages.end())
            page = pages.insert(pages.end(), PageHit{pageIndex, 0});
        // Only raised, never lowered: a frame that misses cannot undo the hit of another frame on
        // the same page.
        if (hits)
            page->hit = 1;
    }
    if (!document)
        return 0;
    const UIDRef documentRef = ::GetUIDRef(document);
    for (const PageHit& page : pages)
        if (page.hit == 1) {
            // The first failure ends the loop; pages marked before it keep their flag.
            const int32 marked = SetPageSlotFlags(documentRef, page.page, 1, 1);
            if (marked != 0)
                return static_cast<int16>(marked);
        }
    return 0;
}

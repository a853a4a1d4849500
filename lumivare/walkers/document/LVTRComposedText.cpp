/*
 * Answers layout questions from a story's composed lines, called wax here, and applies the default
 * font. The measuring and wrapping questions first ask the frame list's composer to compose as far
 * as they need, because lines and runs exist only for composed text; they then step through the
 * lines from the one that holds the start index. The overset test and the frame lookup go through
 * the host's text utilities instead. Nothing is kept between calls, but recomposing and font
 * changes act on the document itself.
 */
#include "walkers/document/LVTRComposedText.h"

#include "CmdUtils.h"
#include "CreateObject.h"
#include "ErrorUtils.h"
#include "ICommand.h"
#include "IDataBase.h"
#include "IDocFontList.h"
#include "IDocument.h"
#include "IFontFamily.h"
#include "IFontMgr.h"
#include "IFrameList.h"
#include "IGlyphOutlines.h"
#include "IHierarchy.h"
#include "IMultiColumnTextFrame.h"
#include "IParcelListComposer.h"
#include "ISession.h"
#include "ITextAttrFont.h"
#include "ITextModel.h"
#include "ITextUtils.h"
#include "IWaxStrand.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"
#include "foundation/text/LVTRTextCommands.h"
#include "portability/TLWMemoryFailure.h"

#include <algorithm>
#include <vector>

namespace {
constexpr int32 kNotDone = 1;
constexpr double kTolerance = 1e-8;

// A box widens the result only by more than the tolerance, so boxes that meet edge to edge do not
// nudge it by rounding.
void Widen(PMRect* result, const PMRect& box) {
    // A box edge at 100.000000001 leaves a right edge of 100 alone, since the gap of 1e-9 is under
    // the tolerance of 1e-8.
    if (result->left - kTolerance > box.left)
        result->left = box.left;
    if (box.right > result->right + kTolerance)
        result->right = box.right;
    if (result->top - kTolerance > box.top)
        result->top = box.top;
    if (box.bottom > result->bottom + kTolerance)
        result->bottom = box.bottom;
}

// In this host the text parcel list of every index of a story is its frame list.
InterfacePtr<IFrameList> QueryParcelList(ITextModel* story) {
    return InterfacePtr<IFrameList>(story ? story->QueryFrameList() : nullptr);
}

// Does nothing when the list has no composer; the callers then work with the lines that are
// already there.
void Recompose(IFrameList* parcels, int32 through) {
    InterfacePtr<IParcelListComposer> composer(parcels, UseDefaultIID());
    if (composer)
        composer->RecomposeThru(through);
}

bool IsBreak(UTF16TextChar c) {
    return c == 13 || c == 10;
}
} // namespace

int32 GetTextRangeBounds(ITextModel* story, int32 start, int32 end, PMRect* out) {
    if (!story || !out)
        return kNotDone;
    // Starting inside out lets the first box set all four edges, without a separate first-box
    // case. A caller can tell that nothing was measured by left being greater than right.
    PMRect bounds{1000000, 1000000, -1000000, -1000000};
    int32 at = start;
    InterfacePtr<IFrameList> parcels = QueryParcelList(story);
    if (parcels && start < end) {
        // This asks for composition only as far as start, enough for FindLine to find its line. If
        // the lines run out before end, the loops stop early and the answer is 1.
        Recompose(parcels.get(), start);
        InterfacePtr<IWaxStrand> wax(parcels.get(), UseDefaultIID());
        const int32 lineCount = wax ? wax->GetLineCount() : 0;
        for (int32 line = wax ? wax->FindLine(start) : -1; line >= 0 && line < lineCount && at < end;
             ++line) {
            WaxLineInfo info;
            if (!wax->GetLine(line, &info))
                break;
            const int32 runCount = wax->GetRunCount(line);
            // The position `at` carries over from run to run and from line to line, so each run is
            // entered exactly where the last one stopped.
            for (int32 run = wax->FindRun(line, at); run >= 0 && run < runCount && at < end; ++run) {
                TextIndex runStart = 0;
                int32 runSpan = 0;
                if (!wax->GetRun(line, run, &runStart, &runSpan))
                    break;
                // With a run at 10 of span 8, `at` 12 and end 15, this is min(18, 15) - 12 = 3
                // characters, and `at` then moves to 15.
                const int32 count = std::min(runStart + runSpan, end) - at;
                // A run that ends at or before `at` would add nothing or move the position
                // backwards, so the line is left here.
                if (count <= 0)
                    break;
                InterfacePtr<IGlyphOutlines> outlines(wax->QueryRunOutlines(line, run));
                std::vector<PMRect> boxes;
                if (outlines)
                    outlines->GetGlyphBounds(at, count, &boxes);
                // Glyph boxes come relative to their line, so each is taken as a copy and shifted
                // by the line's position before it is merged.
                for (PMRect box : boxes) {
                    box.left += info.x;
                    box.right += info.x;
                    box.top += info.y;
                    box.bottom += info.y;
                    Widen(&bounds, box);
                }
                // The position advances even when the run had no outlines: such text counts as
                // composed though it adds no box.
                at += count;
            }
        }
    }
    *out = bounds;
    // An empty or reversed range skips the loops and answers 0, with the inverted rectangle in
    // *out.
    return at < end ? 1 : 0;
}

int32 IsStoryOverset(ITextModel* story, int16 recompose, int16* overset) {
    if (!story)
        return kNotDone;
    // Holds the answer for a story without a frame list: it stays 1 unless the recompose below
    // succeeds.
    int32 result = kNotDone;
    InterfacePtr<ITextUtils> utils(UtilsBoss::QueryUtils<ITextUtils>());
    if (recompose) {
        InterfacePtr<IFrameList> parcels = QueryParcelList(story);
        if (!parcels || !utils)
            return kNotDone;
        // Indexes count from 0, so the last character of a story of 50 is 49.
        InterfacePtr<ICommand> command(
            utils->QueryRecomposeThruTextIndexCmd(parcels.get(), story->TotalLength() - 1));
        if (!command)
            return kNotDone;
        command->SetName(PMString("RecomposeThruTextIndex", PMString::kNoTranslate));
        const ErrorCode error = CmdUtils::ProcessCommand(command.get());
        if (error != kSuccess) {
            TLWClearAnsweredCommandError();
            return error;
        }
        result = kSuccess;
    }
    InterfacePtr<IFrameList> frames(story->QueryFrameList());
    if (!frames || !utils)
        return result;
    // A caller may pass null for overset and use only the status.
    if (overset)
        *overset = utils->IsOverset(frames.get()) ? 1 : 0;
    return kSuccess;
}

void FindFrameOfTextIndex(ITextModel* story, int32 index, UIDRef* out) {
    InterfacePtr<IFrameList> frames(story ? story->QueryFrameList() : nullptr);
    InterfacePtr<ITextUtils> utils(UtilsBoss::QueryUtils<ITextUtils>());
    if (!frames || !utils || !out)
        return;
    // The same index twice asks for the frame of a single position.
    const int32 found = utils->FrameIndexOfRange(frames.get(), index, index);
    if (found < 0)
        return;
    IDataBase* database = story->GetStoryDataBase();
    // The frame list holds the entries below the multi-column item, so the item wanted is the
    // entry's parent in the hierarchy. It is accepted only if it has the multi-column interface;
    // otherwise *out keeps its value.
    const UID entry = frames->GetNthFrameUID(found);
    InterfacePtr<IHierarchy> hierarchy(
        database && entry.IsValid() ? static_cast<IHierarchy*>(database->Instantiate(entry, IID_IHIERARCHY))
                                    : nullptr);
    const UID parent = hierarchy ? hierarchy->GetParentUID() : kInvalidUID;
    InterfacePtr<IMultiColumnTextFrame> text(
        parent.IsValid()
            ? static_cast<IMultiColumnTextFrame*>(database->Instantiate(parent, IID_IMULTICOLUMNTEXTFRAME))
            : nullptr);
    if (text)
        *out = UIDRef(database, parent);
}

// Looks at the last character of each composed line. A line that ends without a break is only a
// candidate: a break must still follow within the thread.
int16 HasWrappedParagraph(ITextModel* story) {
    TextIndex threadStart = 0;
    int32 threadSpan = 0;
    if (!story || !story->GetNthStoryThread(0, &threadStart, &threadSpan) || threadSpan < 2)
        return 0;
    InterfacePtr<IFrameList> parcels = QueryParcelList(story);
    if (!parcels)
        return 0;
    const TextIndex threadEnd = threadStart + threadSpan;
    // Composes through the thread's last character, so that the loop can see its lines to the end.
    Recompose(parcels.get(), threadEnd - 1);
    InterfacePtr<IWaxStrand> wax(parcels.get(), UseDefaultIID());
    const int32 lineCount = wax ? wax->GetLineCount() : 0;
    for (int32 line = wax ? wax->FindLine(threadStart) : -1; line >= 0 && line < lineCount; ++line) {
        WaxLineInfo info;
        if (!wax->GetLine(line, &info) || info.start >= threadEnd)
            break;
        // A line at 0 of span 40 ends at 39. If that character is no break and a return stands at
        // 60 in a thread of 80, the answer is 1.
        const TextIndex last = info.start + info.span - 1;
        if (IsBreak(story->GetChar(last)))
            continue;
        // The scan stops at the thread's end: a thread without a closing break has no paragraph that
        // goes on past its last line.
        for (TextIndex at = last + 1; at < threadEnd; ++at)
            if (IsBreak(story->GetChar(at)))
                return 1;
    }
    return 0;
}

int32 ApplyDefaultFontToRange(ITextModel* story, int32 start, int32 length) {
    IDataBase* database = story ? story->GetStoryDataBase() : nullptr;
    InterfacePtr<IDocument> document(
        database ? static_cast<IDocument*>(database->Instantiate(database->GetRootUID(), IID_IDOCUMENT))
                 : nullptr);
    InterfacePtr<ITextAttrFontUID> familyAttribute(CreateObject2<ITextAttrFontUID>(kTextAttrFontUIDBoss));
    const UIDRef workspace = document ? document->GetDocWorkSpace() : UIDRef();
    InterfacePtr<IDocFontList> fonts(workspace.GetDataBase() && workspace.GetUID().IsValid()
                                         ? static_cast<IDocFontList*>(workspace.GetDataBase()->Instantiate(
                                               workspace.GetUID(), IID_IDOCFONTLIST))
                                         : nullptr);
    InterfacePtr<IFontMgr> manager(GetExecutionContextSession(), UseDefaultIID());
    // Everything needed is fetched before the first change, so a missing piece leaves the text as
    // it was.
    if (!document || !familyAttribute || !fonts || !manager)
        return 1;
    InterfacePtr<IPMFont> font(manager->QueryFont(manager->GetDefaultFontName(), 0, 0x40000000, 0.7, 0));
    if (!font)
        return 1;
    // Looking up the family with kAddIfMissing may add it to the document's font list, because the
    // attribute refers to a family by its UID there and not by name.
    InterfacePtr<IFontFamily> family(
        fonts->QueryFamily(fonts->GetFamilyUID(font->GetFamilyName(), IDocFontList::kAddIfMissing)));
    if (family) {
        familyAttribute->SetFontUID(
            fonts->GetFamilyUID(family->GetFamilyName(), IDocFontList::kAddIfMissing));
        ApplyTextAttribute(story, start, length, familyAttribute.get());
    }
    // The style is set by name in a second attribute, and is applied even when no family was found
    // above.
    InterfacePtr<ITextAttrFontStyle> style(CreateObject2<ITextAttrFontStyle>(kTextAttrFontStyleBoss));
    if (style) {
        style->SetStyleName(font->GetStyleName());
        ApplyTextAttribute(story, start, length, style.get());
    }
    return 1;
}

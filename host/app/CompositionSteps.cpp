#include "CompositionSteps.h"

#include "DocumentSteps.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IFrameList.h"
#include "IGlyphOutlines.h"
#include "IHierarchy.h"
#include "IMultiColumnTextFrame.h"
#include "ITextModel.h"
#include "ITextUtils.h"
#include "IWaxStrand.h"
#include "InterfacePtr.h"
#include "PMRectUnion.h"
#include "UIScript.h"
#include "UtilsBoss.h"

#include <cmath>
#include <vector>

namespace host {
namespace {
using Words = std::vector<std::string>;

// Composed positions are whole thousandths of a point; sums of them are shown as such.
std::string Points(PMReal value) {
    return FormatReal(std::round(value * 1000) / 1000);
}

std::string Rect(const PMRect& r) {
    return Points(r.left) + " " + Points(r.top) + " " + Points(r.right) + " " + Points(r.bottom);
}

// The union of the glyph boxes of a composed line, in the coordinates of its frame.
PMRect LineBounds(IWaxStrand* wax, int32 line, const WaxLineInfo& info) {
    PMRect bounds{info.x, info.y, info.x, info.y};
    bool any = false;
    for (int32 run = 0; run < wax->GetRunCount(line); ++run) {
        InterfacePtr<IGlyphOutlines> outlines(wax->QueryRunOutlines(line, run));
        std::vector<PMRect> boxes;
        if (outlines)
            outlines->GetGlyphBounds(outlines->GetRunStart(), outlines->GetRunSpan(), &boxes);
        for (const PMRect& box : boxes) {
            const PMRect moved{box.left + info.x, box.top + info.y, box.right + info.x, box.bottom + info.y};
            if (!any)
                bounds = moved;
            bounds = Union(bounds, moved);
            any = true;
        }
    }
    return bounds;
}

// `composition STORY frames N overset INDEX|none`, a `frame` line per frame-list entry with the part of
// the story it shows, then a `line` line per composed line: its start and span, its frame, its origin,
// its width and the bounds of its glyphs.
bool ShowCompositionStep(const Words& arguments, StepContext& context) {
    IDocument* document = nullptr;
    int64 number = 0;
    if (arguments.size() != 1)
        return context.FailUsage();
    if (!NeedFrontDocument(&document, context))
        return false;
    if (!ParseScriptNumber(arguments[0], 0, UINT32_MAX - 1, &number))
        return context.Fail(QuoteForRecord(arguments[0]) + " is not a number from 0 to " +
                            std::to_string(UINT32_MAX - 1));
    IDataBase* database = GetDataBase(document);
    const UID uid(static_cast<uint32>(number));
    InterfacePtr<ITextModel> story(database->IsValidUID(uid)
                                       ? static_cast<ITextModel*>(database->Instantiate(uid, IID_ITEXTMODEL))
                                       : nullptr);
    if (!story)
        return context.Fail("object " + arguments[0] + " is no story");
    InterfacePtr<IFrameList> frames(story->QueryFrameList());
    InterfacePtr<ITextUtils> utils(UtilsBoss::QueryUtils<ITextUtils>());
    const int32 frameCount = frames ? frames->GetFrameCount() : 0;
    InterfacePtr<IWaxStrand> wax(frames.get(), UseDefaultIID());
    // Overset: the first index of the story's own thread no line holds.
    std::string overset = "none";
    if (frames && utils && utils->IsOverset(frames.get())) {
        // The lines of cells' text follow those of the story's own thread.
        TextIndex end = 0;
        WaxLineInfo info;
        for (int32 line = 0;
             wax && wax->GetLine(line, &info) && info.start < story->GetPrimaryStoryThreadSpan(); ++line)
            end = info.start + info.span;
        overset = std::to_string(end);
    }
    context.Print("composition " + arguments[0] + " frames " + std::to_string(frameCount) + " overset " +
                  overset);
    for (int32 i = 0; i < frameCount; ++i) {
        const UID entry = frames->GetNthFrameUID(i);
        InterfacePtr<IHierarchy> hierarchy(
            static_cast<IHierarchy*>(database->Instantiate(entry, IID_IHIERARCHY)));
        const UID container = hierarchy ? hierarchy->GetParentUID() : kInvalidUID;
        InterfacePtr<IMultiColumnTextFrame> text(
            container.IsValid() ? static_cast<IMultiColumnTextFrame*>(
                                      database->Instantiate(container, IID_IMULTICOLUMNTEXTFRAME))
                                : nullptr);
        std::string line = "frame " + std::to_string(i) + " entry " + std::to_string(entry.Get());
        if (text)
            line += " shows " + std::to_string(text->TextStart()) + " " + std::to_string(text->TextSpan());
        context.Print(line);
    }
    for (int32 line = 0; wax && line < wax->GetLineCount(); ++line) {
        WaxLineInfo info;
        if (!wax->GetLine(line, &info))
            continue;
        context.Print("line " + std::to_string(line) + " " + std::to_string(info.start) + " " +
                      std::to_string(info.span) + " frame " + std::to_string(info.frameIndex) + " at " +
                      Points(info.x) + " " + Points(info.y) + " width " + Points(info.width) + " bounds " +
                      Rect(LineBounds(wax.get(), line, info)));
    }
    return true;
}
} // namespace

void AddCompositionSteps(const AddStepFunction& add) {
    add("show composition", "show composition STORY", ShowCompositionStep);
}
} // namespace host

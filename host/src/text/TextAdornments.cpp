/*
 * Finds the adornments named by the character overrides of a frame's text and lets them draw or
 * report their ink. Both entry points first gather a flat list: the frame leads to its text model,
 * story and composed lines, and each line is cut into pieces over which neither the override run
 * nor the composer's style changes. A piece yields one entry per override that offers
 * ITextAdornment. The list is built anew on each call, so it follows the composition GetFrameLines
 * returns at that moment.
 */
#include "TextAdornments.h"

#include "Composition.h"
#include "IDataBase.h"
#include "IGraphicFrameData.h"
#include "IMultiColumnTextFrame.h"
#include "ITextAdornment.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "PMRectUnion.h"
#include "QuotedText.h"
#include "TextStory.h"

#include <algorithm>
#include <vector>

namespace host {
namespace {
// Composed positions count in thousandths, so 12500 becomes 12.5; dividing by a floating value
// keeps the fraction.
PMReal Points(Milli value) {
    return static_cast<PMReal>(value) / 1000.0;
}

bool IsLineEnd(char16_t c) {
    return c == kTextChar_CR || c == kTextChar_LF;
}

struct AdornedRun {
    TextAdornmentRun run;
    ClassID cls;
    // On the attribute's boss: it is the adornment's data too.
    InterfacePtr<ITextAdornment> adornment;
    int32 priority = 0;
};

// The glyph ID of the character at `at` in its style's face; -1 for a line's end.
int32 GlyphAt(const ComposedStory& composed, TextIndex at) {
    const char16_t c = composed.text[static_cast<size_t>(at)];
    if (IsLineEnd(c))
        return -1;
    uint32 character = c;
    // A low surrogate is joined with the high one before it: D83D DE00 gives 0x10000 + 0xF400 +
    // 0x200 = 0x1F600. A half without its partner is looked up as it stands.
    if (c >= 0xDC00 && c <= 0xDFFF && at > 0) {
        const char16_t high = composed.text[static_cast<size_t>(at - 1)];
        if (high >= 0xD800 && high <= 0xDBFF)
            character = 0x10000 + ((uint32(high) - 0xD800) << 10) + (uint32(c) - 0xDC00);
    }
    const ComposerStyle* style = composed.StyleAt(at);
    return style && style->face ? static_cast<int32>(style->face->GlyphOf(character)) : 0;
}

// The runs of one line, cut where the composer's style or the characters' overrides change.
void CutLine(const ComposedStory& composed, const TextStory& story, IPMUnknown* model, int32 lineNumber,
             const ComposedLine& line, std::vector<AdornedRun>* out) {
    const RunList& overrides = story.Runs(kCharAttrStrandBoss);
    TextIndex at = line.start;
    const TextIndex end = std::min<TextIndex>(line.start + line.span, overrides.Length());
    std::vector<AdornedRun> pieces;
    while (at < end) {
        TextIndex runStart = 0;
        const TextRun* run = overrides.FindRun(at, &runStart);
        if (!run)
            break;
        // A piece ends at the nearest of the line's end, the override run's end and the next style
        // start. With a run ending at 20 and styles starting at 14 and 18, the first style lowers
        // the end to 14 and the second no longer lies below it.
        TextIndex pieceEnd = std::min<TextIndex>(end, runStart + run->length);
        for (const StyleRun& style : composed.runs)
            if (style.start > at && style.start < pieceEnd)
                pieceEnd = style.start;
        const AttributeBossList& list = run->attributes.Overrides();
        for (int32 n = 0; n < list.CountBosses(); ++n) {
            InterfacePtr<ITextAdornment> adornment(
                static_cast<ITextAdornment*>(list.QueryBossN(n, IID_ITEXTADORNMENT)));
            if (!adornment)
                continue;
            AdornedRun piece;
            piece.cls = list.GetClassN(n);
            // The priority is read before the pointer moves into the piece, because the local one
            // must not be used afterwards.
            piece.priority = adornment->GetDrawPriority();
            piece.adornment = std::move(adornment);
            TextAdornmentRun& info = piece.run;
            info.story = model;
            info.start = at;
            info.span = pieceEnd - at;
            info.line = lineNumber;
            const size_t first = static_cast<size_t>(at);
            const size_t last = static_cast<size_t>(pieceEnd - 1);
            info.x = Points(line.x + composed.out.glyphX[first]);
            info.baseline = Points(line.y);
            // Measured from the first glyph's position to the far side of the last: positions
            // 12000 and 30000 with a last advance of 6000 give 24000, so 24 points.
            info.width = Points(static_cast<Milli>(composed.out.glyphX[last]) +
                                composed.out.glyphAdvance[last] - composed.out.glyphX[first]);
            info.glyphCount = info.span;
            info.lastGlyph = GlyphAt(composed, pieceEnd - 1);
            info.lastGlyphWidth = Points(composed.out.glyphAdvance[last]);
            info.lineTop = Points(line.top);
            info.lineBottom = Points(line.bottom);
            pieces.push_back(std::move(piece));
        }
        at = pieceEnd;
    }
    // The sort must be stable to keep text order among equal priorities. It covers one line at a
    // time, so a low priority cannot move a piece ahead of an earlier line.
    std::stable_sort(pieces.begin(), pieces.end(),
                     [](const AdornedRun& a, const AdornedRun& b) { return a.priority < b.priority; });
    for (AdornedRun& piece : pieces)
        out->push_back(std::move(piece));
}

std::vector<AdornedRun> AdornedRuns(const UIDRef& frame) {
    std::vector<AdornedRun> runs;
    IDataBase* database = frame.GetDataBase();
    if (!database || !database->IsValidUID(frame.GetUID()))
        return runs;
    InterfacePtr<IGraphicFrameData> data(database, frame.GetUID(), UseDefaultIID());
    if (!data || !data->HasTextContent())
        return runs;
    InterfacePtr<IMultiColumnTextFrame> columns(database, data->GetTextContentUID(), UseDefaultIID());
    if (!columns)
        return runs;
    InterfacePtr<IPMUnknown> model(database, columns->GetTextModelUID(), IID_ITEXTMODEL);
    const TextStory* story = model ? GetTextStory(model.get()) : nullptr;
    std::vector<const ComposedLine*> lines;
    const ComposedStory* composed = GetFrameLines(database, frame.GetUID(), &lines);
    if (!story || !composed || composed->out.lines.empty())
        return runs;
    for (const ComposedLine* line : lines) {
        // The line number is a pointer distance, which holds only while the pointers from
        // GetFrameLines lead into this same vector.
        const int32 number = static_cast<int32>(line - composed->out.lines.data());
        CutLine(*composed, *story, model.get(), number, *line, &runs);
    }
    return runs;
}
} // namespace

void DrawTextAdornments(const UIDRef& frame, IGraphicsPort* port, int32 flags,
                        const std::function<void(const std::string&)>& heading) {
    for (const AdornedRun& adorned : AdornedRuns(frame)) {
        heading("text adornment " + FormatID(adorned.cls) + " run " + std::to_string(adorned.run.start) +
                " " + std::to_string(adorned.run.span));
        adorned.adornment->Draw(port, flags, adorned.run, adorned.adornment.get());
    }
}

void WidenByTextAdornments(const UIDRef& frame, PMRect* bounds) {
    for (const AdornedRun& adorned : AdornedRuns(frame)) {
        const PMRect ink = adorned.adornment->GetInkBounds(adorned.run, adorned.adornment.get());
        // An inverted rectangle, such as left 5 with right 3, means no ink and must not widen the
        // bounds. One of zero width still counts, since the comparison is strict.
        if (ink.left > ink.right || ink.top > ink.bottom)
            continue;
        *bounds = Union(*bounds, ink);
    }
}
} // namespace host

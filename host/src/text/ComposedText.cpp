// What the plug-ins read of a composition: the composed lines of a story (its wax strand) and the
// glyphs of their runs, the parcel-list composer, and the recompose command of the text utilities.
#include "IDataBase.h"
#include "IWaxStrand.h"

#include "CPMUnknown.h"
#include "Command.h"
#include "Composition.h"
#include "CreateObject.h"
#include "HostRegistration.h"
#include "IFrameList.h"
#include "IGlyphOutlines.h"
#include "IParcelListComposer.h"
#include "InterfacePtr.h"

#include <algorithm>

namespace host {
namespace {
// Composition counts in thousandths of a point, and the plug-ins' interfaces in points: 12500
// becomes 12.5. The cast comes before the division, so the fraction is kept.
PMReal Points(Milli value) {
    return static_cast<PMReal>(value) / 1000.0;
}

// Line and paragraph ends take up a place in the text but give no box.
bool HasNoGlyph(char16_t c) {
    return c == kTextChar_CR || c == kTextChar_LF;
}

// A run of a composed line: the glyph boxes of its characters, taken when it was asked for.
class GlyphOutlinesImpl : public CPMUnknown<IGlyphOutlines> {
public:
    using CPMUnknown::CPMUnknown;

    // Must be given one box for each character of the span, those without a glyph included,
    // because GetGlyphBounds finds a box by its distance from the run's start.
    void Set(TextIndex start, int32 span, std::vector<PMRect> boxes) {
        fStart = start;
        fSpan = span;
        fBoxes = std::move(boxes);
    }
    TextIndex GetRunStart() const override { return fStart; }
    int32 GetRunSpan() const override { return fSpan; }
    // Adds the boxes of the asked characters to the caller's list, without clearing it, and
    // returns how many were added. That can be fewer than asked for: characters outside the run
    // and those without a glyph are left out.
    int32 GetGlyphBounds(TextIndex start, int32 count, std::vector<PMRect>* boxes) const override {
        if (!boxes)
            return 0;
        const TextIndex from = std::max(start, fStart);
        // The range is cut to the run. For a run at 10 with 5 characters, asking for 4 from 8
        // covers 10 and 11. A negative count is taken as 0, and the sum is made in 64 bits so that
        // a very large count cannot overflow.
        const TextIndex to = std::min<int64>(static_cast<int64>(start) + std::max(count, 0), fStart + fSpan);
        int32 given = 0;
        for (TextIndex at = from; at < to; ++at) {
            const PMRect& box = fBoxes[static_cast<size_t>(at - fStart)];
            // Only a box turned inside out marks a missing glyph. A glyph of zero width has equal
            // sides and is still given.
            if (box.left > box.right)
                continue;
            boxes->push_back(box);
            ++given;
        }
        return given;
    }

private:
    TextIndex fStart = 0;
    int32 fSpan = 0;
    // Left greater than right: a character without a glyph.
    std::vector<PMRect> fBoxes;
};

// The composed lines of the story this object belongs to. It keeps no copy: each call asks for the
// composition again, so no pointer into it is held from one call to the next. Without a
// composition there are no lines, and searches give -1.
class WaxStrandImpl : public CPMUnknown<IWaxStrand> {
public:
    using CPMUnknown::CPMUnknown;

    int32 GetLineCount() override {
        const ComposedStory* composed = Composed();
        return composed ? composed->LineCount() : 0;
    }
    int32 FindLine(TextIndex at) override {
        const ComposedStory* composed = Composed();
        return composed ? composed->FindLine(at) : -1;
    }
    bool16 GetLine(int32 line, WaxLineInfo* info) override {
        // The output is filled in only when both the line and the place to put it exist, so info
        // is untouched when kFalse comes back.
        const ComposedLine* found = Line(line);
        if (!found || !info)
            return kFalse;
        info->start = found->start;
        info->span = found->span;
        info->x = Points(found->x);
        info->y = Points(found->y);
        info->frameIndex = found->area;
        info->width = Points(found->width);
        return kTrue;
    }
    // Runs are cut anew from the story's style runs on each call, here as in the other run
    // methods. Run indexes count within the line, from 0, and are not indexes into the story's
    // runs.
    int32 GetRunCount(int32 line) override { return static_cast<int32>(Runs(line).size()); }
    bool16 GetRun(int32 line, int32 run, TextIndex* start, int32* span) override {
        const std::vector<StyleRun> runs = Runs(line);
        if (run < 0 || run >= static_cast<int32>(runs.size()))
            return kFalse;
        // Either output may be null when the caller needs just one of them.
        if (start)
            *start = runs[static_cast<size_t>(run)].start;
        if (span)
            *span = runs[static_cast<size_t>(run)].length;
        return kTrue;
    }
    int32 FindRun(int32 line, TextIndex at) override {
        const std::vector<StyleRun> runs = Runs(line);
        for (size_t i = 0; i < runs.size(); ++i)
            if (at >= runs[i].start && at < runs[i].start + runs[i].length)
                return static_cast<int32>(i);
        return -1;
    }
    // Builds an object with one box for each character of the run. Left and right come from the
    // composed glyph positions; top and bottom come from the run's style and are therefore the
    // same for all its glyphs.
    IGlyphOutlines* QueryRunOutlines(int32 line, int32 run) override {
        const std::vector<StyleRun> runs = Runs(line);
        if (run < 0 || run >= static_cast<int32>(runs.size()))
            return nullptr;
        // This needs no null check: a run was found above, and Runs gives none without a
        // composition.
        const ComposedStory* composed = Composed();
        const StyleRun& piece = runs[static_cast<size_t>(run)];
        const ComposerStyle& style = composed->styles[static_cast<size_t>(piece.style)];
        // Heights are relative to the baseline and grow downwards, so the top is negative for a
        // usual ascent. A positive shift raises both edges: ascent 9000, descent 3000 and shift
        // 2000 give a top of -11 and a bottom of 1.
        const PMReal top = Points(-(style.Ascent() + style.baselineShift));
        const PMReal bottom = Points(style.Descent() - style.baselineShift);
        std::vector<PMRect> boxes;
        for (TextIndex at = piece.start; at < piece.start + piece.length; ++at) {
            // The composed text, glyph positions and advances are indexed by position in the
            // story, not in the line or run.
            const size_t i = static_cast<size_t>(at);
            if (HasNoGlyph(composed->text[i])) {
                // Left 1 and right 0 is the mark that GetGlyphBounds passes over. The entry is
                // still needed, or the boxes after it would belong to the wrong characters.
                boxes.push_back(PMRect{1, 0, 0, 0});
                continue;
            }
            const PMReal left = Points(composed->out.glyphX[i]);
            boxes.push_back(PMRect{left, top, left + Points(composed->out.glyphAdvance[i]), bottom});
        }
        IGlyphOutlines* outlines = CreateObject2<IGlyphOutlines>(kWaxRunBoss);
        // The cast holds as long as the class kWaxRunBoss supplies its IGlyphOutlines through
        // GlyphOutlinesImpl. Another implementation there would need another way to hand over the
        // boxes.
        if (outlines)
            static_cast<GlyphOutlinesImpl*>(outlines)->Set(piece.start, piece.length, std::move(boxes));
        return outlines;
    }

    // Measures from the story's database and UID, so the range need not match a line or a run.
    PMReal GetTextWidth(TextIndex start, int32 length) override {
        return MeasureTextWidth(GetDataBase(this), GetUID(this), start, length);
    }

private:
    const ComposedStory* Composed() const { return GetComposedStory(GetDataBase(this), GetUID(this)); }
    const ComposedLine* Line(int32 line) {
        const ComposedStory* composed = Composed();
        return composed ? composed->Line(line) : nullptr;
    }
    // The line's stretches of one style, in order.
    std::vector<StyleRun> Runs(int32 line) {
        std::vector<StyleRun> pieces;
        const ComposedLine* found = Line(line);
        if (!found)
            return pieces;
        const ComposedStory* composed = Composed();
        const TextIndex end = found->start + found->span;
        // Finds the first run that starts after the line does, then steps back to the one that may
        // cover the line's start. With runs at 0 and 10 and a line from 5 to 15, the search stops
        // at 10 and the step back gives 0, so the pieces are 5 to 10 and 10 to 15.
        auto run = std::upper_bound(composed->runs.begin(), composed->runs.end(), found->start,
                                    [](TextIndex i, const StyleRun& r) { return i < r.start; });
        if (run != composed->runs.begin())
            --run;
        for (; run != composed->runs.end() && run->start < end; ++run) {
            const TextIndex from = std::max(run->start, found->start);
            const TextIndex to = std::min(run->start + run->length, end);
            // Drops empty pieces, such as a run that ends before the line begins. FindRun and
            // GetRunCount therefore see only runs with characters in them.
            if (from < to)
                pieces.push_back(StyleRun{from, to - from, run->style});
        }
        return pieces;
    }
};

// The composer of a story's parcel list. It holds nothing itself and passes its own database and
// UID to the composition functions.
class ParcelListComposerImpl : public CPMUnknown<IParcelListComposer> {
public:
    using CPMUnknown::CPMUnknown;
    // Composition is asked for by story, so the index given makes no difference to what is brought
    // up to date.
    void RecomposeThru(TextIndex) override { BringCompositionUpToDate(GetDataBase(this), GetUID(this)); }
    TextIndex GetFirstOversetIndex(TextIndex at) override {
        return ThreadOversetIndex(GetDataBase(this), GetUID(this), at);
    }
};

// Brings a composition up to date. It names no target: composing changes nothing of the document, so
// processing it opens no undo step and leaves the modified flag as it was.
class RecomposeThruTextIndexCmd : public Command {
public:
    using Command::Command;
    // Must be called before the command is processed. A command without a database fails in Do
    // instead of composing.
    void Set(IDataBase* database, UID story, TextIndex through) {
        fDatabase = database;
        fStory = story;
        fThrough = through;
    }
    void SetUpTarget() override {}

protected:
    void Do() override {
        // The story is looked up when the command runs, not when it is made, so one deleted in
        // between ends in kFailure rather than in a stale pointer.
        InterfacePtr<IParcelListComposer> composer(
            fDatabase && fDatabase->IsValidUID(fStory)
                ? static_cast<IParcelListComposer*>(fDatabase->Instantiate(fStory, IID_IPARCELLISTCOMPOSER))
                : nullptr);
        if (!composer) {
            SetError(kFailure);
            return;
        }
        composer->RecomposeThru(fThrough);
    }
    PMString CreateName() override { return PMString("RecomposeThruTextIndex", PMString::kNoTranslate); }

private:
    IDataBase* fDatabase = nullptr;
    UID fStory;
    TextIndex fThrough = 0;
};
} // namespace

// Makes the command and fills in its target from the parcel list. Null comes back when the object
// has no parcel-list composer or the command cannot be made.
ICommand* NewRecomposeThruTextIndexCmd(const IPMUnknown* parcelList, TextIndex through) {
    InterfacePtr<IParcelListComposer> composer(parcelList, UseDefaultIID());
    if (!composer)
        return nullptr;
    InterfacePtr<ICommand> command(CreateObject2<ICommand>(kRecomposeThruTextIndexCmdBoss));
    // Set is not part of ICommand, so the concrete type is needed. The cast is checked, and
    // another implementation behind the boss gives null.
    auto* typed = dynamic_cast<RecomposeThruTextIndexCmd*>(command.get());
    if (!typed)
        return nullptr;
    typed->Set(GetDataBase(parcelList), GetUID(parcelList), through);
    // Hands the reference on to the caller, who has to release it; otherwise the pointer would
    // release the command on return.
    return command.forget();
}

bool16 IsFrameListOverset(const IPMUnknown* frames) {
    if (!frames)
        return kFalse;
    // An overset index of 0 is a real answer, with no character fitting, so the test is for 0 or
    // more and not for a nonzero value.
    return OversetIndex(GetDataBase(frames), GetUID(frames)) >= 0 ? kTrue : kFalse;
}

// Gives the frame in which the range starts; the end serves only to tell an empty range from one
// with text. Without a frame list the answer is -1.
int32 FrameIndexOfRange(const IPMUnknown* frames, TextIndex start, TextIndex end) {
    if (!frames)
        return -1;
    IDataBase* database = GetDataBase(frames);
    const UID story = GetUID(frames);
    const int32 index = FrameIndexOfTextIndex(database, story, start);
    // A range with characters whose start lies in no frame stays at -1. Only an empty one, such as
    // an insertion point at the end of the text, goes on to the last line.
    if (index >= 0 || end > start)
        return index;
    // An empty range just past the composed text stands in the frame of its last line.
    return LastLineAreaAtEnd(database, story, start);
}

// None of these is registered as persistent: composition results are worked out from the story and
// not kept in the document.
void RegisterComposedTextImplementations() {
    RegisterHostImplementation<WaxStrandImpl>(kWaxStrandImpl);
    RegisterHostImplementation<GlyphOutlinesImpl>(kGlyphOutlinesImpl);
    RegisterHostImplementation<ParcelListComposerImpl>(kParcelListComposerImpl);
    RegisterHostImplementation<RecomposeThruTextIndexCmd>(kRecomposeThruTextIndexCmdImpl);
}
} // namespace host

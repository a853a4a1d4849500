// The composer's engine. A line is laid greedily: characters go on while their glyphs fit the area's
// width; blanks may hang past it; a line that overflows breaks after its last blank or hyphen, and a
// word longer than the whole line breaks before the character that does not fit.
#include "Composer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <tuple>

namespace host {
Milli MulDivRound(int64 value, int64 multiplier, int64 divisor) {
    if (divisor == 0)
        return 0;
    const int64 product = value * multiplier;
    const bool negative = (product < 0) != (divisor < 0);
    const int64 magnitude = (std::llabs(product) + std::llabs(divisor) / 2) / std::llabs(divisor);
    return negative ? -magnitude : magnitude;
}

Milli ToMilli(double points) {
    // A billion points is past any page; beyond it the arithmetic in thousandths could overflow.
    constexpr double kFarthest = 1e9;
    if (!std::isfinite(points))
        return 0;
    return static_cast<Milli>(std::llround(std::max(-kFarthest, std::min(kFarthest, points)) * 1000.0));
}

Milli ComposerStyle::Scale(int32 units) const {
    if (!face)
        return 0;
    // units × size × scale ÷ (units per em × 100%), in one rounding.
    return MulDivRound(static_cast<int64>(units) * size, horizontalScale,
                       static_cast<int64>(face->UnitsPerEm()) * 100000);
}

Milli ComposerStyle::Ascent() const {
    return face ? MulDivRound(face->Ascender(), size, face->UnitsPerEm()) : MulDivRound(size, 8, 10);
}

Milli ComposerStyle::Descent() const {
    return face ? MulDivRound(face->Descender(), size, face->UnitsPerEm()) : MulDivRound(size, 2, 10);
}

Milli ComposerStyle::Leading() const {
    return leading < 0 ? MulDivRound(size, 12, 10) : leading;
}

bool ComposerStyle::operator==(const ComposerStyle& other) const {
    return face == other.face && size == other.size && tracking == other.tracking &&
           horizontalScale == other.horizontalScale && kerning == other.kerning && leading == other.leading &&
           baselineShift == other.baselineShift && spaceBefore == other.spaceBefore &&
           spaceAfter == other.spaceAfter && alignment == other.alignment;
}

namespace {
bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t';
}

bool IsHyphen(char16_t c) {
    return c == u'-' || c == 0x2010;
}

bool IsHighSurrogate(char16_t c) {
    return c >= 0xD800 && c < 0xDC00;
}

bool IsLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c < 0xE000;
}

// Finds the style run of an index, walking forwards from the last one found: a composition asks in
// text order.
class StyleCursor {
public:
    explicit StyleCursor(const ComposerInput& input) : fInput(input) {}
    const ComposerStyle& At(TextIndex at) {
        static const ComposerStyle none;
        const int32 index = Index(at);
        return index >= 0 ? fInput.styles[static_cast<size_t>(index)] : none;
    }
    // The index of the style of `at`; -1 when no run holds it.
    int32 Index(TextIndex at) {
        const std::vector<StyleRun>& runs = fInput.runs;
        if (fRun >= runs.size() || at < runs[fRun].start) {
            const auto found = std::upper_bound(
                runs.begin(), runs.end(), at, [](TextIndex i, const StyleRun& run) { return i < run.start; });
            fRun = found == runs.begin() ? 0 : static_cast<size_t>(found - runs.begin()) - 1;
        }
        while (fRun + 1 < runs.size() && at >= runs[fRun].start + runs[fRun].length)
            ++fRun;
        return fRun < runs.size() ? runs[fRun].style : -1;
    }
    // Where the index Index last answered holds for every index, [*from, *to): the run it found (the
    // last run reaching on to the end); empty when it found none.
    void Range(TextIndex* from, TextIndex* to) const {
        const std::vector<StyleRun>& runs = fInput.runs;
        if (fRun >= runs.size()) {
            *from = *to = 0;
            return;
        }
        *from = runs[fRun].start;
        *to = fRun + 1 < runs.size() ? runs[fRun].start + runs[fRun].length : INT32_MAX;
    }

private:
    const ComposerInput& fInput;
    size_t fRun = 0;
};

struct LaidLine {
    TextIndex end = 0;
    Milli width = 0;
    bool lastOfParagraph = false; // no justification after it
    bool table = false;
};

class LineComposer {
public:
    LineComposer(const ComposerInput& input, ComposerOutput* out)
        : fInput(input), fOut(out), fStyles(input) {}

    // Lays [from, paragraphEnd) into a line of `width`: the line's end and the glyphs' positions.
    LaidLine Lay(TextIndex from, TextIndex paragraphEnd, Milli width) {
        const char16_t* text = fInput.text;
        int32* x = fOut->glyphX.data();
        int32* advance = fOut->glyphAdvance.data();
        LaidLine line;
        Milli pen = 0;
        TextIndex lastBreak = -1;
        uint32 previousGlyph = 0;
        const ComposerStyle* previousStyle = nullptr;
        // The style run of the character, found again only when the character leaves it.
        static const ComposerStyle none;
        TextIndex styleFrom = 0, styleTo = 0;
        const ComposerStyle* style = &none;
        Measures* measures = nullptr;
        for (TextIndex i = from; i < paragraphEnd; ++i) {
            const char16_t c = text[i];
            if (c == kTextChar_CR || c == kTextChar_LF) {
                x[i] = static_cast<int32>(pen);
                advance[i] = 0;
                line.end = i + 1;
                line.lastOfParagraph = true;
                return Finish(from, line);
            }
            if (c == kTextChar_Table) {
                if (i > from) {
                    line.end = i;
                    return Finish(from, line);
                }
                x[i] = 0;
                advance[i] = static_cast<int32>(width);
                line.end = i + 1;
                // The break that ends the table's paragraph goes with it, not on a line of its own.
                if (line.end < paragraphEnd &&
                    (text[line.end] == kTextChar_CR || text[line.end] == kTextChar_LF)) {
                    x[line.end] = static_cast<int32>(width);
                    advance[line.end] = 0;
                    ++line.end;
                }
                line.table = true;
                line.lastOfParagraph = true;
                line.width = width;
                return line;
            }
            if (i < styleFrom || i >= styleTo) {
                const int32 styleIndex = fStyles.Index(i);
                style = styleIndex >= 0 ? &fInput.styles[static_cast<size_t>(styleIndex)] : &none;
                measures = &MeasuresOf(styleIndex, *style);
                fStyles.Range(&styleFrom, &styleTo);
            }
            uint32 glyph = 0;
            Milli glyphAdvance = 0;
            if (IsLowSurrogate(c) && i > from && IsHighSurrogate(text[i - 1])) {
                x[i] = static_cast<int32>(pen);
                advance[i] = 0;
                continue;
            }
            if (style->face && c != kTextChar_ObjectReplacement) {
                uint32 code = c;
                if (IsHighSurrogate(c) && i + 1 < paragraphEnd && IsLowSurrogate(text[i + 1]))
                    code = 0x10000 + ((static_cast<uint32>(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
                glyph = style->face->GlyphOf(code);
                glyphAdvance = measures->Advance(*style, glyph);
                if (previousStyle && previousStyle->face == style->face &&
                    previousStyle->size == style->size &&
                    previousStyle->horizontalScale == style->horizontalScale)
                    if (const int32 kerning = style->face->Kerning(previousGlyph, glyph))
                        pen += style->Scale(kerning);
            }
            if (!IsBlank(c) && i > from && pen + glyphAdvance > width) {
                line.end = lastBreak > from ? lastBreak : i;
                return Finish(from, line);
            }
            x[i] = static_cast<int32>(pen);
            advance[i] = static_cast<int32>(glyphAdvance);
            pen += glyphAdvance + measures->after;
            if (IsBlank(c) || IsHyphen(c))
                lastBreak = i + 1;
            previousGlyph = glyph;
            previousStyle = style;
        }
        line.end = paragraphEnd;
        line.lastOfParagraph = true;
        return Finish(from, line);
    }

    // The tallest ascent and descent and the largest leading of the line's characters.
    void Measure(TextIndex from, TextIndex end, Milli* ascent, Milli* descent, Milli* leading) {
        *ascent = *descent = *leading = 0;
        for (TextIndex i = from; i < end;) {
            const ComposerStyle& style = fStyles.At(i);
            *ascent = std::max(*ascent, style.Ascent() + style.baselineShift);
            *descent = std::max(*descent, style.Descent() - style.baselineShift);
            *leading = std::max(*leading, style.Leading());
            const StyleRun run = RunOf(i);
            i = std::max(i + 1, run.start + run.length);
        }
    }

    const ComposerStyle& StyleAt(TextIndex at) { return fStyles.At(at); }

    // Spreads what the line leaves of the width over its inner blanks.
    void Justify(TextIndex from, const LaidLine& line, Milli width) {
        TextIndex last = line.end - 1;
        while (last >= from && (IsBlank(fInput.text[last]) || fInput.text[last] == kTextChar_CR ||
                                fInput.text[last] == kTextChar_LF))
            --last;
        int32 blanks = 0;
        for (TextIndex i = from; i < last; ++i)
            blanks += IsBlank(fInput.text[i]) ? 1 : 0;
        const Milli extra = width - line.width;
        if (blanks == 0 || extra <= 0)
            return;
        Milli shift = 0;
        int32 seen = 0;
        for (TextIndex i = from; i < line.end; ++i) {
            fOut->glyphX[static_cast<size_t>(i)] += static_cast<int32>(shift);
            if (i < last && IsBlank(fInput.text[i])) {
                ++seen;
                shift = MulDivRound(extra, seen, blanks);
            }
        }
    }

private:
    // A style's scaled advances, found once per glyph, and what follows each of its characters.
    struct Measures {
        std::vector<int32>* advances = nullptr; // INT32_MIN: not scaled yet
        Milli after = 0;
        Milli Advance(const ComposerStyle& style, uint32 glyph) {
            if (glyph >= advances->size())
                advances->resize(glyph + 1, INT32_MIN);
            int32& advance = (*advances)[glyph];
            if (advance == INT32_MIN)
                advance = static_cast<int32>(style.Scale(style.face->Advance(glyph)));
            return advance;
        }
    };

    // The scaled advances of a face at a size and horizontal scale, kept for the session as the faces
    // are: a merge composes thousands of short stories in the same few sizes, and a table per
    // composition was filled again, glyph by glyph, for each of them.
    static std::vector<int32>& ScaledAdvances(const ComposerStyle& style) {
        static std::map<std::tuple<const FontFace*, Milli, int32>, std::vector<int32>> scaled;
        return scaled[std::make_tuple(style.face, style.size, style.horizontalScale)];
    }

    Measures& MeasuresOf(int32 index, const ComposerStyle& style) {
        static Measures none;
        if (index < 0)
            return none;
        if (static_cast<size_t>(index) >= fMeasures.size())
            fMeasures.resize(static_cast<size_t>(index) + 1);
        std::unique_ptr<Measures>& measures = fMeasures[static_cast<size_t>(index)];
        if (!measures) {
            measures = std::make_unique<Measures>();
            measures->advances = &ScaledAdvances(style);
            measures->after =
                MulDivRound(static_cast<int64>(style.tracking) + style.kerning, style.size, 1000);
        }
        return *measures;
    }

    StyleRun RunOf(TextIndex at) {
        const auto found = std::upper_bound(fInput.runs.begin(), fInput.runs.end(), at,
                                            [](TextIndex i, const StyleRun& run) { return i < run.start; });
        return found == fInput.runs.begin() ? StyleRun{at, 1, 0} : *(found - 1);
    }

    // The line's width: up to its last glyph that is no blank.
    LaidLine Finish(TextIndex from, LaidLine line) {
        for (TextIndex i = line.end - 1; i >= from; --i) {
            const char16_t c = fInput.text[i];
            if (IsBlank(c) || c == kTextChar_CR || c == kTextChar_LF)
                continue;
            line.width = static_cast<Milli>(fOut->glyphX[static_cast<size_t>(i)]) +
                         fOut->glyphAdvance[static_cast<size_t>(i)];
            break;
        }
        return line;
    }

    const ComposerInput& fInput;
    ComposerOutput* fOut;
    StyleCursor fStyles;
    std::vector<std::unique_ptr<Measures>> fMeasures;
};

TextIndex ParagraphEnd(const ComposerInput& input, TextIndex from, TextIndex limit) {
    for (TextIndex i = from; i < limit; ++i)
        if (input.text[i] == kTextChar_CR)
            return i + 1;
    return limit;
}

// Where a line of `line.width` starts in `width` by its paragraph's alignment; a justified line spreads
// instead.
Milli AlignedX(LineComposer& composer, const ComposerStyle& paragraphStyle, TextIndex at,
               const LaidLine& line, Milli width) {
    if (paragraphStyle.alignment == kAlignCenter)
        return (width - line.width) / 2;
    if (paragraphStyle.alignment == kAlignRight)
        return width - line.width;
    if (paragraphStyle.alignment == kAlignJustify && !line.lastOfParagraph && !line.table)
        composer.Justify(at, line, width);
    return 0;
}

// Lays the paragraphs of [from, end) (a cell's thread) into lines of `width` that stand below a top at
// 0, as tall as they need: a cell grows with its text. Answers the bottom of its last line.
Milli ComposeBlock(LineComposer& composer, const ComposerInput& input, TextIndex from, TextIndex end,
                   Milli width, std::vector<ComposedLine>* lines) {
    Milli baseline = 0;
    Milli bottom = 0;
    Milli pendingSpace = 0;
    bool first = true;
    for (TextIndex paragraph = from; paragraph < end;) {
        const TextIndex paragraphEnd = ParagraphEnd(input, paragraph, end);
        const ComposerStyle paragraphStyle = composer.StyleAt(paragraph);
        for (TextIndex at = paragraph; at < paragraphEnd;) {
            const LaidLine line = composer.Lay(at, paragraphEnd, width);
            Milli ascent = 0, descent = 0, leading = 0;
            composer.Measure(at, line.end, &ascent, &descent, &leading);
            // As at an area's top, space before the cell's first paragraph is dropped.
            baseline = first ? ascent
                             : baseline + leading +
                                   (at == paragraph ? pendingSpace + paragraphStyle.spaceBefore : 0);
            ComposedLine placed;
            placed.start = at;
            placed.span = line.end - at;
            placed.x = AlignedX(composer, paragraphStyle, at, line, width);
            placed.y = baseline;
            placed.width = line.width;
            placed.top = baseline - ascent;
            placed.bottom = baseline + descent;
            lines->push_back(placed);
            bottom = placed.bottom;
            first = false;
            pendingSpace = 0;
            at = line.end;
        }
        pendingSpace = paragraphStyle.spaceAfter;
        paragraph = paragraphEnd;
    }
    return std::max<Milli>(bottom, 0);
}

bool IsUsableCell(const ComposerInput& input, const ComposerTable& table, const ComposerCell& cell) {
    return cell.top >= 0 && cell.top < cell.bottom && cell.bottom <= table.rows && cell.left >= 0 &&
           cell.left < cell.right && cell.right <= table.columns && cell.span > 0 &&
           cell.start >= input.length && cell.start <= input.TextLength() - cell.span;
}

// Lays the table that stands at `at` (the start of a line) from where `state` stands, its rows taking the
// areas on. A row (with the rows a merged cell joins to it) is never split: one that does not fit what
// is left of an area goes to the next. Answers the end of the table's line (its character and the break
// after it), or -1 when its rows ran out of areas, the overset index then set.
TextIndex LayTable(LineComposer& composer, const ComposerInput& input, const std::vector<ComposerArea>& areas,
                   TextIndex at, TextIndex paragraphEnd, Milli spaceAbove, const ComposerTable& table,
                   ComposerState* state, ComposerOutput* out) {
    const int32 rows = std::max(table.rows, 0);
    const int32 columns = std::max(table.columns, 0);
    const ComposerArea& start = areas[static_cast<size_t>(state->area)];
    const Milli width = std::max<Milli>(start.right - start.left, 0);
    std::vector<Milli> edges(static_cast<size_t>(columns) + 1, 0);
    for (int32 c = 0; c < columns; ++c)
        edges[static_cast<size_t>(c) + 1] =
            table.columnWidths.size() == static_cast<size_t>(columns)
                ? edges[static_cast<size_t>(c)] +
                      std::max<Milli>(table.columnWidths[static_cast<size_t>(c)], 0)
                : width * (c + 1) / columns;

    // Each cell's lines from its own top, and what the rows need for them.
    const size_t cellCount = table.cells.size();
    std::vector<std::vector<ComposedLine>> cellLines(cellCount);
    std::vector<Milli> cellHeights(cellCount, 0);
    std::vector<bool> usable(cellCount, false);
    std::vector<Milli> rowHeights(static_cast<size_t>(rows), 0);
    std::vector<int32> reach(static_cast<size_t>(rows), 0); // the row after the last its cells cover
    std::vector<size_t> merged;
    for (size_t i = 0; i < cellCount; ++i) {
        const ComposerCell& cell = table.cells[i];
        if (!IsUsableCell(input, table, cell))
            continue;
        usable[i] = true;
        cellHeights[i] = ComposeBlock(
            composer, input, cell.start, cell.start + cell.span,
            edges[static_cast<size_t>(cell.right)] - edges[static_cast<size_t>(cell.left)], &cellLines[i]);
        Milli& row = rowHeights[static_cast<size_t>(cell.top)];
        if (cell.bottom - cell.top == 1)
            row = std::max(row, cellHeights[i]);
        else
            merged.push_back(i);
        int32& to = reach[static_cast<size_t>(cell.top)];
        to = std::max(to, cell.bottom);
    }
    // A cell merged over rows makes its last row take what the rows above leave of its height.
    std::stable_sort(merged.begin(), merged.end(),
                     [&](size_t a, size_t b) { return table.cells[a].bottom < table.cells[b].bottom; });
    for (size_t i : merged) {
        const ComposerCell& cell = table.cells[i];
        Milli spanned = 0;
        for (int32 r = cell.top; r < cell.bottom; ++r)
            spanned += rowHeights[static_cast<size_t>(r)];
        if (cellHeights[i] > spanned)
            rowHeights[static_cast<size_t>(cell.bottom) - 1] += cellHeights[i] - spanned;
    }

    int32 area = state->area;
    Milli y = state->atAreaTop ? start.top : state->bottom + spaceAbove;
    std::vector<Milli> rowTops(static_cast<size_t>(rows), 0);
    std::vector<int32> rowAreas(static_cast<size_t>(rows), -1);
    int32 firstArea = rows == 0 ? area : -1;
    Milli firstTop = y, firstBottom = y;
    bool all = true;
    for (int32 r = 0; r < rows;) {
        int32 end = r + 1;
        for (int32 i = r; i < end; ++i)
            end = std::max(end, reach[static_cast<size_t>(i)]);
        Milli height = 0;
        for (int32 i = r; i < end; ++i)
            height += rowHeights[static_cast<size_t>(i)];
        while (area < static_cast<int32>(areas.size()) &&
               y + height > areas[static_cast<size_t>(area)].bottom)
            if (++area < static_cast<int32>(areas.size()))
                y = areas[static_cast<size_t>(area)].top;
        if (area >= static_cast<int32>(areas.size())) {
            all = false;
            break;
        }
        if (firstArea < 0) {
            firstArea = area;
            firstTop = y;
        }
        for (int32 i = r; i < end; ++i) {
            rowTops[static_cast<size_t>(i)] = y;
            rowAreas[static_cast<size_t>(i)] = area;
            y += rowHeights[static_cast<size_t>(i)];
        }
        if (area == firstArea)
            firstBottom = y;
        r = end;
    }
    if (firstArea < 0) {
        out->overset = at;
        return -1;
    }
    for (size_t i = 0; i < cellCount; ++i) {
        const ComposerCell& cell = table.cells[i];
        if (!usable[i] || rowAreas[static_cast<size_t>(cell.top)] < 0)
            continue;
        const int32 cellArea = rowAreas[static_cast<size_t>(cell.top)];
        const Milli left = areas[static_cast<size_t>(cellArea)].left + edges[static_cast<size_t>(cell.left)];
        const Milli top = rowTops[static_cast<size_t>(cell.top)];
        const Milli right =
            areas[static_cast<size_t>(cellArea)].left + edges[static_cast<size_t>(cell.right)];
        const Milli bottom =
            rowTops[static_cast<size_t>(cell.bottom) - 1] + rowHeights[static_cast<size_t>(cell.bottom) - 1];
        for (ComposedLine line : cellLines[i]) {
            line.area = cellArea;
            line.x += left;
            line.y += top;
            line.top += top;
            line.bottom += top;
            line.cellLeft = left;
            line.cellTop = top;
            line.cellRight = right;
            line.cellBottom = bottom;
            out->cellLines.push_back(line);
        }
    }

    const Milli tableWidth = edges.back();
    TextIndex end = at + 1;
    out->glyphX[static_cast<size_t>(at)] = 0;
    out->glyphAdvance[static_cast<size_t>(at)] = static_cast<int32>(tableWidth);
    // The break that ends the table's paragraph goes with it, not on a line of its own.
    if (end < paragraphEnd && (input.text[end] == kTextChar_CR || input.text[end] == kTextChar_LF)) {
        out->glyphX[static_cast<size_t>(end)] = static_cast<int32>(tableWidth);
        out->glyphAdvance[static_cast<size_t>(end)] = 0;
        ++end;
    }
    ComposedLine placed;
    placed.start = at;
    placed.span = all ? end - at : 1;
    placed.area = firstArea;
    placed.x = areas[static_cast<size_t>(firstArea)].left;
    placed.y = firstBottom;
    placed.width = tableWidth;
    placed.top = firstTop;
    placed.bottom = firstBottom;
    out->lines.push_back(placed);
    if (!all) {
        // Rows that fit nowhere: the table shows in part, and what follows it is overset.
        out->overset = at + 1;
        return -1;
    }
    state->area = area;
    state->atAreaTop = false;
    state->baseline = y;
    state->bottom = y;
    state->pendingSpace = 0;
    return end;
}
} // namespace

TextIndex Compose(const ComposerInput& input, const std::vector<ComposerArea>& areas, TextIndex start,
                  ComposerState state, ComposerOutput* out,
                  const std::function<bool(TextIndex, const ComposerState&)>& stop) {
    LineComposer composer(input, out);
    for (TextIndex paragraph = start; paragraph < input.length;) {
        if (paragraph != start && stop && stop(paragraph, state))
            return paragraph;
        const TextIndex paragraphEnd = ParagraphEnd(input, paragraph, input.length);
        out->paragraphs.push_back(ComposedParagraph{paragraph, static_cast<int32>(out->lines.size()),
                                                    static_cast<int32>(out->cellLines.size()), state});
        const ComposerStyle paragraphStyle = composer.StyleAt(paragraph);
        for (TextIndex at = paragraph; at < paragraphEnd;) {
            if (state.area >= static_cast<int32>(areas.size())) {
                out->overset = at;
                return input.length;
            }
            ComposerTable table;
            if (input.text[at] == kTextChar_Table && input.table && input.table(at, &table)) {
                const Milli spaceAbove =
                    at == paragraph ? state.pendingSpace + paragraphStyle.spaceBefore : 0;
                const TextIndex end =
                    LayTable(composer, input, areas, at, paragraphEnd, spaceAbove, table, &state, out);
                if (end < 0)
                    return input.length;
                at = end;
                continue;
            }
            LaidLine line;
            ComposedLine placed;
            bool fits = false;
            while (!fits) {
                if (state.area >= static_cast<int32>(areas.size())) {
                    out->overset = at;
                    return input.length;
                }
                const ComposerArea& area = areas[static_cast<size_t>(state.area)];
                const Milli width = area.right - area.left;
                line = composer.Lay(at, paragraphEnd, width);
                Milli ascent = 0, descent = 0, leading = 0;
                composer.Measure(at, line.end, &ascent, &descent, &leading);
                Milli baseline = area.top + ascent;
                if (!state.atAreaTop)
                    baseline = state.baseline + leading +
                               (at == paragraph ? state.pendingSpace + paragraphStyle.spaceBefore : 0);
                if (baseline + descent <= area.bottom) {
                    fits = true;
                    placed.area = state.area;
                    placed.y = baseline;
                    placed.top = baseline - ascent;
                    placed.bottom = baseline + descent;
                    placed.x = area.left + AlignedX(composer, paragraphStyle, at, line, width);
                    continue;
                }
                ++state.area;
                state.atAreaTop = true;
            }
            placed.start = at;
            placed.span = line.end - at;
            placed.width = line.width;
            out->lines.push_back(placed);
            state.atAreaTop = false;
            state.baseline = placed.y;
            state.bottom = placed.bottom;
            state.pendingSpace = 0;
            at = line.end;
        }
        state.pendingSpace = paragraphStyle.spaceAfter;
        paragraph = paragraphEnd;
    }
    return input.length;
}
} // namespace host

namespace host {
Milli MeasureWidth(const ComposerInput& input, TextIndex start, TextIndex end) {
    start = std::max<TextIndex>(start, 0);
    end = std::min<TextIndex>(end, input.TextLength());
    if (start >= end)
        return 0;
    ComposerOutput scratch;
    scratch.glyphX.assign(static_cast<size_t>(input.TextLength()), 0);
    scratch.glyphAdvance.assign(static_cast<size_t>(input.TextLength()), 0);
    LineComposer composer(input, &scratch);
    // A width no line reaches keeps the range on one line; breaks inside it are left out.
    const Milli unbounded = Milli(1) << 40;
    Milli width = 0;
    for (TextIndex at = start; at < end;) {
        const LaidLine line = composer.Lay(at, end, unbounded);
        const TextIndex last = std::max(at, line.end - 1);
        const ComposerStyle& style = composer.StyleAt(last);
        width += scratch.glyphX[static_cast<size_t>(last)] + scratch.glyphAdvance[static_cast<size_t>(last)] +
                 MulDivRound(static_cast<int64>(style.tracking) + style.kerning, style.size, 1000);
        at = std::max(line.end, at + 1);
    }
    return width;
}
} // namespace host

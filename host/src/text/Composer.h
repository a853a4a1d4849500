// The composer's engine: lays styled paragraphs into a list of column areas, greedily, line by line, and
// the tables that stand in them as rows of cells.
// Pure: it reads text, styles and areas and writes lines; it knows no document. Every length is a
// whole number of thousandths of a point (Milli) and every step is integer arithmetic, so the same
// input gives the same lines on any machine.
#pragma once

#include "ComposerFonts.h"
#include "TextIDs.h"

#include <functional>
#include <vector>

namespace host {
using Milli = int64;

// Rounds `value` × `multiplier` ÷ `divisor` to the nearest whole number, halves away from zero.
Milli MulDivRound(int64 value, int64 multiplier, int64 divisor);
Milli ToMilli(double points);

// What the composer needs of the attributes of a stretch of text.
struct ComposerStyle {
    const FontFace* face = nullptr; // null: nothing can be measured; the text is laid with no width
    Milli size = 12000;
    int32 tracking = 0;             // thousandths of an em after each character
    int32 horizontalScale = 100000; // thousandths of a percent
    int32 kerning = 0;              // thousandths of an em after the character
    Milli leading = -1;             // below 0: auto, 120% of the size
    Milli baselineShift = 0;        // upwards
    // Of a paragraph: taken from its first character.
    Milli spaceBefore = 0;
    Milli spaceAfter = 0;
    int16 alignment = kAlignLeft;

    Milli Scale(int32 units) const;
    Milli Ascent() const;
    Milli Descent() const;
    Milli Leading() const;
    bool operator==(const ComposerStyle& other) const;
};

struct ComposerArea {
    Milli left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const ComposerArea& other) const {
        return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
    }
};

struct StyleRun {
    TextIndex start = 0;
    int32 length = 0;
    int32 style = 0; // into ComposerInput::styles
};

// A cell region of a table: rows [top, bottom) and columns [left, right), and the thread of its text.
struct ComposerCell {
    int32 top = 0, left = 0, bottom = 1, right = 1;
    TextIndex start = 0;
    int32 span = 0;
};

// A table as the composer lays it: across the area, rows of cells, each cell's text composed into its
// width, each row as tall as its tallest cell.
struct ComposerTable {
    int32 rows = 0;
    int32 columns = 0;
    // Empty: the columns share the area's width equally.
    std::vector<Milli> columnWidths;
    // In the order of their threads (row by row, left to right).
    std::vector<ComposerCell> cells;
};

struct ComposerInput {
    const char16_t* text = nullptr;
    // What is laid out: [0, length) (a story's own thread, its closing character included).
    int32 length = 0;
    // All of the text (the story's own thread, then its cells' threads); 0: just `length`.
    int32 textLength = 0;
    std::vector<ComposerStyle> styles;
    // Tiling [0, textLength), in order.
    std::vector<StyleRun> runs;
    // The table that stands at a table character; false for none (it then lies as one line).
    std::function<bool(TextIndex, ComposerTable*)> table;

    int32 TextLength() const { return textLength > 0 ? textLength : length; }
};

struct ComposedLine {
    TextIndex start = 0;
    int32 span = 0;
    int32 area = 0;
    Milli x = 0; // where its first glyph starts
    Milli y = 0; // its baseline
    Milli width = 0;
    Milli top = 0, bottom = 0; // what it takes of the area
    // A line of a table cell's text: the cell's box in the area, from its rows' top to their bottom and
    // between its column edges. Empty for the story's own lines.
    Milli cellLeft = 0, cellTop = 0, cellRight = 0, cellBottom = 0;
};

// Where composing stands between two paragraphs.
struct ComposerState {
    int32 area = 0;
    bool atAreaTop = true;
    Milli baseline = 0;     // the last line's, when not at an area's top
    Milli bottom = 0;       // what the last line (or table) took down to
    Milli pendingSpace = 0; // the previous paragraph's space after
    bool operator==(const ComposerState& other) const {
        return area == other.area && atAreaTop == other.atAreaTop && baseline == other.baseline &&
               bottom == other.bottom && pendingSpace == other.pendingSpace;
    }
};

struct ComposedParagraph {
    TextIndex start = 0;
    int32 firstLine = 0;
    int32 firstCellLine = 0;
    ComposerState before;
};

struct ComposerOutput {
    // The lines of the laid-out thread, in text (and so area) order.
    std::vector<ComposedLine> lines;
    // The lines of the text of the tables' cells, in text order; x and y place them in their area.
    std::vector<ComposedLine> cellLines;
    std::vector<ComposedParagraph> paragraphs;
    // Per text index (of all the text): the glyph's x from its line's x, and its advance.
    std::vector<int32> glyphX;
    std::vector<int32> glyphAdvance;
    // The first index no line holds; -1 when every index has its line.
    TextIndex overset = -1;
};

// Composes from the paragraph that starts at `start`, in `state`, appending to `out` (whose per-index
// vectors are sized to the input's length). Before each further paragraph `stop` is asked (when given)
// whether the composition may end there; the index at which it stopped is answered (length when it
// ran to the end or into overset).
TextIndex Compose(const ComposerInput& input, const std::vector<ComposerArea>& areas, TextIndex start,
                  ComposerState state, ComposerOutput* out,
                  const std::function<bool(TextIndex, const ComposerState&)>& stop = {});
} // namespace host

namespace host {
// The width of [start, end) of the input laid on one line without breaks, its last glyph's tracking
// and kerning included.
Milli MeasureWidth(const ComposerInput& input, TextIndex start, TextIndex end);
} // namespace host

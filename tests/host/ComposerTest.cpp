// The composer: lines measured from the font files, the attributes that move them, frames, columns and
// threads, overset text, missing fonts, and recomposing after edits.
#include "HostFixture.h"

#include "ComposerPasses.h"
#include "HostDocumentFiles.h"
#include "HostStyles.h"
#include "HostText.h"
#include "IAttributeBossList.h"
#include "ICommandProcessor.h"
#include "IDocFontList.h"
#include "IFontFamily.h"
#include "IFontMgr.h"
#include "IFrameList.h"
#include "IGlyphOutlines.h"
#include "IGraphicFrameData.h"
#include "IHierarchy.h"
#include "IMultiColumnTextFrame.h"
#include "IParcelListComposer.h"
#include "IRecomposeDocument.h"
#include "ITableModel.h"
#include "ITextAttrFont.h"
#include "ITextStoryThread.h"
#include "ITextUtils.h"
#include "IUsedFontList.h"
#include "IWaxStrand.h"
#include "TempFolder.h"
#include "TextBuilding.h"
#include "UnicodeClass.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <cmath>
#include <string>
#include <vector>

namespace {
using namespace text_building;

// The expected values are measured from this face directly, so they hold just as long as the
// composer's default font is Liberation Serif Regular too. A machine without the file at this path
// fails the tests that open it.
constexpr char kSerif[] = "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf";

// A copy of one laid-out line's numbers, detached from the wax so that it outlives later edits and
// recompositions. x and y are relative to the frame, not the page: the frames start at 36,36 and
// an unindented line is still expected at x 0.
struct Line {
    TextIndex start;
    int32 span;
    PMReal x;
    PMReal y;
    int32 frame;
    PMReal width;
    // Exact comparison, floating-point fields included. The recomposition and save tests rely on
    // it: a line that lands a rounding error away from its earlier place counts as different.
    bool operator==(const Line& o) const {
        return start == o.start && span == o.span && x == o.x && y == o.y && frame == o.frame &&
               width == o.width;
    }
};

// Lets the test framework print lines readably when two vectors differ.
std::ostream& operator<<(std::ostream& out, const Line& l) {
    return out << "{" << l.start << "+" << l.span << " at " << l.x << "," << l.y << " frame " << l.frame
               << " w " << l.width << "}";
}

// Plain ASCII, so a byte offset in this string is also a text index. Tests cut pieces of up to 200
// characters from it, so it must stay longer than that, and it must keep kerned pairs for the
// break test to notice kerning that is ignored.
const char kProse[] =
    "The quick brown fox jumps over the lazy dog while a gentle breeze moves through the tall grass, "
    "and the morning light falls on the quiet village where nobody hurries and every door stays open. "
    "Wavy lines of AVAT and To Ty kerning pairs keep the measure honest.";

class Composer : public HostFixture {
protected:
    // Each test gets a new document. fDataBase is derived from fDocument, so a test that closes
    // and reopens the document has to set both again.
    void SetUp() override {
        StartHost();
        host::NewDocumentSettings settings;
        settings.name = PMString("Composed", PMString::kNoTranslate);
        fDocument = host::DocumentFile::New(settings);
        fDataBase = GetDataBase(fDocument);
    }

    // A text frame of `width` × `height` points with `text` in it; answers the story.
    InterfacePtr<ITextModel> Frame(const std::string& text, PMReal width = 200, PMReal height = 700) {
        // Overwrites fFrame on each call. A test that makes several stories and still needs an
        // earlier frame must copy fFrame before it calls this again.
        fFrame = host::AddTextFrame(UIDRef(fDataBase, FirstSpread(fDocument)),
                                    PMRect{36, 36, 36 + width, 36 + height});
        InterfacePtr<ITextModel> story = Story(fDocument, host::GetTextFrameStory(fDataBase, fFrame));
        if (!text.empty()) {
            // EXPECT rather than ASSERT, because a fatal assertion returns without a value and
            // this method has to return the story.
            EXPECT_EQ(Insert(story.get(), 0, text), kSuccess);
        }
        return story;
    }

    // Asking for the lines is also what gets the story laid out: a frame that reports damage
    // before this call reports none after it. Some tests therefore call it and drop the result. A
    // story without a wax strand gives an empty vector, so callers that need lines check the size.
    static std::vector<Line> Lines(ITextModel* story) {
        InterfacePtr<IWaxStrand> wax(story, UseDefaultIID());
        std::vector<Line> lines;
        for (int32 i = 0; wax && i < wax->GetLineCount(); ++i) {
            WaxLineInfo info;
            EXPECT_TRUE(wax->GetLine(i, &info));
            lines.push_back(Line{info.start, info.span, info.x, info.y, info.frameIndex, info.width});
        }
        return lines;
    }

    // Wraps one number in an attribute of class `cls` and applies it as a list of one. The default
    // strand suits character attributes; the spacing cases pass kParaAttrStrandBoss themselves.
    // The value goes in unchecked, which the test of absurd values depends on.
    static ErrorCode ApplyReal(ITextModel* story, TextIndex start, int32 length, ClassID cls, PMReal value,
                               ClassID strand = kCharAttrStrandBoss) {
        InterfacePtr<ITextAttrRealNumber> attribute(CreateObject2<ITextAttrRealNumber>(cls));
        attribute->SetRealNumber(value);
        AttributeBossList list;
        list.ApplyAttribute(attribute.get());
        return ApplyList(story, start, length, list, strand);
    }

    // Alignment belongs to the paragraph strand, so callers pass a length of 1 and expect the
    // whole line of that paragraph to move.
    static ErrorCode ApplyAlignment(ITextModel* story, TextIndex start, int32 length, int16 alignment) {
        InterfacePtr<ITextAttrInt16> attribute(CreateObject2<ITextAttrInt16>(kTextAttrAlignmentBoss));
        attribute->SetInt16(alignment);
        AttributeBossList list;
        list.ApplyAttribute(attribute.get());
        return ApplyList(story, start, length, list, kParaAttrStrandBoss);
    }

    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
    UID fFrame;
};

// The line starts a greedy composer must find for `text` in Liberation Serif 12 pt on a `width` measure,
// measured here from the font file itself.
std::vector<TextIndex> ExpectedBreaks(const std::u16string& text, double width) {
    // Walks the text once per line, adding up advances and kerning in points until a glyph passes
    // the measure, then starts the next line at the break found. The first start is 0 even for
    // empty text. The text passed in leaves out the story's closing character, which has no width
    // to measure here.
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::vector<TextIndex> starts;
    // A fatal assertion cannot be used in a function that returns a value, so the failure is
    // recorded and an empty list returned, which then also differs from the composer's starts.
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, kSerif, 0, &face) != 0) {
        ADD_FAILURE() << "cannot read " << kSerif;
        return starts;
    }
    // Font units to points at 12 pt. With 2048 units to the em, an advance of 1024 units becomes 6
    // pt.
    const double scale = 12.0 / face->units_per_EM;
    size_t lineStart = 0;
    starts.push_back(0);
    while (lineStart < text.size()) {
        double pen = 0;
        // Holds the index after the last space or hyphen. A value not beyond lineStart means that
        // this line has offered no break yet.
        size_t lastBreak = 0;
        // Reset for each line, so the first glyph of a line is not kerned against the last glyph
        // of the line before. Glyph 0 doubles as "no previous glyph".
        FT_UInt previous = 0;
        size_t end = text.size();
        for (size_t i = lineStart; i < text.size(); ++i) {
            const FT_UInt glyph = FT_Get_Char_Index(face, text[i]);
            FT_Fixed advance = 0;
            // Without scaling, FreeType gives the advance in font units, free of hinting and pixel
            // rounding. No size has been set on the face, so scaled metrics could not be asked
            // for. The kerning below is unscaled for the same reason.
            FT_Get_Advance(face, glyph, FT_LOAD_NO_SCALE, &advance);
            if (previous && FT_HAS_KERNING(face)) {
                FT_Vector kern{0, 0};
                FT_Get_Kerning(face, previous, glyph, FT_KERNING_UNSCALED, &kern);
                pen += kern.x * scale;
            }
            // A space never ends a line by overflowing; it hangs past the measure. The test on
            // lineStart lets the first character through however wide it is, so each pass moves
            // forward and the outer loop ends. The small tolerance keeps rounding in the sum from
            // breaking a line that exactly fits.
            if (text[i] != u' ' && i > lineStart && pen + advance * scale > width + 1e-6) {
                // Back to the last space or hyphen if this line had one, otherwise right before
                // the glyph that overflowed. In "ab cd" with the overflow at index 4, lastBreak is
                // 3 and the next line starts with "c".
                end = lastBreak > lineStart ? lastBreak : i;
                break;
            }
            pen += advance * scale;
            // The break falls after the character, so the space or hyphen stays at the end of its
            // own line.
            if (text[i] == u' ' || text[i] == u'-')
                lastBreak = i + 1;
            previous = glyph;
        }
        // The inner loop ran out without an overflow, so this was the last line and its start is
        // already in the list.
        if (end >= text.size())
            break;
        starts.push_back(static_cast<TextIndex>(end));
        lineStart = end;
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return starts;
}

TEST_F(Composer, LinesBreakWhereTheFontsOwnAdvancesAndKerningSay) {
    InterfacePtr<ITextModel> story = Frame(kProse);
    const std::vector<Line> lines = Lines(story.get());
    std::vector<TextIndex> starts;
    for (const Line& line : lines)
        starts.push_back(line.start);
    // Compares just the starts. Together with the tiling check at the end of the test this fixes
    // the spans as well.
    EXPECT_EQ(starts, ExpectedBreaks(U16(kProse), 200));
    ASSERT_GE(lines.size(), 3u);
    // Auto leading: 120% of 12 pt; the first baseline one ascender (0.891 em) below the top.
    EXPECT_NEAR(lines[1].y - lines[0].y, 14.4, 1e-9);
    // 12 × 0.891 is 10.692 pt. The tolerance is wider than for the leading because 0.891 is a
    // rounded form of the font's ascender, while the leading is computed from the point size
    // alone.
    EXPECT_NEAR(lines[0].y, 12 * 0.891, 0.01);
    for (const Line& line : lines) {
        EXPECT_EQ(line.x, 0);
        EXPECT_LE(line.width, 200);
        EXPECT_EQ(line.frame, 0);
    }
    // The lines tile the story, its closing character on the last.
    EXPECT_EQ(lines.back().start + lines.back().span, story->TotalLength());
}

TEST_F(Composer, TextWidthsAreTheFontsAdvancesScaled) {
    // A 20 pt square frame cannot show the text on one line, so a width summed from the lines
    // actually laid would come out wrong or short.
    InterfacePtr<ITextModel> story = Frame("AVAT wide words", 20, 20);
    InterfacePtr<IWaxStrand> wax(story.get(), UseDefaultIID());
    // Whether shown or not (the frame is too small for most of it), a range measures on one line.
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    ASSERT_EQ(FT_New_Face(library, kSerif, 0, &face), 0);
    double expected = 0;
    FT_UInt previous = 0;
    for (char c : std::string("AVAT wide")) {
        const FT_UInt glyph = FT_Get_Char_Index(face, static_cast<FT_ULong>(c));
        FT_Fixed advance = 0;
        FT_Get_Advance(face, glyph, FT_LOAD_NO_SCALE, &advance);
        FT_Vector kern{0, 0};
        // The first glyph of the range has nothing before it, so a measured range starts unkerned,
        // as a line does.
        if (previous)
            FT_Get_Kerning(face, previous, glyph, FT_KERNING_UNSCALED, &kern);
        expected += (advance + kern.x) * 12.0 / face->units_per_EM;
        previous = glyph;
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    EXPECT_NEAR(wax->GetTextWidth(0, 9), expected, 0.005);
    EXPECT_EQ(wax->GetTextWidth(3, 0), 0);
    ApplyReal(story.get(), 0, 9, kTextAttrTrackingBoss, 0.1);
    // Tracking of 0.1 em at 12 pt is 1.2 pt, and this measure adds it after all nine characters:
    // 10.8 pt. A line's own width leaves it off after its last glyph, as the tracking case of the
    // next test expects.
    EXPECT_NEAR(wax->GetTextWidth(0, 9), expected + 9 * 1.2, 0.01);
}

TEST_F(Composer, AttributesMoveWhatTheyShould) {
    // The second paragraph starts at 16 (15 characters and a return) and the third at 32. The
    // offsets in the cases below depend on these lengths, and each paragraph must fit on one line
    // of 200 pt.
    const std::string text = "Short line one.\rShort line two.\rThird.";
    // `check` gets the lines of the untouched text beside those of the changed text, so a case can
    // state what moved and also what had to stay where it was.
    struct Case {
        const char* name;
        std::function<void(ITextModel*)> apply;
        std::function<void(const std::vector<Line>& plain, const std::vector<Line>& changed)> check;
    };
    const Case cases[] = {
        {"centred", [](ITextModel* s) { ApplyAlignment(s, 0, 1, kAlignCenter); },
         [](const std::vector<Line>& p, const std::vector<Line>& c) {
             // Half of what the line leaves free: a line of 80 pt would start at 60. The second
             // line stays at 0, since the attribute covers just the first paragraph.
             EXPECT_NEAR(c[0].x, (200 - p[0].width) / 2, 0.001);
             EXPECT_EQ(c[1].x, 0);
         }},
        {"right", [](ITextModel* s) { ApplyAlignment(s, 16, 1, kAlignRight); },
         [](const std::vector<Line>& p, const std::vector<Line>& c) {
             EXPECT_EQ(c[0].x, 0);
             // The right edge is tested rather than x, so the case needs no width of its own. The
             // first paragraph must stay at the left.
             EXPECT_NEAR(c[1].x + c[1].width, 200, 0.001);
             EXPECT_EQ(c[1].y, p[1].y);
         }},
        {"space before",
         [](ITextModel* s) { ApplyReal(s, 16, 1, kTextAttrSpaceBeforeBoss, 10, kParaAttrStrandBoss); },
         [](const std::vector<Line>& p, const std::vector<Line>& c) {
             // The space opens above the second paragraph and pushes that line and the one after
             // it down by the same 10 pt; the line above must not move.
             EXPECT_EQ(c[0].y, p[0].y);
             EXPECT_NEAR(c[1].y - p[1].y, 10, 1e-9);
             EXPECT_NEAR(c[2].y - p[2].y, 10, 1e-9);
         }},
        {"space after",
         [](ITextModel* s) { ApplyReal(s, 0, 1, kTextAttrSpaceAfterBoss, 6, kParaAttrStrandBoss); },
         [](const std::vector<Line>& p, const std::vector<Line>& c) {
             EXPECT_NEAR(c[1].y - p[1].y, 6, 1e-9);
         }},
        {"space before at the frame's top is dropped",
         [](ITextModel* s) { ApplyReal(s, 0, 1, kTextAttrSpaceBeforeBoss, 10, kParaAttrStrandBoss); },
         [](const std::vector<Line>& p, const std::vector<Line>& c) { EXPECT_EQ(c, p); }},
        {"leading", [](ITextModel* s) { ApplyReal(s, 16, 15, kTextAttrLeadingBoss, 30); },
         [](const std::vector<Line>& p, const std::vector<Line>& c) {
             // A line's leading is the distance from the baseline above down to its own. Setting
             // it on the second line therefore changes the first gap to 30 and leaves the gap to
             // the third line alone.
             EXPECT_NEAR(c[1].y - c[0].y, 30, 1e-9);
             EXPECT_NEAR(c[2].y - c[1].y, p[2].y - p[1].y, 1e-9);
         }},
        {"tracking", [](ITextModel* s) { ApplyReal(s, 0, 15, kTextAttrTrackingBoss, 0.1); },
         [](const std::vector<Line>& p, const std::vector<Line>& c) {
             // 0.1 em after each of the 14 characters before the last glyph.
             EXPECT_NEAR(c[0].width - p[0].width, 14 * 1.2, 0.01);
             EXPECT_EQ(c[1].width, p[1].width);
         }},
        {"horizontal scale", [](ITextModel* s) { ApplyReal(s, 0, 15, kTextAttrHorizontalScaleBoss, 0.5); },
         [](const std::vector<Line>& p, const std::vector<Line>& c) {
             EXPECT_NEAR(c[0].width, p[0].width / 2, 0.01);
             EXPECT_EQ(c[1].y, p[1].y);
         }},
        {"manual kerning", [](ITextModel* s) { ApplyReal(s, 0, 1, kTextAttrKerningBoss, -250); },
         [](const std::vector<Line>& p, const std::vector<Line>& c) {
             // Manual kerning counts in thousandths of an em: -250 at 12 pt is -3 pt, taken out
             // after the first character.
             EXPECT_NEAR(c[0].width - p[0].width, -3, 0.001);
         }},
        {"point size", [](ITextModel* s) { ApplyPointSize(s, 16, 15, 24); },
         [](const std::vector<Line>& p, const std::vector<Line>& c) {
             // Auto leading follows the new size, so the gap above the bigger line is 24 × 1.2 =
             // 28.8 pt.
             EXPECT_NEAR(c[1].y - c[0].y, 24 * 1.2, 1e-9);
             EXPECT_NEAR(c[1].width, 2 * p[1].width, 0.01);
         }},
    };
    std::vector<Line> plain;
    {
        InterfacePtr<ITextModel> story = Frame(text);
        plain = Lines(story.get());
        ASSERT_EQ(plain.size(), 3u);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new frame and story for each case, so that one case's attributes do not show in the
        // next.
        InterfacePtr<ITextModel> story = Frame(text);
        c.apply(story.get());
        const std::vector<Line> changed = Lines(story.get());
        ASSERT_EQ(changed.size(), 3u);
        c.check(plain, changed);
    }
}

TEST_F(Composer, BaselineShiftMovesTheGlyphsUpNotTheLine) {
    InterfacePtr<ITextModel> story = Frame("Shifted words\rNext");
    const std::vector<Line> before = Lines(story.get());
    InterfacePtr<IWaxStrand> wax(story.get(), UseDefaultIID());
    // Takes the bounds of the first glyph, measured from its line's origin with y growing
    // downwards. The outlines are queried again on each call because the attribute change between
    // the two calls alters the layout.
    const auto firstBox = [&] {
        InterfacePtr<IGlyphOutlines> outlines(wax->QueryRunOutlines(0, 0));
        std::vector<PMRect> boxes;
        outlines->GetGlyphBounds(0, 1, &boxes);
        return boxes.at(0);
    };
    const PMRect plain = firstBox();
    ApplyReal(story.get(), 0, 13, kTextAttrBaselineShiftBoss, 3);
    const PMRect shifted = firstBox();
    // Smaller y is higher, so a shift of 3 lowers both top and bottom by 3 without changing the
    // glyph's height. The line itself ends up 3 pt lower in the frame, so the two movements cancel
    // and the first glyph stays where it was on the page.
    EXPECT_NEAR(plain.top - shifted.top, 3, 1e-9);
    EXPECT_NEAR(plain.bottom - shifted.bottom, 3, 1e-9);
    EXPECT_EQ(shifted.left, plain.left);
    const std::vector<Line> after = Lines(story.get());
    EXPECT_NEAR(after[0].y - before[0].y, 3, 1e-9); // the taller line sits lower in the frame
}

TEST_F(Composer, AbsurdAttributeValuesStillCompose) {
    // Values far outside any usable range, of both signs. NaN has its own case because it compares
    // false with everything, so a range check written as "too small or too big" lets it through.
    const struct {
        const char* name;
        ClassID cls;
        PMReal value;
    } cases[] = {
        {"huge size", kTextAttrPointSizeBoss, 1e300},
        {"negative size", kTextAttrPointSizeBoss, -5},
        {"no number", kTextAttrPointSizeBoss, std::nan("")},
        {"huge scale", kTextAttrHorizontalScaleBoss, 1e18},
        {"huge tracking", kTextAttrTrackingBoss, -1e18},
        {"huge kerning", kTextAttrKerningBoss, 1e18},
        {"huge leading", kTextAttrLeadingBoss, 1e18},
        {"huge shift", kTextAttrBaselineShiftBoss, -1e300},
        {"huge space", kTextAttrSpaceBeforeBoss, 1e300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InterfacePtr<ITextModel> story = Frame("Some words\rand more words");
        // Applying must succeed, so the attribute really reaches the composer. The 20 characters
        // take in the first paragraph, its return and part of the second, which puts the value on
        // both sides of a paragraph break.
        ASSERT_EQ(ApplyReal(story.get(), 0, 20, c.cls, c.value), kSuccess);
        InterfacePtr<IWaxStrand> wax(story.get(), UseDefaultIID());
        // Whatever fits is laid; the rest is overset, never lost or misplaced.
        for (const Line& line : Lines(story.get())) {
            // A line without characters would mean that the composer makes no headway through the
            // text. No lines at all is accepted here, since everything may be overset.
            EXPECT_GT(line.span, 0);
            EXPECT_TRUE(std::isfinite(line.x) && std::isfinite(line.y));
        }
        // The result is not compared with anything; the call just has to come back with these
        // values in the text.
        wax->GetTextWidth(0, 20);
    }
}

// Liberation Serif's ascender and descender, in em.
constexpr double kAscent = 1825.0 / 2048;
// Ascender and descender together make 1.107 em, or 13.29 pt at 12 pt. That is less than the auto
// leading of 14.4, so a cell with one line is shorter than the distance between two lines.
constexpr double kDescent = 443.0 / 2048;

// Cell text lies in the same story as the text around the table, but in threads of its own beyond
// the primary thread. These helpers find a cell's range through its thread and pick out the lines
// that overlap it.
class ComposerTables : public Composer {
protected:
    // The start of the text of the cell region that covers (row, column); its span in `span`.
    TextIndex CellStart(UID table, int32 row, int32 column, int32* span = nullptr) {
        // Asks the table model for the thread each time, because an insertion anywhere earlier in
        // the story moves the start. Starts kept from before an edit are stale.
        InterfacePtr<ITableModel> model(
            static_cast<ITableModel*>(fDataBase->Instantiate(table, IID_ITABLEMODEL)));
        InterfacePtr<ITextStoryThread> thread(
            model->QueryTextStoryThread(model->GetGridID(GridAddress(row, column))));
        // Without a thread the answer is -1 and `span` is left as it was. Callers test for a
        // negative start before they insert, which is how merged positions without text of their
        // own are passed over.
        return thread ? thread->GetTextStart(span) : -1;
    }

    // The lines that hold [at, at + span), in order.
    static std::vector<Line> LinesOf(ITextModel* story, TextIndex at, int32 span) {
        std::vector<Line> found;
        for (const Line& line : Lines(story))
            if (line.start < at + span && at < line.start + line.span)
                found.push_back(line);
        return found;
    }

    // The span starts at 0, so a position without a thread looks for the empty range at -1 and
    // gives no lines.
    std::vector<Line> CellLines(ITextModel* story, UID table, int32 row, int32 column) {
        int32 span = 0;
        const TextIndex at = CellStart(table, row, column, &span);
        return LinesOf(story, at, span);
    }
};

TEST_F(ComposerTables, CellsComposeTheirTextIntoTheirColumns) {
    const std::string wrapping = "Cell text that wraps in a column half the frame wide";
    struct Case {
        const char* name;
        GridArea merge;    // empty: none
        double firstWidth; // the measure of cell (0, 0)
        bool rowOneShared; // whether cell (0, 0) also covers row 1
    };
    // Areas are given as top, left, bottom, right with the last two exclusive: (0, 0, 1, 2) joins
    // the two cells of row 0 and (0, 0, 2, 1) the two of column 0. Two equal columns in a 200 pt
    // frame give the measure of 100.
    const Case cases[] = {
        {"plain cells", GridArea(), 100, false},
        {"a merged row", GridArea(0, 0, 1, 2), 200, false},
        {"a merged column", GridArea(0, 0, 2, 1), 100, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InterfacePtr<ITextModel> story = Frame("Before\r\rAfter");
        // "Before" and its return take 0 to 6, so index 7 is the empty paragraph that receives the
        // table.
        const UID table = host::AddTable(story.get(), 7, 2, 2);
        ASSERT_TRUE(table.IsValid());
        if (!c.merge.IsEmpty()) {
            ASSERT_TRUE(host::MergeTableCells(fDataBase, table, c.merge));
        }
        // From the last cell backwards, so that the starts found stay true.
        for (int32 row = 1; row >= 0; --row)
            for (int32 column = 1; column >= 0; --column)
                if (CellStart(table, row, column) >= 0) {
                    ASSERT_EQ(Insert(story.get(), CellStart(table, row, column),
                                     row == 0 && column == 0 ? wrapping : "x"),
                              kSuccess);
                }

        const std::vector<Line> first = CellLines(story.get(), table, 0, 0);
        std::vector<TextIndex> starts;
        for (const Line& line : first) {
            // Made relative to the cell, so that the same measuring function serves for a cell as
            // for a whole story.
            starts.push_back(line.start - CellStart(table, 0, 0));
            EXPECT_EQ(line.x, 0);
            EXPECT_LE(line.width, c.firstWidth);
            EXPECT_EQ(line.frame, 0);
        }
        EXPECT_EQ(starts, ExpectedBreaks(U16(wrapping), c.firstWidth));
        // The text has to wrap, or the row height below would not depend on the number of lines.
        ASSERT_GE(first.size(), 2u);
        const size_t n = first.size();

        // The story's own lines: the table's line (its character and its paragraph's end) between.
        const std::vector<Line> own = LinesOf(story.get(), 0, story->GetPrimaryStoryThreadSpan());
        ASSERT_EQ(own.size(), 3u);
        // The table's character sits at 7 and the return of its paragraph at 8. Both belong to one
        // line as wide as the frame, however many rows the table has.
        EXPECT_EQ(own[1].start, 7);
        EXPECT_EQ(own[1].span, 2);
        EXPECT_EQ(own[1].width, 200);
        // The table starts at the descender of the line above it: 10.69 + 2.60 = 13.29 pt. The
        // first cell baseline is one ascender further down, at about 23.98, because cells in these
        // tables add no inset.
        const double tableTop = own[0].y + kDescent * 12;
        EXPECT_NEAR(first[0].y, tableTop + kAscent * 12, 0.005);
        const double cellLine = (kAscent + kDescent) * 12;
        // A cell with n lines is n - 1 leadings and one line's ascender and descender tall. With
        // three lines that is 28.8 + 13.29 = 42.09 pt.
        const double tallCell = (n - 1) * 14.4 + cellLine;
        if (c.merge.IsEmpty() || !c.rowOneShared) {
            // Row 1 starts below the tallest cell of row 0, its cells side by side.
            const std::vector<Line> left = CellLines(story.get(), table, 1, 0);
            const std::vector<Line> right = CellLines(story.get(), table, 1, 1);
            ASSERT_EQ(left.size(), 1u);
            ASSERT_EQ(right.size(), 1u);
            // Both baselines lie one ascender below the top of their row, so their distance is the
            // height of row 0.
            EXPECT_NEAR(left[0].y - first[0].y, tallCell, 0.005);
            EXPECT_EQ(left[0].y, right[0].y);
            EXPECT_EQ(left[0].x, 0);
            EXPECT_EQ(right[0].x, 100);
            // The paragraph after the table stands a whole leading below the table's bottom edge,
            // not one ascender as at the top of a frame.
            EXPECT_NEAR(own[2].y, left[0].y + kDescent * 12 + 14.4, 0.005);
        } else {
            // Row 0 is as tall as its other cell; row 1 takes the rest of the merged cell.
            const std::vector<Line> top = CellLines(story.get(), table, 0, 1);
            const std::vector<Line> below = CellLines(story.get(), table, 1, 1);
            ASSERT_EQ(top.size(), 1u);
            ASSERT_EQ(below.size(), 1u);
            EXPECT_EQ(top[0].x, 100);
            // The wrapped text of the merged cell must not stretch row 0: its height comes from
            // the one-line cell beside it. Row 1 then grows until both rows together hold the
            // merged text, which the check of the next paragraph confirms.
            EXPECT_NEAR(below[0].y - top[0].y, cellLine, 0.005);
            EXPECT_NEAR(own[2].y, tableTop + tallCell + 14.4, 0.005);
        }

        // Cell text answers like any other: its frame, and glyph boxes from its line's origin.
        InterfacePtr<IFrameList> frames(story->QueryFrameList());
        InterfacePtr<ITextUtils> utils(UtilsBoss::QueryUtils<ITextUtils>());
        EXPECT_EQ(
            utils->FrameIndexOfRange(frames.get(), CellStart(table, 0, 0) + 3, CellStart(table, 0, 0) + 3),
            0);
        EXPECT_FALSE(utils->IsOverset(frames.get()));
        InterfacePtr<IWaxStrand> wax(story.get(), UseDefaultIID());
        const int32 line = wax->FindLine(CellStart(table, 0, 0));
        // Cell lines are numbered after the story's own three, so an index below 3 would mean that
        // FindLine had taken a line of the primary thread.
        ASSERT_GE(line, 3);
        InterfacePtr<IGlyphOutlines> outlines(wax->QueryRunOutlines(line, 0));
        std::vector<PMRect> boxes;
        outlines->GetGlyphBounds(outlines->GetRunStart(), outlines->GetRunSpan(), &boxes);
        ASSERT_FALSE(boxes.empty());
        // Glyph boxes are measured from the line's origin, so the first starts at 0 whichever
        // column the cell is in.
        EXPECT_EQ(boxes[0].left, 0);
    }
}

TEST_F(ComposerTables, RowsThatDoNotFitGoToTheNextFrameWhole) {
    // Long enough that one row is taller than a whole frame at this width.
    const std::string tall = std::string(300, 'm');
    struct Case {
        const char* name;
        int32 tallRow;                 // the row whose cell holds `tall` text; -1 none
        std::vector<int32> frameOfRow; // -1: overset
        bool overset;
    };
    // A line is 13.29 pt tall at 12 pt. The line above the table and three rows make 53.2 pt of
    // the 60; a fourth row would need 66.4.
    const Case cases[] = {
        // 60 pt frames: a line above the table, then three rows of one line each fit; the fourth moves.
        {"a row moves on", -1, {0, 0, 0, 1}, false},
        // A row taller than any frame fits nowhere: it and what follows are overset.
        {"a row too tall for any frame", 2, {0, 0, -1, -1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InterfacePtr<ITextModel> story = Frame("Before\r\rAfter", 40, 60);
        // The same 40 by 60 pt as the first frame, so a row that is too tall for one is too tall
        // for both.
        const UID second =
            host::AddTextFrame(UIDRef(fDataBase, FirstSpread(fDocument)), PMRect{300, 36, 340, 96});
        ASSERT_EQ(host::ThreadTextFrames(UIDRef(fDataBase, fFrame), second), kSuccess);
        const UID table = host::AddTable(story.get(), 7, 4, 1);
        // Filled from the bottom up, so that an insertion does not move the cells still to be
        // filled.
        for (int32 row = 3; row >= 0; --row)
            ASSERT_EQ(Insert(story.get(), CellStart(table, row, 0), row == c.tallRow ? tall : "r"), kSuccess);
        for (int32 row = 0; row < 4; ++row) {
            SCOPED_TRACE(row);
            const std::vector<Line> lines = CellLines(story.get(), table, row, 0);
            const int32 expected = c.frameOfRow[static_cast<size_t>(row)];
            if (expected < 0) {
                // An overset row has no lines at all, not lines with a frame index of -1, so there
                // is nothing more to check for it.
                EXPECT_TRUE(lines.empty());
                continue;
            }
            ASSERT_FALSE(lines.empty());
            for (const Line& line : lines)
                EXPECT_EQ(line.frame, expected);
            // Holds for the first row in a new frame. It starts one ascender below the frame's
            // top, with nothing carried over from the frame before.
            if (row > 0 && expected != c.frameOfRow[static_cast<size_t>(row) - 1]) {
                // At the top of its new frame.
                EXPECT_NEAR(lines[0].y, kAscent * 12, 0.005);
            }
        }
        InterfacePtr<IFrameList> frames(story->QueryFrameList());
        InterfacePtr<ITextUtils> utils(UtilsBoss::QueryUtils<ITextUtils>());
        EXPECT_EQ(utils->IsOverset(frames.get()) != kFalse, c.overset);
        const std::vector<Line> own = LinesOf(story.get(), 0, story->GetPrimaryStoryThreadSpan());
        ASSERT_GE(own.size(), 2u);
        EXPECT_EQ(own[1].start, 7);
        EXPECT_EQ(own[1].frame, 0) << "the table's line stands where its first row does";
        if (c.overset) {
            EXPECT_EQ(own.size(), 2u);
            // The line keeps the table's character but not the return after it, so its span is 1
            // instead of the usual 2.
            EXPECT_EQ(own[1].span, 1) << "what follows the table is overset";
            EXPECT_EQ(utils->FrameIndexOfRange(frames.get(), CellStart(table, 3, 0), CellStart(table, 3, 0)),
                      -1);
        } else {
            ASSERT_EQ(own.size(), 3u);
            // The text after the table follows its last row, even though the table's own line
            // stands in frame 0.
            EXPECT_EQ(own[2].frame, 1);
        }
    }
}

TEST_F(ComposerTables, AnEditInACellRecomposesAsFromNothing) {
    InterfacePtr<ITextModel> story = Frame("Before the tables\r\rBetween them\r\rAfter them", 200, 250);
    const UID second =
        host::AddTextFrame(UIDRef(fDataBase, FirstSpread(fDocument)), PMRect{300, 36, 500, 286});
    ASSERT_EQ(host::ThreadTextFrames(UIDRef(fDataBase, fFrame), second), kSuccess);
    // The later table goes in first: adding the one at 18 puts a character into the primary
    // thread, after which 32 would no longer be the second empty paragraph.
    const UID last = host::AddTable(story.get(), 32, 2, 2);
    const UID first = host::AddTable(story.get(), 18, 3, 2);
    ASSERT_TRUE(first.IsValid() && last.IsValid());
    // Joins rows 1 and 2 of the first column, so the edits also meet a cell whose height is spread
    // over two rows.
    ASSERT_TRUE(host::MergeTableCells(fDataBase, first, GridArea(1, 0, 3, 1)));
    for (int32 row = 2; row >= 0; --row)
        for (int32 column = 1; column >= 0; --column)
            if (CellStart(first, row, column) >= 0)
                Insert(story.get(), CellStart(first, row, column), "cell words");
    InterfacePtr<IRecomposeDocument> recompose(fDocument, UseDefaultIID());
    // Throws the whole composition away and lays the story out from the start. This is the
    // reference that the incremental result must equal.
    const auto fresh = [&] {
        recompose->ResetComposition(0);
        return Lines(story.get());
    };
    // Lays the story out once before the edits, so that the first of them has an earlier
    // composition to start from.
    Lines(story.get());
    struct Edit {
        const char* name;
        std::function<void()> make;
    };
    // The edits run in this order on the same story and add up, and the last one undoes the step
    // before it. Each looks up its cell's start when it runs, because the edits before it have
    // moved the text.
    const Edit edits[] = {
        {"words that wrap in a cell",
         [&] { Insert(story.get(), CellStart(first, 0, 1), std::string(kProse).substr(0, 120)); }},
        {"a cell of the second table",
         [&] { Insert(story.get(), CellStart(last, 1, 1), "more\rlines\rhere"); }},
        {"the merged cell grows",
         [&] { Insert(story.get(), CellStart(first, 1, 0), std::string(kProse).substr(0, 200)); }},
        {"text before the tables", [&] { Insert(story.get(), 0, "Words "); }},
        {"a size in a cell", [&] { ApplyPointSize(story.get(), CellStart(first, 0, 0), 4, 30); }},
        {"a cell emptied", [&] { Delete(story.get(), CellStart(first, 0, 1), 50); }},
        {"a paragraph after the tables",
         [&] { Insert(story.get(), story->GetPrimaryStoryThreadSpan() - 4, "\r"); }},
        {"undone",
         [&] {
             InterfacePtr<ICommandProcessor> processor(static_cast<ICommandProcessor*>(
                 GetExecutionContextSession()->QueryInterface(IID_ICOMMANDPROCESSOR)));
             processor->Undo(fDataBase);
         }},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        edit.make();
        // Must be read before fresh() runs, since that discards the very composition under test.
        const std::vector<Line> incremental = Lines(story.get());
        EXPECT_EQ(incremental, fresh());
        // Guards against the two results agreeing merely because both are nearly empty.
        EXPECT_GT(incremental.size(), 10u);
    }
}

TEST_F(Composer, AWordLongerThanTheLineBreaksAnywhere) {
    const std::string word(80, 'm');
    InterfacePtr<ITextModel> story = Frame(word + " end", 100);
    const std::vector<Line> lines = Lines(story.get());
    ASSERT_GE(lines.size(), 4u);
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        EXPECT_GT(lines[i].span, 0);
        EXPECT_LE(lines[i].width, 100);
        // Each line begins where the one before ended, so a break inside a word neither drops nor
        // repeats a character.
        EXPECT_EQ(lines[i].start + lines[i].span, lines[i + 1].start);
    }
    // A frame narrower than one glyph still takes one character a line rather than none.
    InterfacePtr<ITextModel> narrow = Frame("mm", 1);
    // Two glyphs give two lines: the story's closing character takes no third line but goes with
    // the last glyph.
    EXPECT_EQ(Lines(narrow.get()).size(), 2u);
}

TEST_F(Composer, InsetsAndColumnsPlaceTheLines) {
    InterfacePtr<ITextModel> story = Frame(kProse + std::string("\r") + kProse, 200, 80);
    // Two columns with a 10 pt gutter, inset 5 at top and bottom, 7 at the left and 3 at the
    // right. That leaves 200 - 7 - 3 - 10 = 180 pt, or 90 for each column.
    ASSERT_EQ(host::SetTextFrameOptions(UIDRef(fDataBase, fFrame), 2, 10, TextInsets{5, 7, 5, 3}), kSuccess);
    const std::vector<Line> lines = Lines(story.get());
    ASSERT_FALSE(lines.empty());
    bool sawSecond = false;
    for (const Line& line : lines) {
        // Columns of one frame are numbered like frames in a thread: the second column is index 1,
        // and its lines start at 7 + 90 + 10 = 107.
        if (line.frame == 0) {
            EXPECT_EQ(line.x, 7);
            EXPECT_LE(line.width, 90);
        } else {
            sawSecond = true;
            EXPECT_EQ(line.frame, 1);
            EXPECT_EQ(line.x, 7 + 90 + 10);
        }
        EXPECT_GE(line.y, 5 + 10);
        EXPECT_LE(line.y, 80 - 5);
    }
    // Without this the loop would also pass if the text never reached the second column.
    EXPECT_TRUE(sawSecond);
}

TEST_F(Composer, OversetTextAndTheFrameOfAnIndex) {
    // The paragraphs start at 0, 4, 8, 14, 19 and 24, which the indices below refer to.
    InterfacePtr<ITextModel> story = Frame("One\rTwo\rThree\rFour\rFive\rSix", 200, 40);
    const UID first = fFrame;
    InterfacePtr<IFrameList> frames(story->QueryFrameList());
    InterfacePtr<ITextUtils> utils(UtilsBoss::QueryUtils<ITextUtils>());
    // 40 pt hold two lines of 14.4.
    EXPECT_EQ(Lines(story.get()).size(), 2u);
    EXPECT_TRUE(utils->IsOverset(frames.get()));
    EXPECT_EQ(utils->FrameIndexOfRange(frames.get(), 4, 4), 0);
    EXPECT_EQ(utils->FrameIndexOfRange(frames.get(), 8, 8), -1);

    const UID second =
        host::AddTextFrame(UIDRef(fDataBase, FirstSpread(fDocument)), PMRect{300, 36, 500, 76});
    ASSERT_EQ(host::ThreadTextFrames(UIDRef(fDataBase, first), second), kSuccess);
    // The list is asked for again, since threading has given the story a second frame.
    frames.reset(story->QueryFrameList());
    EXPECT_EQ(utils->FrameIndexOfRange(frames.get(), 8, 8), 1);
    EXPECT_EQ(utils->FrameIndexOfRange(frames.get(), 19, 19), -1);
    EXPECT_TRUE(utils->IsOverset(frames.get()));
    EXPECT_EQ(frames->GetFrameIndexContaining(10), 1);
    // Each frame shows its part of the story.
    const auto shown = [&](UID frame) {
        // From the frame on the page through its graphic frame data to the text content inside it;
        // that inner object knows which range of the story it shows.
        InterfacePtr<IMultiColumnTextFrame> text(static_cast<IMultiColumnTextFrame*>(fDataBase->Instantiate(
            InterfacePtr<IGraphicFrameData>(
                static_cast<IGraphicFrameData*>(fDataBase->Instantiate(frame, IID_IGRAPHICFRAMEDATA)))
                ->GetTextContentUID(),
            IID_IMULTICOLUMNTEXTFRAME)));
        return std::make_pair(text->TextStart(), text->TextSpan());
    };
    // The first frame holds "One" and "Two" with their returns, 4 + 4 characters; the second holds
    // "Three" and "Four", 6 + 5, and so ends at 19.
    EXPECT_EQ(shown(first), std::make_pair(0, 8));
    EXPECT_EQ(shown(second), std::make_pair(8, 11));
    // Deleting the overflow leaves nothing unshown.
    ASSERT_EQ(Delete(story.get(), 18, 9), kSuccess);
    EXPECT_FALSE(utils->IsOverset(frames.get()));
}

TEST_F(Composer, AFontThatIsNotInstalledComposesWithTheDefaultAndIsReportedMissing) {
    // The same prose without attributes, as the reference for what the default face gives.
    InterfacePtr<ITextModel> plain = Frame(kProse);
    InterfacePtr<ITextModel> story = Frame(kProse);
    const UIDRef workspace = fDocument->GetDocWorkSpace();
    InterfacePtr<IDocFontList> fonts(
        static_cast<IDocFontList*>(fDataBase->Instantiate(workspace.GetUID(), IID_IDOCFONTLIST)));
    // Adds the family to the document by name alone; no installed font stands behind it.
    const UID missing =
        fonts->GetFamilyUID(PMString("Nowhere Grotesk", PMString::kNoTranslate), IDocFontList::kAddIfMissing);
    InterfacePtr<IFontFamily>(fonts->QueryFamily(missing))
        ->AddStyle(PMString("Bold", PMString::kNoTranslate));
    InterfacePtr<ITextAttrFontStyle> bold(CreateObject2<ITextAttrFontStyle>(kTextAttrFontStyleBoss));
    bold->SetStyleName(PMString("Bold", PMString::kNoTranslate));
    InterfacePtr<ITextAttrUID> font(CreateObject2<ITextAttrUID>(kTextAttrFontUIDBoss));
    font->SetUIDData(missing);
    AttributeBossList list;
    list.ApplyAttribute(font.get());
    list.ApplyAttribute(bold.get());
    ASSERT_EQ(ApplyList(story.get(), 0, 20, list), kSuccess);
    EXPECT_EQ(Lines(story.get()), Lines(plain.get()));

    InterfacePtr<IUsedFontList> used(fDocument, UseDefaultIID());
    // The list is rebuilt by hand, so that it reflects the attributes applied just now.
    used->Rebuild();
    bool reported = false;
    // Looks through all entries instead of expecting one at a fixed place, and wants name and
    // state to match on the same entry.
    for (int32 i = 0; i < used->GetNameOnlyFontCount(); ++i)
        reported = reported || (used->GetNthNameOnlyFontName(i) ==
                                    PMString("Nowhere Grotesk Bold", PMString::kNoTranslate) &&
                                used->GetNthNameOnlyFontState(i) == IUsedFontList::kMissing);
    EXPECT_TRUE(reported);

    // An installed family composes with its own face: the sans is narrower than the serif's lines.
    InterfacePtr<ITextModel> sans = Frame("Wide words in another face");
    InterfacePtr<ITextModel> serif = Frame("Wide words in another face");
    InterfacePtr<ITextAttrFontUID> family(CreateObject2<ITextAttrFontUID>(kTextAttrFontUIDBoss));
    family->SetFontUID(fonts->GetFamilyUID(PMString("Liberation Mono", PMString::kNoTranslate),
                                           IDocFontList::kAddIfMissing));
    AttributeBossList mono;
    mono.ApplyAttribute(family.get());
    ASSERT_EQ(ApplyList(sans.get(), 0, 26, mono), kSuccess);
    // Monospaced: 26 advances of 0.6 em.
    EXPECT_NEAR(Lines(sans.get())[0].width, 26 * 0.6 * 12, 0.05);
    EXPECT_NE(Lines(sans.get())[0].width, Lines(serif.get())[0].width);
}

TEST_F(Composer, TheFontManagerFindsInstalledFontsByFullName) {
    InterfacePtr<IFontMgr> manager(GetExecutionContextSession(), UseDefaultIID());
    ASSERT_TRUE(manager);
    EXPECT_EQ(manager->GetDefaultFontName(), PMString("Liberation Serif Regular", PMString::kNoTranslate));
    const struct {
        const char* name;
        const char* family;
        const char* style;
    } cases[] = {
        {"Liberation Serif Regular", "Liberation Serif", "Regular"},
        {"Liberation Sans Bold Italic", "Liberation Sans", "Bold Italic"},
        {"Liberation Mono", "Liberation Mono", "Regular"},
        {"Nowhere Grotesk Regular", nullptr, nullptr},
        {"", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InterfacePtr<IPMFont> font(
            manager->QueryFont(PMString(c.name, PMString::kNoTranslate), 0, 0x40000000, 0.7, 0));
        // An unknown or empty name must give no font at all. Falling back to the default face is
        // for composition; a lookup by name has to let the caller see that nothing matched. A
        // family name without a style, as with "Liberation Mono", does match and gives Regular.
        if (!c.family) {
            EXPECT_FALSE(font);
            continue;
        }
        ASSERT_TRUE(font);
        EXPECT_EQ(font->GetFamilyName().GetUTF8String(), c.family);
        EXPECT_EQ(font->GetStyleName().GetUTF8String(), c.style);
    }
}

TEST_F(Composer, TheComposersAttributesSurviveSaveAndReopen) {
    InterfacePtr<ITextModel> story = Frame(kProse);
    const UIDRef workspace = fDocument->GetDocWorkSpace();
    InterfacePtr<IDocFontList> fonts(
        static_cast<IDocFontList*>(fDataBase->Instantiate(workspace.GetUID(), IID_IDOCFONTLIST)));
    InterfacePtr<ITextAttrFontUID> family(CreateObject2<ITextAttrFontUID>(kTextAttrFontUIDBoss));
    family->SetFontUID(fonts->GetFamilyUID(PMString("Liberation Sans", PMString::kNoTranslate),
                                           IDocFontList::kAddIfMissing));
    InterfacePtr<ITextAttrFontStyle> bold(CreateObject2<ITextAttrFontStyle>(kTextAttrFontStyleBoss));
    bold->SetStyleName(PMString("Bold", PMString::kNoTranslate));
    AttributeBossList list;
    list.ApplyAttribute(family.get());
    list.ApplyAttribute(bold.get());
    ASSERT_EQ(ApplyList(story.get(), 0, 30, list), kSuccess);
    // The ranges meet at 30, so the file has to keep a change of character attributes in the
    // middle of the text, besides the paragraph alignment and a font that refers to the document's
    // own font list.
    ASSERT_EQ(ApplyReal(story.get(), 30, 20, kTextAttrTrackingBoss, 0.05), kSuccess);
    ASSERT_EQ(ApplyAlignment(story.get(), 0, 1, kAlignRight), kSuccess);
    const std::vector<Line> before = Lines(story.get());
    {
        InterfacePtr<ITextModel> plain = Frame(kProse);
        // If the attributes made no difference, the comparison after reopening would pass even
        // with all of them lost.
        ASSERT_NE(Lines(plain.get()), before) << "the attributes change the lines";
    }
    // The UID is what finds the story again in the reopened file. The pointer belongs to the
    // document about to be closed, so it is let go first.
    const UID uid = GetUID(story.get());
    story.reset();

    TempFolder folder;
    const IDFile file(folder.Path() + "/attributes.dtpdoc");
    std::string problem;
    ASSERT_EQ(host::DocumentFile::SaveAs(fDocument, file, &problem), kSuccess) << problem;
    ASSERT_EQ(host::DocumentFile::Close(fDocument), kSuccess);
    fDocument = host::DocumentFile::Open(file, true, &problem);
    ASSERT_NE(fDocument, nullptr) << problem;
    // The reopened document has a database of its own; the old pointers are not used after the
    // close.
    fDataBase = GetDataBase(fDocument);
    InterfacePtr<ITextModel> reopened = Story(fDocument, uid);
    EXPECT_EQ(Lines(reopened.get()), before);
}

TEST_F(Composer, RecomposingAfterEditsGivesTheLinesOfAFreshComposition) {
    std::string text;
    // Paragraphs of 60 to 179 characters in uneven order: the first has 60, the eighteenth 60 +
    // 119, and the nineteenth is back at 66. So an edit meets paragraphs with different numbers of
    // lines on either side.
    for (int i = 0; i < 40; ++i)
        text += std::string(kProse).substr(0, 60 + (i * 7) % 120) + "\r";
    InterfacePtr<ITextModel> story = Frame(text, 200, 400);
    const UID second =
        host::AddTextFrame(UIDRef(fDataBase, FirstSpread(fDocument)), PMRect{300, 36, 500, 436});
    ASSERT_EQ(host::ThreadTextFrames(UIDRef(fDataBase, fFrame), second), kSuccess);
    InterfacePtr<IRecomposeDocument> recompose(fDocument, UseDefaultIID());
    const auto fresh = [&] {
        recompose->ResetComposition(0);
        return Lines(story.get());
    };
    // A first layout, so that the edits below are recomposed from it and not from nothing.
    Lines(story.get());
    struct Edit {
        const char* name;
        std::function<void()> make;
    };
    // These build on one another and the order matters. They reach the first character, the last
    // paragraph and places between; joining works by deleting the character just before a
    // paragraph's end, and the undo takes back the added tail words.
    const Edit edits[] = {
        {"a word in the middle", [&] { Replace(story.get(), 1500, 5, "extraordinarily"); }},
        {"a paragraph break", [&] { Insert(story.get(), 900, "\r"); }},
        {"a paragraph joined", [&] { Delete(story.get(), story->GetParagraphEnd(300) - 1, 1); }},
        {"a bigger size", [&] { ApplyPointSize(story.get(), 2000, 30, 20); }},
        {"the first character", [&] { Insert(story.get(), 0, "W"); }},
        {"the last paragraph", [&] { Insert(story.get(), story->TotalLength() - 1, " tail words"); }},
        {"undone",
         [&] {
             InterfacePtr<ICommandProcessor> processor(static_cast<ICommandProcessor*>(
                 GetExecutionContextSession()->QueryInterface(IID_ICOMMANDPROCESSOR)));
             processor->Undo(fDataBase);
         }},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        edit.make();
        // Taken before fresh(), which would replace the composition being checked.
        const std::vector<Line> incremental = Lines(story.get());
        EXPECT_EQ(incremental, fresh());
        EXPECT_FALSE(incremental.empty());
    }
}

TEST_F(Composer, RecomposingMakesNoUndoStepAndLeavesTheModifiedFlag) {
    InterfacePtr<ITextModel> story = Frame(kProse);
    TempFolder folder;
    std::string problem;
    // Saving gives a document without the modified flag, the starting point that the later checks
    // need.
    ASSERT_EQ(host::DocumentFile::SaveAs(fDocument, IDFile(folder.Path() + "/composed.dtpdoc"), &problem),
              kSuccess)
        << problem;
    InterfacePtr<ICommandProcessor> processor(
        static_cast<ICommandProcessor*>(GetExecutionContextSession()->QueryInterface(IID_ICOMMANDPROCESSOR)));
    const int32 steps = processor->CountUndoSteps(fDataBase);
    // An insertion that is undone leaves one redo step and the document as it was saved. An
    // ordinary command run now would clear that redo step, so the step shows whether recomposing
    // counts as an edit.
    ASSERT_EQ(Insert(story.get(), 0, "More "), kSuccess);
    ASSERT_EQ(processor->Undo(fDataBase), kSuccess);
    ASSERT_FALSE(fDataBase->IsModified());
    InterfacePtr<IFrameList> frames(story->QueryFrameList());
    InterfacePtr<ITextUtils> utils(UtilsBoss::QueryUtils<ITextUtils>());
    // Asks for layout up to the last index of the story, and the command goes through the same
    // processing as an edit would.
    InterfacePtr<ICommand> command(
        utils->QueryRecomposeThruTextIndexCmd(frames.get(), story->TotalLength() - 1));
    ASSERT_TRUE(command);
    command->SetName(PMString("RecomposeThruTextIndex", PMString::kNoTranslate));
    EXPECT_EQ(CmdUtils::ProcessCommand(command.get()), kSuccess);
    EXPECT_FALSE(fDataBase->IsModified());
    EXPECT_EQ(processor->CountUndoSteps(fDataBase), steps);
    EXPECT_EQ(processor->CountRedoSteps(fDataBase), 1) << "the redo step of the insert is still there";
    // Without a frame list there is nothing to recompose, so no command comes back and callers
    // must check for that.
    EXPECT_EQ(utils->QueryRecomposeThruTextIndexCmd(nullptr, 0), nullptr);
}
} // namespace

TEST_F(Composer, AFrameIsDamagedUntilItsStoryIsLaidOutAfterAChangeOfTextOrColumns) {
    InterfacePtr<ITextModel> story = Frame(kProse, 200, 60);
    InterfacePtr<IHierarchy> frame(UIDRef(fDataBase, fFrame), UseDefaultIID());
    ASSERT_TRUE(frame && frame->GetChildCount() == 1);
    // The frame on the page has one child, and that child carries the text columns and the damage
    // state.
    InterfacePtr<IMultiColumnTextFrame> columns(UIDRef(fDataBase, frame->GetChildUID(0)), UseDefaultIID());
    ASSERT_TRUE(columns);
    // Inserting the text laid nothing out; layout waits until somebody asks for it.
    EXPECT_TRUE(columns->IsDamaged()) << "never laid out";
    Lines(story.get());
    EXPECT_FALSE(columns->IsDamaged());
    EXPECT_FALSE(columns->IsDamaged()) << "asking lays nothing out and changes nothing";

    // A frame elsewhere moves none of this story's columns.
    const UID other =
        host::AddTextFrame(UIDRef(fDataBase, FirstSpread(fDocument)), PMRect{300, 36, 500, 436});
    EXPECT_FALSE(columns->IsDamaged());

    ASSERT_EQ(Insert(story.get(), 0, "More "), kSuccess);
    EXPECT_TRUE(columns->IsDamaged()) << "the text changed";
    Lines(story.get());
    EXPECT_FALSE(columns->IsDamaged());

    // Makes the frame added earlier, which did not matter while it stood alone, part of this
    // story. The first frame is then damaged, although neither its text nor its size has changed.
    ASSERT_EQ(host::ThreadTextFrames(UIDRef(fDataBase, fFrame), other), kSuccess);
    EXPECT_TRUE(columns->IsDamaged()) << "the story runs on into another frame";
    Lines(story.get());
    EXPECT_FALSE(columns->IsDamaged());
}

namespace {
// Writes runs as "start+length=value" with a space after each, the last one included, which is why
// the expected strings end in a space.
std::string RunsText(const std::vector<RealAttributeRun>& runs) {
    std::string text;
    for (const RealAttributeRun& run : runs)
        text += std::to_string(run.start) + "+" + std::to_string(run.length) + "=" +
                host::FormatReal(run.value) + " ";
    return text;
}
} // namespace

// The runs a copy-fit engine steps: each with the value the composer reads, from the override, the
// styles, or the root default.
TEST_F(Composer, RealAttributeRunsTakeOverridesStylesAndRootDefaults) {
    // "beta" lies at 6 to 9, the return at 10 and "Gamma" at 11 to 15, which gives 16 characters
    // before the story's closing one.
    InterfacePtr<ITextModel> story = Frame("Alpha beta\rGamma");
    const UID big =
        host::AddStyle(fDocument, host::StyleGroup::kCharacter, PMString("Big", PMString::kNoTranslate));
    const UID small =
        host::AddStyle(fDocument, host::StyleGroup::kParagraph, PMString("Small", PMString::kNoTranslate));
    for (const auto& styled : {std::make_pair(big, 20.0), std::make_pair(small, 9.0)}) {
        InterfacePtr<IAttributeBossList> list(
            static_cast<IAttributeBossList*>(fDataBase->Instantiate(styled.first, IID_IATTRIBUTEBOSSLIST)));
        InterfacePtr<ITextAttrRealNumber> size(CreateObject2<ITextAttrRealNumber>(kTextAttrPointSizeBoss));
        size->SetRealNumber(styled.second);
        ASSERT_TRUE(list->ApplyBoss(size.get()));
    }
    InterfacePtr<ITextModelCmds> commands(story.get(), UseDefaultIID());
    ASSERT_EQ(Process(commands->ApplyStyleCmd(6, 4, big, kCharAttrStrandBoss, kFalse, kFalse, kFalse)),
              kSuccess);
    // One character is enough for a paragraph style: the run with size 9 is expected to cover all
    // five characters of "Gamma".
    ASSERT_EQ(Process(commands->ApplyStyleCmd(11, 1, small, kParaAttrStrandBoss, kFalse, kFalse, kFalse)),
              kSuccess);
    ASSERT_EQ(ApplyReal(story.get(), 0, 3, kTextAttrTrackingBoss, 0.02), kSuccess);

    InterfacePtr<ITextAttrUtils> utils(UtilsBoss::QueryUtils<ITextAttrUtils>());
    // Leaves out the story's closing character.
    const int32 length = story->TotalLength() - 1;
    struct Case {
        ClassID cls;
        const char* runs;
    };
    // The return at 10 is a run of its own at 12 pt, since neither style reaches it. Leading of -1
    // is the root default, the value under which plain 12 pt text is set 14.4 pt apart, so it is
    // not a distance.
    const Case cases[] = {{kTextAttrPointSizeBoss, "0+6=12 6+4=20 10+1=12 11+5=9 "},
                          {kTextAttrTrackingBoss, "0+3=0.02 3+13=0 "},
                          {kTextAttrHorizontalScaleBoss, "0+16=1 "},
                          {kTextAttrLeadingBoss, "0+16=-1 "},
                          {kTextAttrSpaceBeforeBoss, "0+16=0 "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.runs);
        EXPECT_EQ(RunsText(utils->GetRealAttributeRuns(story.get(), 0, length, c.cls)), c.runs);
    }
    // Runs are cut to the range asked for: from 8 to 12 the "beta" run shrinks to its last two
    // characters and the "Gamma" run to its first. A range beginning past the end of the text
    // gives no runs.
    EXPECT_EQ(RunsText(utils->GetRealAttributeRuns(story.get(), 8, 4, kTextAttrPointSizeBoss)),
              "8+2=20 10+1=12 11+1=9 ");
    EXPECT_TRUE(utils->GetRealAttributeRuns(story.get(), 40, 4, kTextAttrPointSizeBoss).empty());

    struct Range {
        ClassID cls;
        bool has;
        PMReal minimum, maximum;
    };
    const Range ranges[] = {{kTextAttrPointSizeBoss, true, 0.1, 1296},
                            {kTextAttrHorizontalScaleBoss, true, 0.01, 10},
                            {kTextAttrTrackingBoss, false, 0, 0},
                            {kTextAttrLeadingBoss, false, 0, 0}};
    for (const Range& r : ranges) {
        InterfacePtr<ITextAttrRealNumber> attribute(CreateObject2<ITextAttrRealNumber>(r.cls));
        // Start at 0, so that the comparisons with 0 also hold for an attribute that reports no
        // range and leaves these alone.
        PMReal minimum = 0, maximum = 0;
        EXPECT_EQ(attribute->GetValidRange(&minimum, &maximum) != kFalse, r.has);
        EXPECT_EQ(minimum, r.minimum);
        EXPECT_EQ(maximum, r.maximum);
    }
}

TEST_F(Composer, EachChangedCompositionIsOnePass) {
    InterfacePtr<ITextModel> story = Frame("One two three");
    InterfacePtr<IParcelListComposer> composer(story.get(), UseDefaultIID());
    // Brings the layout up to date first, so that the count taken next excludes that pass. Asking
    // again without a change must add none.
    composer->RecomposeThru(0);
    const uint64 before = host::GetComposerPassCount();
    composer->RecomposeThru(0);
    EXPECT_EQ(host::GetComposerPassCount(), before);
    ASSERT_EQ(Insert(story.get(), 0, "Zero "), kSuccess);
    // The first question after the edit pays for the layout; the second, at another index, must be
    // answered from the same pass.
    EXPECT_EQ(composer->GetFirstOversetIndex(0), -1);
    composer->GetFirstOversetIndex(3);
    EXPECT_EQ(host::GetComposerPassCount(), before + 1);
}

TEST(UnicodeClassTest, WhiteSpaceIsUnicodesWhiteSpace) {
    // The no-break spaces A0 and 202F count as white space too, so this class does not tell where
    // a line may break.
    for (UTF32TextChar c : {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x20, 0x85, 0xA0, 0x1680, 0x2000, 0x200A, 0x2028,
                            0x2029, 0x202F, 0x205F, 0x3000})
        EXPECT_TRUE(UnicodeClass::IsWhiteSpace(c)) << c;
    // Mostly near misses: 08 and 0E flank the run 09 to 0D, and 200B follows 200A. The zero-width
    // characters and 180E lack Unicode's white space property, and 1F600 lies beyond 16 bits.
    for (UTF32TextChar c : {0x00, 0x08, 0x0E, 0x41, 0x200B, 0xFEFF, 0x1F600, 0x180E})
        EXPECT_FALSE(UnicodeClass::IsWhiteSpace(c)) << c;
}

// A cell's rows grow with its text: a cell is overset only when its table is.
TEST_F(ComposerTables, AThreadsFirstOversetIndex) {
    InterfacePtr<ITextModel> story = Frame("Before\r\rAfter", 200, 150);
    const UID table = host::AddTable(story.get(), 7, 1, 1);
    ASSERT_TRUE(table.IsValid());
    ASSERT_EQ(Insert(story.get(), CellStart(table, 0, 0), "Cell text\rover two lines"), kSuccess);
    InterfacePtr<IParcelListComposer> composer(story.get(), UseDefaultIID());
    // The index passed in picks the thread; the answer is the first index of that thread that is
    // not shown, or -1 when it is all shown.
    EXPECT_EQ(composer->GetFirstOversetIndex(0), -1);
    EXPECT_EQ(composer->GetFirstOversetIndex(CellStart(table, 0, 0)), -1);
    // Lines before the table push its anchor out of the frame.
    ASSERT_EQ(Insert(story.get(), 0, "1\r2\r3\r4\r5\r6\r7\r8\r9\r10\r11\r"), kSuccess);
    // Looked up again, because the insertion before the table moved the cell's text.
    const TextIndex cell = CellStart(table, 0, 0);
    const TextIndex own = composer->GetFirstOversetIndex(0);
    EXPECT_GT(own, 0);
    EXPECT_LE(own, story->GetPrimaryStoryThreadSpan() - 1);
    // The whole cell is overset with its table, so its first unshown index is where its own text
    // starts.
    EXPECT_EQ(composer->GetFirstOversetIndex(cell), cell);
    EXPECT_EQ(composer->GetFirstOversetIndex(story->TotalLength() + 5), -1);
}

// A merge lays out thousands of stories; those not asked about lately keep only what the frames keep
// asking (each frame's range, the frame of an index, overset), and their lines are laid out again,
// alike, when asked for.
TEST_F(Composer, AStoryNotAskedAboutLatelyAnswersAsBeforeAndLaysOutAlikeAgain) {
    InterfacePtr<ITextModel> story = Frame("One\rTwo\rThree\rFour\rFive\rSix", 200, 40);
    const UID first = fFrame;
    const UID second =
        host::AddTextFrame(UIDRef(fDataBase, FirstSpread(fDocument)), PMRect{300, 36, 500, 76});
    // Too short for a line: it shows nothing.
    const UID third = host::AddTextFrame(UIDRef(fDataBase, FirstSpread(fDocument)), PMRect{300, 90, 500, 95});
    ASSERT_EQ(host::ThreadTextFrames(UIDRef(fDataBase, first), second), kSuccess);
    ASSERT_EQ(host::ThreadTextFrames(UIDRef(fDataBase, second), third), kSuccess);
    InterfacePtr<IFrameList> frames(story->QueryFrameList());
    InterfacePtr<ITextUtils> utils(UtilsBoss::QueryUtils<ITextUtils>());
    const auto shown = [&](UID frame) {
        InterfacePtr<IGraphicFrameData> data(
            static_cast<IGraphicFrameData*>(fDataBase->Instantiate(frame, IID_IGRAPHICFRAMEDATA)));
        InterfacePtr<IMultiColumnTextFrame> text(static_cast<IMultiColumnTextFrame*>(
            fDataBase->Instantiate(data->GetTextContentUID(), IID_IMULTICOLUMNTEXTFRAME)));
        return std::make_pair(text->TextStart(), text->TextSpan());
    };
    InterfacePtr<IParcelListComposer> composer(story.get(), UseDefaultIID());
    // Puts the answers into one flat list, so that two moments can be compared at once. The
    // indices run from -1 to one past the story's length, to include those outside the text, each
    // asked as an empty range and as one character.
    const auto answers = [&] {
        std::vector<int32> all;
        for (const UID frame : {first, second, third}) {
            all.push_back(shown(frame).first);
            all.push_back(shown(frame).second);
        }
        for (TextIndex at = -1; at <= story->TotalLength() + 1; ++at) {
            all.push_back(utils->FrameIndexOfRange(frames.get(), at, at));
            all.push_back(utils->FrameIndexOfRange(frames.get(), at, at + 1));
        }
        all.push_back(utils->IsOverset(frames.get()) ? 1 : 0);
        all.push_back(composer->GetFirstOversetIndex(0));
        return all;
    };
    const std::vector<Line> lines = Lines(story.get());
    const std::vector<int32> before = answers();
    // A frame that shows nothing still has a place in the story: it starts where the frame before
    // it stopped, at 19, with a span of 0.
    ASSERT_EQ(shown(third), std::make_pair(19, 0));
    ASSERT_EQ(composer->GetFirstOversetIndex(0), 19);

    // Many other stories laid out after it.
    for (int i = 0; i < 100; ++i) {
        // Laying these out is what pushes the first story out of the recently used ones. Their
        // number has to exceed what the composer keeps, or the extra pass expected below would not
        // happen.
        InterfacePtr<ITextModel> other = Frame("Another story " + std::to_string(i), 200, 40);
        EXPECT_FALSE(Lines(other.get()).empty());
    }
    // Counted after the other stories are done and before any question about the first one. The
    // answers must come before Lines() below, which does need a layout.
    const uint64 passes = host::GetComposerPassCount();
    EXPECT_EQ(answers(), before);
    composer->RecomposeThru(story->TotalLength());
    EXPECT_EQ(host::GetComposerPassCount(), passes) << "the answers need no layout";
    EXPECT_EQ(Lines(story.get()), lines);
    EXPECT_EQ(host::GetComposerPassCount(), passes + 1) << "the lines were let go and laid out again";

    // An edit after the lines were let go lays out as a fresh composition does.
    for (int i = 0; i < 100; ++i)
        Frame("Yet another story " + std::to_string(i), 200, 40);
    ASSERT_EQ(Insert(story.get(), 0, "Zero "), kSuccess);
    // Five characters were added in front, so the overset text starts at 19 + 5 = 24 and the
    // second frame's range at 8 + 5 = 13.
    EXPECT_EQ(composer->GetFirstOversetIndex(0), 24);
    EXPECT_EQ(shown(second), std::make_pair(13, 11));
    // Kept before the reset, so that the layout made after the edit is compared with one made from
    // nothing.
    const std::vector<Line> edited = Lines(story.get());
    InterfacePtr<IRecomposeDocument> recompose(fDocument, UseDefaultIID());
    recompose->ResetComposition(0);
    EXPECT_EQ(Lines(story.get()), edited);
}

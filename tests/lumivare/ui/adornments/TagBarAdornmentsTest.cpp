// The bars under variable links in a layout view: the VDP mode's green and the Catalog mode's blue, the
// link's colour by its extraction record, the rule and price-style marks, and when nothing is drawn.
#include "walkers/callbacks/LinkDocumentFixture.h"

#include "CreateObject.h"
#include "HostDrawing.h"
#include "IAdornmentShape.h"
#include "IGraphicsPort.h"
#include "ITextAdornment.h"
#include "IWaxStrand.h"
#include "foundation/prefs/MergePrefsRecord.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {
using namespace link_documents;
using Lines = std::vector<std::string>;

struct LinkLook {
    // The defaults describe a plain unlocked link to the record "Name". The constructor must stay
    // non-explicit, since the tests write looks as bare braces such as {} or {false, "Rule"}.
    LinkLook(bool locked = false, std::string rule = {}, std::string style = {}, std::string record = "Name")
        : locked(locked), rule(std::move(rule)), style(std::move(style)), record(std::move(record)) {}
    bool locked;
    std::string rule;
    std::string style;
    std::string record;
};

// Builds the attribute bytes of a link with this look through the plug-in's own encoder, so the
// drawing code decodes real data. The record is zeroed first, leaving unnamed fields empty.
std::string Blob(const LinkLook& look) {
    dbLinkRec link{};
    CopyPStringToField(link.key, PStr("1"), sizeof link.key);
    CopyPStringToField(link.extractionRecord, PStr(look.record), sizeof link.extractionRecord);
    CopyPStringToField(link.ruleName, PStr(look.rule), sizeof link.ruleName);
    CopyPStringToField(link.styleRecord, PStr(look.style), sizeof link.styleRecord);
    link.locked = look.locked ? 1 : 0;
    Ptr blob = nullptr;
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_EQ(EncodeLinkTag(&link, &blob, 0), 0);
    // The length is passed explicitly, as the encoded bytes may contain zeros that would end a C
    // string early. The copy must be made before the block is disposed of.
    std::string bytes(blob, TLWGetPtrSize(blob));
    TLWDisposePtr(blob);
    return bytes;
}

class TagBars : public LinkDocument {
protected:
    // The base fixture comes first because the frame and story need its document. The global
    // preferences are then saved and the four bar switches set to known values, so a test changes
    // just the ones it is about.
    void SetUp() override {
        LinkDocument::SetUp();
        fSaved = gMergePrefs;
        gMergePrefs.drawTagBars = 1;
        gMergePrefs.drawRuleAndStyleBars = 1;
        gMergePrefs.colourTagBarsByExtractionRecord = 0;
        gMergePrefs.drawTagBarsForPrint = 0;
        fFrame = UIDRef(fDataBase, host::AddTextFrame(Spread(), PMRect{10, 10, 300, 200}));
        fStory = Story(fDocument, host::GetTextFrameStory(fDataBase, fFrame.GetUID()));
        // Nine characters: "Anna" is 0 to 3, the space 4, "Berg" 5 to 8, and the paragraph's end
        // stands at 9. The offsets in the tests count on this.
        ASSERT_EQ(Insert(fStory.get(), 0, "Anna Berg"), kSuccess);
    }
    // Puts back the global preferences for later tests and lets go of the story before the base
    // fixture takes the document down.
    void TearDown() override {
        gMergePrefs = fSaved;
        fStory.reset();
        LinkDocument::TearDown();
    }
    // "Anna" tagged with the link.
    void TagAnna(const LinkLook& look, const char* owner = "Tessaro", ClassID cls = kDataTagAttrBoss) {
        // Tagging the same four characters again replaces the earlier link, so a test can go
        // through several looks on one story.
        ASSERT_EQ(Tag(fStory.get(), 0, 4, owner, 1, Blob(look), cls), kSuccess);
    }
    // Headings stay in the result here, so a run whose adornment draws nothing still yields its
    // "text adornment" line.
    Lines Draw(int32 flags = kDrawFlagScreen) {
        host::DrawSettings settings;
        settings.flags = flags;
        return host::DrawPageItemAdornments(fFrame, settings);
    }
    // Keeps the lines that begin with `prefix`, in their order; finding it further along a line
    // does not count.
    static Lines Only(const Lines& lines, const std::string& prefix) {
        Lines kept;
        for (const std::string& line : lines)
            if (line.rfind(prefix, 0) == 0)
                kept.push_back(line);
        return kept;
    }
    // The y of each bar drawn, from the baseline.
    Lines BarDrops(const Lines& lines) {
        InterfacePtr<IWaxStrand> wax(fStory.get(), UseDefaultIID());
        WaxLineInfo line;
        EXPECT_TRUE(wax->GetLine(0, &line));
        Lines drops;
        for (const std::string& moveto : Only(lines, "moveto "))
            drops.push_back(host::FormatReal(std::stod(moveto.substr(moveto.rfind(' ') + 1)) - line.y));
        return drops;
    }

    MergePrefsRecord fSaved{};
    UIDRef fFrame;
    InterfacePtr<ITextModel> fStory;
};

constexpr char kGreen[] = "setrgbcolor 0.06 1 0.06";
constexpr char kBlue[] = "setrgbcolor 0.0088 0.669 0.918";
constexpr char kRed[] = "setrgbcolor 1 0 0";

TEST_F(TagBars, ALinkIsUnderlinedByA2PointGreenBarAlongItsRun) {
    TagAnna({});
    const Lines lines = Draw();
    InterfacePtr<IWaxStrand> wax(fStory.get(), UseDefaultIID());
    WaxLineInfo line;
    ASSERT_TRUE(wax->GetLine(0, &line));
    const PMReal width = wax->GetTextWidth(0, 4);
    // The stroke is 2 points wide and centred 1 point under the baseline, so its ink reaches from
    // the baseline to 2 points below.
    const std::string y = host::FormatReal(line.y + 1);
    EXPECT_EQ(lines, (Lines{"text adornment 0xC3906 run 0 4", "setlinewidth 2", kGreen, "newpath",
                            "moveto " + host::FormatReal(line.x) + " " + y,
                            "lineto " + host::FormatReal(std::round((line.x + width) * 1e9) / 1e9) + " " + y,
                            "stroke"}));
    const PMRect painted = host::GetPaintedBounds(fFrame);
    // The frame runs from 10 to 200, so its inner height is 190; a larger value would mean the bar
    // had widened the painted area.
    EXPECT_EQ(painted.bottom, 190) << "the bar's ink lies inside the frame";

    EXPECT_EQ(Draw(kDrawFlagScreen | kDrawFlagPrinting), Lines{"text adornment 0xC3906 run 0 4"})
        << "not for print while its preference is off";
    // The preference lets bars through when printing, but it does not help an offscreen pass,
    // which stays empty even with the screen flag set.
    gMergePrefs.drawTagBarsForPrint = 1;
    EXPECT_EQ(Only(Draw(kDrawFlagPrinting), "stroke").size(), 1u);
    EXPECT_EQ(Only(Draw(kDrawFlagScreen | kDrawFlagOffscreen), "stroke").size(), 0u);
    gMergePrefs.drawTagBars = 0;
    EXPECT_EQ(Only(Draw(), "stroke").size(), 0u) << "links are not underlined at all";
}

TEST_F(TagBars, RuleAndStyleMarksAndColoursFollowTheLinkAndThePreferences) {
    // Each row gives a look, the two preferences to draw it under, and what is expected: the
    // colour settings in drawing order and the drop of each bar. The underline is at 1. A rule or
    // a style alone fills both mark places, 3.5 and 4.5; together the rule takes the first and the
    // style the second.
    const struct {
        const char* what;
        LinkLook look;
        bool colours;
        bool marks;
        Lines colour;
        Lines drops;
    } cases[] = {
        {"plain", {}, true, true, {kGreen}, {"1"}},
        {"a rule: two green marks", {false, "Rule"}, false, true, {kGreen, kGreen}, {"1", "3.5", "4.5"}},
        {"a price style: two blue marks",
         {false, "", "Euro"},
         false,
         true,
         {kGreen, kBlue, kBlue},
         {"1", "3.5", "4.5"}},
        {"both: green then blue",
         {false, "Rule", "Euro"},
         false,
         true,
         {kGreen, kGreen, kBlue},
         {"1", "3.5", "4.5"}},
        {"both, marks off", {false, "Rule", "Euro"}, false, false, {kGreen}, {"1"}},
        {"locked, colours on", {true}, true, true, {kRed}, {"1"}},
        {"locked, colours off", {true}, false, true, {kGreen}, {"1"}},
        {"record missing: default, no marks", {false, "Rule", "Euro", "Gone"}, true, true, {kGreen}, {"1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TagAnna(c.look);
        // The preferences are read at drawing time, so they can be changed after tagging without
        // touching the link.
        gMergePrefs.colourTagBarsByExtractionRecord = c.colours ? 1 : 0;
        gMergePrefs.drawRuleAndStyleBars = c.marks ? 1 : 0;
        const Lines lines = Draw();
        EXPECT_EQ(Only(lines, "setrgbcolor"), c.colour);
        EXPECT_EQ(BarDrops(lines), c.drops);
        const PMReal inkDepth = host::GetPaintedBounds(fFrame).bottom;
        EXPECT_EQ(inkDepth, 190) << "ink within the frame either way";
    }
}

TEST_F(TagBars, AnExtractionRecordsOwnColourShowsWhileColoursAreOn) {
    ExtractionRecord* name = Record("Name");
    name->useColorAttr = 1;
    // The channels are unsigned 16-bit values kept in signed fields, so 65535 is stored as -1 and
    // has to be read back unsigned. Divided by 65535, they give 1 for this one and 32768 / 65535 =
    // 0.50000763 for the third.
    name->colorAttr[0] = static_cast<int16>(65535);
    name->colorAttr[1] = 0;
    name->colorAttr[2] = static_cast<int16>(32768);
    TagAnna({});
    gMergePrefs.colourTagBarsByExtractionRecord = 1;
    EXPECT_EQ(Only(Draw(), "setrgbcolor"), Lines{"setrgbcolor 1 0 0.50000763"});
    // Changes the record in place. The link is not tagged again, so the next drawing must look the
    // record up afresh, and its lock outranks its own colour.
    name->locked = 1;
    EXPECT_EQ(Only(Draw(), "setrgbcolor"), Lines{kRed}) << "a locked record is red first";
}

TEST_F(TagBars, TheCatalogModesTwinUnderlinesValorinsLinksInBlue) {
    TagAnna({}, "Valorin", kCatalogDataTagAttrBoss);
    Lines lines = Draw();
    // The Catalog mode's attribute has an adornment of its own, seen by the different number in
    // the heading.
    EXPECT_EQ(lines.front(), "text adornment 0xACE06 run 0 4");
    EXPECT_EQ(Only(lines, "setrgbcolor"), Lines{kBlue});

    // An attribute of the class with another owner is no link of the mode: the default look, no marks.
    TagAnna({false, "Rule"}, "Tessaro", kCatalogDataTagAttrBoss);
    // Mark drawing is on and the link names a rule, yet one colour line is expected: a mark would
    // have set its colour again.
    EXPECT_EQ(Only(Draw(), "setrgbcolor"), Lines{kBlue});
}

TEST_F(TagBars, ALineEndIsLeftOutAndARunOfItAloneDrawsNothing) {
    // "Berg" with the paragraph's end: the bar stops where the word does.
    ASSERT_EQ(Tag(fStory.get(), 5, 5, "Tessaro", 2, Blob({})), kSuccess);
    InterfacePtr<IWaxStrand> wax(fStory.get(), UseDefaultIID());
    WaxLineInfo line;
    ASSERT_TRUE(wax->GetLine(0, &line));
    const Lines lines = Draw();
    ASSERT_EQ(Only(lines, "lineto").size(), 1u);
    const std::string lineto = Only(lines, "lineto").front();
    // Takes the x out of "lineto x y": it starts after the seven characters of "lineto " and ends
    // at the next space.
    const PMReal end = std::stod(lineto.substr(7, lineto.find(' ', 7) - 7));
    // The width of all nine visible characters from the line's start, as the bar begins in
    // mid-line but ends with the word. The tolerance allows for the log's rounded numbers.
    EXPECT_NEAR(end, line.x + wax->GetTextWidth(0, 9), 1e-6);

    // The tag on "Berg" must go first, or its bar would still be drawn beside the run that holds
    // just the paragraph's end.
    ASSERT_EQ(Clear(fStory.get(), 5, 5, kDataTagAttrBoss), kSuccess);
    ASSERT_EQ(Tag(fStory.get(), 9, 1, "Tessaro", 3, Blob({})), kSuccess);
    EXPECT_EQ(Draw(), Lines{"text adornment 0xC3906 run 9 1"}) << "only the paragraph's end: no bar";
}

// A port that keeps the bars' end points, to the millionth of a point.
class BarPort : public IGraphicsPort {
public:
    // Collects over successive draws; clear it before drawing again if the new bars are to be
    // checked alone.
    Lines lines;
    void gsave() override {}
    void grestore() override {}
    void setrgbcolor(PMReal, PMReal, PMReal) override {}
    void setlinewidth(PMReal) override {}
    void newpath() override {}
    void moveto(PMReal x, PMReal y) override { lines.push_back("moveto " + Point(x, y)); }
    void lineto(PMReal x, PMReal y) override { lines.push_back("lineto " + Point(x, y)); }
    void closepath() override {}
    void stroke() override {}
    void fill() override {}
    void rectfill(PMReal, PMReal, PMReal, PMReal) override {}
    void rectstroke(PMReal, PMReal, PMReal, PMReal) override {}
    void selectfont(const PMString&, PMReal) override {}
    PMReal GetStringWidth(const PMString&) const override { return 0; }
    PMReal GetAscent() const override { return 0; }
    PMReal GetDescent() const override { return 0; }
    void show(PMReal, PMReal, const PMString&) override {}
    void drawicon(PluginID, int32, PMReal, PMReal) override {}
    // A plain unzoomed view. Unlike the text measures above, this must not be 0, so that lengths
    // divided by the scale stay finite.
    PMReal GetViewScaleX() const override { return 1; }
    PMReal GetViewScaleY() const override { return 1; }

private:
    static std::string Point(PMReal x, PMReal y) {
        return host::FormatReal(std::round(x * 1e6) / 1e6) + " " +
               host::FormatReal(std::round(y * 1e6) / 1e6);
    }
};

// A line laid along a path: glyph n stands turned a quarter turn, 10 points further down than the one
// before, each 6 points wide.
class TurnedGlyphs : public IGlyphTransforms {
public:
    // Switches the transforms off, so one object serves both the path case and the straight one.
    bool off = false;
    IPMUnknown* QueryInterface(PMIID) const override { return nullptr; }
    // Reference counting does nothing, because the object lives on the test's stack and ends with
    // its scope.
    void AddRef() const override {}
    void Release() const override {}
    bool16 HasGlyphTransforms() const override { return off ? kFalse : kTrue; }
    // Answers for glyphs 0 to 3; outside that range it returns kFalse and leaves both outputs
    // untouched.
    bool16 GetGlyphTransform(int32 n, PMMatrix* transform, PMReal* advance) const override {
        if (n < 0 || n >= 4)
            return kFalse;
        *transform = PMMatrix{0, 1, -1, 0, 100, static_cast<PMReal>(10 * n)};
        *advance = 6;
        return kTrue;
    }
};

TEST_F(TagBars, OnAPathEachGlyphGetsItsOwnBarInItsTransform) {
    TagAnna({false, "Rule"});
    InterfacePtr<ITextAdornment> adornment(
        static_cast<ITextAdornment*>(CreateObject(kDataTagAttrBoss, IID_ITEXTADORNMENT)));
    ASSERT_TRUE(adornment);
    TurnedGlyphs path;
    // The run is filled in by hand and handed straight to the adornment, bypassing the host's
    // composed line. The story still matters, since the link with its rule is read from it.
    TextAdornmentRun run;
    run.story = fStory.get();
    run.start = 0;
    run.span = 4;
    run.line = 0;
    // Four glyphs of 6 points, in keeping with the advance the transforms report.
    run.width = 24;
    run.glyphCount = 4;
    run.lastGlyph = -1;
    run.lastGlyphWidth = 6;
    run.lineTop = 0;
    run.lineBottom = 20;
    run.glyphTransforms = &path;
    BarPort port;
    adornment->Draw(&port, kDrawFlagScreen, run, adornment.get());
    // The reference line 16 points (80 % of the line's 20) below the line's top; the line's end is no
    // glyph. A quarter turn takes (x, y) to (100 - y, 10 n + x).
    Lines bars;
    // The outer loop is the drop, so the underline is expected along the glyphs before the first
    // mark begins. For drop 1 the x is 100 - 17 = 83, and glyph 1 runs from (83, 10) to (83, 16);
    // drops 3.5 and 4.5 give x 80.5 and 79.5.
    for (PMReal drop : {1.0, 3.5, 4.5})
        for (int n = 0; n < 3; ++n) {
            const std::string x = host::FormatReal(100 - (16 + drop));
            bars.push_back("moveto " + x + " " + host::FormatReal(10 * n));
            bars.push_back("lineto " + x + " " + host::FormatReal(10 * n + 6));
        }
    EXPECT_EQ(port.lines, bars);

    path.off = true;
    port.lines.clear();
    // Without transforms the bar starts at the run's own x and 1 point under its baseline: 5 and
    // 30 + 1 = 31. The line's top and bottom no longer count.
    run.x = 5;
    run.baseline = 30;
    adornment->Draw(&port, kDrawFlagScreen, run, adornment.get());
    EXPECT_EQ(port.lines.front(), "moveto 5 31") << "no transforms: one straight bar along the baseline";
}
} // namespace

// The bars under variable links in a layout view: the VDP mode's green and the Catalog mode's blue, the
// link's colour by its extraction record, the rule and price-style marks, and when nothing is drawn.
#include "walkers/callbacks/LinkDocumentFixture.h"

#include "HostDrawing.h"
#include "IAdornmentShape.h"
#include "IWaxStrand.h"
#include "foundation/MergePrefsRecord.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {
using namespace link_documents;
using Lines = std::vector<std::string>;

struct LinkLook {
    bool locked = false;
    std::string rule;
    std::string style;
    std::string record = "Name";
};

std::string Blob(const LinkLook& look) {
    dbLinkRec link{};
    CopyPStringToField(link.key, PStr("1"), sizeof link.key);
    CopyPStringToField(link.extractionRecord, PStr(look.record), sizeof link.extractionRecord);
    CopyPStringToField(link.ruleName, PStr(look.rule), sizeof link.ruleName);
    CopyPStringToField(link.styleRecord, PStr(look.style), sizeof link.styleRecord);
    link.locked = look.locked ? 1 : 0;
    Ptr blob = nullptr;
    EXPECT_EQ(EncodeLinkTag(&link, &blob, 0), 0);
    std::string bytes(blob, TLWGetPtrSize(blob));
    TLWDisposePtr(blob);
    return bytes;
}

class TagBars : public LinkDocument {
protected:
    void SetUp() override {
        LinkDocument::SetUp();
        fSaved = gMergePrefs;
        gMergePrefs.drawTagBars = 1;
        gMergePrefs.drawRuleAndStyleBars = 1;
        gMergePrefs.colourTagBarsByExtractionRecord = 0;
        gMergePrefs.drawTagBarsForPrint = 0;
        fFrame = UIDRef(fDataBase, host::AddTextFrame(Spread(), PMRect{10, 10, 300, 200}));
        fStory = Story(fDocument, host::GetTextFrameStory(fDataBase, fFrame.GetUID()));
        ASSERT_EQ(Insert(fStory.get(), 0, "Anna Berg"), kSuccess);
    }
    void TearDown() override {
        gMergePrefs = fSaved;
        fStory.reset();
        LinkDocument::TearDown();
    }
    // "Anna" tagged with the link.
    void TagAnna(const LinkLook& look, const char* owner = "Tessaro", ClassID cls = kDataTagAttrBoss) {
        ASSERT_EQ(Tag(fStory.get(), 0, 4, owner, 1, Blob(look), cls), kSuccess);
    }
    Lines Draw(int32 flags = kDrawFlagScreen) {
        host::DrawSettings settings;
        settings.flags = flags;
        return host::DrawPageItemAdornments(fFrame, settings);
    }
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
    const std::string y = host::FormatReal(line.y + 1);
    EXPECT_EQ(lines, (Lines{"text adornment 0xC3906 run 0 4", "setlinewidth 2", kGreen, "newpath",
                            "moveto " + host::FormatReal(line.x) + " " + y,
                            "lineto " + host::FormatReal(std::round((line.x + width) * 1e9) / 1e9) + " " + y,
                            "stroke"}));
    const PMRect painted = host::GetPaintedBounds(fFrame);
    EXPECT_EQ(painted.bottom, 190) << "the bar's ink lies inside the frame";

    EXPECT_EQ(Draw(kDrawFlagScreen | kDrawFlagPrinting), Lines{"text adornment 0xC3906 run 0 4"})
        << "not for print while its preference is off";
    gMergePrefs.drawTagBarsForPrint = 1;
    EXPECT_EQ(Only(Draw(kDrawFlagPrinting), "stroke").size(), 1u);
    EXPECT_EQ(Only(Draw(kDrawFlagScreen | kDrawFlagOffscreen), "stroke").size(), 0u);
    gMergePrefs.drawTagBars = 0;
    EXPECT_EQ(Only(Draw(), "stroke").size(), 0u) << "links are not underlined at all";
}

TEST_F(TagBars, RuleAndStyleMarksAndColoursFollowTheLinkAndThePreferences) {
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
    name->colorAttr[0] = static_cast<int16>(65535);
    name->colorAttr[1] = 0;
    name->colorAttr[2] = static_cast<int16>(32768);
    TagAnna({});
    gMergePrefs.colourTagBarsByExtractionRecord = 1;
    EXPECT_EQ(Only(Draw(), "setrgbcolor"), Lines{"setrgbcolor 1 0 0.50000763"});
    name->locked = 1;
    EXPECT_EQ(Only(Draw(), "setrgbcolor"), Lines{kRed}) << "a locked record is red first";
}

TEST_F(TagBars, TheCatalogModesTwinUnderlinesValorinsLinksInBlue) {
    TagAnna({}, "Valorin", kCatalogDataTagAttrBoss);
    Lines lines = Draw();
    EXPECT_EQ(lines.front(), "text adornment 0xACE06 run 0 4");
    EXPECT_EQ(Only(lines, "setrgbcolor"), Lines{kBlue});

    // An attribute of the class with another owner is no link of the mode: the default look, no marks.
    TagAnna({false, "Rule"}, "Tessaro", kCatalogDataTagAttrBoss);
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
    const PMReal end = std::stod(lineto.substr(7, lineto.find(' ', 7) - 7));
    EXPECT_NEAR(end, line.x + wax->GetTextWidth(0, 9), 1e-6);

    ASSERT_EQ(Clear(fStory.get(), 5, 5, kDataTagAttrBoss), kSuccess);
    ASSERT_EQ(Tag(fStory.get(), 9, 1, "Tessaro", 3, Blob({})), kSuccess);
    EXPECT_EQ(Draw(), Lines{"text adornment 0xC3906 run 9 1"}) << "only the paragraph's end: no bar";
}
} // namespace

// The plug-in's page-item adornments as a layout view draws them: the labels of control boxes, placed
// PDF pages and chart tags (where, in which colours, when not at all, and what they paint), and the
// icons of marked items at every zoom.
#include "InProgramLumivare.h"
#include "TextBuilding.h"

#include "HostDocuments.h"
#include "HostDrawing.h"
#include "IAdornmentShape.h"
#include "IFontMgr.h"
#include "IGeometry.h"
#include "ISession.h"
#include "WideString.h"
#include "foundation/commands/LVTRAdornmentCommands.h"
#include "links/LVTRAdornmentIDs.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"
#include "slugs/LVTRSlugStore.h"
#include "walkers/callbacks/collectors/ChartSort.h"
#include "walkers/document/LVTRDocumentData.h"
#include "walkers/document/LVTRPdfImportOptions.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {
using namespace text_building;
using Lines = std::vector<std::string>;

// Gives a number the same spelling the drawing log uses, so expected lines can be compared with
// logged ones as plain strings.
std::string N(PMReal value) {
    return host::FormatReal(value);
}

// A test starts from a new document with one empty 100 by 50 frame. It stores a slug record on the
// frame, attaches the adornment that reads it, and compares the drawing log with lines worked out
// from the frame's inner bounds.
class PageItemAdornments : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        fDocument = host::NewDocument(host::NewDocumentSettings());
        // A fatal failure here leaves SetUp before the null document is used, and GoogleTest then
        // skips the test body.
        ASSERT_NE(fDocument, nullptr);
        fDataBase = GetDataBase(fDocument);
        fFrame = NewFrame();
    }
    UIDRef NewFrame() {
        return UIDRef(fDataBase, host::AddPageItem(UIDRef(fDataBase, FirstSpread(fDocument)), kSplineItemBoss,
                                                   {20, 40, 120, 90}));
    }
    PMRect Bounds(const UIDRef& item) {
        InterfacePtr<IGeometry> geometry(item, UseDefaultIID());
        return geometry->GetInnerBounds();
    }
    // Writes `size` raw bytes as the item's record of this type. The caller picks the size, so a
    // test can also store a record shorter than its type. Storing the same type again replaces the
    // record, which the chart tag test relies on.
    void Store(const UIDRef& item, uint32 type, const void* bytes, uint32 size) {
        Ptr data = TLWNewPtr(size);
        std::memcpy(data, bytes, size);
        ASSERT_EQ(WriteItemSlugRecord(item, type, data, size, 0), 1);
    }
    void Mark(const UIDRef& item, ClassID adornment) {
        ASSERT_EQ(AddPageItemAdornment(UIDList(item), adornment), kSuccess);
    }
    // Returns the drawing calls as text, in order, with pass headings filtered out, so an
    // adornment that draws nothing gives an empty list. The flags are passed on unchanged: 0 means
    // neither screen nor printing.
    Lines Draw(const UIDRef& item, int32 flags = kDrawFlagScreen, PMReal zoom = 1) {
        host::DrawSettings settings;
        settings.flags = flags;
        settings.zoomX = settings.zoomY = zoom;
        Lines lines = host::DrawPageItemAdornments(item, settings);
        // The headings name the pass; what is drawn is what matters here.
        lines.erase(std::remove_if(lines.begin(), lines.end(),
                                   [](const std::string& line) { return line.rfind("adornment ", 0) == 0; }),
                    lines.end());
        return lines;
    }
    // The label font's measures at `size`, as the composer sets text: "Helvetica" is not installed, so
    // the default font stands in for it.
    struct Metrics {
        PMReal width, ascent, descent;
    };
    // Asks the font manager for the sizes instead of fixing numbers in the tests, so the
    // expectations follow whichever default font is installed.
    static Metrics Measure(const std::string& text, PMReal size) {
        InterfacePtr<IFontMgr> fonts(GetExecutionContextSession(), UseDefaultIID());
        InterfacePtr<IPMFont> font(fonts->QueryFontOrDefault(PMString("Helvetica", PMString::kNoTranslate)));
        return {fonts->MeasureString(font.get(), WideString(PMString(text.c_str(), PMString::kNoTranslate)),
                                     size),
                fonts->GetAscent(font.get(), size), fonts->GetDescent(font.get(), size)};
    }
    // Cuts to nine decimals, which removes the last-bit noise of adding and subtracting measures
    // before the values are compared as text.
    static PMReal Round(PMReal value) { return std::round(value * 1e9) / 1e9; }
    // What a label of `text` at `size` draws with its text's origin at `x` and, by `position`, its
    // baseline under the top (0) or the bottom (3) edge it stands on.
    static Lines Label(const std::string& text, PMReal size, PMReal x, PMReal edge, const std::string& box,
                       const std::string& ink) {
        const Metrics m = Measure(text, size);
        // Y grows downwards, so the baseline is lifted by the descent and the box's bottom lies
        // exactly on `edge`. With edge 40, ascent 9 and descent 3 the baseline is 37, the box's
        // top 28 and its height 12, ending at 40 again.
        const PMReal baseline = edge - m.descent;
        const std::string rect = N(x) + " " + N(Round(baseline - m.ascent)) + " " + N(Round(m.width)) + " " +
                                 N(Round(m.ascent + m.descent));
        // The order matters, as whole lists are compared: the box is filled and outlined in its
        // own colour first, and the text goes on top in the ink colour. The save and restore keep
        // both colours and the font from leaking into later drawing.
        return {"gsave",
                "selectfont \"Helvetica\" " + N(size),
                "setrgbcolor " + box,
                "rectfill " + rect,
                "rectstroke " + rect,
                "setrgbcolor " + ink,
                "show " + N(x) + " " + N(Round(baseline)) + " \"" + text + "\"",
                "grestore"};
    }
    // Height of a label's box at this size. Empty text will do, because ascent and descent come
    // from the font and size alone.
    static PMReal Height(PMReal size) {
        const Metrics m = Measure("", size);
        return m.ascent + m.descent;
    }

    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
    UIDRef fFrame;
};

// 255/256 in red and green, written out as the log prints it.
constexpr char kYellow[] = "0.99609375 0.99609375 0";

TEST_F(PageItemAdornments, AControlBoxShowsItsKindAboveItsTopLeftCornerOnScreenOnly) {
    const int32 kind = 3;
    Store(fFrame, kSlugControlBox, &kind, sizeof kind);
    Mark(fFrame, kLVControlBoxTextAdornmentBoss);
    const PMRect bounds = Bounds(fFrame);
    EXPECT_EQ(Draw(fFrame),
              Label(" Insert PostScript At Document End ", 18, bounds.left, bounds.top, "0 0 0", kYellow));
    // The printing flag wins over the screen flag: with both set the label is left out.
    EXPECT_EQ(Draw(fFrame, kDrawFlagScreen | kDrawFlagPrinting), Lines{});
    EXPECT_EQ(Draw(fFrame, kDrawFlagOffscreen), Lines{});

    const PMRect painted = host::GetPaintedBounds(fFrame);
    // The painted bounds must grow by the label that stands above the frame, or a redraw would
    // miss it. They grow upwards by one label height and to the label's right end, while the
    // bottom stays the frame's.
    EXPECT_EQ(painted.top, bounds.top - Height(18));
    EXPECT_EQ(painted.right, bounds.left + Measure(" Insert PostScript At Document End ", 18).width);
    EXPECT_EQ(painted.bottom, bounds.bottom);
}

TEST_F(PageItemAdornments, AKindWithoutANameOrARecordTooShortShowsNothingButKeepsRoomForALabel) {
    // A number that has no label text, in a record of the proper length.
    const int32 kind = 9;
    Store(fFrame, kSlugControlBox, &kind, sizeof kind);
    Mark(fFrame, kLVControlBoxTextAdornmentBoss);
    EXPECT_EQ(Draw(fFrame), Lines{});
    const PMRect bounds = Bounds(fFrame);
    const PMRect painted = host::GetPaintedBounds(fFrame);
    EXPECT_EQ(painted.top, bounds.top - Height(18));
    // The painted bounds are worked out apart from the drawing, so they widen although no label
    // appears.
    EXPECT_GT(painted.right, bounds.left + 1000) << "widened by the 255-digit sample";

    const UIDRef shortRecord = NewFrame();
    // One byte less than an int32. Its low byte is 3, a kind that does have a name, so it is the
    // length that keeps the label away.
    const char three[3] = {3, 0, 0};
    Store(shortRecord, kSlugControlBox, three, sizeof three);
    Mark(shortRecord, kLVControlBoxTextAdornmentBoss);
    EXPECT_EQ(Draw(shortRecord), Lines{});
}

TEST_F(PageItemAdornments, APlacedPdfShowsItsPageAndTheBoxItIsCroppedTo) {
    const int32 trim = 5;
    // There is no Mark call in this test: setting the page number has to attach the adornment as
    // well as store the page and crop box.
    SetPDFPageNumber(fFrame, 4, &trim, nullptr);
    const PMRect bounds = Bounds(fFrame);
    EXPECT_EQ(Draw(fFrame),
              Label(" PDF Page 4 [Trim] ", 12, bounds.left, bounds.top, "0 0.62109375 0.9296875", "0 0 0"));
    EXPECT_EQ(Draw(fFrame, 0), Lines{}) << "not on screen";
    EXPECT_EQ(Draw(fFrame, kDrawFlagScreen | kDrawFlagPrinting), Lines{});

    const PMRect painted = host::GetPaintedBounds(fFrame);
    EXPECT_EQ(painted.top, bounds.top - Height(12));
    EXPECT_EQ(painted.bottom, bounds.bottom) << "the item's own bounds stay in the union";
}

TEST_F(PageItemAdornments, AChartTagShowsItsNameAtItsCornerWhileChartTagsAreShown) {
    scrivelTagRec tag{};
    // A Pascal string: the first byte, 5, is the length of the name. The hex escape ends at the S
    // because that is no hex digit; a name beginning with A to F would be swallowed by it.
    TLWCopyPStringMax(tag.tagName, reinterpret_cast<ConstStringPtr>("\x05Sales"), 256);
    // Choice 3 puts the label's origin at the frame's right edge, standing on its bottom edge.
    tag.popupChoice = 3;
    Store(fFrame, kSlugChartTag, &tag, sizeof tag);
    Mark(fFrame, kLVChartTagTextAdornmentBoss);
    const PMRect bounds = Bounds(fFrame);
    ASSERT_EQ(SetChartTagDisplayMode(1), 0);
    EXPECT_EQ(Draw(fFrame), Label(" Sales ", 18, bounds.right, bounds.bottom, "0 0 0", kYellow));
    const PMRect painted = host::GetPaintedBounds(fFrame);
    EXPECT_EQ(painted.top, bounds.top) << "position 3 widens to the right of the bottom edge";
    EXPECT_GT(painted.right, bounds.right);

    ASSERT_EQ(SetChartTagDisplayMode(0), 0);
    EXPECT_EQ(Draw(fFrame), Lines{});

    // The display mode is switched on again below, so the empty drawing comes from the choice and
    // not from hidden tags. Unlike a control box of unknown kind, this tag reserves no room
    // either.
    tag.popupChoice = 4;
    Store(fFrame, kSlugChartTag, &tag, sizeof tag);
    ASSERT_EQ(SetChartTagDisplayMode(1), 0);
    EXPECT_EQ(Draw(fFrame), Lines{}) << "no such corner";
    EXPECT_EQ(host::GetPaintedBounds(fFrame).right, bounds.right);
}

TEST_F(PageItemAdornments, IconsStandInTheirSlotsAtTheSameSizeAtEveryZoom) {
    Mark(fFrame, kLVVariableItemAdornmentBoss);
    Mark(fFrame, ClassID(0x1B9E09)); // the frame-tag icon
    const PMRect bounds = Bounds(fFrame);
    for (PMReal zoom : {1.0, 4.0}) {
        SCOPED_TRACE(zoom);
        // Distances are divided by the zoom so they look the same on screen: the 2 point gap is 2
        // at zoom 1 and 0.5 at zoom 4. Likewise the slot 4 * 17 = 68 points from the right edge
        // moves to 17.
        const std::string y = N(bounds.top + 2 / zoom);
        EXPECT_EQ(Draw(fFrame, kDrawFlagScreen, zoom),
                  (Lines{"drawicon 0x1B9B00 20017 " + N(bounds.right - 4 * 17 / zoom) + " " + y + " 16 16",
                         "drawicon 0x1B9B00 20015 " + N(bounds.right - 2 * 17 / zoom) + " " + y + " 16 16"}));
    }
    EXPECT_EQ(Draw(fFrame, kDrawFlagScreen | kDrawFlagPrinting), Lines{});

    // A frame with content shows the frame tag's second icon.
    const UIDRef text(fDataBase,
                      host::AddTextFrame(UIDRef(fDataBase, FirstSpread(fDocument)), {0, 0, 50, 50}));
    Mark(text, ClassID(0x1B9E09));
    const PMRect textBounds = Bounds(text);
    // The 34 is 2 * 17 at zoom 1, the frame tag's slot from above. It stays there with no other
    // icon beside it, so a slot belongs to the adornment and does not depend on how many are
    // attached.
    EXPECT_EQ(Draw(text), (Lines{"drawicon 0x1B9B00 20016 " + N(textBounds.right - 34) + " " +
                                 N(textBounds.top + 2) + " 16 16"}));
}
} // namespace

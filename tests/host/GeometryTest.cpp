// Transforms of page items: the matrix arithmetic, moves, rotations and scales of items with their
// bounds and owner pages, spreads stacked on the pasteboard, undo, saving, and the file check that
// refuses geometry no computation could trust.
#include "HostFixture.h"

#include "DocumentStates.h"

#include "CmdUtils.h"
#include "HostDocumentFiles.h"
#include "HostDocuments.h"
#include "ICommandProcessor.h"
#include "ICommandSequence.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "ILayoutUtils.h"
#include "ISession.h"
#include "ISpread.h"
#include "ISpreadList.h"
#include "InterfacePtr.h"
#include "PMMatrix.h"
#include "PMRectUnion.h"
#include "UtilsBoss.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {
// Checks matrix arithmetic by itself first, then the same matrices applied to page items of a real
// document. The matrix tests need no host; the Geometry fixture starts one and makes a document
// whose items are addressed by UID, so a test can look an item up again after undo, redo or
// reopening. Text dumps of the document serve as snapshots for comparing whole states. Results
// that go through sines or square roots are compared within 1e-9, while moves, scales and quarter
// turns are mostly compared exactly.
bool Near(const PMPoint& a, const PMPoint& b) {
    return std::abs(a.x - b.x) < 1e-9 && std::abs(a.y - b.y) < 1e-9;
}

TEST(Matrix, RotatesCounterclockwiseOnThePageComposesInOrderAndInverts) {
    // Then applies the left matrix first, which the two mixed cases tell apart: scaling takes (1,
    // 1) to (2, 3) and the move to (12, 23), while moving first gives (11, 21) and scaling then
    // (22, 63).
    const struct {
        const char* label;
        PMMatrix matrix;
        PMPoint from;
        PMPoint to;
    } cases[] = {
        {"a quarter turn takes the x axis upwards (y grows downwards)",
         PMMatrix::Rotation(90),
         {1, 0},
         {0, -1}},
        {"a quarter turn back", PMMatrix::Rotation(-90), {1, 0}, {0, 1}},
        {"a half turn", PMMatrix::Rotation(180), {2, 3}, {-2, -3}},
        {"five quarter turns are one", PMMatrix::Rotation(450), {1, 0}, {0, -1}},
        {"scale, then move", PMMatrix::Scale(2, 3).Then(PMMatrix::Translation(10, 20)), {1, 1}, {12, 23}},
        {"move, then scale", PMMatrix::Translation(10, 20).Then(PMMatrix::Scale(2, 3)), {1, 1}, {22, 63}},
        {"a turn about a point keeps that point",
         PMMatrix::About(PMMatrix::Rotation(37), {50, 25}),
         {50, 25},
         {50, 25}},
        {"a quarter turn about (10, 10)",
         PMMatrix::About(PMMatrix::Rotation(90), {10, 10}),
         {20, 10},
         {10, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_TRUE(Near(c.matrix.Transform(c.from), c.to));
        PMMatrix inverse;
        ASSERT_TRUE(c.matrix.Invert(&inverse));
        EXPECT_TRUE(Near(inverse.Transform(c.to), c.from));
        // A matrix followed by its inverse has to leave an unrelated point alone, which also
        // checks that Then and Invert agree on the order.
        EXPECT_TRUE(Near(c.matrix.Then(inverse).Transform({7, -4}), {7, -4}));
    }
    // Quarter turns are exact, so that turned frames keep whole-number bounds.
    EXPECT_EQ(PMMatrix::Rotation(90), (PMMatrix{0, -1, 1, 0, 0, 0}));
    // Exact equality holds only if -270 and 90 degrees are brought to the same quarter turn before
    // sines and cosines are taken or rounded.
    EXPECT_EQ(PMMatrix::Rotation(-270), PMMatrix::Rotation(90));
}

TEST(Matrix, TellsItsRotationAndRefusesToInvertWhatFlattensThePlane) {
    for (const PMReal angle : {0.0, 30.0, 90.0, -30.0, -90.0, 179.0}) {
        SCOPED_TRACE(angle);
        EXPECT_NEAR(PMMatrix::Rotation(angle).RotationAngle(), angle, 1e-9);
        // An even scale after the turn must not show in the angle, so the angle cannot be read
        // from one matrix element alone.
        EXPECT_NEAR(PMMatrix::Rotation(angle).Then(PMMatrix::Scale(2, 2)).RotationAngle(), angle, 1e-9);
    }
    // The nines are a marker: a refused Invert must leave its output argument as it was.
    const PMMatrix untouched{9, 9, 9, 9, 9, 9};
    // Four ways to have no inverse: a zero width, rows that are multiples of each other (1 * 4 - 2
    // * 2 = 0), a determinant of 1e600 that overflows a double, and a NaN.
    for (const PMMatrix& flat :
         {PMMatrix::Scale(0, 1), PMMatrix{1, 2, 2, 4, 0, 0}, PMMatrix{1e300, 0, 0, 1e300, 0, 0},
          PMMatrix{std::numeric_limits<PMReal>::quiet_NaN(), 0, 0, 1, 0, 0}}) {
        PMMatrix out = untouched;
        EXPECT_FALSE(flat.Invert(&out));
        EXPECT_EQ(out, untouched);
    }
}

TEST(Matrix, BoundsOfPointsHoldEveryPointWhereATransformPutsIt) {
    // Rectangles are written left, top, right, bottom. In the last case left and bottom come from
    // (-4, 9) and top and right from (5, -2), so no single point gives the answer.
    const struct {
        const char* label;
        std::vector<PMPoint> points;
        PMRect bounds;
    } cases[] = {
        {"no point: an empty rectangle at the origin", {}, {0, 0, 0, 0}},
        {"one point: a rectangle of no size at it", {{-3, 7}}, {-3, 7, -3, 7}},
        {"the extremes come from different points", {{5, -2}, {-4, 9}, {1, 1}}, {-4, -2, 5, 9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(BoundsOf(c.points), c.bounds);
    }
    // A quarter turn takes the square (0, 0)-(2, 1) above the x axis.
    const PMMatrix turn = PMMatrix::Rotation(90);
    // The turn takes (x, y) to (y, -x): the corners go to (0, 0), (0, -2), (1, -2) and (1, 0),
    // hence the bounds 0, -2, 1, 0.
    const std::vector<PMPoint> square{{0, 0}, {2, 0}, {2, 1}, {0, 1}};
    EXPECT_EQ(BoundsOf(square, [&turn](const PMPoint& point) { return turn.Transform(point); }),
              (PMRect{0, -2, 1, 0}));
    // TransformRect has to agree with taking the bounds of the four turned corners.
    EXPECT_EQ(turn.TransformRect({0, 0, 2, 1}), (PMRect{0, -2, 1, 0}));
}

class Geometry : public HostFixture {
protected:
    void SetUp() override {
        InstallModule(TestModulePath("TestDocuments"));
        StartHost();
        host::NewDocumentSettings settings;
        settings.name = PMString("Geometry", PMString::kNoTranslate);
        // Three pages at two to a spread give a first spread of two pages and a second of one,
        // which the tests rely on.
        settings.pages = 3;
        settings.pagesPerSpread = 2;
        fDocument = host::NewDocument(settings);
        ASSERT_TRUE(fDocument);
        fDataBase = GetDataBase(fDocument);
    }

    // Instantiates from whatever fDataBase points to at the time of the call, so fDataBase must be
    // set again when the document is reopened. The UID has to belong to an object in that
    // database.
    template <class T> InterfacePtr<T> At(UID uid) const {
        return InterfacePtr<T>(static_cast<T*>(fDataBase->Instantiate(uid, T::kDefaultIID)));
    }
    // The index counts from 0.
    UID Spread(int32 index) const {
        InterfacePtr<ISpreadList> spreads(fDocument, UseDefaultIID());
        return spreads->GetNthSpreadUID(index);
    }
    UID Frame(UID spread, const PMRect& bounds) const {
        return host::AddPageItem(UIDRef(fDataBase, spread), kSplineItemBoss, bounds, kInvalidUID);
    }
    // Asks the layout utilities, which work from the item's place in the hierarchy. For an item on
    // the pasteboard the tests expect the UID of the spread instead of a page.
    UID OwnerPage(UID item) const {
        InterfacePtr<ILayoutUtils> layout(UtilsBoss::QueryUtils<ILayoutUtils>());
        return layout->GetOwnerPageUID(At<IHierarchy>(item).get());
    }
    // The document as lines of text, used to compare whole states before and after an undo, a redo
    // or a reopening.
    std::vector<std::string> Dump() const {
        std::vector<std::string> lines = DumpWithoutRoot(fDocument);
        return lines;
    }
    std::string PathOf(const std::string& name) const { return fRoaming.Path() + "/" + name; }

    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
};

// A frame 100 wide and 50 high at (100, 100) on the first spread, changed about its centre (150, 125).
TEST_F(Geometry, TransformsMoveTurnAndScaleAnItemAndItsOwnerPageFollows) {
    const PMPoint centre{150, 125};
    // The quarter turn swaps the half sizes 50 and 25 about (150, 125), giving 125 to 175 across
    // and 75 to 175 down. The move by 600 puts the left edge at 700, past the first page's width
    // of 612 and so on the second page.
    const struct {
        const char* label;
        PMMatrix change;
        PMRect bounds;
        int32 page; // on the first spread; -1 for the pasteboard
    } cases[] = {
        {"a move onto the second page", PMMatrix::Translation(600, 0), {700, 100, 800, 150}, 1},
        {"a move onto the pasteboard", PMMatrix::Translation(-300, 0), {-200, 100, -100, 150}, -1},
        {"a quarter turn about the centre",
         PMMatrix::About(PMMatrix::Rotation(90), centre),
         {125, 75, 175, 175},
         0},
        {"a mirror image", PMMatrix::About(PMMatrix::Scale(-1, 1), centre), {100, 100, 200, 150}, 0},
        {"twice the size", PMMatrix::About(PMMatrix::Scale(2, 2), centre), {50, 75, 250, 175}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A new frame for each case, so that one case's transform does not add to the next.
        const UID frame = Frame(Spread(0), {100, 100, 200, 150});
        InterfacePtr<IGeometry> geometry = At<IGeometry>(frame);
        ASSERT_TRUE(geometry->TransformInSpread(c.change));
        EXPECT_EQ(geometry->GetSpreadBounds(), c.bounds);
        EXPECT_EQ(geometry->GetInnerBounds(), (PMRect{0, 0, 100, 50})) << "the outline stays as drawn";
        // An item off the pages is owned by the spread itself.
        EXPECT_EQ(OwnerPage(frame), c.page < 0 ? Spread(0) : At<ISpread>(Spread(0))->GetNthPageUID(c.page));
    }
    // A 45-degree turn: the bounds hold the turned corners, not the turned box of the box.
    const UID frame = Frame(Spread(0), {0, 0, 100, 100});
    InterfacePtr<IGeometry> geometry = At<IGeometry>(frame);
    ASSERT_TRUE(geometry->TransformInSpread(PMMatrix::About(PMMatrix::Rotation(45), {50, 50})));
    const PMRect turned = geometry->GetSpreadBounds();
    // The corners of a square of side 100 lie 50 * sqrt(2), about 70.7, from its centre. Turned by
    // 45 degrees it is therefore about 141.4 wide, with its left edge near -20.7.
    EXPECT_NEAR(turned.Width(), 100 * std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(turned.left, 50 - 50 * std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(geometry->GetInnerToSpreadMatrix().RotationAngle(), 45, 1e-9);
    // Setting bounds makes an upright rectangle again.
    geometry->SetSpreadBounds({10, 10, 20, 30});
    // The matrix is a plain move to the new left top corner. The size of 10 by 20 is not in it as
    // a scale, so it has to be in the outline.
    EXPECT_EQ(geometry->GetInnerToSpreadMatrix(), PMMatrix::Translation(10, 10));
}

TEST_F(Geometry, ATransformThatFlattensOrOverflowsIsRefusedAndChangesNothing) {
    const UID frame = Frame(Spread(0), {100, 100, 200, 150});
    InterfacePtr<IGeometry> geometry = At<IGeometry>(frame);
    const PMMatrix before = geometry->GetInnerToSpreadMatrix();
    const PMReal nan = std::numeric_limits<PMReal>::quiet_NaN();
    // The second change multiplies 1e300 by 1e300, which is beyond a double. The last two have a
    // sound linear part and a bad offset, so checking that the matrix can be inverted is not
    // enough: the offsets must be finite too.
    for (const PMMatrix& change :
         {PMMatrix::Scale(0, 1), PMMatrix::Scale(1e300, 1e300).Then(PMMatrix::Scale(1e300, 1)),
          PMMatrix::Translation(nan, 0), PMMatrix::Translation(std::numeric_limits<PMReal>::infinity(), 0)}) {
        EXPECT_FALSE(geometry->TransformInSpread(change));
        EXPECT_EQ(geometry->GetInnerToSpreadMatrix(), before);
    }
}

// Spreads lie one below the other on the pasteboard, 792 high with 36 between them; pages and items
// take their spread's place.
TEST_F(Geometry, InnerToPasteboardStacksTheSpreads) {
    const UID first = Frame(Spread(0), {10, 20, 30, 40});
    const UID second = Frame(Spread(1), {10, 20, 30, 40});
    // A square turned a quarter about its own centre covers the same box, so the expected bounds
    // differ from the first item's just by the spread's place.
    ASSERT_TRUE(At<IGeometry>(second)->TransformInSpread(PMMatrix::About(PMMatrix::Rotation(90), {20, 30})));
    // The second spread starts at 792 + 36 = 828: the item's top of 20 becomes 848 and its bottom
    // of 40 becomes 868, and the page runs from 828 to 1620. Across a spread, the second page
    // starts at the first one's width, 612.
    const struct {
        const char* label;
        UID uid;
        PMRect inner;
        PMRect pasteboard;
    } cases[] = {
        {"an item of the first spread", first, {0, 0, 20, 20}, {10, 20, 30, 40}},
        {"a turned item of the second spread", second, {0, 0, 20, 20}, {10, 848, 30, 868}},
        {"the second page of the first spread",
         At<ISpread>(Spread(0))->GetNthPageUID(1),
         {0, 0, 612, 792},
         {612, 0, 1224, 792}},
        {"the page of the second spread",
         At<ISpread>(Spread(1))->GetNthPageUID(0),
         {0, 0, 612, 792},
         {0, 828, 612, 1620}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const PMMatrix matrix = At<IGeometry>(c.uid)->GetInnerToPasteboardMatrix();
        EXPECT_EQ(matrix.TransformRect(c.inner), c.pasteboard);
    }
    // The spread's place follows a spread put in front of it.
    host::AddSpread(fDocument, 1, kInvalidUID, 0);
    // The new spread went in at index 0, so the first item's spread is now the second and its top
    // moves from 20 to 848 without a change to the item. The item is looked up by UID, which the
    // insertion does not alter.
    EXPECT_EQ(At<IGeometry>(first)->GetInnerToPasteboardMatrix().TransformRect({0, 0, 20, 20}),
              (PMRect{10, 848, 30, 868}));
}

TEST_F(Geometry, TransformsAreUndoneRedoneAndSaved) {
    const UID frame = Frame(Spread(0), {100, 100, 200, 150});
    // Taken after the frame is made, so that undoing the sequence has to bring back the untouched
    // frame and not its absence.
    const std::vector<std::string> before = Dump();
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), UseDefaultIID());
    // Both transforms go into one sequence and so are one step to undo. As two steps, a single
    // Undo would leave the turn in place and the dump would differ.
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    sequence->SetName(PMString("Turn", PMString::kNoTranslate));
    ASSERT_TRUE(At<IGeometry>(frame)->TransformInSpread(PMMatrix::About(PMMatrix::Rotation(30), {150, 125})));
    ASSERT_TRUE(At<IGeometry>(frame)->TransformInSpread(PMMatrix::Translation(5, 5)));
    CmdUtils::EndCommandSequence(sequence);
    const std::vector<std::string> after = Dump();
    // Kept by value, because the item's interface does not outlast the closing of the document.
    const PMMatrix turned = At<IGeometry>(frame)->GetInnerToSpreadMatrix();
    ASSERT_NE(after, before);
    // Makes sure the dump shows transforms at all; otherwise the comparisons of dumps below could
    // not notice a lost turn.
    EXPECT_TRUE(std::any_of(after.begin(), after.end(), [](const std::string& line) {
        return line.find("item ") == 0 && line.find(" transform ") != std::string::npos;
    }));
    ASSERT_EQ(processor->Undo(fDataBase), kSuccess);
    EXPECT_EQ(Dump(), before);
    ASSERT_EQ(processor->Redo(fDataBase), kSuccess);
    EXPECT_EQ(Dump(), after);

    std::string problem;
    ASSERT_EQ(host::DocumentFile::SaveAs(fDocument, IDFile(PathOf("turned.dtpdoc")), &problem), kSuccess)
        << problem;
    // Closing ends the use of fDocument and fDataBase, so both are set from the reopened document
    // before At is called again. The frame's UID is the same in the file.
    host::DocumentFile::Close(fDocument);
    fDocument = host::DocumentFile::Open(IDFile(PathOf("turned.dtpdoc")), false, &problem);
    ASSERT_NE(fDocument, nullptr) << problem;
    fDataBase = GetDataBase(fDocument);
    EXPECT_EQ(At<IGeometry>(frame)->GetInnerToSpreadMatrix(), turned) << "every bit of the transform is kept";
    EXPECT_EQ(Dump(), after);
}

// Replaces the first occurrence. A pattern that is not found fails the test and returns the text
// unchanged, since a case whose damage was not applied would test nothing.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// Frame 9 of the fixture has the geometry below; each case damages it.
TEST_F(Geometry, AFileWithGeometryNoComputationCanTrustIsRefused) {
    const std::string good = ReadWholeFile(FixturePath("host/document.dtpdoc"));
    // Has to match the fixture character for character, because Replace searches for it as plain
    // text.
    const std::string geometry =
        "\"geometry\":{\"path\":[{\"x\":0.0,\"y\":0.0},{\"x\":10.0,\"y\":0.0},{\"x\":10.0,"
        "\"y\":10.0},{\"x\":0.0,\"y\":10.0}],\"x\":10.0,\"y\":10.0},";
    // No points, a position whose x is a NaN (the file can hold it only as a stream), no linear part.
    const std::string nanStream =
        "\"implementations\":{\"0xFE0221\":\"000000007FF80000000000000000000000000000"
        "00000000\"},";
    // The shorter patterns run on into "hierarchy" because the outline's third point also reads x
    // 10, y 10; the added word picks out the position of the item. The flattening case has the
    // determinant 1 * 4 - 2 * 2 = 0, and the last case shows that one linear part is the most an
    // item may have.
    const struct {
        const char* label;
        std::string text;
        std::string reason;
    } cases[] = {
        {"a position that is no number", Replace(good, geometry, nanStream),
         "object 9: \"geometry\": the transform is not finite"},
        {"a transform that flattens the item",
         Replace(
             good, "\"x\":10.0,\"y\":10.0},\"hierarchy\"",
             "\"x\":10.0,\"y\":10.0,\"linear\":[{\"a\":1.0,\"b\":2.0,\"c\":2.0,\"d\":4.0}]},\"hierarchy\""),
         "object 9: \"geometry\".linear: the transform cannot be inverted: it flattens the item or its "
         "numbers overflow"},
        {"two linear parts",
         Replace(good, "\"x\":10.0,\"y\":10.0},\"hierarchy\"",
                 "\"x\":10.0,\"y\":10.0,\"linear\":[{\"a\":1.0,\"b\":0.0,\"c\":0.0,\"d\":1.0},"
                 "{\"a\":1.0,\"b\":0.0,\"c\":0.0,\"d\":1.0}]},\"hierarchy\""),
         "object 9, implementation 0xFE0221: the stream is truncated or damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string path = PathOf("damaged.dtpdoc");
        WriteWholeFile(path, c.text);
        std::string problem;
        EXPECT_EQ(host::DocumentFile::Open(IDFile(path), false, &problem), nullptr);
        // The whole message is compared, so it must name the file, the object and the reason.
        EXPECT_EQ(problem, "document file " + path + ": " + c.reason);
    }
    // A turned item's linear part reads back; files without one (all of those written before) still read.
    const std::string turned = Replace(
        good, "\"x\":10.0,\"y\":10.0},\"hierarchy\"",
        "\"x\":10.0,\"y\":10.0,\"linear\":[{\"a\":0.0,\"b\":-1.0,\"c\":1.0,\"d\":0.0}]},\"hierarchy\"");
    // The linear part 0, -1, 1, 0 is a quarter turn. It takes the 10 by 10 outline to 0 to 10
    // across and -10 to 0 down, and the position (10, 10) moves that to the bounds 10 0 20 10
    // expected below.
    WriteWholeFile(PathOf("turned.dtpdoc"), turned);
    std::vector<std::string> lines;
    std::string problem;
    ASSERT_TRUE(host::DocumentFile::DumpFile(IDFile(PathOf("turned.dtpdoc")), &lines, &problem)) << problem;
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "item 9 class 0x6201 parent 7 bounds 10 0 20 10 transform 0 -1 1 0 owner page 8"),
              lines.end());
}
} // namespace

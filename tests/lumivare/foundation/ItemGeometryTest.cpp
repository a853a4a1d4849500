// Item bounds in spread coordinates and the moves of the link filling: onto another item's corner and
// off the spread on either side.
#include "InProgramLumivare.h"

#include "ErrorUtils.h"
#include "HostDocumentFiles.h"
#include "HostDocuments.h"
#include "ICommandProcessor.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IGeometry.h"
#include "ISession.h"
#include "ISpreadList.h"
#include "InterfacePtr.h"
#include "walkers/document/LVTRItemGeometry.h"

#include <cmath>

namespace {
// One spread of two pages: 0 to 1224 wide.
class ItemGeometry : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        host::NewDocumentSettings settings;
        // Both pages go on one spread, so its width is that of two pages side by side, the 1224
        // that the move to the right has to clear.
        settings.pages = 2;
        settings.pagesPerSpread = 2;
        fDocument = host::DocumentFile::New(settings);
        ASSERT_TRUE(fDocument);
        fDataBase = GetDataBase(fDocument);
        fSpread = InterfacePtr<ISpreadList>(fDocument, UseDefaultIID())->GetNthSpreadUID(0);
    }
    // The rectangle is left, top, right, bottom in spread coordinates; each call adds a new frame
    // to the first spread.
    UIDRef Frame(const PMRect& bounds) const {
        return UIDRef(fDataBase, host::AddPageItem(UIDRef(fDataBase, fSpread), kSplineItemBoss, bounds));
    }
    ErrorCode Undo() const {
        InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), UseDefaultIID());
        return processor->Undo(fDataBase);
    }

    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
    UID fSpread;
};
} // namespace

TEST_F(ItemGeometry, BoundsAreReadAndSetInSpreadCoordinatesKeepingTheTransform) {
    const UIDRef frame = Frame({100, 100, 200, 150});
    EXPECT_EQ(GetItemSpreadBounds(frame), (PMRect{100, 100, 200, 150}));
    EXPECT_EQ(GetItemSpreadBounds(UIDRef(fDataBase, fSpread)), PMRect()) << "a spread has no geometry";

    // A quarter turn about its centre makes the 100 by 50 frame cover 125 to 175 across and 75 to
    // 175 down. The new bounds, 40 wide and 80 high, are meant for this outer box in the spread,
    // not for the frame's own turned axes.
    ASSERT_TRUE(host::TransformPageItem(frame, PMMatrix::About(PMMatrix::Rotation(90), {150, 125})));
    SetItemBoundsInSpread(frame, {0, 0, 40, 80});
    const PMRect bounds = GetItemSpreadBounds(frame);
    // Compared with a tolerance, because the bounds pass through a rotation in floating point.
    EXPECT_NEAR(bounds.left, 0, 1e-9);
    EXPECT_NEAR(bounds.right, 40, 1e-9);
    EXPECT_NEAR(bounds.bottom, 80, 1e-9);
    InterfacePtr<IGeometry> geometry(
        static_cast<IGeometry*>(fDataBase->Instantiate(frame.GetUID(), IID_IGEOMETRY)));
    EXPECT_NEAR(geometry->GetInnerToSpreadMatrix().RotationAngle(), 90, 1e-9) << "the turn is kept";
}

TEST_F(ItemGeometry, AnItemMovesOntoAnotherItemsTopLeftCornerAsOneUndoableStep) {
    const UIDRef item = Frame({100, 100, 200, 150});
    const UIDRef target = Frame({500, 600, 520, 610});
    // Only the target's corner counts: the item shifts by 400 and 500 and keeps its size of 100 by
    // 50, although the target is 20 by 10.
    ASSERT_EQ(MoveItemToTopLeftOf(item, target), 0);
    EXPECT_EQ(GetItemSpreadBounds(item), (PMRect{500, 600, 600, 650}));
    ASSERT_EQ(Undo(), kSuccess);
    EXPECT_EQ(GetItemSpreadBounds(item), (PMRect{100, 100, 200, 150}));

    // The spread serves as an item without bounds, first as target and then as the item to move;
    // both calls answer 1, and the item stays put.
    EXPECT_EQ(MoveItemToTopLeftOf(item, UIDRef(fDataBase, fSpread)), 1) << "no target corner";
    EXPECT_EQ(MoveItemToTopLeftOf(UIDRef(fDataBase, fSpread), target), 1) << "nothing to move";
    EXPECT_EQ(GetItemSpreadBounds(item), (PMRect{100, 100, 200, 150}));
}

TEST_F(ItemGeometry, AnItemMovesJustOffItsSpreadOnEitherSideKeepingItsHeight) {
    const struct {
        bool16 toRight;
        PMRect expected;
    } cases[] = {{kTrue, {1224, 100, 1324, 150}}, {kFalse, {-100, 100, 0, 150}}};
    // Each case makes its own frame, 100 wide. To the right its left edge lands on 1224; to the
    // left its right edge lands on 0, which puts the left edge at -100.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.toRight);
        const UIDRef item = Frame({100, 100, 200, 150});
        ASSERT_EQ(MoveItemOffSpread(item, c.toRight), 0);
        EXPECT_EQ(GetItemSpreadBounds(item), c.expected);
    }
    EXPECT_EQ(MoveItemOffSpread(UIDRef(), kTrue), 1);
}

TEST_F(ItemGeometry, CachedPicturesNeedADocumentAndModeThreeReportsTheRuleTaggedPages) {
    // The 7 is a marker that shows whether a call wrote the flag.
    int16 flag = 7, mode = 3;
    EXPECT_EQ(RepositionCachedPictures(nullptr, &flag, &mode, nullptr), -1);
    EXPECT_EQ(flag, 7);
    // No template page has page-action rule tags outside a merge.
    EXPECT_EQ(RepositionCachedPictures(fDocument, &flag, &mode, nullptr), 0);
    EXPECT_EQ(flag, 1);
    mode = 0;
    flag = 7;
    EXPECT_EQ(RepositionCachedPictures(fDocument, &flag, &mode, nullptr), 0);
    EXPECT_EQ(flag, 7) << "only mode 3 reports";
    // Flag and mode may both be null as long as there is a document.
    EXPECT_EQ(RepositionCachedPictures(fDocument, nullptr, nullptr, nullptr), 0);
}

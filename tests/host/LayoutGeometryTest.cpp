// The transform interface and utility, the move and new-frame commands, the preferred bounds kind and
// the bounds utility, view scrolling, the open-layout-window command, the file handler's save check,
// the document item list and the item test's state.
#include "HostFixture.h"

#include "CmdUtils.h"
#include "ErrorUtils.h"
#include "HostDocumentFiles.h"
#include "HostDocuments.h"
#include "IActiveContext.h"
#include "IAttributeBossList.h"
#include "IBoundsUtils.h"
#include "ICommand.h"
#include "ICommandProcessor.h"
#include "IDataBase.h"
#include "IDocFileHandler.h"
#include "IDocFileHandlerUtils.h"
#include "IDocument.h"
#include "IDocumentItemList.h"
#include "IDocumentUIUtils.h"
#include "IGeometry.h"
#include "IGeometryPrefs.h"
#include "IGraphicAttrRealNumber.h"
#include "IItemTestUtils.h"
#include "ILayoutScrolling.h"
#include "ILayoutUIUtils.h"
#include "ILayoutView.h"
#include "IMoveCmdData.h"
#include "INewFrameCmdData.h"
#include "IOpenLayoutCmdData.h"
#include "ISession.h"
#include "ISpread.h"
#include "ISpreadList.h"
#include "ITransform.h"
#include "ITransformUtils.h"
#include "IWindow.h"
#include "IWorkspace.h"
#include "InterfacePtr.h"
#include "RefuseFirstCommand.h"
#include "UtilsBoss.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {
// Builds one document with two spreads and runs commands, utilities and item interfaces against
// it, checking both the result and that a refusal leaves the document as it was. Helpers turn a
// UID into an interface or a reference through fDataBase, so that pointer has to match the open
// document. A typical test adds frames, takes a textual dump, makes a change, reads bounds or
// state back, then undoes it and compares dumps. Failing calls can leave the global error code
// set, which is why tests put it back to kSuccess before they go on.
class LayoutGeometry : public HostFixture {
protected:
    void SetUp() override {
        InstallModule(TestModulePath("TestDocuments"));
        StartHost();
        host::NewDocumentSettings settings;
        settings.name = PMString("Layout", PMString::kNoTranslate);
        // Three pages at two to a spread give two spreads: Spread(0) holds two pages and Spread(1)
        // holds one. Tests rely on both indexes being there.
        settings.pages = 3;
        settings.pagesPerSpread = 2;
        fDocument = host::DocumentFile::New(settings);
        ASSERT_TRUE(fDocument);
        fDataBase = GetDataBase(fDocument);
    }

    // The cast holds because the interface asked for is T's own default one. The database is read
    // at the time of the call, so after a document is reopened this works again once fDataBase has
    // been replaced.
    template <class T> InterfacePtr<T> At(UID uid) const {
        return InterfacePtr<T>(static_cast<T*>(fDataBase->Instantiate(uid, T::kDefaultIID)));
    }
    UIDRef Ref(UID uid) const { return UIDRef(fDataBase, uid); }
    UID Spread(int32 index) const {
        InterfacePtr<ISpreadList> spreads(fDocument, UseDefaultIID());
        return spreads->GetNthSpreadUID(index);
    }
    // Bounds are left, top, right, bottom in the coordinates of the spread. With kInvalidUID as
    // the layer the item goes to the first layer after the pages layer. A refused item comes back
    // as an invalid UID.
    UID Frame(UID spread, const PMRect& bounds) const {
        return host::AddPageItem(Ref(spread), kSplineItemBoss, bounds, kInvalidUID);
    }
    PMRect Bounds(UID item) const { return At<IGeometry>(item)->GetSpreadBounds(); }
    // Without the next UID, which an undone new object does not give back.
    std::vector<std::string> Dump() const {
        std::vector<std::string> lines = host::DocumentFile::Dump(fDocument);
        // Searching backwards from position 0 can match only at the start of a line, so a line
        // that merely contains this word further in is kept.
        lines.erase(std::remove_if(lines.begin(), lines.end(),
                                   [](const std::string& line) { return line.rfind("root ", 0) == 0; }),
                    lines.end());
        return lines;
    }
    std::string PathOf(const std::string& name) const { return fRoaming.Path() + "/" + name; }
    // Takes back one step of this document. A test that ran two commands outside a sequence has to
    // call it twice to reach its earlier dump.
    ErrorCode Undo() const {
        InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), UseDefaultIID());
        return processor->Undo(fDataBase);
    }
    // The offset and the items are both stored on the command object before it is processed. The
    // result is handed back unchecked, so that the same helper serves moves that should succeed
    // and moves that should be refused.
    ErrorCode Move(const UIDList& items, const PMPoint& offset) const {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kMoveCmdBoss));
        InterfacePtr<IMoveCmdData> data(command.get(), UseDefaultIID());
        EXPECT_TRUE(data);
        data->SetOffset(offset);
        command->SetItemList(items);
        return CmdUtils::ProcessCommand(command.get());
    }

    IDocument* fDocument = nullptr;
    // Belongs to fDocument and has to be replaced together with it, since the helpers above reach
    // items through this pointer.
    IDataBase* fDataBase = nullptr;
};

// Turning by 90 degrees goes through sines and cosines that miss 0 by a tiny rounding error, so
// exact equality would fail. A side that is not a number makes its comparison false and so counts
// as not near.
bool Near(const PMRect& a, const PMRect& b) {
    return std::abs(a.left - b.left) < 1e-9 && std::abs(a.top - b.top) < 1e-9 &&
           std::abs(a.right - b.right) < 1e-9 && std::abs(a.bottom - b.bottom) < 1e-9;
}
} // namespace

TEST_F(LayoutGeometry, AnItemsTransformTellsItsAngleAndMovesItWithWhatItHolds) {
    const UID frame = Frame(Spread(0), {100, 100, 200, 150});
    // The content is a child of the frame, not of the spread, which is what lets the test see
    // whether a change to the frame carries over.
    const UID content = host::AddPageItem(Ref(frame), kSplineItemBoss, {110, 110, 150, 130});
    ASSERT_TRUE(content.IsValid());
    InterfacePtr<ITransform> transform = At<ITransform>(frame);
    ASSERT_TRUE(transform);
    EXPECT_EQ(transform->GetItemRotationAngle(), 0);
    // The point (150, 125) is the middle of the frame's box, so the frame turns in place. The
    // content gets no call of its own, yet its angle is expected to read -30 too.
    ASSERT_TRUE(transform->ApplyInSpread(PMMatrix::About(PMMatrix::Rotation(-30), {150, 125})));
    EXPECT_NEAR(transform->GetItemRotationAngle(), -30, 1e-9);
    EXPECT_NEAR(At<ITransform>(content)->GetItemRotationAngle(), -30, 1e-9) << "the content turns with it";

    // The content's box lands on the point; the frame stays.
    const PMRect frameBefore = Bounds(frame);
    // The point is where the left and top of the content's box on the spread should land, measured
    // after the turn by -30, not where its own unturned corner goes.
    ASSERT_TRUE(At<ITransform>(content)->MoveContentTo({300, 400}));
    EXPECT_NEAR(Bounds(content).left, 300, 1e-9);
    EXPECT_NEAR(Bounds(content).top, 400, 1e-9);
    EXPECT_EQ(Bounds(frame), frameBefore);
    const PMRect contentBefore = Bounds(content);
    // Two inputs that cannot give a usable transform: a target that is not a number, and a scale
    // of 0 that would flatten the width to nothing. Both return false, and the content's bounds
    // are compared afterwards to show that nothing was applied halfway.
    EXPECT_FALSE(At<ITransform>(content)->MoveContentTo({std::numeric_limits<PMReal>::quiet_NaN(), 0}));
    EXPECT_FALSE(transform->ApplyInSpread(PMMatrix::Scale(0, 1)));
    EXPECT_EQ(Bounds(content), contentBefore);
}

TEST_F(LayoutGeometry, AnItemsTransformReadsAsScalesSkewAndRotation) {
    const PMReal pi = 3.14159265358979323846;
    // Mirroring left to right reads as a y scale of -1 with a turn of 180: (x, y) goes to (x, -y)
    // and then to (-x, y). The x scale thus stays positive and the sign sits on the y scale.
    const struct {
        const char* label;
        PMMatrix change;
        // In the slanted case the y axis maps to (1, 1), which is about 1.414 long, but the
        // expected y scale is 1: the slant is reported as skew alone. Scaling comes before turning
        // in the third case, because uneven scaling after a turn of 120 degrees would bring in a
        // skew.
        PMReal xScale, yScale, skew, rotation;
    } cases[] = {
        {"none", PMMatrix(), 1, 1, 0, 0},
        {"turned", PMMatrix::Rotation(30), 1, 1, 0, 30},
        {"scaled, then turned", PMMatrix::Scale(2, 3).Then(PMMatrix::Rotation(-120)), 2, 3, 0, -120},
        {"mirrored", PMMatrix::Scale(-1, 1), 1, -1, 0, 180},
        {"slanted by 45", PMMatrix{1, 0, std::tan(45 * pi / 180), 1, 0, 0}, 1, 1, 45, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A new frame for each case, so that a change starts from an untouched transform instead
        // of adding to the one before.
        const UID frame = Frame(Spread(0), {100, 100, 200, 150});
        ASSERT_TRUE(At<ITransform>(frame)->ApplyInSpread(c.change));
        InterfacePtr<ITransform> transform = At<ITransform>(frame);
        EXPECT_NEAR(transform->GetItemXScale(), c.xScale, 1e-9);
        EXPECT_NEAR(transform->GetItemYScale(), c.yScale, 1e-9);
        EXPECT_NEAR(transform->GetItemSkewAngle(), c.skew, 1e-9);
        EXPECT_NEAR(transform->GetItemRotationAngle(), c.rotation, 1e-9);
    }
}

// The utility works on the pasteboard, where the second spread lies 828 below the first.
TEST_F(LayoutGeometry, TheTransformUtilityTurnsItemsAboutAPointAsOneUndoableCommand) {
    // Both frames have the same numbers on different spreads, so a mix-up between spread and
    // pasteboard coordinates would show in the results.
    const UID first = Frame(Spread(0), {100, 100, 200, 150});
    const UID second = Frame(Spread(1), {100, 100, 200, 150});
    InterfacePtr<ITransformUtils> utils(UtilsBoss::QueryUtils<ITransformUtils>());
    ASSERT_TRUE(utils);
    // Taken after the frames are made, so the two undone turns should lead back to exactly this
    // state with both frames still there.
    const std::vector<std::string> before = Dump();
    UIDList items(fDataBase);
    items.Append(second);
    // About the second item's centre on the pasteboard: it turns in place.
    ASSERT_EQ(utils->TransformItems(items, Transform::kPasteboardCoordinates, {150, 828 + 125},
                                    PMMatrix::Rotation(90)),
              kSuccess);
    // The box is 100 wide and 50 high around (150, 125). After a quarter turn it reaches 25 to
    // either side and 50 up and down: 150 - 25 = 125, 125 - 50 = 75, 175 and 175.
    EXPECT_TRUE(Near(Bounds(second), {125, 75, 175, 175}));
    // In spread coordinates the same point is the first item's centre on its own spread.
    items = UIDList(fDataBase);
    items.Append(first);
    ASSERT_EQ(utils->TransformItems(items, Transform::kSpreadCoordinates, {150, 125}, PMMatrix::Rotation(90)),
              kSuccess);
    EXPECT_TRUE(Near(Bounds(first), {125, 75, 175, 175}));
    ASSERT_EQ(Undo(), kSuccess);
    ASSERT_EQ(Undo(), kSuccess);
    EXPECT_EQ(Dump(), before);

    // One item that would be flattened fails the whole list, and posts the error.
    items.Append(second);
    // Cleared first, so that the failure read after the call can only come from this call.
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    EXPECT_EQ(utils->TransformItems(items, Transform::kSpreadCoordinates, {0, 0}, PMMatrix::Scale(0, 1)),
              kFailure);
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kFailure);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    // The matrix changes nothing here, so the missing items alone are the reason for the failure.
    EXPECT_EQ(utils->TransformItems(UIDList(fDataBase), Transform::kSpreadCoordinates, {0, 0}, PMMatrix()),
              kFailure)
        << "an empty list";
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    EXPECT_EQ(Dump(), before);
}

TEST_F(LayoutGeometry, TheMoveCommandTranslatesAGroupWithItsMembersOrFailsWhole) {
    const UID a = Frame(Spread(0), {100, 100, 200, 150});
    const UID b = Frame(Spread(0), {300, 100, 400, 150});
    UIDList members(fDataBase);
    members.Append(a);
    members.Append(b);
    InterfacePtr<ICommand> group(CmdUtils::CreateCommand(kGroupCmdBoss));
    group->SetItemList(members);
    ASSERT_EQ(CmdUtils::ProcessCommand(group.get()), kSuccess);
    // Once processed, the group command's item list holds the new group in first place, so it has
    // to be read after ProcessCommand. Before that the list holds the members that were passed in.
    const UID groupUID = group->GetItemList().At(0);
    const std::vector<std::string> before = Dump();

    // Only the group is listed, and its members follow: 100 + 10 = 110 on the left and 100 - 20 =
    // 80 at the top for the first one. Undoing this step leaves the group in place, because the
    // dump was taken after grouping.
    ASSERT_EQ(Move(UIDList(Ref(groupUID)), {10, -20}), kSuccess);
    EXPECT_EQ(Bounds(a), (PMRect{110, 80, 210, 130}));
    EXPECT_EQ(Bounds(b), (PMRect{310, 80, 410, 130}));
    ASSERT_EQ(Undo(), kSuccess);
    EXPECT_EQ(Dump(), before);

    // Each case has one thing wrong and the rest valid, so a refusal can be traced to the item,
    // the empty list or the offset.
    const struct {
        const char* label;
        UIDList items;
        PMPoint offset;
    } refused[] = {
        {"a page is no page item", UIDList(Ref(At<ISpread>(Spread(0))->GetNthPageUID(0))), {1, 1}},
        {"no item at all", UIDList(fDataBase), {1, 1}},
        {"an offset that is no number", UIDList(Ref(a)), {std::numeric_limits<PMReal>::quiet_NaN(), 0}},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Move(c.items, c.offset), kFailure);
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        EXPECT_EQ(Dump(), before);
    }
}

TEST_F(LayoutGeometry, TheNewFrameCommandMakesAnUndoableFrameOrNothing) {
    const std::vector<std::string> before = Dump();
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewFrameCmdBoss));
    InterfacePtr<INewFrameCmdData> data(command.get(), UseDefaultIID());
    ASSERT_TRUE(data);
    data->Set(Ref(Spread(1)), {10, 20, 110, 70}, kInvalidUID);
    ASSERT_EQ(CmdUtils::ProcessCommand(command.get()), kSuccess);
    // The command reports the frame it made through its item list, which is filled by processing.
    const UID frame = command->GetItemList().At(0);
    EXPECT_EQ(fDataBase->GetClass(frame), kSplineItemBoss);
    EXPECT_EQ(Bounds(frame), (PMRect{10, 20, 110, 70}));
    ASSERT_EQ(Undo(), kSuccess);
    EXPECT_EQ(Dump(), before);

    InterfacePtr<ICommand> refused(CmdUtils::CreateCommand(kNewFrameCmdBoss));
    InterfacePtr<INewFrameCmdData> refusedData(refused.get(), UseDefaultIID());
    // The spread is valid and three sides are finite, so the infinite right side alone causes the
    // refusal. The dump then shows that no half-made frame stays behind.
    refusedData->Set(Ref(Spread(0)), {0, 0, std::numeric_limits<PMReal>::infinity(), 10}, kInvalidUID);
    EXPECT_EQ(CmdUtils::ProcessCommand(refused.get()), kFailure);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    EXPECT_EQ(Dump(), before);
}

TEST_F(LayoutGeometry, StrokeBoundsWidenThePathByHalfTheStrokeAndThePreferenceChoosesTheKind) {
    // 0 stands for stroke bounds and 1 for path bounds. The values just outside that range, 2 and
    // -1, give no bounds instead of falling back to one of the two kinds.
    for (const auto& c :
         {std::make_pair(0, Geometry::kStrokeBounds), std::make_pair(1, Geometry::kPathBounds),
          std::make_pair(2, Geometry::kNoBounds), std::make_pair(-1, Geometry::kNoBounds)}) {
        SCOPED_TRACE(c.first);
        EXPECT_EQ(Geometry::ResolvePreferredBounds(c.first), c.second);
    }
    const UID frame = Frame(Spread(1), {100, 100, 200, 150});
    InterfacePtr<IAttributeBossList> attributes = At<IAttributeBossList>(frame);
    // The attribute has to be on the frame before it can be queried and given a weight.
    ASSERT_TRUE(attributes->AddBoss(kStrokeWeightAttrBoss));
    InterfacePtr<IGraphicAttrRealNumber> weight(static_cast<IGraphicAttrRealNumber*>(
        attributes->QueryBoss(kStrokeWeightAttrBoss, IID_IGRAPHICATTRREALNUMBER)));
    weight->SetRealNumber(4);
    InterfacePtr<IGeometry> geometry = At<IGeometry>(frame);
    // Inner bounds start at the item's own corner, so the path is 0 to 100 by 0 to 50 wherever the
    // frame lies. A stroke of 4 puts 2 outside the path on each side, giving -2 to 102 and -2 to
    // 52.
    EXPECT_EQ(Geometry::GetInnerBounds(geometry.get(), Geometry::kPathBounds), (PMRect{0, 0, 100, 50}));
    EXPECT_EQ(Geometry::GetInnerBounds(geometry.get(), Geometry::kStrokeBounds), (PMRect{-2, -2, 102, 52}));
    EXPECT_EQ(Geometry::GetInnerBounds(geometry.get(), Geometry::kNoBounds), PMRect());

    // The bounds utility answers on the pasteboard, after the transform it is given.
    InterfacePtr<IBoundsUtils> bounds(UtilsBoss::QueryUtils<IBoundsUtils>());
    ASSERT_TRUE(bounds);
    // The frame is on the second spread, so its top is 828 + 100 - 2 = 926 and its bottom 828 +
    // 150 + 2 = 980. The next check moves the path bounds up by 828 and gets the spread's own
    // numbers back.
    EXPECT_EQ(bounds->GetItemBounds(Ref(frame), PMMatrix(), IBoundsUtils::kStrokeBoundsOption),
              (PMRect{98, 926, 202, 980}));
    EXPECT_EQ(
        bounds->GetItemBounds(Ref(frame), PMMatrix::Translation(0, -828), IBoundsUtils::kPathBoundsOption),
        (PMRect{100, 100, 200, 150}));
    EXPECT_EQ(bounds->GetItemBounds(Ref(Spread(0)), PMMatrix(), 1), PMRect()) << "a spread has no geometry";
}

TEST_F(LayoutGeometry, ThePreferredBoundsKindIsASessionSettingKeptForTheNextSession) {
    // Looks the setting up anew at each call. The session is ended and started again within this
    // test, and a pointer kept from the first session would not show what the second one loaded.
    const auto prefs = [] {
        InterfacePtr<IWorkspace> workspace(GetExecutionContextSession()->QueryWorkspace());
        return InterfacePtr<IGeometryPrefs>(workspace.get(), UseDefaultIID());
    };
    ASSERT_TRUE(prefs());
    EXPECT_EQ(prefs()->GetPreferredBounds(), Geometry::kStrokeBounds);
    EXPECT_EQ(Geometry::GetPreferredBounds(), Geometry::kStrokeBounds);
    prefs()->SetPreferredBounds(Geometry::kPathBounds);
    EXPECT_EQ(Geometry::GetPreferredBounds(), Geometry::kPathBounds);
    // The document is closed before its session ends. From here on the test uses the preference
    // alone, as the fixture's helpers would reach into the closed document's database.
    host::DocumentFile::Close(fDocument);
    fDocument = nullptr;
    EndSession();
    StartHost();
    EXPECT_EQ(prefs()->GetPreferredBounds(), Geometry::kPathBounds);
    // The preference takes a number that is neither 0 nor 1, and resolving it then gives no
    // bounds.
    prefs()->SetPreferredBounds(7);
    EXPECT_EQ(Geometry::GetPreferredBounds(), Geometry::kNoBounds);
}

TEST_F(LayoutGeometry, TheOpenLayoutWindowCommandOpensAWindowInFrontAndTheViewRecordsItsScrolls) {
    host::NewDocumentSettings settings;
    settings.name = PMString("Hidden", PMString::kNoTranslate);
    // Without a window the document stays behind the fixture's one, so the command below is what
    // brings it to the front.
    settings.window = false;
    IDocument* hidden = host::DocumentFile::New(settings);
    ASSERT_TRUE(hidden);
    InterfacePtr<IDocumentUIUtils> windows(UtilsBoss::QueryUtils<IDocumentUIUtils>());
    InterfacePtr<ILayoutUIUtils> layout(UtilsBoss::QueryUtils<ILayoutUIUtils>());
    ASSERT_EQ(windows->CountWindows(hidden), 0);
    ASSERT_EQ(layout->GetFrontDocument(), fDocument);

    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kOpenLayoutWinCmdBoss));
    InterfacePtr<IOpenLayoutCmdData> data(command.get(), UseDefaultIID());
    ASSERT_TRUE(data);
    IDataBase* database = GetDataBase(hidden);
    // The command is told which document to show by that document's root UID.
    command->SetItemList(UIDList(UIDRef(database, database->GetRootUID())));
    ASSERT_EQ(CmdUtils::ProcessCommand(command.get()), kSuccess);
    // The window can be asked for once the command has run. It is held until the end of the test,
    // so that it can still be asked for its document after the close.
    InterfacePtr<IWindow> window(data->QueryOpenedWindow());
    ASSERT_TRUE(window);
    EXPECT_EQ(window->GetDocument(), hidden);
    EXPECT_EQ(windows->CountWindows(hidden), 1);
    EXPECT_EQ(layout->GetFrontDocument(), hidden);
    EXPECT_FALSE(database->IsModified()) << "a window is no part of the document";

    // The front view is the new window's; a scroll is kept as data.
    InterfacePtr<IActiveContext> context(GetExecutionContextSession(), UseDefaultIID());
    // The view is reached through the active context, so this also depends on the new window
    // having become the front one. A scroll count of 0 shows that it is a fresh view.
    InterfacePtr<ILayoutScrolling> scrolling(context->GetContextView(), UseDefaultIID());
    ASSERT_TRUE(scrolling);
    EXPECT_EQ(scrolling->GetScrollCount(), 0);
    scrolling->ScrollTo({-10, -20}, 1, 0);
    EXPECT_EQ(scrolling->GetScrollPosition(), (PMPoint{-10, -20}));
    EXPECT_EQ(scrolling->GetScrollCount(), 1);

    // A reference that is no document's root opens nothing.
    InterfacePtr<ICommand> refused(CmdUtils::CreateCommand(kOpenLayoutWinCmdBoss));
    // A valid object of an open document, but a spread and not the root. The window count below
    // stays at the one window this document already had.
    refused->SetItemList(UIDList(Ref(Spread(0))));
    EXPECT_EQ(CmdUtils::ProcessCommand(refused.get()), kFailure);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    InterfacePtr<IOpenLayoutCmdData> refusedData(refused.get(), UseDefaultIID());
    EXPECT_EQ(InterfacePtr<IWindow>(refusedData->QueryOpenedWindow()), nullptr);
    EXPECT_EQ(windows->CountWindows(fDocument), 1);

    host::DocumentFile::Close(hidden);
    EXPECT_EQ(window->GetDocument(), nullptr) << "the window closed with its document";
}

TEST_F(LayoutGeometry, ADocumentCanBeSavedOnlyToAFileTheHostMayWrite) {
    InterfacePtr<IDocFileHandlerUtils> utils(UtilsBoss::QueryUtils<IDocFileHandlerUtils>());
    ASSERT_TRUE(utils);
    IDataBase* database = fDataBase;
    const UIDRef document(database, database->GetRootUID());
    // A handler is given out for a document's root; a spread of the same document gets none.
    EXPECT_EQ(InterfacePtr<IDocFileHandler>(utils->QueryDocFileHandler(Ref(Spread(0)))), nullptr);
    InterfacePtr<IDocFileHandler> handler(utils->QueryDocFileHandler(document));
    ASSERT_TRUE(handler);

    EXPECT_FALSE(handler->CanSave(document)) << "a new document has no file";
    // Save returns nothing, so its outcome can be read only from the global error code, which has
    // to be cleared before the call.
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    handler->Save(document, 0);
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kFailure);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);

    const std::string path = PathOf("saved.dtpdoc");
    // This gives the document its file, which is what turns CanSave from false to true and lets
    // the plain Save below succeed.
    ASSERT_EQ(handler->SaveAs(document, IDFile(path), 0), kSuccess);
    EXPECT_TRUE(handler->CanSave(document));
    // Adding a frame marks the document as changed, so that the flag going back to false shows
    // that Save did its work.
    Frame(Spread(0), {10, 10, 20, 20});
    ASSERT_TRUE(database->IsModified());
    handler->Save(document, 0);
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
    EXPECT_FALSE(database->IsModified());

    // A file the user may not write is left alone.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    // The mode bits do not hold back a superuser, for whom the file stays writable. The check runs
    // only where the system itself says that writing is denied.
    if (::access(path.c_str(), W_OK) != 0) {
        EXPECT_FALSE(handler->CanSave(document));
    }
    ::chmod(path.c_str(), 0644);
}

TEST_F(LayoutGeometry, TheItemListHoldsWhatStandsOnSpreadLayers) {
    const UID a = Frame(Spread(0), {100, 100, 200, 150});
    const UID b = Frame(Spread(0), {300, 100, 400, 150});
    const UID c = Frame(Spread(1), {10, 10, 20, 20});
    const UID content = host::AddPageItem(Ref(c), kSplineItemBoss, {12, 12, 18, 18});
    UIDList members(fDataBase);
    members.Append(a);
    members.Append(b);
    InterfacePtr<ICommand> group(CmdUtils::CreateCommand(kGroupCmdBoss));
    group->SetItemList(members);
    ASSERT_EQ(CmdUtils::ProcessCommand(group.get()), kSuccess);
    const UID groupUID = group->GetItemList().At(0);

    InterfacePtr<IDocumentItemList> list(UtilsBoss::QueryUtils<IDocumentItemList>());
    ASSERT_TRUE(list);
    // The group stands in for a and b, which now lie inside it. The content is left out as well,
    // since its parent is a frame and not a spread layer. The group comes first because its spread
    // does.
    UIDList expected(fDataBase);
    expected.Append(groupUID);
    expected.Append(c);
    EXPECT_EQ(list->GetItemList(fDataBase), expected);
    for (const auto& item :
         {std::make_pair(groupUID, true), std::make_pair(c, true), std::make_pair(a, false),
          std::make_pair(content, false), std::make_pair(Spread(0), false),
          std::make_pair(At<ISpread>(Spread(0))->GetNthPageUID(0), false)}) {
        SCOPED_TRACE(item.first.Get());
        EXPECT_EQ(list->IsInItemList(Ref(item.first)) != kFalse, item.second);
    }
    // A UID with no object behind it is answered with false.
    EXPECT_FALSE(list->IsInItemList(Ref(UID(999999))));
}

TEST_F(LayoutGeometry, TheItemTestStateIsKeptOnlyWhereSetUndoneAndSaved) {
    const UID frame = Frame(Spread(0), {100, 100, 200, 150});
    const UID other = Frame(Spread(0), {300, 100, 400, 150});
    InterfacePtr<IItemTestUtils> test(UtilsBoss::QueryUtils<IItemTestUtils>());
    ASSERT_TRUE(test);
    const std::vector<std::string> before = Dump();
    EXPECT_EQ(test->SetItemState(Ref(other), 0), kSuccess);
    EXPECT_EQ(Dump(), before) << "a state of 0 needs nothing kept";
    EXPECT_EQ(test->SetItemState(Ref(Spread(0)), 1), kFailure);
    EXPECT_FALSE(test->CanTestItem(Ref(At<ISpread>(Spread(0))->GetNthPageUID(0))));

    {
        // The braces end the sequence before the undo below, so the mark is a finished step that
        // one Undo can take back.
        CmdUtils::SequenceContext sequence;
        ASSERT_EQ(test->MarkItem(Ref(frame), kTrue), kSuccess);
    }
    EXPECT_TRUE(test->TestItem(Ref(frame)));
    EXPECT_FALSE(test->TestItem(Ref(other)));
    UIDList both(fDataBase);
    both.Append(frame);
    both.Append(other);
    EXPECT_EQ(test->CountTestedItems(both), 1);
    ASSERT_EQ(Undo(), kSuccess);
    EXPECT_FALSE(test->TestItem(Ref(frame)));
    // The state is kept in a boss on the item's attribute list, made when first needed. A count of
    // 0 shows that the undo removed the boss itself and did not just reset its value.
    EXPECT_EQ(At<IAttributeBossList>(frame)->GetBossCount(), 0) << "the state's boss went with the undo";

    ASSERT_EQ(test->SetItemState(Ref(frame), 42), kSuccess);
    std::string problem;
    ASSERT_EQ(host::DocumentFile::SaveAs(fDocument, IDFile(PathOf("marked.dtpdoc")), &problem), kSuccess);
    host::DocumentFile::Close(fDocument);
    fDocument = host::DocumentFile::Open(IDFile(PathOf("marked.dtpdoc")), false, &problem);
    ASSERT_NE(fDocument, nullptr) << problem;
    // The reopened document has its own database, so both fields are replaced before Ref is used
    // again. The UIDs taken before saving still name the same items in the file.
    fDataBase = GetDataBase(fDocument);
    EXPECT_EQ(test->GetItemState(Ref(frame)), 42);
    EXPECT_EQ(test->GetItemState(Ref(other)), 0);
}

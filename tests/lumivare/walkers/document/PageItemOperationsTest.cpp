// Page-item operations of the walkers: delete, duplicate, ungroup, rotate, bounds in other coordinates,
// scrolling the front view, the document item list, and the layout helper's window and save.
#include "InProgramLumivare.h"

#include "CmdUtils.h"
#include "ErrorUtils.h"
#include "HostDocumentFiles.h"
#include "HostDocuments.h"
#include "ICommand.h"
#include "ICommandInterceptor.h"
#include "ICommandProcessor.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IDocumentUIUtils.h"
#include "IGeometry.h"
#include "IGeometryPrefs.h"
#include "IHierarchy.h"
#include "ILayoutScrolling.h"
#include "ILayoutView.h"
#include "ISession.h"
#include "ISpread.h"
#include "ISpreadList.h"
#include "IWorkspace.h"
#include "InterfacePtr.h"
#include "RefuseFirstCommand.h"
#include "UtilsBoss.h"
#include "walkers/document/LVTRLayoutHelper.h"
#include "walkers/document/LVTRPageItemOperations.h"
#include "walkers/document/LVTRPlacedItems.h"

#include <cmath>
#include <string>
#include <vector>

namespace {
class ItemOperations : public InProgramLumivare {
protected:
    // Three pages at two to a spread give the two spreads the tests work on: the first for most
    // items, the second wherever the place on the pasteboard matters.
    void SetUp() override {
        StartWithLumivare();
        host::NewDocumentSettings settings;
        settings.name = PMString("Operations", PMString::kNoTranslate);
        settings.pages = 3;
        settings.pagesPerSpread = 2;
        fDocument = host::DocumentFile::New(settings);
        ASSERT_TRUE(fDocument);
        fDataBase = GetDataBase(fDocument);
    }

    template <class T> InterfacePtr<T> At(UID uid) const {
        return InterfacePtr<T>(static_cast<T*>(fDataBase->Instantiate(uid, T::kDefaultIID)));
    }
    UIDRef Ref(UID uid) const { return UIDRef(fDataBase, uid); }
    UIDRef DocumentRef() const { return UIDRef(fDataBase, fDataBase->GetRootUID()); }
    UID Spread(int32 index) const {
        return InterfacePtr<ISpreadList>(fDocument, UseDefaultIID())->GetNthSpreadUID(index);
    }
    UID Frame(UID parent, const PMRect& bounds) const {
        return host::AddPageItem(Ref(parent), kSplineItemBoss, bounds, kInvalidUID);
    }
    // Groups the members through the host's command and returns the new group.
    UID Group(std::vector<UID> members) const {
        UIDList list(fDataBase);
        for (UID member : members)
            list.Append(member);
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kGroupCmdBoss));
        command->SetItemList(list);
        EXPECT_EQ(CmdUtils::ProcessCommand(command.get()), kSuccess);
        // After processing, the command's item list holds the group in place of the members that
        // were put in, so it is read only now and while the command still exists.
        return command->GetItemList().At(0);
    }
    // Bounds are relative to the spread: an item on the second spread does not show the 828 by
    // which that spread lies lower.
    PMRect Bounds(UID item) const { return At<IGeometry>(item)->GetSpreadBounds(); }
    // The document written out as lines of text, so that two states can be compared as a whole.
    std::vector<std::string> Dump() const { return host::DocumentFile::Dump(fDocument); }
    std::string PathOf(const std::string& name) const { return fRoaming.Path() + "/" + name; }

    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
};

// Turning by sine and cosine leaves tiny rounding errors, so rotated bounds are compared within
// 1e-9 instead of exactly.
bool Near(const PMRect& a, const PMRect& b) {
    return std::abs(a.left - b.left) < 1e-9 && std::abs(a.top - b.top) < 1e-9 &&
           std::abs(a.right - b.right) < 1e-9 && std::abs(a.bottom - b.bottom) < 1e-9;
}
} // namespace

TEST_F(ItemOperations, DeleteAndDuplicateAnswerTheCommandsError) {
    const UID frame = Frame(Spread(0), {100, 100, 200, 150});
    // A UID that stands for "not written": it must change when a copy is made and stay when none
    // is.
    UID copy = UID(12345);
    ASSERT_EQ(DuplicatePageItem(Ref(frame), &copy), 0);
    ASSERT_NE(copy, UID(12345));
    EXPECT_EQ(Bounds(copy), Bounds(frame)) << "in place";
    EXPECT_EQ(At<IHierarchy>(copy)->GetParentUID(), At<IHierarchy>(frame)->GetParentUID()) << "same layer";

    // A spread lies on no layer: nothing is copied and the copy's UID stays.
    const std::vector<std::string> before = Dump();
    copy = UID(12345);
    EXPECT_EQ(DuplicatePageItem(Ref(Spread(0)), &copy), 1);
    EXPECT_EQ(copy, UID(12345));
    EXPECT_EQ(Dump(), before);

    EXPECT_EQ(DeletePageItem(Ref(frame)), 0);
    EXPECT_FALSE(fDataBase->IsValidUID(frame));
    EXPECT_NE(DeletePageItem(Ref(Spread(0))), 0) << "a spread is no page item";
    // The failed delete leaves an error in the global code. It is cleared so that the failure does
    // not carry over to later commands.
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
}

TEST_F(ItemOperations, GroupsAreUngroupedDepthFirstAndTheGroupTestSeesThem) {
    const UID a = Frame(Spread(0), {10, 10, 20, 20});
    const UID b = Frame(Spread(0), {30, 10, 40, 20});
    const UID c = Frame(Spread(0), {50, 10, 60, 20});
    // The inner group becomes a member of the outer one, giving two levels to take apart.
    const UID inner = Group({a, b});
    const UID outer = Group({inner, c});
    const UID loose = Frame(Spread(0), {70, 10, 80, 20});

    UIDList list(fDataBase);
    // The list is tested first with a loose frame alone, then with the outer group added, so the
    // change from 0 to 1 is due to the group.
    list.Append(loose);
    EXPECT_EQ(ListHasGroup(list), 0);
    list.Append(outer);
    EXPECT_EQ(ListHasGroup(list), 1);

    // The list names only the loose frame and the outer group. The inner group has to be reached
    // through the outer one, and the loose frame must stay as it is.
    UngroupItemsRecursively(list);
    EXPECT_FALSE(fDataBase->IsValidUID(outer));
    EXPECT_FALSE(fDataBase->IsValidUID(inner));
    // The frames must end up directly on a spread layer; one still inside a group would have that
    // group as its parent.
    for (UID member : {a, b, c, loose})
        EXPECT_EQ(fDataBase->GetClass(At<IHierarchy>(member)->GetParentUID()), kSpreadLayerBoss);

    const UID again = Group({a, b});
    UngroupItem(Ref(again));
    EXPECT_FALSE(fDataBase->IsValidUID(again));
    UngroupItem(Ref(a)); // no group: the command fails, and nothing changes
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    EXPECT_TRUE(fDataBase->IsValidUID(a));
}

TEST_F(ItemOperations, PlacedGroupsAreLeftAloneOutsideAMergePass) {
    const UID group = Group({Frame(Spread(0), {10, 10, 20, 20}), Frame(Spread(0), {30, 10, 40, 20})});
    // The test borrows this global and sets it back to null, so it must be null beforehand or a
    // list in use would be lost.
    ASSERT_EQ(placedItems, nullptr);
    UngroupPlacedGroups();
    UIDList empty(fDataBase);
    // First no list, then an empty one: neither names the group, so neither call may take it
    // apart.
    placedItems = &empty;
    UngroupPlacedGroups();
    // The list is a local variable, so the global has to let go of it before the test ends.
    placedItems = nullptr;
    EXPECT_TRUE(fDataBase->IsValidUID(group));
}

TEST_F(ItemOperations, TheDocumentItemListHoldsTopLevelItemsOnly) {
    const UID a = Frame(Spread(0), {10, 10, 20, 20});
    const UID b = Frame(Spread(0), {30, 10, 40, 20});
    const UID group = Group({a, b});
    EXPECT_EQ(IsInDocumentItemList(Ref(group)), 1);
    // Grouping made the frame a child of the group, so the list holds the group and no longer the
    // frame.
    EXPECT_EQ(IsInDocumentItemList(Ref(a)), 0);
    EXPECT_EQ(IsInDocumentItemList(UIDRef()), 0);
}

TEST_F(ItemOperations, TheRotationAngleCountsClockwiseTurnsFromTheFullCircle) {
    // A positive angle is taken from the full circle: 90 gives 360 - 90 = 270 and 30 gives 330.
    // Zero and the negative angle come back as they are, so the result can be below zero.
    const struct {
        PMReal transformAngle;
        PMReal expected;
    } cases[] = {{90, 270}, {0, 0}, {-30, -30}, {30, 330}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.transformAngle);
        // Each case gets a new frame, so the turns do not add up.
        const UID frame = Frame(Spread(0), {100, 100, 200, 150});
        ASSERT_TRUE(host::TransformPageItem(
            Ref(frame), PMMatrix::About(PMMatrix::Rotation(c.transformAngle), {150, 125})));
        // The starting value 99 shows that the angle is written even when the result is 0.
        PMReal angle = 99;
        GetRotationAngle(&angle, Ref(frame));
        EXPECT_NEAR(angle, c.expected, 1e-9);
    }
    PMReal angle = 99;
    GetRotationAngle(&angle, Ref(Spread(0)));
    EXPECT_EQ(angle, 0) << "no transform";
}

// A 100 x 50 frame on the second spread (828 down the pasteboard) turns in place.
TEST_F(ItemOperations, RotationTurnsAboutTheCentreAndAFailureLeavesTheSequenceGoing) {
    const UID frame = Frame(Spread(1), {100, 100, 200, 150});
    ASSERT_EQ(RotateItemAboutCenter(Ref(frame), 90), 0);
    // The centre is (150, 125). A quarter turn swaps width and height, so the frame reaches 25 to
    // each side and 50 up and down: 125 to 175 and 75 to 175.
    EXPECT_TRUE(Near(Bounds(frame), {125, 75, 175, 175}));
    PMReal angle = 0;
    GetRotationAngle(&angle, Ref(frame));
    EXPECT_NEAR(angle, -90, 1e-9) << "a clockwise turn by 90 reads back as -90";

    InterfacePtr<IWorkspace> workspace(GetExecutionContextSession()->QueryWorkspace());
    InterfacePtr<IGeometryPrefs> prefs(workspace.get(), UseDefaultIID());
    // This preference chooses the box whose centre is the pivot. With the path bounds the turn
    // back by 90 restores the first bounds exactly.
    prefs->SetPreferredBounds(Geometry::kPathBounds);
    ASSERT_EQ(RotateItemAboutCenter(Ref(frame), -90), 0);
    EXPECT_TRUE(Near(Bounds(frame), {100, 100, 200, 150}));

    // A preference that names no bounds turns about the inner origin's place.
    prefs->SetPreferredBounds(9);
    ASSERT_EQ(RotateItemAboutCenter(Ref(frame), 180), 0);
    // The frame is upright again with its inner origin at its top left corner, (100, 100). Half a
    // turn about that point takes 100 to 200 across into 0 to 100, and 100 to 150 down into 50 to
    // 100.
    EXPECT_TRUE(Near(Bounds(frame), {0, 50, 100, 100}));

    // The global code starts clean, so the check after the failure shows what the call itself
    // leaves behind. The error is reported by the return value alone.
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    EXPECT_NE(RotateItemAboutCenter(Ref(Spread(0)), 10), 0);
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess) << "cleared, so an enclosing sequence goes on";
}

TEST_F(ItemOperations, ItemBoundsAreGivenInPageSpreadOrPasteboardCoordinates) {
    // On the second page of the first spread (612 to 1224), turned by 90 about its centre (700, 125).
    const UID frame = Frame(Spread(0), {650, 100, 750, 150});
    ASSERT_TRUE(host::TransformPageItem(Ref(frame), PMMatrix::About(PMMatrix::Rotation(90), {700, 125})));
    const PMRect inner{0, 0, 100, 50};
    // Kind 1 keeps the item's own coordinates. Kind 3 gives the spread's: about the centre (700,
    // 125) the turned box reaches from 675 to 725. Kind 2 counts from the page, which starts at
    // 612, hence 675 - 612 = 63 and 725 - 612 = 113. Kind 4 gives the pasteboard's, equal to kind
    // 3 here because the first spread starts at its origin.
    const struct {
        int32 kind;
        PMRect expected;
    } cases[] = {
        {1, {0, 0, 100, 50}},
        {2, {63, 75, 113, 175}},
        {3, {675, 75, 725, 175}},
        {4, {675, 75, 725, 175}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // The call overwrites the rectangle it is given, so each case works on a fresh copy.
        PMRect rect = inner;
        PMRect out;
        PMReal left = 0, right = 0, top = 0, bottom = 0;
        // The result comes back three ways: in the input, in the second rectangle and in four
        // single numbers. The single ones are passed as left, right, top, bottom, not in the order
        // of a PMRect.
        ASSERT_EQ(TransformItemBounds(c.kind, Ref(frame), &rect, &out, &left, &right, &top, &bottom), 0);
        EXPECT_TRUE(Near(out, c.expected));
        EXPECT_TRUE(Near(rect, c.expected));
        EXPECT_TRUE(Near({left, top, right, bottom}, c.expected));
    }
    // The second spread lies 828 below the first on the pasteboard.
    const UID lower = Frame(Spread(1), {10, 20, 30, 40});
    PMRect rect{0, 0, 20, 20};
    // The outputs after the rectangle may all be null; the result is then read from the input
    // itself. Here 20 + 828 gives the top of 848.
    ASSERT_EQ(TransformItemBounds(4, Ref(lower), &rect, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(rect, (PMRect{10, 848, 30, 868}));
    // The call before has changed the rectangle, so it is filled again before the next kind is
    // tried.
    rect = {0, 0, 20, 20};
    ASSERT_EQ(TransformItemBounds(2, Ref(lower), &rect, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(rect, (PMRect{10, 20, 30, 40}));

    const PMRect untouched{1, 2, 3, 4};
    // Kind 0 is accepted with the answer 0 but converts nothing, while 5 and -1 are refused with
    // 1. In all three cases the outputs keep their values.
    for (const int32 kind : {0, 5, -1}) {
        SCOPED_TRACE(kind);
        PMRect in = untouched, out = untouched;
        PMReal left = 9;
        EXPECT_EQ(TransformItemBounds(kind, Ref(frame), &in, &out, &left, nullptr, nullptr, nullptr),
                  kind == 0 ? 0 : 1);
        EXPECT_EQ(in, untouched);
        EXPECT_EQ(out, untouched);
        EXPECT_EQ(left, 9);
    }
    PMRect in = untouched;
    EXPECT_EQ(TransformItemBounds(1, UIDRef(), &in, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
}

TEST_F(ItemOperations, TheFrontViewScrollsToAnItemsCorner) {
    // Without a view the answer is 0; a scroll that was made answers 1.
    EXPECT_EQ(ScrollViewToItem(nullptr, UIDRef()), 0);
    const UID frame = Frame(Spread(1), {100, 200, 300, 400});
    InterfacePtr<ILayoutView> view(QueryFrontLayoutControlData());
    ASSERT_TRUE(view);
    EXPECT_EQ(ScrollViewToItem(view.get(), Ref(frame)), 1);
    InterfacePtr<ILayoutScrolling> scrolling(view.get(), UseDefaultIID());
    // The corner (100, 200) of the second spread lies at 828 + 200 = 1028 on the pasteboard, and
    // the scroll position is its negative.
    EXPECT_EQ(scrolling->GetScrollPosition(), (PMPoint{-100, -(828 + 200)}));
    EXPECT_EQ(scrolling->GetScrollCount(), 1);

    host::CloseDocumentWindows(fDocument);
    EXPECT_EQ(InterfacePtr<ILayoutView>(QueryFrontLayoutControlData()), nullptr);
}

TEST_F(ItemOperations, TheLayoutHelperOpensAWindowUnlessTheCommandIsRefused) {
    host::NewDocumentSettings settings;
    // The document starts without a window, so the counts below are due to the helper alone.
    settings.window = false;
    IDocument* other = host::DocumentFile::New(settings);
    ASSERT_TRUE(other);
    IDataBase* database = GetDataBase(other);
    const UIDRef otherRef(database, database->GetRootUID());
    InterfacePtr<IDocumentUIUtils> windows(UtilsBoss::QueryUtils<IDocumentUIUtils>());

    TLXLayoutHelper helper;
    // The refusal goes by the command's name. The check of fRefused below makes sure that this
    // command was really met and that the helper did not fail for another reason.
    RefuseFirst refuse("Open Layout Window");
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), UseDefaultIID());
    processor->InstallInterceptor(&refuse);
    EXPECT_EQ(helper.OpenLayoutWindow(otherRef), 1);
    // The processor holds the address of a local object, so it is taken out again as soon as the
    // refused call is over.
    processor->RemoveInterceptor(&refuse);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    EXPECT_TRUE(refuse.fRefused);
    EXPECT_EQ(windows->CountWindows(other), 0);

    EXPECT_EQ(helper.OpenLayoutWindow(otherRef), 0);
    EXPECT_EQ(windows->CountWindows(other), 1);
    // A reference to a spread instead of the document is answered with 1.
    EXPECT_EQ(helper.OpenLayoutWindow(UIDRef(database, Spread(0))), 1);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
}

TEST_F(ItemOperations, TheLayoutHelperSavesOnlyADocumentThatCanBeSaved) {
    TLXLayoutHelper helper;
    const UIDRef document = DocumentRef();
    // A value that is neither yes nor no, so the 0 below must come from the call.
    int16 canSave = 7;
    // The document has no file yet and cannot be saved in place, so the answer is 1 without an
    // error being raised.
    EXPECT_EQ(helper.SaveDocumentIfPossible(document, 0, &canSave), 1);
    EXPECT_EQ(canSave, 0);
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess) << "nothing was tried";

    const IDFile file(PathOf("helper.dtpdoc"));
    // Saving under a name gives the document its file; from here on it can be saved in place.
    ASSERT_EQ(helper.SaveDocumentAs(document, file), kSuccess);
    // A change is needed here: without it the document would count as unmodified already, and the
    // check after the save would prove nothing.
    Frame(Spread(0), {10, 10, 20, 20});
    ASSERT_TRUE(fDataBase->IsModified());
    EXPECT_EQ(helper.SaveDocumentIfPossible(document, 0, &canSave), 0);
    EXPECT_EQ(canSave, 1);
    EXPECT_FALSE(fDataBase->IsModified());
    // The output may be left out, and a document without changes is answered with 0 as well.
    EXPECT_EQ(helper.SaveDocumentIfPossible(document, 0, nullptr), 0);

    EXPECT_EQ(helper.SaveDocumentIfPossible(UIDRef(fDataBase, Spread(0)), 0, &canSave), 1)
        << "no document, no file handler";
}

TEST_F(ItemOperations, TheLayoutHelperMakesOpensAndClosesDocumentsAndFrames) {
    TLXLayoutHelper helper;
    const UIDRef made = helper.CreateDocument(2, 2, kFalse);
    ASSERT_TRUE(made.GetDataBase());
    // The returned reference names the document itself, so its spread list is reached through the
    // same UID.
    InterfacePtr<ISpreadList> spreads(
        static_cast<ISpreadList*>(made.GetDataBase()->Instantiate(made.GetUID(), IID_ISPREADLIST)));
    // Two pages at two to a spread fill exactly one spread.
    ASSERT_EQ(spreads->GetSpreadCount(), 1);
    const UIDRef frame = helper.CreateRectangleFrame(UIDRef(made.GetDataBase(), spreads->GetNthSpreadUID(0)),
                                                     {10, 20, 30, 40});
    ASSERT_TRUE(frame.GetUID().IsValid());
    EXPECT_EQ(made.GetDataBase()->GetClass(frame.GetUID()), kSplineItemBoss);
    // A failure to make a frame shows only as an invalid UID in the returned reference, so callers
    // have to test it.
    EXPECT_FALSE(helper.CreateRectangleFrame(UIDRef(), {10, 20, 30, 40}).GetUID().IsValid());
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    EXPECT_FALSE(helper.GetGraphicFrameRef(frame).GetUID().IsValid()) << "a frame is no text column";

    const IDFile file(PathOf("made.dtpdoc"));
    ASSERT_EQ(helper.SaveDocumentAs(made, file), kSuccess);
    // Closing ends the use of the database that both references point to. From here on only the
    // frame's UID is used, together with the database of the reopened document.
    ASSERT_EQ(helper.CloseDocument(made), kSuccess);
    const UIDRef opened = helper.OpenDocument(file, kFalse);
    ASSERT_TRUE(opened.GetDataBase());
    // An item keeps its UID in the saved file, so the old number finds the same frame after
    // opening.
    EXPECT_EQ(opened.GetDataBase()->GetClass(frame.GetUID()), kSplineItemBoss);
    // A missing file gives a reference without a database, which is the sign of failure to test
    // for.
    EXPECT_FALSE(helper.OpenDocument(IDFile(PathOf("missing.dtpdoc")), kFalse).GetDataBase());
}

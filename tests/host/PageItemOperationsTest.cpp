// Page-item operations as commands: delete, group, ungroup and duplicate keep the layout a tree, fail
// without a change on what is no page item, and are undone, redone and saved like every change.
#include "DocumentStates.h"
#include "HostFixture.h"

#include "CmdUtils.h"
#include "HostDocumentFiles.h"
#include "HostDocuments.h"
#include "IAttributeBossList.h"
#include "ICommand.h"
#include "ICommandProcessor.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IDuplicateCmdUtils.h"
#include "IGeometry.h"
#include "IGraphicAttrRealNumber.h"
#include "IHierarchy.h"
#include "ISession.h"
#include "ISpread.h"
#include "ISpreadList.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {
// Runs the delete, group, ungroup and duplicate commands on three frames of a two-page spread and
// reads the outcome from the hierarchy, the geometry and text dumps of the document. Run and
// Duplicate each create a command, process it and then read its item list, where the command
// leaves the UIDs of its results; the tests feed these UIDs into the next command. Failing
// commands are checked by comparing dumps before and after. The last test collects one dump per
// successful command and hands the series to a helper that checks undo, redo and reopening.
class PageItemOperations : public HostFixture {
protected:
    void SetUp() override {
        InstallModule(TestModulePath("TestDocuments"));
        StartHost();
        host::NewDocumentSettings settings;
        settings.name = PMString("Operations", PMString::kNoTranslate);
        settings.pages = 2;
        settings.pagesPerSpread = 2;
        fDocument = host::NewDocument(settings);
        ASSERT_TRUE(fDocument);
        fDataBase = GetDataBase(fDocument);
        InterfacePtr<ISpreadList> spreads(fDocument, UseDefaultIID());
        fSpread = spreads->GetNthSpreadUID(0);
        // Frames made in this order stack from back to front, which the expected child lists rely
        // on. The back and middle ones share the same top and bottom, so their union is simply
        // {10, 10, 300, 60}.
        fBack = Frame({10, 10, 110, 60});
        fMiddle = Frame({200, 10, 300, 60});
        fFront = Frame({400, 400, 450, 450});
        // The frames were added with the spread as target, but their parent in the hierarchy is a
        // spread layer, so it is read back from an item.
        fLayer = Parent(fBack);
    }

    template <class T> InterfacePtr<T> At(UID uid) const {
        // The cast holds because the interface asked for is T's own default one.
        return InterfacePtr<T>(static_cast<T*>(fDataBase->Instantiate(uid, T::kDefaultIID)));
    }
    UID Frame(const PMRect& bounds, UID parent = kInvalidUID) const {
        // An omitted parent stands for the spread of the fixture.
        return host::AddPageItem(UIDRef(fDataBase, parent.IsValid() ? parent : fSpread), kSplineItemBoss,
                                 bounds);
    }
    UID Parent(UID item) const { return At<IHierarchy>(item)->GetParentUID(); }
    std::vector<UID> Children(UID node) const {
        std::vector<UID> children;
        InterfacePtr<IHierarchy> hierarchy = At<IHierarchy>(node);
        for (int32 i = 0; i < hierarchy->GetChildCount(); ++i)
            children.push_back(hierarchy->GetChildUID(i));
        return children;
    }
    // Processes the command of `cls` on the items; its error, and its item list afterwards in `result`.
    ErrorCode Run(ClassID cls, const std::vector<UID>& items, std::vector<UID>* result = nullptr) const {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(cls));
        // EXPECT is used because the ASSERT macros return without a value and so cannot stand in a
        // function that returns one.
        EXPECT_TRUE(command);
        UIDList list(fDataBase);
        for (UID uid : items)
            list.Append(uid);
        command->SetItemList(list);
        const ErrorCode error = CmdUtils::ProcessCommand(command.get());
        // Read after processing, since the command replaces its input here: grouping leaves the
        // new group, ungrouping the members it set free.
        if (result) {
            result->clear();
            for (int32 i = 0; i < command->GetItemList().Length(); ++i)
                result->push_back(command->GetItemList().At(i));
        }
        return error;
    }
    ErrorCode Duplicate(UID item, const PMPoint& offset, UID layer, UID* copy) const {
        InterfacePtr<IDuplicateCmdUtils> utils(UtilsBoss::QueryUtils<IDuplicateCmdUtils>());
        EXPECT_TRUE(utils);
        InterfacePtr<ICommand> command(
            utils->CreateDuplicateCommand(UIDList(UIDRef(fDataBase, item)), offset, layer, kTrue));
        const ErrorCode error = CmdUtils::ProcessCommand(command.get());
        *copy = command->GetItemList().At(0);
        return error;
    }
    std::vector<std::string> Dump() const { return DumpWithoutRoot(fDocument); }

    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
    UID fSpread, fBack, fMiddle, fFront, fLayer;
};

// Each command that finds what is no page item of its kind (or nothing) fails and leaves the document
// as it was.
TEST_F(PageItemOperations, ACommandOnWhatIsNoPageItemFailsAndChangesNothing) {
    const UID page = At<ISpread>(fSpread)->GetNthPageUID(0);
    // The extra frame gets a group of its own, which gives the cases below an item whose parent is
    // not the layer, and a real group to list first in the ungroup case.
    const UID inner = Frame({0, 0, 5, 5});
    std::vector<UID> grouped;
    ASSERT_EQ(Run(kGroupCmdBoss, {inner}, &grouped), kSuccess);
    // Some cases put a valid item before the wrong one, such as {fBack, page} or {grouped[0],
    // fBack}. A command that changed items while still checking the list would be caught by the
    // dump.
    const struct {
        const char* label;
        ClassID cls;
        std::vector<UID> items;
    } cases[] = {
        {"delete nothing", kDeleteCmdBoss, {}},
        {"delete a page", kDeleteCmdBoss, {fBack, page}},
        {"delete a spread layer", kDeleteCmdBoss, {fLayer}},
        {"delete an item twice", kDeleteCmdBoss, {fBack, fBack}},
        {"delete a UID that is no object", kDeleteCmdBoss, {UID(9999)}},
        {"group items of different parents", kGroupCmdBoss, {fBack, inner}},
        {"group a spread", kGroupCmdBoss, {fSpread}},
        {"ungroup a frame", kUngroupCmdBoss, {grouped[0], fBack}},
    };
    // Taken once, after the grouping above. The cases run on the same document, so each one also
    // relies on those before it having changed nothing.
    const std::vector<std::string> before = Dump();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_NE(Run(c.cls, c.items), kSuccess);
        EXPECT_EQ(Dump(), before);
    }
}

TEST_F(PageItemOperations, GroupTakesThePlaceOfTheFrontmostMemberAndUngroupPutsTheMembersBack) {
    std::vector<UID> result;
    // The members are listed front to back on purpose: their order inside the group must come from
    // the stacking and not from the item list.
    ASSERT_EQ(Run(kGroupCmdBoss, {fMiddle, fBack}, &result), kSuccess);
    ASSERT_EQ(result.size(), 1u);
    const UID group = result[0];
    EXPECT_EQ(fDataBase->GetClass(group), kGroupItemBoss);
    // The layer held back, middle, front. The group takes the place of the middle frame, the
    // frontmost member, and so stays behind the front one.
    EXPECT_EQ(Children(fLayer), (std::vector<UID>{group, fFront}));
    EXPECT_EQ(Children(group), (std::vector<UID>{fBack, fMiddle})) << "members keep their stacking order";
    EXPECT_EQ(At<IGeometry>(group)->GetSpreadBounds(), (PMRect{10, 10, 300, 60}))
        << "a group lies where its members do";

    // A group moves and turns with its members.
    ASSERT_TRUE(host::TransformPageItem(UIDRef(fDataBase, group), PMMatrix::Translation(0, 100)));
    // The shift adds 100 to the vertical edges: 10 becomes 110 and 60 becomes 160.
    EXPECT_EQ(At<IGeometry>(fBack)->GetSpreadBounds(), (PMRect{10, 110, 110, 160}));
    EXPECT_EQ(At<IGeometry>(group)->GetSpreadBounds(), (PMRect{10, 110, 300, 160}));
    // The group's inner bounds are where its members lay when grouped: what its transform moves and turns.
    ASSERT_TRUE(
        host::TransformPageItem(UIDRef(fDataBase, group), PMMatrix::About(PMMatrix::Rotation(90), {0, 0})));
    InterfacePtr<IGeometry> groupGeometry = At<IGeometry>(group);
    EXPECT_EQ(groupGeometry->GetInnerBounds(), (PMRect{10, 10, 300, 60})) << "where the members were grouped";
    // A quarter turn maps an upright rectangle to an upright one, so the transformed inner bounds
    // match the union of the turned members exactly. At a slanted angle the box around the turned
    // rectangle could be larger than that union.
    EXPECT_EQ(groupGeometry->GetInnerToSpreadMatrix().TransformRect(groupGeometry->GetInnerBounds()),
              groupGeometry->GetSpreadBounds());
    // Turning back about the same point undoes the quarter turn but keeps the shift by 100, which
    // is why the member is expected at {10, 110, 110, 160} below.
    ASSERT_TRUE(
        host::TransformPageItem(UIDRef(fDataBase, group), PMMatrix::About(PMMatrix::Rotation(-90), {0, 0})));
    // A horizontal scale of 0 would flatten the members to no width and could not be inverted, so
    // the transform is refused.
    EXPECT_FALSE(host::TransformPageItem(UIDRef(fDataBase, group), PMMatrix::Scale(0, 1)));
    EXPECT_EQ(At<IGeometry>(fBack)->GetSpreadBounds(), (PMRect{10, 110, 110, 160})) << "no member changed";

    ASSERT_EQ(Run(kUngroupCmdBoss, {group}, &result), kSuccess);
    EXPECT_EQ(result, (std::vector<UID>{fBack, fMiddle}));
    // The members return to the group's place, behind the front frame, and not to the end of the
    // list.
    EXPECT_EQ(Children(fLayer), (std::vector<UID>{fBack, fMiddle, fFront}));
    EXPECT_EQ(Parent(fBack), fLayer);
    EXPECT_FALSE(fDataBase->IsValidUID(group));
}

TEST_F(PageItemOperations, DeleteTakesWhatItemsHoldAndAGroupLeftEmpty) {
    std::vector<UID> result;
    ASSERT_EQ(Run(kGroupCmdBoss, {fBack, fMiddle}, &result), kSuccess);
    const UID group = result[0];
    // A member listed after its group goes with the group.
    ASSERT_EQ(Run(kDeleteCmdBoss, {group, fBack}), kSuccess);
    // The middle frame was not in the item list; it goes because the group held it.
    EXPECT_FALSE(fDataBase->IsValidUID(fMiddle));
    EXPECT_EQ(Children(fLayer), (std::vector<UID>{fFront}));

    const UID alone = Frame({0, 0, 5, 5});
    ASSERT_EQ(Run(kGroupCmdBoss, {alone}, &result), kSuccess);
    // The braces copy the UID into a new vector before the call, so it is safe for Run to clear
    // and refill the same `result`.
    ASSERT_EQ(Run(kGroupCmdBoss, {result[0]}, &result), kSuccess);
    const UID outer = result[0];
    ASSERT_EQ(Run(kDeleteCmdBoss, {alone}), kSuccess);
    // Deleting the one frame empties the inner group, and removing that empties the outer one, so
    // both must go.
    EXPECT_FALSE(fDataBase->IsValidUID(outer)) << "groups left empty go, up the tree";
    EXPECT_EQ(Children(fLayer), (std::vector<UID>{fFront}));
}

TEST_F(PageItemOperations, DuplicateCopiesTheWholeItemOntoItsLayerOrAnother) {
    InterfacePtr<IAttributeBossList> attributes = At<IAttributeBossList>(fBack);
    // The attribute and the turn below are there to show in the copy; one made from class and
    // bounds alone would lack them.
    ASSERT_TRUE(attributes->AddBoss(kStrokeWeightAttrBoss));
    InterfacePtr<IGraphicAttrRealNumber> weight(static_cast<IGraphicAttrRealNumber*>(
        attributes->QueryBoss(kStrokeWeightAttrBoss, IID_IGRAPHICATTRREALNUMBER)));
    weight->SetRealNumber(2.5);
    // The pivot is the frame's centre. The 100 by 50 frame becomes 50 by 100 around (60, 35), with
    // bounds {35, -15, 85, 85}.
    ASSERT_TRUE(
        host::TransformPageItem(UIDRef(fDataBase, fBack), PMMatrix::About(PMMatrix::Rotation(90), {60, 35})));
    std::vector<UID> result;
    ASSERT_EQ(Run(kGroupCmdBoss, {fBack, fMiddle}, &result), kSuccess);
    const UID group = result[0];

    UID copy;
    ASSERT_EQ(Duplicate(group, {0, 500}, kInvalidUID, &copy), kSuccess);
    EXPECT_EQ(Children(fLayer).back(), copy) << "frontmost on the item's own layer";
    const std::vector<UID> members = Children(copy);
    ASSERT_EQ(members.size(), 2u);
    EXPECT_NE(members[0], fBack);
    EXPECT_EQ(Parent(members[0]), copy);
    // The turned bounds {35, -15, 85, 85} moved down by 500. The offset was given for the group
    // and must reach its members.
    EXPECT_EQ(At<IGeometry>(members[0])->GetSpreadBounds(), (PMRect{35, 485, 85, 585}));
    // The angle comes back from a matrix in floating point, so it is compared with a tolerance.
    EXPECT_NEAR(At<IGeometry>(members[0])->GetInnerToSpreadMatrix().RotationAngle(), 90, 1e-9);
    InterfacePtr<IAttributeBossList> copied = At<IAttributeBossList>(members[0]);
    InterfacePtr<IGraphicAttrRealNumber> copiedWeight(static_cast<IGraphicAttrRealNumber*>(
        copied->QueryBoss(kStrokeWeightAttrBoss, IID_IGRAPHICATTRREALNUMBER)));
    ASSERT_TRUE(copiedWeight);
    EXPECT_EQ(copiedWeight->GetRealNumber(), 2.5);
    EXPECT_EQ(Children(group), (std::vector<UID>{fBack, fMiddle})) << "the original is untouched";

    // Onto another layer: the spread layer of that layer; a group's member stays in its group.
    const UID notes = host::AddLayer(fDocument, PMString("Notes"), 2);
    ASSERT_EQ(Duplicate(fFront, {}, notes, &copy), kSuccess);
    // The target is given as a document layer, while the copy's parent is the spread layer that
    // stands for it on this spread.
    EXPECT_EQ(Parent(copy), At<ISpread>(fSpread)->GetSpreadLayerUID(notes));
    // The middle frame is still in the group made above. With no layer given, its copy joins that
    // same group.
    ASSERT_EQ(Duplicate(fMiddle, {}, kInvalidUID, &copy), kSuccess);
    EXPECT_EQ(Parent(copy), group);
    // Taken after the duplicates that succeed, so the comparison covers the refused one alone.
    const std::vector<std::string> before = Dump();
    EXPECT_NE(Duplicate(fMiddle, {}, notes, &copy), kSuccess) << "a member goes on no other layer";
    EXPECT_EQ(Dump(), before);
}

// The operations are steps of the undo history like any other and keep the file readable.
TEST_F(PageItemOperations, OperationsAreUndoneRedoneAndSaved) {
    // The first entry is the state before any command. Each command below appends one more, so
    // neighbouring entries are one undo step apart: five states for four steps.
    std::vector<std::vector<std::string>> states{Dump()};
    std::vector<UID> result;
    ASSERT_EQ(Run(kGroupCmdBoss, {fBack, fMiddle}, &result), kSuccess);
    states.push_back(Dump());
    UID copy;
    ASSERT_EQ(Duplicate(result[0], {700, 0}, kInvalidUID, &copy), kSuccess);
    states.push_back(Dump());
    // The copy is ungrouped and not the original, so result[0] is still a group when the next
    // command deletes it.
    ASSERT_EQ(Run(kUngroupCmdBoss, {copy}), kSuccess);
    states.push_back(Dump());
    // A frame and a whole group go in one command, so undo has to bring both back in a single
    // step.
    ASSERT_EQ(Run(kDeleteCmdBoss, {fFront, result[0]}), kSuccess);
    states.push_back(Dump());

    // The document goes in by address, which lets the helper point fDocument at another document
    // when it reopens the file.
    ExpectUndoRedoAndReopen(&fDocument, states, fRoaming.Path() + "/operations.dtpdoc");
}
} // namespace

// Sorting a template's page items onto the fixed and variable layers: the layers made once, linked
// items on the variable layer, plain ones on the fixed layer, mixed groups split (to any depth), and
// the user's No or a refused command leaving the document as the failure found it.
#include "../walkers/callbacks/LinkDocumentFixture.h"

#include "ErrorUtils.h"
#include "ICommandProcessor.h"
#include "IDocumentLayer.h"
#include "IHierarchy.h"
#include "ILayerList.h"
#include "ILockPosition.h"
#include "IPageItemTypeUtils.h"
#include "ISession.h"
#include "ISpreadLayer.h"
#include "RefuseFirstCommand.h"
#include "UIScript.h"
#include "UtilsBoss.h"
#include "merge/output/FixedVariableLayers.h"

#include <set>

namespace {
using namespace link_documents;

// Builds frames and groups in the people-and-links document, runs the sorting and then asks on
// which layer and in which group the items ended up.
class FixedVariableLayers : public LinkDocument {
protected:
    // The parent may be the spread or a group, which is how the nested cases are built.
    UIDRef Frame(const UIDRef& parent, bool linked) {
        const UIDRef frame(fDataBase, host::AddPageItem(parent, kSplineItemBoss, PMRect{10, 10, 50, 50}));
        if (linked)
            SetFrameLink(frame, {"1", "Name"});
        return frame;
    }
    UIDRef Group(const UIDRef& parent) {
        return UIDRef(fDataBase, host::AddPageItem(parent, kGroupItemBoss, PMRect{0, 0, 100, 100}));
    }
    // The name of the document layer the item lies on (through its top-level owner).
    std::string LayerOf(const UIDRef& item) {
        UIDRef current = item;
        // Climbs from the item until the parent is a spread layer, then takes the document layer's
        // name from it. A frame in a group needs two rounds: its parent is the group, whose own
        // parent is the spread layer. A node without a hierarchy ends the climb with "(none)".
        for (;;) {
            InterfacePtr<IHierarchy> node(current, UseDefaultIID());
            if (!node)
                return "(none)";
            InterfacePtr<ISpreadLayer> spreadLayer(UIDRef(fDataBase, node->GetParentUID()), UseDefaultIID());
            if (spreadLayer) {
                InterfacePtr<IDocumentLayer> layer(UIDRef(fDataBase, spreadLayer->GetDocLayerUID()),
                                                   UseDefaultIID());
                return layer ? layer->GetName().GetUTF8String() : "(none)";
            }
            current = UIDRef(fDataBase, node->GetParentUID());
        }
    }
    UID ParentOf(const UIDRef& item) {
        InterfacePtr<IHierarchy> node(item, UseDefaultIID());
        return node ? node->GetParentUID() : kInvalidUID;
    }
    bool IsGroup(UID item) {
        InterfacePtr<IPageItemTypeUtils> types(UtilsBoss::QueryUtils<IPageItemTypeUtils>());
        return types->IsGroup(UIDRef(fDataBase, item));
    }
    int32 LayerCount() {
        InterfacePtr<ILayerList> layers(fDocument, UseDefaultIID());
        return layers->GetCount();
    }
    // The member keeps the reference, so the raw pointer returned stays valid after the call.
    // TearDown lets go of it before the base class shuts down.
    ICommandProcessor* Processor() {
        fProcessor = InterfacePtr<ICommandProcessor>(GetExecutionContextSession(), UseDefaultIID());
        return fProcessor.get();
    }
    // Announces the first question before the sorting starts, because the answer must be waiting
    // when the alert appears. Tests that expect a second question list their alerts themselves.
    void Run(const char* answer = "Yes") {
        host::UIScript::ExpectAlert("split", answer);
        CreateFixedVariableLayers(::GetUIDRef(fDocument));
    }

    void TearDown() override {
        fProcessor.reset();
        LinkDocument::TearDown();
    }

    InterfacePtr<ICommandProcessor> fProcessor;
};

TEST_F(FixedVariableLayers, AMixedGroupIsSplitAndEachKindGoesToItsLayerInOneStep) {
    const UIDRef group = Group(Spread());
    const UIDRef linked = Frame(group, true);
    const UIDRef plainA = Frame(group, false);
    const UIDRef plainB = Frame(group, false);
    const UIDRef alone = Frame(Spread(), false);
    // Counted after the frames are made, so the comparison below covers the sorting alone.
    const int32 steps = Processor()->CountUndoSteps(fDataBase);
    host::UIScript::ExpectAlert("split", "Yes");
    // The second question comes because the linked frame sits in a group; the alerts are listed in
    // the order they appear.
    host::UIScript::ExpectAlert("locked, or grouped", "Yes");
    CreateFixedVariableLayers(::GetUIDRef(fDocument));
    CheckUIScriptRecord();
    // The two layers the document starts with, plus Fixed and Variable.
    ASSERT_EQ(LayerCount(), 4);
    EXPECT_EQ(LayerOf(linked), "Variable");
    EXPECT_EQ(LayerOf(alone), "Fixed");
    EXPECT_EQ(LayerOf(plainA), "Fixed");
    EXPECT_EQ(ParentOf(plainA), ParentOf(plainB)) << "the plain pair is grouped again";
    EXPECT_TRUE(IsGroup(ParentOf(plainA)));
    // The plain pair lies in a new group: the mixed one was dissolved, not merely emptied of its
    // linked frame.
    EXPECT_NE(ParentOf(plainA), group.GetUID());
    EXPECT_FALSE(IsGroup(ParentOf(linked)));
    EXPECT_EQ(Processor()->CountUndoSteps(fDataBase), steps + 1);
    // One undo has to take back everything: the two new layers are gone and the linked frame is in
    // its old group again.
    ASSERT_EQ(Processor()->Undo(fDataBase), kSuccess);
    EXPECT_EQ(LayerCount(), 2);
    EXPECT_EQ(ParentOf(linked), group.GetUID());
}

// The linked frame is two levels down, in the inner group of the outer one. Dissolving the outer
// group alone would leave it in a mixed group, so the splitting must be repeated.
TEST_F(FixedVariableLayers, NestedGroupsAreSplitUntilNoGroupHoldsALinkedItem) {
    const UIDRef outer = Group(Spread());
    const UIDRef inner = Group(outer);
    const UIDRef linked = Frame(inner, true);
    const UIDRef innerPlain = Frame(inner, false);
    const UIDRef outerPlain = Frame(outer, false);
    host::UIScript::ExpectAlert("split", "Yes");
    host::UIScript::ExpectAlert("grouped", "Yes");
    CreateFixedVariableLayers(::GetUIDRef(fDocument));
    CheckUIScriptRecord();
    EXPECT_EQ(LayerOf(linked), "Variable");
    EXPECT_FALSE(IsGroup(ParentOf(linked)));
    EXPECT_EQ(LayerOf(innerPlain), "Fixed");
    EXPECT_EQ(LayerOf(outerPlain), "Fixed");
}

TEST_F(FixedVariableLayers, ExistingLayersAreUsedAndTheirItemsStay) {
    // The layers are made in advance under the names the sorting looks for. The count must
    // therefore stay at 4, with no second Fixed or Variable.
    const UID fixed = host::AddLayer(fDocument, PMString("Fixed", PMString::kNoTranslate));
    host::AddLayer(fDocument, PMString("Variable", PMString::kNoTranslate));
    // A linked frame on the fixed layer is where the user put it: it is not moved again.
    const UIDRef kept(fDataBase, host::AddPageItem(Spread(), kSplineItemBoss, PMRect{0, 0, 10, 10}, fixed));
    SetFrameLink(kept, {"1", "Name"});
    const UIDRef moved = Frame(Spread(), true);
    Run();
    CheckUIScriptRecord();
    EXPECT_EQ(LayerCount(), 4);
    EXPECT_EQ(LayerOf(kept), "Fixed");
    EXPECT_EQ(LayerOf(moved), "Variable");
}

TEST_F(FixedVariableLayers, NoToEitherQuestionChangesNothing) {
    struct Case {
        const char* name;
        bool lockedFrame;
        bool askTwice;
    };
    // The first case refuses the splitting itself; the second agrees to that and then refuses to
    // touch a locked item. Both cases run on one document, so the frame of the first is still
    // there in the second.
    for (const Case& c : {Case{"the first question", false, false}, Case{"a locked item", true, true}}) {
        SCOPED_TRACE(c.name);
        const UIDRef frame = Frame(Spread(), true);
        if (c.lockedFrame)
            InterfacePtr<ILockPosition>(frame, UseDefaultIID())->SetLocked(kTrue);
        // Taken after the locking, so that a step from the preparation is not counted against the
        // sorting.
        const int32 steps = Processor()->CountUndoSteps(fDataBase);
        if (c.askTwice) {
            host::UIScript::ExpectAlert("split", "Yes");
            host::UIScript::ExpectAlert("locked", "No");
        } else {
            host::UIScript::ExpectAlert("split", "No");
        }
        CreateFixedVariableLayers(::GetUIDRef(fDocument));
        CheckUIScriptRecord();
        EXPECT_EQ(LayerCount(), 2);
        EXPECT_EQ(LayerOf(frame), "Layer 1");
        EXPECT_EQ(Processor()->CountUndoSteps(fDataBase), steps);
        // Unlocks the frame so that the document is left without a locked item.
        if (c.lockedFrame)
            InterfacePtr<ILockPosition>(frame, UseDefaultIID())->SetLocked(kFalse);
    }
}

TEST_F(FixedVariableLayers, ARefusedUngroupEndsWithTheAlertInsteadOfLoopingOnTheGroup) {
    const UIDRef group = Group(Spread());
    const UIDRef linked = Frame(group, true);
    Frame(group, false);
    // The first Ungroup command is refused. The group then still holds its linked frame, so a loop
    // that went on until no mixed group is left would never end.
    RefuseFirst refuse("Ungroup");
    Processor()->InstallInterceptor(&refuse);
    host::UIScript::ExpectAlert("split", "Yes");
    host::UIScript::ExpectAlert("grouped", "Yes");
    host::UIScript::ExpectAlert("could not be sorted");
    CreateFixedVariableLayers(::GetUIDRef(fDocument));
    // The interceptor is a local object, so the processor must let go of it before the test
    // returns.
    Processor()->RemoveInterceptor(&refuse);
    // The refused command leaves a global error behind, and later commands would fail while it is
    // set.
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    CheckUIScriptRecord();
    // Confirms that the refusal really took place; otherwise the alert could have had another
    // cause.
    EXPECT_TRUE(refuse.fRefused);
    EXPECT_EQ(ParentOf(linked), group.GetUID());
}

TEST_F(FixedVariableLayers, SplitMixedGroupsReportsWhetherItDissolvedAnything) {
    const UIDRef group = Group(Spread());
    const UIDRef linkedA = Frame(group, true);
    const UIDRef linkedB = Frame(group, true);
    const UIDRef plain = Frame(group, false);
    // Both lists are changed by the call: the group goes in as a variable item and is replaced by
    // its linked members, while its plain members are added to the fixed list.
    UIDList variable(group);
    UIDList fixed(fDataBase);
    EXPECT_EQ(SplitMixedGroups(&variable, &fixed), 1);
    // A set, because the order in which the members are listed is not part of the promise.
    std::set<UID> left;
    for (int32 i = 0; i < variable.Length(); ++i)
        left.insert(variable.At(i));
    EXPECT_EQ(left, (std::set<UID>{linkedA.GetUID(), linkedB.GetUID()}));
    // With a single plain member there is nothing to group again, unlike the pair in the first
    // test, which gets a new group.
    ASSERT_EQ(fixed.Length(), 1);
    EXPECT_EQ(fixed.At(0), plain.GetUID()) << "one plain member goes alone";
    // A second call finds no mixed group in the lists and returns 0, the answer that lets a
    // repeated splitting stop.
    EXPECT_EQ(SplitMixedGroups(&variable, &fixed), 0);
}

} // namespace

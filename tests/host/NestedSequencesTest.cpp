// Sequences nested three deep over snapshot and delta changes: each level takes back exactly its own
// changes, an ended level hands its records to the one around it, and every sequence is its own object.
#include "HostFixture.h"

#include "CmdUtils.h"
#include "DocumentText.h"
#include "HostDocuments.h"
#include "ICommandProcessor.h"
#include "ICommandSequence.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IHierarchy.h"
#include "ISession.h"
#include "ISpread.h"
#include "ISpreadList.h"
#include "InterfacePtr.h"
#include "LiveObjects.h"

#include <string>
#include <vector>

namespace {
// Compares text descriptions of one document, taken before and after groups of changes, to see
// what ending or aborting a nested command sequence does. SetUp resolves the spread layer of the
// default layer and keeps its hierarchy, so that Rename and Rotate can change the document
// directly and leave the recording to whichever sequence is open. The first test nests three
// sequences, aborts the middle one, goes on in the outer one, then undoes and redoes the resulting
// step. The second counts live bosses while sequences begin and end. TearDown drops the held
// interfaces before the base fixture tears down.
class NestedSequences : public HostFixture {
protected:
    void SetUp() override {
        StartHost();
        host::NewDocumentSettings settings;
        settings.name = PMString("Nested", PMString::kNoTranslate);
        fDocument = host::NewDocument(settings);
        ASSERT_TRUE(fDocument);
        fDataBase = GetDataBase(fDocument);
        InterfacePtr<ISpreadList> spreads(fDocument, UseDefaultIID());
        InterfacePtr<ISpread> spread(
            static_cast<ISpread*>(fDataBase->Instantiate(spreads->GetNthSpreadUID(0), IID_ISPREAD)));
        fLayer =
            UIDRef(fDataBase,
                   spread->GetSpreadLayerUID(host::FindLayer(fDocument, PMString(host::kDefaultLayerName))));
        fNode.reset(static_cast<IHierarchy*>(fDataBase->Instantiate(fLayer.GetUID(), IID_IHIERARCHY)));
        fProcessor.reset(static_cast<ICommandProcessor*>(
            GetExecutionContextSession()->QueryInterface(IID_ICOMMANDPROCESSOR)));
    }
    void TearDown() override {
        // The test object's members are destroyed after TearDown has returned, so without these
        // two resets the references would still be held while the base class tears down.
        fNode.reset();
        fProcessor.reset();
        HostFixture::TearDown();
    }

    void Rename(const char* name) { fDocument->SetName(PMString(name, PMString::kNoTranslate)); }
    // The first child goes last: a delta of the layer's list.
    void Rotate() {
        const UID first = fNode->GetChildUID(0);
        fNode->RemoveChild(first);
        // The count is read after the removal, so the index is the new end: with children a, b the
        // list shrinks to b, the count is 1, and a goes in at 1, giving b, a.
        fNode->AddChild(first, fNode->GetChildCount());
    }

    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
    UIDRef fLayer;
    InterfacePtr<IHierarchy> fNode;
    InterfacePtr<ICommandProcessor> fProcessor;
};

TEST_F(NestedSequences, EachLevelTakesBackItsOwnChangesAndTheStepKeepsTheRest) {
    // Two items are needed for Rotate to show: with a single child the list would come out as it
    // went in.
    host::AddPageItem(fLayer, kSplineItemBoss);
    host::AddPageItem(fLayer, kSplineItemBoss);
    const std::string start = DescribeDocument(fDocument);

    ICommandSequence* outer = CmdUtils::BeginCommandSequence();
    outer->SetName(PMString("Outer", PMString::kNoTranslate));
    Rename("A");
    Rotate();
    host::AddPageItem(fLayer, kSplineItemBoss);
    const std::string afterOuter = DescribeDocument(fDocument);

    // The inner level keeps the only record of the name's state before the middle one.
    ICommandSequence* middle = CmdUtils::BeginCommandSequence();
    host::AddPageItem(fLayer, kSplineItemBoss);
    ICommandSequence* inner = CmdUtils::BeginCommandSequence();
    Rename("B");
    Rotate();
    // Ending the inner level with success does not make its changes final. The abort of the middle
    // level below must still take back the name "B" and the rotation made here.
    EXPECT_EQ(CmdUtils::EndCommandSequence(inner), kSuccess);
    Rename("C");
    Rotate();
    // The outer and middle levels are open; the inner one no longer counts, though its changes can
    // still be taken back.
    EXPECT_EQ(fDataBase->GetTransactionDepth(), 2);
    EXPECT_EQ(CmdUtils::AbortCommandSequence(middle), kSuccess);
    // The name went from "A" to "B" inside the inner level and to "C" after it, so getting "A"
    // back needs the inner level's record as well as the middle one's.
    EXPECT_EQ(DescribeDocument(fDocument), afterOuter);

    // The outer level goes on recording after the abort, into the same step.
    ICommandSequence* again = CmdUtils::BeginCommandSequence();
    Rename("D");
    Rotate();
    EXPECT_EQ(CmdUtils::EndCommandSequence(again), kSuccess);
    Rotate();
    const std::string end = DescribeDocument(fDocument);
    EXPECT_EQ(CmdUtils::EndCommandSequence(outer), kSuccess);
    EXPECT_EQ(fDataBase->GetTransactionDepth(), 0);

    // The two items added before the outer sequence began make no step of their own; they belong
    // to `start`, the state that the one Undo must reach.
    ASSERT_EQ(fProcessor->CountUndoSteps(fDataBase), 1);
    EXPECT_EQ(fProcessor->GetUndoStepName(fDataBase, 0).GetUTF8String(), "Outer");
    ASSERT_EQ(fProcessor->Undo(fDataBase), kSuccess);
    EXPECT_EQ(DescribeDocument(fDocument), start);
    ASSERT_EQ(fProcessor->Redo(fDataBase), kSuccess);
    EXPECT_EQ(DescribeDocument(fDocument), end);
}

TEST_F(NestedSequences, EverySequenceIsAFreshObjectGoneWhenItEnds) {
    // The session already holds bosses, so the counts below are taken relative to this one.
    const int32 bosses = host::GetLiveObjectCounts().bosses;
    ICommandSequence* outer = CmdUtils::BeginCommandSequence();
    outer->SetName(PMString("Kept", PMString::kNoTranslate));
    for (int i = 0; i < 3; ++i) {
        ICommandSequence* inner = CmdUtils::BeginCommandSequence();
        ASSERT_TRUE(inner);
        // Compared with the outer sequence because both are alive. Successive inner ones are not
        // compared by address, since freed memory may be handed out again; their name and
        // undoability are checked instead.
        EXPECT_NE(inner, outer);
        EXPECT_TRUE(inner->GetName().empty()) << "sequence " << i;
        EXPECT_EQ(inner->GetUndoability(), ICommand::kRegularUndo) << "sequence " << i;
        EXPECT_EQ(host::GetLiveObjectCounts().bosses, bosses + 2);
        // Both values differ from the defaults checked above, so an object reused in the next
        // round would show up there with the name "Inner" or as not undoable.
        inner->SetName(PMString("Inner", PMString::kNoTranslate));
        inner->SetUndoability(ICommand::kNotUndoable);
        EXPECT_EQ(CmdUtils::EndCommandSequence(inner), kSuccess);
        EXPECT_EQ(host::GetLiveObjectCounts().bosses, bosses + 1);
    }
    EXPECT_EQ(outer->GetName().GetUTF8String(), "Kept");
    EXPECT_EQ(CmdUtils::EndCommandSequence(outer), kSuccess);
    EXPECT_EQ(host::GetLiveObjectCounts().bosses, bosses);
}
} // namespace

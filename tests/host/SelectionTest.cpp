// The session's selection: selecting text, cells and page items, the suites the abstract selection
// answers for each, forwarding to the concrete suites, and a selection that follows its document.
#include "HostFixture.h"

#include "ErrorUtils.h"
#include "HostDocumentFiles.h"
#include "HostSelection.h"
#include "IActiveContext.h"
#include "ICommandProcessor.h"
#include "ILayoutTarget.h"
#include "ISelectionUtils.h"
#include "ITableTarget.h"
#include "ITestSuites.h"
#include "ITextTarget.h"
#include "SelectionForwarding.h"
#include "TextBuilding.h"

#include <vector>

namespace {
using namespace text_building;

// Selects text, table cells and page items in one small document and checks what the session's
// selection then answers. A test asks the abstract selection for a suite; when the suite fits the
// current kind, its call is passed on to a concrete suite, which reads the actual range, cells or
// items. Further tests change the document under a live selection through edits, undo, deletion,
// closing and reverting, and check that the selection keeps up. The last one runs the forwarding
// functions on recording suites, with no real selection involved.
class Selection : public HostFixture {
protected:
    void SetUp() override {
        InstallModule(TestModulePath("TestSelection"));
        StartHost();
        host::NewDocumentSettings settings;
        settings.name = PMString("Selected", PMString::kNoTranslate);
        fDocument = host::DocumentFile::New(settings);
        fDataBase = GetDataBase(fDocument);
        // "Hello world", a table anchor, the closing character; then the 2 × 2 table's cells.
        fStoryUID = host::NewStory(fDocument, WideString::FromUTF8("Hello world"));
        fStory = Story(fDocument, fStoryUID);
        // The anchor goes in at 11, right after the eleven characters of the text, so the main
        // text is 0 to 10, the anchor 11 and the closing character 12. Several expected ranges
        // below rest on this.
        fTable = host::AddTable(fStory.get(), 11, 2, 2);
        InterfacePtr<ISpreadList> spreads(fDocument, UseDefaultIID());
        fSpread = spreads->GetNthSpreadUID(0);
        fFrames = {host::AddPageItem(UIDRef(fDataBase, fSpread), kSplineItemBoss, PMRect{10, 10, 100, 100}),
                   host::AddPageItem(UIDRef(fDataBase, fSpread), kSplineItemBoss, PMRect{200, 10, 300, 100})};
        InterfacePtr<ISelectionUtils> utils(UtilsBoss::QueryUtils<ISelectionUtils>());
        // Without the utility the pointer stays null and the assertion after it stops the test
        // before any use.
        fSelection = utils ? utils->GetActiveSelection() : nullptr;
        ASSERT_NE(fSelection, nullptr);
    }
    // The story's interface is released before the base class takes the host and the document
    // away.
    void TearDown() override {
        fStory.reset();
        HostFixture::TearDown();
    }

    // Takes a length where the selection wants an end, which is one past the last character. False
    // means the selection was refused.
    bool SelectText(TextIndex start, int32 length) {
        return fSelection->SelectText(UIDRef(fDataBase, fStoryUID), RangeData(start, start + length));
    }
    bool SelectFrames() {
        UIDList items(fDataBase);
        for (UID frame : fFrames)
            items.Append(frame);
        return fSelection->SelectPageItems(items);
    }
    // What the text suite's concrete half reads of the selection, through the abstract half.
    std::string DescribeThroughSuites() {
        // Asks for both suites whatever the kind, so a suite that answers when it should not adds
        // its text and spoils the comparison. Page items have neither suite, which gives an empty
        // string.
        std::string out;
        InterfacePtr<ITestTextSuite> text(fSelection, UseDefaultIID());
        InterfacePtr<ITestTableSuite> table(fSelection, UseDefaultIID());
        if (text)
            text->Describe(out);
        if (table)
            table->Describe(out);
        return out;
    }
    // Reads the range from the host's facts and not through a suite. Any kind but text gives -1
    // for both values, which no real range can equal.
    std::pair<TextIndex, int32> TextRange() {
        const host::SelectionFacts facts = host::GetSelectionFacts();
        if (facts.kind != ISelectionManager::kTextSelected)
            return {-1, -1};
        return {facts.range.Start(nullptr), facts.range.Length()};
    }
    std::u16string Text() {
        WideString text;
        fStory->CopyText(0, fStory->TotalLength(), &text);
        return text.GetUTF16();
    }
    ErrorCode Undo() {
        InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), UseDefaultIID());
        return processor->Undo(fDataBase);
    }

    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
    UID fStoryUID;
    // A counted reference into the document, so tests that close or revert the document reset it
    // first.
    InterfacePtr<ITextModel> fStory;
    UID fTable;
    UID fSpread;
    std::vector<UID> fFrames;
    ISelectionManager* fSelection = nullptr;
};

TEST_F(Selection, TheAbstractSelectionAnswersASuiteOnlyForItsKindOfSelection) {
    InterfacePtr<IActiveContext> context(GetExecutionContextSession(), UseDefaultIID());
    EXPECT_EQ(context->GetContextSelection(), fSelection);
    EXPECT_EQ(fSelection->GetSelectionKind(), ISelectionManager::kNothingSelected);
    // An interface pointer that tests false means the query found no such suite, which is how the
    // selection says that a suite does not apply.
    EXPECT_FALSE(InterfacePtr<ITestTextSuite>(fSelection, UseDefaultIID()));
    EXPECT_FALSE(InterfacePtr<ITestTableSuite>(fSelection, UseDefaultIID()));
    EXPECT_TRUE(InterfacePtr<IIntegratorTarget>(fSelection, UseDefaultIID())) << "the boss's own interfaces";

    ASSERT_TRUE(SelectText(6, 5));
    {
        // The block lets go of the text suite before the selection changes to cells.
        InterfacePtr<ITestTextSuite> text(fSelection, UseDefaultIID());
        ASSERT_TRUE(text);
        EXPECT_EQ(text->CanProcess(), 1);
        EXPECT_FALSE(InterfacePtr<ITestTableSuite>(fSelection, UseDefaultIID()));
    }
    // The text is the story's UID, the start and the length: 6 and 5 are the word world.
    EXPECT_EQ(DescribeThroughSuites(), "text " + std::to_string(fStoryUID.Get()) + " 6 5;");

    // The last two numbers are one past the end, so this is rows 0 and 1 of column 0, two cells.
    ASSERT_TRUE(fSelection->SelectCells(UIDRef(fDataBase, fTable), GridArea(0, 0, 2, 1)));
    EXPECT_FALSE(InterfacePtr<ITestTextSuite>(fSelection, UseDefaultIID()));
    EXPECT_EQ(DescribeThroughSuites(), "cells " + std::to_string(fTable.Get()) + " 0 0 2 1;");

    ASSERT_TRUE(SelectFrames());
    EXPECT_EQ(DescribeThroughSuites(), "");
    // Fetches the concrete layout target directly and keeps it past the deselection below, to see
    // what an outlived pointer reads.
    InterfacePtr<ILayoutTarget> layout(
        static_cast<ILayoutTarget*>(fSelection->QueryConcreteSelection(IID_ILAYOUTTARGET)));
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->GetUIDList(1, 0).Length(), 2);

    fSelection->DeselectAll();
    EXPECT_EQ(fSelection->GetSelectionKind(), ISelectionManager::kNothingSelected);
    EXPECT_EQ(layout->GetUIDList(1, 0).Length(), 0)
        << "a concrete boss kept past its selection reads nothing";
}

TEST_F(Selection, TextInACellIsATextSelectionAndEveryRangeIsCutToWhatItCanSelect) {
    TextIndex cell = 0;
    int32 span = 0;
    // Thread 0 is the story's main text, so thread 1 is the first one that belongs to the table;
    // its start is where the cell's text goes.
    ASSERT_TRUE(fStory->GetNthStoryThread(1, &cell, &span));
    ASSERT_TRUE(Process(InterfacePtr<ITextModelCmds>(fStory.get(), UseDefaultIID())
                            ->InsertCmd(cell, std::make_shared<WideString>(WideString::FromUTF8("A1")))) ==
                kSuccess);
    // Asked past the cell's text, the range stops short of the cell's closing character.
    ASSERT_TRUE(SelectText(cell, 50));
    EXPECT_EQ(fSelection->GetSelectionKind(), ISelectionManager::kTextSelected);
    // Fifty characters were asked for, but the cell holds the two of A1 before its closing
    // character.
    EXPECT_EQ(TextRange(), std::make_pair(cell, 2));
    EXPECT_TRUE(InterfacePtr<ITestTextSuite>(fSelection, UseDefaultIID()));

    ASSERT_TRUE(SelectText(5, 1000));
    // From 5 there are the six characters of the space and world plus the anchor at 11, which
    // makes 7 and stops before the closing character at 12.
    EXPECT_EQ(TextRange(), std::make_pair(5, 7)) << "up to the story thread's closing character";
    // The area is cut to the 2 × 2 table: it starts at the last cell and keeps just that one.
    ASSERT_TRUE(fSelection->SelectCells(UIDRef(fDataBase, fTable), GridArea(1, 1, 9, 9)));
    EXPECT_EQ(host::GetSelectionFacts().area, GridArea(1, 1, 2, 2));

    // Refused selections leave the one before in place.
    EXPECT_FALSE(fSelection->SelectCells(UIDRef(fDataBase, fTable), GridArea(2, 0, 3, 2)));
    EXPECT_FALSE(fSelection->SelectText(UIDRef(fDataBase, fTable), RangeData(0, 1))) << "a table is no story";
    UIDList notItems(fDataBase);
    notItems.Append(fFrames[0]);
    // One UID that is no page item refuses the whole list, although the frame before it would do
    // by itself.
    notItems.Append(fStoryUID);
    EXPECT_FALSE(fSelection->SelectPageItems(notItems));
    EXPECT_FALSE(fSelection->SelectPageItems(UIDList(fDataBase)));
    // The cells chosen before the refusals are still the selection.
    EXPECT_EQ(host::GetSelectionFacts().kind, ISelectionManager::kCellsSelected);
}

// "Hello world": the selected "world" as edits before, at, inside and after it move it.
TEST_F(Selection, ATextRangeFollowsTheEditsOfItsStory) {
    // Undo is an edit like any other: text it puts back at the range's start goes before the range.
    struct Case {
        const char* what;
        TextIndex at;
        int32 removed;
        const char* inserted;
        // Start and length after the edit. Deleting 4 characters from 4 takes the first two
        // letters of world with it, which leaves 3 at 4. Two letters put inside make the length 7,
        // while text put right at the end stays outside.
        std::pair<TextIndex, int32> range;
        // Start and length after undo. The 4 characters put back at 4 stand at the range's start
        // and push it to 8, still 3 long; the range does not regain what it lost. After deleting
        // all of it, an empty range at 6 moves to 11 the same way.
        std::pair<TextIndex, int32> undone;
    } cases[] = {
        {"insert before", 0, 0, "Big ", {10, 5}, {6, 5}},
        {"insert at its start", 6, 0, "X", {7, 5}, {6, 5}},
        {"insert at its end", 11, 0, "X", {6, 5}, {6, 5}},
        {"insert inside", 8, 0, "XY", {6, 7}, {6, 5}},
        {"delete before", 0, 6, "", {0, 5}, {6, 5}},
        {"delete over its start", 4, 4, "", {4, 3}, {8, 3}},
        {"delete all of it", 6, 5, "", {6, 0}, {11, 0}},
        {"replace it", 6, 5, "there", {6, 5}, {6, 5}},
    };
    for (const Case& edit : cases) {
        // Selects anew for each row because undo restores the text but not always the range.
        ASSERT_TRUE(SelectText(6, 5));
        ASSERT_EQ(Replace(fStory.get(), edit.at, edit.removed, edit.inserted), kSuccess) << edit.what;
        EXPECT_EQ(TextRange(), edit.range) << edit.what;
        ASSERT_EQ(Undo(), kSuccess) << edit.what;
        EXPECT_EQ(TextRange(), edit.undone) << edit.what << ", undone";
    }
    // A caret moves with the text typed at it.
    ASSERT_TRUE(SelectText(5, 0));
    ASSERT_EQ(Insert(fStory.get(), 5, ","), kSuccess);
    // An empty range at the point of typing moves behind the new text, from 5 to 6, while a range
    // with text that ends there stays as it was.
    EXPECT_EQ(TextRange(), std::make_pair(6, 0));
}

TEST_F(Selection, DeletedObjectsAndAClosedDocumentLeaveTheSelection) {
    // Items: one removed with its layer leaves the other selected.
    const UID layer = host::AddLayer(fDocument, PMString("Back", PMString::kNoTranslate));
    // This item lies on the new layer, the frame selected with it does not, so removing the layer
    // takes one of the two.
    const UID back =
        host::AddPageItem(UIDRef(fDataBase, fSpread), kSplineItemBoss, PMRect{0, 0, 5, 5}, layer);
    UIDList items(fDataBase);
    items.Append(back);
    items.Append(fFrames[0]);
    ASSERT_TRUE(fSelection->SelectPageItems(items));
    ASSERT_TRUE(host::RemoveLayer(fDocument, layer));
    // Comparing the whole list shows that the right item is left and not just the right number.
    EXPECT_EQ(host::GetSelectionFacts().items, UIDList(UIDRef(fDataBase, fFrames[0])));

    // A story deleted with its table takes a text and a cell selection with it.
    const UID other = host::NewStory(fDocument, WideString::FromUTF8("Other"));
    ASSERT_TRUE(fSelection->SelectText(UIDRef(fDataBase, other), RangeData(0, 3)));
    InterfacePtr<ICommand> remove(CmdUtils::CreateCommand(kDeleteStoryCmdBoss));
    remove->SetItemList(UIDList(UIDRef(fDataBase, other)));
    ASSERT_EQ(CmdUtils::ProcessCommand(remove.get()), kSuccess);
    // With its story gone the selection falls back to nothing; it does not move to another story.
    EXPECT_EQ(fSelection->GetSelectionKind(), ISelectionManager::kNothingSelected);

    ASSERT_TRUE(fSelection->SelectCells(UIDRef(fDataBase, fTable), GridArea(0, 0, 1, 1)));
    InterfacePtr<ITableTarget> target(
        static_cast<ITableTarget*>(fSelection->QueryConcreteSelection(IID_ITABLETARGET)));
    ASSERT_TRUE(target);
    EXPECT_EQ(target->GetModel(), UIDRef(fDataBase, fTable));
    // The story's reference must go before the document is closed, since it points into it.
    fStory.reset();
    host::CloseDocument(fDocument);
    EXPECT_EQ(fSelection->GetSelectionKind(), ISelectionManager::kNothingSelected);
    EXPECT_EQ(fSelection->GetDataBase(), nullptr);
    // The concrete target was fetched while cells were selected and is still held. It answers with
    // an empty reference and not with a table of the closed document.
    EXPECT_EQ(target->GetModel(), UIDRef());
    EXPECT_FALSE(InterfacePtr<ITestTableSuite>(fSelection, UseDefaultIID()));
}

TEST_F(Selection, ARevertedDocumentIsANewDocumentThatHoldsNoSelection) {
    TempFolder folder("selection");
    std::string problem;
    // The document is saved first so that there is a file to revert to.
    ASSERT_EQ(host::DocumentFile::SaveAs(fDocument, IDFile(folder.Path() + "/selected.dtpdoc"), &problem),
              kSuccess)
        << problem;
    ASSERT_TRUE(SelectText(0, 5));
    fStory.reset();
    // The document handed back takes the old one's place, so fDocument and fDataBase are not used
    // after this.
    IDocument* reverted = host::DocumentFile::Revert(fDocument, &problem);
    ASSERT_NE(reverted, nullptr) << problem;
    // The text is the same after reverting, yet the range is not carried over, because it belonged
    // to the document that was replaced.
    EXPECT_EQ(fSelection->GetSelectionKind(), ISelectionManager::kNothingSelected);
    EXPECT_FALSE(InterfacePtr<ITestTextSuite>(fSelection, UseDefaultIID()));
}

TEST_F(Selection, ACommandRunsInOneSequenceThatAFailingSuiteTakesBack) {
    ASSERT_TRUE(SelectText(0, 5));
    InterfacePtr<ITestTextSuite> text(fSelection, UseDefaultIID());
    ASSERT_TRUE(text);
    // The second argument is what the concrete suite answers: 0 counts as success and keeps the
    // inserted text.
    EXPECT_EQ(text->InsertAndAnswer(">", 0), 0);
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
    EXPECT_EQ(Text().substr(0, 6), u">Hello");

    // The suite inserts and then answers 7. The caller gets the 7, and the text still begins with
    // the single sign from the first call.
    EXPECT_EQ(text->InsertAndAnswer("<", 7), 7);
    EXPECT_EQ(Text().substr(0, 6), u">Hello") << "the failed sequence was taken back";
    // Clears the error left by the failed command so that it does not carry over into the calls
    // below.
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);

    // A concrete suite selects through the text selection; the story's end is never selected.
    EXPECT_EQ(text->Reselect(3, 500), 0);
    // The story is one longer now, with the anchor at 12 and the closing character at 13, so from
    // 3 there are 10 characters to select.
    EXPECT_EQ(TextRange(), std::make_pair(3, 10)) << "\">Hello world\" and the table's anchor";

    // With nothing selected the abstract half itself answers 0 and calls nobody.
    fSelection->DeselectAll();
    // The selection itself hands out no text suite while nothing is selected, so the query goes
    // through the boss's own interface to reach the abstract half.
    InterfacePtr<ITestTextSuite> abstract(InterfacePtr<IIntegratorTarget>(fSelection, UseDefaultIID()).get(),
                                          UseDefaultIID());
    ASSERT_TRUE(abstract);
    std::string out;
    EXPECT_EQ(abstract->Describe(out), 0);
    EXPECT_EQ(abstract->CanProcess(), 0);
    EXPECT_EQ(out, "");
}

// Suites that record the order they are called in and answer what the test set.
class RecordingSuite : public IPMUnknown {
public:
    RecordingSuite(int32 index, int32 answer, std::vector<int32>* calls)
        : fIndex(index), fAnswer(answer), fCalls(calls) {}
    IPMUnknown* QueryInterface(PMIID) const override { return nullptr; }
    // Counting does nothing because the suites live in a vector, which alone decides how long they
    // last.
    void AddRef() const override {}
    void Release() const override {}
    // Notes its index before answering, so the suite that stops the walk is in the list too.
    int32 Call() const {
        fCalls->push_back(fIndex);
        return fAnswer;
    }

private:
    int32 fIndex;
    int32 fAnswer;
    // Not owned; the suites of one row share this list, which is what makes the order between them
    // visible.
    std::vector<int32>* fCalls;
};

TEST_F(Selection, ForwardingWalksTheConcreteSuitesFromTheLastToTheFirst) {
    struct Case {
        const char* what;
        bool command;
        std::vector<int32> answers;
        int32 result;
        // Indexes in the order of the calls. For the answers 9, 5, 0 the walk hears 0 from suite
        // 2, then 5 from suite 1 and stops, so the 9 of suite 0 is not asked for.
        std::vector<int32> called;
    } cases[] = {
        {"query stops at the first non-zero answer", false, {9, 5, 0}, 5, {2, 1}},
        {"query of zeros", false, {0, 0, 0}, 0, {2, 1, 0}},
        {"command stops at the first failure", true, {0, 4, 0}, 4, {2, 1}},
        {"command that succeeds everywhere", true, {0, 0}, 0, {1, 0}},
        {"command without suites", true, {}, 0, {}},
    };
    for (const Case& forward : cases) {
        std::vector<int32> calls;
        std::vector<RecordingSuite> suites;
        suites.reserve(forward.answers.size());
        for (size_t i = 0; i < forward.answers.size(); ++i)
            suites.emplace_back(static_cast<int32>(i), forward.answers[i], &calls);
        // Declared after the suites, so it is destroyed before them and does not outlive what it
        // points to.
        TargetSuiteCollection collection;
        // The pointers are taken once the vector is full, because a vector that still grows may
        // move its elements.
        for (RecordingSuite& suite : suites)
            collection.emplace_back(&suite);
        // No row answers 99, so finding it afterwards proves that nothing was posted, not even a
        // success.
        ErrorUtils::PMSetGlobalErrorCode(99);
        const auto call = [](IPMUnknown* suite) { return static_cast<RecordingSuite*>(suite)->Call(); };
        const int32 result = forward.command ? selection::ForwardCommand(collection, call)
                                             : selection::ForwardQuery(collection, call);
        EXPECT_EQ(result, forward.result) << forward.what;
        EXPECT_EQ(calls, forward.called) << forward.what;
        // A command posts every result; a query, and a command with nobody to call, post nothing.
        const bool posts = forward.command && !forward.answers.empty();
        EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), posts ? forward.result : 99) << forward.what;
        // Puts the code back so that the 99 or a row's failure does not stay behind after the
        // test.
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    }
}
} // namespace

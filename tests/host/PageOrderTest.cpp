// The page list keeps the document's page order and follows every change of it: spreads and pages
// added anywhere, removed, and brought back by undo, redo and abort.
#include "HostFixture.h"

#include "CmdUtils.h"
#include "HostDocuments.h"
#include "ICommandProcessor.h"
#include "ICommandSequence.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IPageList.h"
#include "ISession.h"
#include "ISpread.h"
#include "ISpreadList.h"
#include "InterfacePtr.h"

#include <string>
#include <vector>

namespace {
// Compares the page list with the page order rebuilt from the spreads after each structural
// change. PagesOfSpreads does the rebuilding without asking the page list, and
// ExpectPageListAgrees checks count, lookup in both directions, page names and the index past the
// end against it. The test makes its first changes inside one command sequence, checking between
// them while it is still open, then undoes and redoes them as one step. A second sequence is
// aborted.
class PageOrder : public HostFixture {
protected:
    void SetUp() override {
        StartHost();
        host::NewDocumentSettings settings;
        settings.pages = 4;
        settings.pagesPerSpread = 2;
        fDocument = host::NewDocument(settings);
        ASSERT_TRUE(fDocument);
        fDataBase = GetDataBase(fDocument);
    }

    // The pages as the spreads hold them, read without the page list.
    std::vector<UID> PagesOfSpreads() const {
        std::vector<UID> pages;
        InterfacePtr<ISpreadList> spreads(fDocument, UseDefaultIID());
        for (int32 s = 0; s < spreads->GetSpreadCount(); ++s) {
            InterfacePtr<ISpread> spread(
                static_cast<ISpread*>(fDataBase->Instantiate(spreads->GetNthSpreadUID(s), IID_ISPREAD)));
            // A spread that cannot be instantiated counts as having no pages, so the trouble
            // appears as a difference in the page count and not as a crash here.
            for (int32 p = 0; spread && p < spread->GetNumPages(); ++p)
                pages.push_back(spread->GetNthPageUID(p));
        }
        return pages;
    }

    // Every answer of the page list agrees with the spreads.
    void ExpectPageListAgrees(const std::string& when) const {
        // Adds the name of the step to failures reported below, since the same checks run after
        // each change.
        SCOPED_TRACE(when);
        InterfacePtr<IPageList> list(fDocument, UseDefaultIID());
        const std::vector<UID> pages = PagesOfSpreads();
        // A wrong count ends this helper, because the loop below would then ask for pages the list
        // may not have. The test itself goes on to its next step.
        ASSERT_EQ(list->GetPageCount(), static_cast<int32>(pages.size()));
        for (size_t i = 0; i < pages.size(); ++i) {
            EXPECT_EQ(list->GetNthPageUID(static_cast<int32>(i)), pages[i]);
            // The reverse of the line before: the index found for a page must lead back to its
            // position.
            EXPECT_EQ(list->GetPageIndex(pages[i]), static_cast<int32>(i));
            PMString name;
            list->GetPageString(pages[i], &name);
            // Names count from 1 while indexes count from 0, so the page at index 0 is "1".
            EXPECT_EQ(name.GetUTF8String(), std::to_string(i + 1));
        }
        // The index equal to the count is the first one past the end and must give an invalid UID.
        EXPECT_EQ(list->GetNthPageUID(static_cast<int32>(pages.size())), kInvalidUID);
    }

    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
};

TEST_F(PageOrder, FollowsEveryChangeOfTheSpreadsAndTheirPages) {
    InterfacePtr<ICommandProcessor> processor(
        static_cast<ICommandProcessor*>(GetExecutionContextSession()->QueryInterface(IID_ICOMMANDPROCESSOR)));
    InterfacePtr<ISpreadList> spreads(fDocument, UseDefaultIID());
    ExpectPageListAgrees("new document");

    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    // The new spread goes in at index 0, so the pages already there all have to move to higher
    // indexes.
    const UID first = host::AddSpread(fDocument, 3, kInvalidUID, 0);
    ExpectPageListAgrees("a spread added in front");
    InterfacePtr<ISpread> spread(static_cast<ISpread*>(fDataBase->Instantiate(first, IID_ISPREAD)));
    // The UID is kept because the page is put back after its removal. Inserted at 0, it turns the
    // order p0, p1, p2 into p1, p0, p2: the same count, but different indexes.
    const UID moved = spread->GetNthPageUID(1);
    spread->RemovePage(moved);
    ExpectPageListAgrees("a page removed");
    spread->InsertPage(moved, 0);
    ExpectPageListAgrees("the page put back first");
    // The added spread is at index 0, so index 1 is the spread that stood first when the document
    // was new.
    spreads->RemoveSpread(spreads->GetNthSpreadUID(1));
    ExpectPageListAgrees("a spread removed");
    // Closing the sequence joins the changes above into one undo step, so the single Undo below
    // takes all of them back.
    CmdUtils::EndCommandSequence(sequence);

    ASSERT_EQ(processor->Undo(fDataBase), kSuccess);
    ExpectPageListAgrees("undone");
    ASSERT_EQ(processor->Redo(fDataBase), kSuccess);
    ExpectPageListAgrees("redone");

    ICommandSequence* aborted = CmdUtils::BeginCommandSequence();
    host::AddSpread(fDocument, 2, kInvalidUID, 1);
    ExpectPageListAgrees("a spread added in the middle");
    // Abort takes the new spread away without an undo step, and the page list has to follow that
    // route as well.
    CmdUtils::AbortCommandSequence(aborted);
    ExpectPageListAgrees("aborted");
}
} // namespace

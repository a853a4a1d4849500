// The text, table and frame suites as callers reach them: through the abstract selection, on real
// documents, with the pull's definition and data of merge/pull/PullFixture.h for the prices.
#include "../pull/PullFixture.h"

#include "IActionManager.h"
#include "IActiveContext.h"
#include "ICommandProcessor.h"
#include "IDialogMgr.h"
#include "ISelectionManager.h"
#include "ITableModel.h"
#include "ITextStoryThread.h"
#include "links/ILVTRDataTagManager.h"
#include "links/suites/ILVTRSuiteFrame.h"
#include "links/suites/ILVTRSuiteTable.h"
#include "links/suites/ILVTRSuiteText.h"
#include "links/suites/LVTRSelectionWrappers.h"
#include "walkers/callbacks/proofing/LVTRProofCallbacks.h"

#include <set>
#include <string>
#include <vector>

namespace {
using namespace text_building;

// The tests share one selection manager, taken from the active context. A suite is reached by
// selecting something first and then querying the selection, so the Select helpers do both in that
// order.
class LinkSuites : public PullFixture {
protected:
    void SetUp() override {
        PullFixture::SetUp();
        // With the option off, pricing text opens no progress dialog. Pricing cells ignores the
        // option and goes by the number of characters alone.
        gMergePrefs.showProgress = 0;
        InterfacePtr<IActiveContext> context(GetExecutionContextSession(), UseDefaultIID());
        ASSERT_NE(context, nullptr);
        selection = context->GetContextSelection();
        ASSERT_NE(selection, nullptr);
    }
    void TearDown() override {
        // TearDown also runs after a failed assertion in SetUp, when the selection may still be
        // null.
        if (selection)
            selection->DeselectAll();
        // One test switches the mode, and KeyAt depends on it, so the mode goes back to 0 even if
        // that test stops halfway.
        gOperatingMode = 0;
        PullFixture::TearDown();
    }

    // The range is given to RangeData as start and end, so a length of 0 places a caret. The
    // returned suite belongs to the abstract selection, which wraps each call in a sequence;
    // Concrete below gets round that.
    InterfacePtr<ILVTRSuiteText> SelectText(ITextModel* story, int32 start, int32 length) {
        EXPECT_TRUE(selection->SelectText(::GetUIDRef(story), RangeData(start, start + length)));
        return InterfacePtr<ILVTRSuiteText>(selection, UseDefaultIID());
    }
    InterfacePtr<ILVTRSuiteTable> SelectCells(UID table, const GridArea& area) {
        EXPECT_TRUE(selection->SelectCells(UIDRef(database, table), area));
        return InterfacePtr<ILVTRSuiteTable>(selection, UseDefaultIID());
    }
    InterfacePtr<ILVTRSuiteFrame> SelectItems(const UIDList& items) {
        EXPECT_TRUE(selection->SelectPageItems(items));
        return InterfacePtr<ILVTRSuiteFrame>(selection, UseDefaultIID());
    }
    std::pair<int32, int32> SelectedRange() {
        InterfacePtr<IActiveContext> context(GetExecutionContextSession(), UseDefaultIID());
        // Both values start at -1, so a selection that holds no text range does not look like a
        // caret at 0.
        int32 start = -1;
        int32 length = -1;
        GetTextSelectionRange(context.get(), &start, &length, nullptr, noErr);
        return {start, length};
    }
    // The key of the current mode's link at the index and its extent; "" when there is none.
    static std::string KeyAt(ITextModel* story, int32 at, std::pair<int32, int32>* extent = nullptr) {
        // The blob decides whether there is a link: when it stays null the key is "", although the
        // extent has already been written. A link with an empty key also gives "", so checks that
        // must tell the two apart need TagIDs.
        InterfacePtr<ILVTRDataTagManager> manager(GetExecutionContextSession(), UseDefaultIID());
        tagDataRec identity;
        Ptr blob = nullptr;
        int32 start = at;
        int32 size = 0;
        int32 tagStart = -1;
        int32 tagLength = -1;
        manager->GetDataTagAt(story, &identity, &start, &size, &blob, &tagStart, &tagLength);
        if (extent)
            *extent = {tagStart, tagLength};
        if (!blob)
            return "";
        dbLinkRec link{};
        EXPECT_EQ(DecodeLinkTag(blob, 1, &link, noErr), noErr);
        return std::string(reinterpret_cast<const char*>(link.key + 1), link.key[0]);
    }
    // The unique ids of the links of the story, one each.
    static std::set<int32> TagIDs(ITextModel* story) {
        // Every character of the story is asked for its tag, and ids below 0 mean none. The set
        // folds the characters of one link together, so its size is the number of different ids
        // and not the number of tagged characters.
        std::set<int32> ids;
        for (int32 i = 0; i < story->TotalLength(); ++i)
            if (TagIDAt(story, i) >= 0)
                ids.insert(TagIDAt(story, i));
        return ids;
    }
    static std::string Key(const dbLinkRec& link) {
        return std::string(reinterpret_cast<const char*>(link.key + 1), link.key[0]);
    }

    // A framed story "Intro" followed by a table of rows × columns whose cells hold the texts, row by
    // row ("" leaves a cell empty).
    UID AddTable(ITextModel* story, int32 rows, int32 columns, const std::vector<std::string>& texts) {
        // The table goes in just before the story's last character.
        const UID table = host::AddTable(story, story->TotalLength() - 1, rows, columns);
        InterfacePtr<ITableModel> model(UIDRef(database, table), UseDefaultIID());
        for (int32 n = static_cast<int32>(texts.size()) - 1; n >= 0; --n) {
            if (texts[n].empty())
                continue;
            // The flat index becomes a row and a column: with two columns, n = 4 is row 2, column
            // 0. The start is looked up afresh for each text, because every insertion moves the
            // text behind it.
            EXPECT_EQ(Insert(story, CellStart(table, n / columns, n % columns), texts[n]), kSuccess);
        }
        return table;
    }
    int32 CellStart(UID table, int32 row, int32 column) {
        InterfacePtr<ITableModel> model(UIDRef(database, table), UseDefaultIID());
        InterfacePtr<ITextStoryThread> cell(
            model->QueryTextStoryThread(model->GetGridID(GridAddress(row, column))));
        // A cell without a text thread gives -1, which no real position can equal.
        return cell ? cell->GetTextStart(nullptr) : -1;
    }
    std::string CellText(ITextModel* story, UID table, int32 row, int32 column) {
        InterfacePtr<ITableModel> model(UIDRef(database, table), UseDefaultIID());
        InterfacePtr<ITextStoryThread> cell(
            model->QueryTextStoryThread(model->GetGridID(GridAddress(row, column))));
        int32 span = 0;
        const int32 start = cell->GetTextStart(&span);
        WideString text;
        // The span includes the character that closes the cell, so one less is copied. An empty
        // cell has a span of 1 and gives "".
        story->CopyText(start, span - 1, &text);
        return text.GetUTF8String();
    }

    // The concrete suite of the selection alone: without the abstract suite's sequence around the call,
    // every sequence the call opens is an undo step of its own.
    template <class Suite> InterfacePtr<Suite> Concrete(PMIID iid) {
        // The cast is unchecked: iid must be the id of Suite itself, since the compiler cannot
        // notice a pair that does not match.
        return InterfacePtr<Suite>(static_cast<Suite*>(selection->QueryConcreteSelection(iid)));
    }
    // How often the progress dialog was opened since the last reset of the UI script.
    static int32 ProgressOpenings() {
        // Events pile up until the script is reset, so a test that compares this count has to call
        // Reset before each case.
        int32 count = 0;
        for (const std::string& event : host::UIScript::Events())
            if (event.find(" view 250 ") != std::string::npos && event.find(" opened") != std::string::npos)
                ++count;
        return count;
    }

    ISelectionManager* selection = nullptr;
};

// Text suite.

TEST_F(LinkSuites, InsertLinkTagsTheRangeOrAPlaceholderShortOfItsLastCharacterWithoutSelect) {
    const dbLinkRec link = Link("Name", "1");
    const PMString name("Name", PMString::kNoTranslate);
    const PMString empty;
    // "Hello " has six characters, so the four of "Name" land at 6 and push the caret to 10.
    // Without select the link covers {6, 3}, one short of the inserted text; with select it covers
    // all four, and the selection becomes the link.
    struct Case {
        const char* what;
        int32 start, length;
        const PMString* placeholder;
        int16 select;
        std::string text;
        std::pair<int32, int32> tag;
        std::pair<int32, int32> selected;
    } cases[] = {
        {"an empty placeholder on a word", 6, 5, &empty, 1, "Hello world", {6, 5}, {6, 5}},
        // Without select the caret stays where the inserted text pushed it.
        {"a placeholder on a caret, select 0", 6, 0, &name, 0, "Hello Nameworld", {6, 3}, {10, 0}},
        {"a placeholder on a caret, select 1", 6, 0, &name, 1, "Hello Nameworld", {6, 4}, {6, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InterfacePtr<ITextModel> story = FramedStory("Hello world");
        InterfacePtr<ILVTRSuiteText> suite = SelectText(story.get(), c.start, c.length);
        ASSERT_NE(suite, nullptr);
        // The outputs start at -7, a value the suite does not write. This separates outputs left
        // alone from the -1 that a search without a result stores.
        int32 linkStart = -7;
        int32 linkLength = -7;
        EXPECT_EQ(
            suite->InsertLink(c.start, c.length, c.placeholder, c.select, &link, linkStart, linkLength, 0),
            0);
        EXPECT_EQ(StoryText(story.get()), c.text);
        EXPECT_EQ(std::make_pair(linkStart, linkLength), c.tag);
        std::pair<int32, int32> extent;
        EXPECT_EQ(KeyAt(story.get(), c.tag.first, &extent), "1");
        // The outputs only say what the suite reports. The extent is read back from the story to
        // show that the tag really lies there.
        EXPECT_EQ(extent, c.tag);
        EXPECT_EQ(SelectedRange(), c.selected);
    }

    // A caret without a placeholder tags nothing and keeps the outputs.
    InterfacePtr<ITextModel> story = FramedStory("Hello world");
    InterfacePtr<ILVTRSuiteText> suite = SelectText(story.get(), 3, 0);
    int32 linkStart = -7;
    int32 linkLength = -7;
    // Having nothing to tag is not an error: the call returns 0, and only the untouched outputs
    // show that no link was made.
    EXPECT_EQ(suite->InsertLink(3, 0, nullptr, 1, &link, linkStart, linkLength, 0), 0);
    EXPECT_EQ(std::make_pair(linkStart, linkLength), std::make_pair(-7, -7));
    EXPECT_TRUE(TagIDs(story.get()).empty());
    EXPECT_EQ(suite->InsertLink(0, 5, nullptr, 1, &link, linkStart, linkLength, 9), 9);
    EXPECT_TRUE(TagIDs(story.get()).empty()) << "an incoming status does nothing";
    EXPECT_EQ(suite->GetPanelSupport(nullptr), 2);
}

TEST_F(LinkSuites, ReadersSeeOnlyTheCurrentModesLinksAndNothingPastTheLast) {
    InterfacePtr<ITextModel> story = FramedStory("aaa bbb ccc");
    ASSERT_EQ(TagLink(story.get(), 0, 3, Link("Name", "1")), kSuccess);
    // This link belongs to the other mode. It lies between the first link and the end of the
    // story, so a search in either direction has to pass over it.
    ASSERT_EQ(TagLink(story.get(), 4, 3, Link("Name", "2"), "Valorin", 2), kSuccess);
    InterfacePtr<ILVTRSuiteText> suite = SelectText(story.get(), 5, 0);
    dbLinkRec link{};
    int32 linkStart = 0;
    int32 linkLength = 0;
    // The return value is 0 whether or not a link is found. The result is in link.status, where -1
    // means none.
    EXPECT_EQ(suite->GetLinkAtSelection(5, 0, 1, &link, linkStart, linkLength, 0), 0);
    EXPECT_EQ(link.status, -1) << "the other mode's link";

    // The caret at 1 is inside the first link. With the third argument at 1 the selection grows
    // from the caret to the whole link, {0, 3}.
    EXPECT_EQ(suite->GetLinkAtSelection(1, 0, 1, &link, linkStart, linkLength, 0), 0);
    EXPECT_EQ(link.status, 0);
    EXPECT_EQ(Key(link), "1");
    EXPECT_EQ(std::make_pair(linkStart, linkLength), std::make_pair(0, 3));
    EXPECT_EQ(SelectedRange(), std::make_pair(0, 3));

    EXPECT_EQ(suite->GetNextLink(1, 0, 0, &link, linkStart, linkLength, 0), 0);
    EXPECT_EQ(link.status, -1) << "nothing after the last link of this mode";
    // Unlike InsertLink, a search without a result overwrites the outputs with -1.
    EXPECT_EQ(std::make_pair(linkStart, linkLength), std::make_pair(-1, -1));
    // Going back from 9, the link at 4 is skipped as the other mode's, and the one at 0 is found.
    EXPECT_EQ(suite->GetPreviousLink(9, 0, 0, &link, linkStart, linkLength, 0), 0);
    EXPECT_EQ(Key(link), "1");
}

TEST_F(LinkSuites, TrimNarrowsPastWhiteSpaceAndRemoveAtACaretTakesTheWholeLink) {
    // The tab is at 1, "Name" at 2 to 5 and the return at 6. The range {1, 6} therefore loses one
    // character at each end and becomes {2, 4}.
    InterfacePtr<ITextModel> story = FramedStory("x\tName\ry\t\r\tz");
    InterfacePtr<ILVTRSuiteText> suite = SelectText(story.get(), 1, 6);
    int32 start = 1;
    int32 length = 6;
    EXPECT_EQ(suite->TrimSelectionRange(start, length, 1, 0), 0);
    EXPECT_EQ(std::make_pair(start, length), std::make_pair(2, 4));
    EXPECT_EQ(SelectedRange(), std::make_pair(2, 4));
    // Positions 8 to 10 hold a tab, a return and a tab, so trimming leaves no character at all.
    start = 8;
    length = 3;
    EXPECT_EQ(suite->TrimSelectionRange(start, length, 0, 0), 0);
    EXPECT_EQ(length, 0) << "only tabs and returns";

    ASSERT_EQ(TagLink(story.get(), 2, 4, Link("Name", "1")), kSuccess);
    // The caret at 4 is inside the link over 2 to 5. The link goes as a whole, its text stays, and
    // with the third argument at 1 that text ends up selected.
    EXPECT_EQ(suite->RemoveLinkAtSelection(4, 0, 1, 0), 0);
    EXPECT_EQ(KeyAt(story.get(), 3), "");
    EXPECT_EQ(SelectedRange(), std::make_pair(2, 4));
}

TEST_F(LinkSuites, PriceRangeOnACaretPricesThatLinkOnlyAndElsewhereNothing) {
    InterfacePtr<ITextModel> story = FramedStory("aaa x bbb");
    ASSERT_EQ(TagLink(story.get(), 0, 3, Link("Name", "1")), kSuccess);
    ASSERT_EQ(TagLink(story.get(), 6, 3, Link("Name", "2"), "Tessaro", 2), kSuccess);
    InterfacePtr<ILVTRSuiteText> suite = SelectText(story.get(), 4, 0);
    EXPECT_EQ(suite->PriceRange(4, 0, 1, 0), 0);
    EXPECT_EQ(StoryText(story.get()), "aaa x bbb") << "a caret outside any link";
    // The caret at 7 is inside the second link. Key 2 prices it as "Bruno", which replaces "bbb"
    // and is selected as {6, 5}; the first link keeps "aaa" because the caret is not in it.
    EXPECT_EQ(suite->PriceRange(7, 0, 1, 0), 0);
    EXPECT_EQ(StoryText(story.get()), "aaa x Bruno");
    EXPECT_EQ(SelectedRange(), std::make_pair(6, 5));
    // The tracker is a global pointer. It has to be null again after pricing, or the next call
    // would start with the state of this one.
    EXPECT_EQ(currentFirstOnTracker, nullptr);
}

TEST_F(LinkSuites, PriceRangeRunsASecondPassOnlyForLinksKeyedByOtherLinks) {
    InterfacePtr<ITextModel> story = FramedStory("aaa x bbb");
    ASSERT_EQ(TagLink(story.get(), 6, 3, Link("Name", "1"), "Tessaro", 2), kSuccess);
    InterfacePtr<ILVTRSuiteText> suite = SelectText(story.get(), 0, 9);
    EXPECT_EQ(suite->PriceRange(0, 9, 0, 0), 0);
    EXPECT_EQ(StoryText(story.get()), "aaa x Anna");
    // The pass number is global too and must return to 0, whether one pass ran or two.
    EXPECT_EQ(gMergeState.magicKeyPass, 0);

    // Only from here on does "Magic" take its key from another link, so the first half of the test
    // runs with nothing that has to wait.
    Extraction("Magic")->magicKey[0] = kMagicKeyFirstOnPage;
    story = FramedStory("aaa x bbb");
    // The waiting link stands before the link that supplies its key and has no key of its own. It
    // cannot be priced when the first pass reaches it.
    ASSERT_EQ(TagLink(story.get(), 0, 3, Link("Magic", "")), kSuccess);
    ASSERT_EQ(TagLink(story.get(), 6, 3, Link("Name", "1"), "Tessaro", 2), kSuccess);
    suite = SelectText(story.get(), 0, 9);
    EXPECT_EQ(suite->PriceRange(0, 9, 0, 0), 0);
    // The second pass takes the key of the page's first link (key 1) into the link that waited.
    EXPECT_EQ(StoryText(story.get()), "1 x Anna");
    EXPECT_EQ(gMergeState.magicKeyPass, 0);
    EXPECT_EQ(currentFirstOnTracker, nullptr);
}

TEST_F(LinkSuites, ChangeKeysNamesItsUndoStepByTheModeAndProofShowsTheLink) {
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), UseDefaultIID());
    const PStr key("7");
    // The same call is named after sequence numbers in mode 0 and after keys in mode 1.
    const std::pair<int16, std::string> modes[] = {{0, "Change Sequence Numbers"}, {1, "Change Keys"}};
    for (const auto& [mode, name] : modes) {
        SCOPED_TRACE(mode);
        gOperatingMode = mode;
        InterfacePtr<ITextModel> story = FramedStory("aaa bbb");
        InterfacePtr<ILVTRSuiteText> suite = SelectText(story.get(), 4, 3);
        const dbLinkRec link = Link("Name", "1");
        int32 linkStart = 0;
        int32 linkLength = 0;
        // The suite tags for the mode that is set at this moment, and KeyAt reads in that same
        // mode. The link is therefore made inside the loop, after the switch.
        ASSERT_EQ(suite->InsertLink(4, 3, nullptr, 1, &link, linkStart, linkLength, 0), 0);
        ASSERT_EQ(KeyAt(story.get(), 5), "1");
        // The concrete suite alone: the abstract one's sequence around it has no name of its own.
        InterfacePtr<ILVTRSuiteText> concrete(
            static_cast<ILVTRSuiteText*>(selection->QueryConcreteSelection(IID_ILVTRSUITETEXT)));
        ASSERT_NE(concrete, nullptr);
        // The range covers the whole of "aaa bbb", although only the last word is linked; unlinked
        // text in the range is no obstacle.
        EXPECT_EQ(concrete->ChangeKeys(0, 7, 0, key, 0), 0);
        EXPECT_EQ(KeyAt(story.get(), 5), "7");
        // Index 0 is the newest undo step. Its name is translated before the comparison, because
        // the expected texts are the ones a user reads.
        PMString shown = processor->GetUndoStepName(database, 0);
        shown.Translate();
        EXPECT_EQ(shown.GetUTF8String(), name) << "as the Edit menu shows it";
    }
    // The loop ends in mode 1, and the proof below is meant for a link of mode 0.
    gOperatingMode = 0;
    InterfacePtr<ITextModel> story = FramedStory("aaa bbb");
    const dbLinkRec link = Link("Name", "1");
    ASSERT_EQ(TagLink(story.get(), 4, 3, link), kSuccess);
    InterfacePtr<ILVTRSuiteText> suite = SelectText(story.get(), 5, 0);
    // A caret inside the link is enough: the proof text replaces all of "bbb" and leaves "aaa "
    // alone.
    EXPECT_EQ(suite->ProofRange(5, 0, 0, 0), 0);
    EXPECT_EQ(StoryText(story.get()), "aaa " + MakeProofText(link).GetUTF8String());
}

TEST_F(LinkSuites, ClearLinkAttributesActionTakesTheLinkOffTheSelectionAndUndoBringsItBack) {
    InterfacePtr<ITextModel> story = FramedStory("Dear Name,");
    ASSERT_EQ(TagLink(story.get(), 5, 4, Link("Name", "1")), kSuccess);
    SelectText(story.get(), 5, 4);
    InterfacePtr<IActiveContext> context(GetExecutionContextSession(), UseDefaultIID());
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), UseDefaultIID());
    // Counted after the tagging, so the difference checked below belongs to the action alone.
    const int32 steps = processor->CountUndoSteps(database);
    InterfacePtr<IActionManager> actions(GetExecutionContextSession(), UseDefaultIID());
    ASSERT_TRUE(actions->PerformAction(context.get(), ActionID(0x1B9B2A)));
    EXPECT_EQ(KeyAt(story.get(), 6), "");
    EXPECT_EQ(StoryText(story.get()), "Dear Name,");
    EXPECT_EQ(processor->CountUndoSteps(database), steps + 1);
    // A single undo has to bring the link back whole, which is why the action must add exactly one
    // step.
    ASSERT_EQ(processor->Undo(database), kSuccess);
    EXPECT_EQ(KeyAt(story.get(), 6), "1");
}

// Table suite.

TEST_F(LinkSuites, TableLinksGoOncePerRegionNeverIntoEmptyCellsAndTrimmedWithThePreference) {
    InterfacePtr<ITextModel> story = FramedStory("Intro");
    const UID table = AddTable(story.get(), 3, 2, {"a", "b", "merged", "", "c", ""});
    // The bottom and right of a GridArea are exclusive, so this joins both columns of row 1. The
    // table of six cells then has five regions, of which the one at row 2, column 1 is empty. That
    // leaves four links.
    ASSERT_TRUE(host::MergeTableCells(database, table, GridArea(1, 0, 2, 2)));
    InterfacePtr<ILVTRSuiteTable> suite = SelectCells(table, GridArea(0, 0, 3, 2));
    ASSERT_NE(suite, nullptr);
    EXPECT_EQ(suite->CanProcess(), 1);
    const dbLinkRec link = Link("Name", "1");
    int32 linkStart = -7;
    int32 linkLength = -7;
    EXPECT_EQ(suite->InsertLink(GridArea(0, 0, 3, 2), 1, &link, linkStart, linkLength, 0), 0);
    EXPECT_EQ(TagIDs(story.get()).size(), 4u) << "a, b, the merged row once, c";
    // When several cells are tagged, the outputs describe the first link: the single character "a"
    // in the first cell.
    EXPECT_EQ(std::make_pair(linkStart, linkLength), std::make_pair(CellStart(table, 0, 0), 1));
    EXPECT_EQ(KeyAt(story.get(), CellStart(table, 1, 0)), "1");

    dbLinkRec read{};
    EXPECT_EQ(suite->GetLinkInCells(GridArea(0, 0, 3, 2), 0, &read, linkStart, linkLength, 0), 0);
    EXPECT_EQ(read.status, 0);
    EXPECT_EQ(std::make_pair(linkStart, linkLength), std::make_pair(CellStart(table, 0, 0), 1));
    // The links are removed so that the later counts start from zero.
    EXPECT_EQ(suite->RemoveLinks(GridArea(0, 0, 3, 2), 0, 0), 0);
    EXPECT_TRUE(TagIDs(story.get()).empty());

    // An area of empty cells: nothing tagged, the outputs kept.
    linkStart = linkLength = -7;
    // This area is only the cell at row 2, column 1, which holds no text.
    EXPECT_EQ(suite->InsertLink(GridArea(2, 1, 3, 2), 0, &link, linkStart, linkLength, 0), 0);
    EXPECT_EQ(std::make_pair(linkStart, linkLength), std::make_pair(-7, -7));
    // Areas outside the table are cut to it.
    EXPECT_EQ(suite->InsertLink(GridArea(-5, -5, 1000, 1000), 0, &link, linkStart, linkLength, 0), 0);
    EXPECT_EQ(TagIDs(story.get()).size(), 4u);

    InterfacePtr<ITextModel> trimmed = FramedStory("Intro");
    const UID totals = AddTable(trimmed.get(), 1, 2, {" Total ", "  "});
    // The preference is global, so it is switched on for this one call and off again before the
    // checks, where a failure cannot leave it set.
    gMergePrefs.trimTextSelections = 1;
    suite = SelectCells(totals, GridArea(0, 0, 1, 2));
    EXPECT_EQ(suite->InsertLink(GridArea(0, 0, 1, 2), 0, &link, linkStart, linkLength, 0), 0);
    gMergePrefs.trimTextSelections = 0;
    // " Total " starts with a space, so the link begins one character into the cell and covers the
    // five letters.
    EXPECT_EQ(std::make_pair(linkStart, linkLength), std::make_pair(CellStart(totals, 0, 0) + 1, 5));
    EXPECT_EQ(TagIDs(trimmed.get()).size(), 1u) << "the cell of spaces stays untagged";
}

TEST_F(LinkSuites, TableSequencesTakeMinusOneAsTheLastColumnAndRefuseColumnsPastTheTable) {
    InterfacePtr<ITextModel> story = FramedStory("Intro");
    const UID table = AddTable(story.get(), 2, 2, {"1", "Anna", "2", "Bruno"});
    InterfacePtr<ILVTRSuiteTable> suite = SelectCells(table, GridArea(0, 0, 2, 2));
    const dbLinkRec link = Link("Name", "");
    // The table has columns 0 and 1, so column 5 is refused. The call still returns 0, and only
    // the missing tags show the refusal.
    EXPECT_EQ(suite->ApplyLinkSequence(GridArea(0, 0, 2, 2), 0, &link, 1, 0, 5, 0), 0);
    EXPECT_TRUE(TagIDs(story.get()).empty()) << "a column past the table";
    EXPECT_EQ(suite->ApplyLinkSequence(GridArea(0, 0, 2, 2), 0, &link, 1, 0, -1, 0), 0);
    // In a table of two columns, -1 stands for column 1. The links go on "Anna" and "Bruno", and
    // the first column keeps its plain numbers.
    EXPECT_EQ(KeyAt(story.get(), CellStart(table, 0, 1)), "1");
    EXPECT_EQ(KeyAt(story.get(), CellStart(table, 1, 1)), "2");
}

TEST_F(LinkSuites, PriceCellsPricesEveryCellInAStepOfItsOwn) {
    InterfacePtr<ITextModel> story = FramedStory("Intro");
    const UID table = AddTable(story.get(), 2, 3, {"w", "x", "", "y", "z", ""});
    // The keys follow the cells row by row, with "" at the two empty cells, which therefore get no
    // link. Index 4 is row 1, column 1 in a table of three columns.
    const char* keys[] = {"1", "2", "", "1", "2", ""};
    for (int32 n = 5; n >= 0; --n) {
        if (*keys[n]) {
            ASSERT_EQ(TagLink(story.get(), CellStart(table, n / 3, n % 3), 1, Link("Name", keys[n]),
                              "Tessaro", 10 + n),
                      kSuccess);
        }
    }
    SelectCells(table, GridArea(0, 0, 2, 3));
    // Through the abstract suite the cells would sit inside one surrounding sequence, and the step
    // count below could not tell them apart.
    InterfacePtr<ILVTRSuiteTable> suite = Concrete<ILVTRSuiteTable>(IID_ILVTRSUITETABLE);
    ASSERT_NE(suite, nullptr);
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), UseDefaultIID());
    const int32 steps = processor->CountUndoSteps(database);
    EXPECT_EQ(suite->PriceCells(GridArea(0, 0, 2, 3), 1, 0), 0);
    EXPECT_EQ(CellText(story.get(), table, 0, 0), "Anna");
    EXPECT_EQ(CellText(story.get(), table, 0, 1), "Bruno");
    EXPECT_EQ(CellText(story.get(), table, 1, 0), "Anna");
    EXPECT_EQ(CellText(story.get(), table, 1, 1), "Bruno");
    EXPECT_EQ(CellText(story.get(), table, 1, 2), "") << "an empty cell takes nothing";
    EXPECT_EQ(currentFirstOnTracker, nullptr);
    // Four cells with text, four sequences: the empty cells open none.
    ASSERT_EQ(processor->CountUndoSteps(database), steps + 4);
    PMString shown = processor->GetUndoStepName(database, 0);
    shown.Translate();
    EXPECT_EQ(shown.GetUTF8String(), "Merge Cells");
    // The last step holds the last cell alone.
    ASSERT_EQ(processor->Undo(database), kSuccess);
    // The newest step belongs to the cell at row 1, column 1. Its old text returns while the cells
    // priced before it keep their names.
    EXPECT_EQ(CellText(story.get(), table, 1, 1), "z");
    EXPECT_EQ(CellText(story.get(), table, 1, 0), "Anna");
    EXPECT_EQ(CellText(story.get(), table, 0, 1), "Bruno");
}

TEST_F(LinkSuites, ProgressShowsFrom1024CharactersOfTextWithTheOptionAndPast1023InCellsWhateverTheOption) {
    // For text, both the length and the option decide: 1024 characters with the option open the
    // dialog once, and either one missing opens none. For cells the length alone decides.
    const struct {
        const char* what;
        bool cells;
        int32 characters;
        uint8 option;
        int32 openings;
    } cases[] = {
        {"1023 characters of text", false, 1023, 1, 0},
        {"1024 characters of text", false, 1024, 1, 1},
        {"1024 characters of text, the option cleared", false, 1024, 0, 0},
        {"1023 characters over two cells", true, 1023, 0, 0},
        {"1024 characters over two cells, the option cleared", true, 1024, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The events of the previous case would otherwise be counted again.
        host::UIScript::Reset();
        gMergePrefs.showProgress = c.option;
        // Words that wrap, so the composer has lines to break.
        auto words = [](int32 count) {
            std::string text;
            while (static_cast<int32>(text.size()) < count)
                text += text.size() % 8 == 7 ? ' ' : 'a';
            return text;
        };
        if (c.cells) {
            InterfacePtr<ITextModel> story = FramedStory("Intro");
            // The characters are split over two cells, 511 and 512 for 1023, or 512 each for 1024.
            // No cell reaches the limit by itself, so the dialog can only come from the sum.
            const int32 first = c.characters / 2;
            const UID table = AddTable(story.get(), 1, 2, {words(first), words(c.characters - first)});
            InterfacePtr<ILVTRSuiteTable> suite = SelectCells(table, GridArea(0, 0, 1, 2));
            EXPECT_EQ(suite->PriceCells(GridArea(0, 0, 1, 2), 0, 0), 0);
        } else {
            InterfacePtr<ITextModel> story = FramedStory(words(c.characters));
            InterfacePtr<ILVTRSuiteText> suite = SelectText(story.get(), 0, c.characters);
            EXPECT_EQ(suite->PriceRange(0, c.characters, 0, 0), 0);
        }
        EXPECT_EQ(ProgressOpenings(), c.openings);
        InterfacePtr<IDialogMgr> dialogs(GetExecutionContextSession(), UseDefaultIID());
        // The count of openings alone would miss a dialog that stays open after pricing.
        EXPECT_EQ(dialogs->CountOpenDialogs(), 0) << "the progress is closed again";
    }
    gMergePrefs.showProgress = 0;
}

// Frame suite.

TEST_F(LinkSuites, FrameLinksAreReadFromTheFirstFrameThatHasOne) {
    UIDList frames(database);
    for (const PMRect& bounds : {PMRect{10, 10, 100, 100}, PMRect{200, 10, 300, 100}})
        frames.Append(host::AddPageItem(UIDRef(database, FirstSpread(document)), kSplineItemBoss, bounds));
    InterfacePtr<ILVTRSuiteFrame> suite = SelectItems(frames);
    ASSERT_NE(suite, nullptr);
    // Every page item carries the tag storage, so a selection of items can take a tag name.
    EXPECT_EQ(suite->AnySelectedFrameTagged(), 1);
    EXPECT_EQ(suite->CanSetFrameTagName(), 1);
    EXPECT_EQ(suite->SetSelectedFrameTagName(PMString("Tag", PMString::kNoTranslate)), 0);
    // The list starts with an entry of its own to show that collecting adds to it and does not
    // clear it. The two items share one name, so the size goes from 1 to 2 and not to 3.
    std::vector<PMString> names{PMString("kept", PMString::kNoTranslate)};
    suite->CollectSelectedFrameTagNames(names);
    ASSERT_EQ(names.size(), 2u) << "both items' name, once";
    EXPECT_EQ(names[1].GetUTF8String(), "Tag");

    dbLinkRec read{};
    EXPECT_EQ(suite->ReadLinkOfFrames(frames, 0, &read, 0), 0);
    // As in the text suite, the call returns 0 and the missing link shows only in the status.
    EXPECT_EQ(read.status, -1);
    const dbLinkRec link = Link("Name", "2");
    UIDList second(database);
    // Only the second frame gets the link. Reading over both frames has to go past the first,
    // which has none, to find it.
    second.Append(frames[1]);
    EXPECT_EQ(suite->ApplyLinkToFrames(second, 0, &link, 0), 0);
    EXPECT_EQ(suite->ReadLinkOfFrames(frames, 0, &read, 0), 0);
    EXPECT_EQ(read.status, 0);
    EXPECT_EQ(Key(read), "2");
    // The search goes on behind the link just read. It was the only one, so nothing is left.
    EXPECT_EQ(suite->ReadNextLinkOfFrames(frames, 0, &read, 0), 0);
    EXPECT_EQ(read.status, -1);
    EXPECT_EQ(suite->RemoveLinksFromFrames(frames, 0, 0), 0);
    EXPECT_EQ(suite->ReadLinkOfFrames(frames, 0, &read, 0), 0);
    EXPECT_EQ(read.status, -1);

    // A deleted item in the list is passed over.
    UIDList stray(database);
    stray.Append(UID(999999));
    stray.Append(frames[0]);
    EXPECT_EQ(suite->ApplyLinkToFrames(stray, 1, &link, 0), 0);
    EXPECT_EQ(suite->ReadLinkOfFrames(frames, 0, &read, 0), 0);
    // The link reached the real frame although the item before it in the list does not exist, so a
    // stray item does not end the loop.
    EXPECT_EQ(read.status, 0);
}

TEST_F(LinkSuites, ProofingAGroupProofsItsChildrenLastFirst) {
    const UID group =
        host::AddPageItem(UIDRef(database, FirstSpread(document)), kGroupItemBoss, PMRect{0, 0, 300, 300});
    std::vector<InterfacePtr<ITextModel>> stories;
    const dbLinkRec link = Link("Name", "1");
    for (const PMRect& bounds : {PMRect{0, 0, 300, 140}, PMRect{0, 160, 300, 300}}) {
        // The group is the parent of both text frames. The selection holds only the group, so the
        // proof has to go down to the children to reach their stories.
        const UID frame = host::AddTextFrame(UIDRef(database, group), bounds);
        stories.push_back(Story(document, host::GetTextFrameStory(database, frame)));
        ASSERT_EQ(Insert(stories.back().get(), 0, "aaa bbb"), kSuccess);
        ASSERT_EQ(TagLink(stories.back().get(), 4, 3, link), kSuccess);
    }
    UIDList items(database);
    items.Append(group);
    SelectItems(items);
    // The concrete suite leaves each sequence as an undo step of its own. Through the abstract
    // one, the order in which the children were proofed could not be seen.
    InterfacePtr<ILVTRSuiteFrame> suite = Concrete<ILVTRSuiteFrame>(IID_ILVTRSUITEFRAME);
    ASSERT_NE(suite, nullptr);
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), UseDefaultIID());
    const int32 steps = processor->CountUndoSteps(database);
    EXPECT_EQ(suite->ProofFrames(items, 0, 0), 0);
    const std::string proofed = "aaa " + MakeProofText(link).GetUTF8String();
    // Both texts are asserted before anything is undone, because the loop below takes a changed
    // text as the sign that its proof was undone.
    ASSERT_EQ(StoryText(stories[0].get()), proofed);
    ASSERT_EQ(StoryText(stories[1].get()), proofed);

    // Undone step by step, the first child's proof goes first and wholly before the second's starts:
    // the last child was proofed first.
    bool firstBack = false;
    // Undo runs backwards through the work: the child proofed last is restored first. The loop
    // stops at the count taken before the proof, so the set-up of the stories stays.
    while (processor->CountUndoSteps(database) > steps) {
        ASSERT_EQ(processor->Undo(database), kSuccess);
        if (StoryText(stories[1].get()) != proofed) {
            EXPECT_TRUE(firstBack) << "the second child's proof was undone before the first child's";
        }
        // Set after the check, so the check sees the state before the latest undo. A single step
        // that restored both children at once would fail it, as the first child was not yet back
        // when the second changed.
        firstBack = StoryText(stories[0].get()) == "aaa bbb";
    }
    EXPECT_EQ(StoryText(stories[1].get()), "aaa bbb");
}

TEST_F(LinkSuites, PullFramesMergesTheTextOfTheSelectedFramesInOneOrTwoPasses) {
    // The key rule is set for both cases. Whether a second pass is needed therefore depends only
    // on a link that uses "Magic" being in the frame.
    Extraction("Magic")->magicKey[0] = kMagicKeyFirstOnPage;
    const struct {
        const char* what;
        bool waiting;
        std::string text;
    } cases[] = {{"no link waits", false, "aaa x Anna"},
                 {"a link waits for the second pass", true, "1 x Anna"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const UID frame = host::AddTextFrame(UIDRef(database, FirstSpread(document)), PMRect{0, 0, 300, 300});
        InterfacePtr<ITextModel> story = Story(document, host::GetTextFrameStory(database, frame));
        ASSERT_EQ(Insert(story.get(), 0, "aaa x bbb"), kSuccess);
        if (c.waiting) {
            // This link has no key of its own and takes key 1 from the link at 6, so its text ends
            // as "1" instead of "aaa".
            ASSERT_EQ(TagLink(story.get(), 0, 3, Link("Magic", "")), kSuccess);
        }
        ASSERT_EQ(TagLink(story.get(), 6, 3, Link("Name", "1"), "Tessaro", 2), kSuccess);
        UIDList items(database);
        items.Append(frame);
        InterfacePtr<ILVTRSuiteFrame> suite = SelectItems(items);
        EXPECT_EQ(suite->PullFrames(items, 1, 0), 0);
        EXPECT_EQ(StoryText(story.get()), c.text);
        // The tracker and the pass number are checked after each case, since the second one runs
        // on whatever the first leaves behind.
        EXPECT_EQ(currentFirstOnTracker, nullptr);
        EXPECT_EQ(gMergeState.magicKeyPass, 0);
    }
}
} // namespace

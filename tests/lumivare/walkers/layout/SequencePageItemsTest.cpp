// Sequencing page items: which items are candidates, the reading order of the eight sort orders with
// their row tolerance, numbering from a start by a step (spread by spread or on), proofing, and the
// settings read from a preference file that may hold anything.
#include "../callbacks/LinkDocumentFixture.h"

#include "ICommandProcessor.h"
#include "ISession.h"
#include "ISpreadList.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "walkers/callbacks/proofing/LVTRProofCallbacks.h"
#include "walkers/document/LVTRPageItemOperations.h"
#include "walkers/layout/LVTRPageItemActions.h"
#include "walkers/layout/LVTRSequencePageItems.h"

#include <limits>
#include <map>
#include <vector>

namespace {
using namespace link_documents;

// Tests place small linked frames at chosen positions, run the whole sequencing or one of its
// steps, and read the numbers back from the keys of the frames' links. Label gives each link the
// key "1", so a frame that was passed over still reads "1".
class Sequencing : public LinkDocument {
protected:
    // A run with proofing switched on leaves showLinkKeys at 1, which would change what later
    // tests see.
    void TearDown() override {
        showLinkKeys = 0;
        LinkDocument::TearDown();
    }
    // A linked graphic frame 40 points square with its top-left corner at (left, top).
    UIDRef Label(const UIDRef& parent, PMReal left, PMReal top, bool linked = true) {
        const UIDRef frame(
            fDataBase, host::AddPageItem(parent, kSplineItemBoss, PMRect{left, top, left + 40, top + 40}));
        if (linked)
            SetFrameLink(frame, {"1", "Name"});
        return frame;
    }
    // The spread is added only when there are fewer than two, so repeated calls, also across the
    // passes of a loop, return the same one.
    UIDRef SecondSpread() {
        InterfacePtr<ISpreadList> spreads(fDocument, UseDefaultIID());
        if (spreads->GetSpreadCount() < 2)
            host::AddSpread(fDocument, 1, kInvalidUID);
        return UIDRef(fDataBase, spreads->GetNthSpreadUID(1));
    }
    // Sets only scope and order. The other fields keep their defaults, and the tests rely on these
    // numbering from 1 in steps of 1.
    static SequenceSettings Document(int16 order = 1) {
        SequenceSettings settings;
        settings.scope = kSequenceScopeDocument;
        settings.order = order;
        return settings;
    }
    void Run(const SequenceSettings& settings) { SequencePageItemsWith(fDocument, nullptr, settings); }
    // "-" is what a frame without a link yields. It keeps its place in the list, so the results
    // line up with the frames passed in.
    static std::vector<std::string> Keys(const std::vector<UIDRef>& items) {
        std::vector<std::string> keys;
        for (const UIDRef& item : items)
            keys.push_back(FrameKeyOf(item, "-"));
        return keys;
    }
    using Keys_ = std::vector<std::string>;
};

// The tops are 99, 100 and 103. By top alone the middle frame would come first; as one row, the
// left edges 10, 150 and 300 decide.
TEST_F(Sequencing, TopsWithinHalfTheToleranceAreOneRowReadLeftToRight) {
    const UIDRef right = Label(Spread(), 300, 100);
    const UIDRef left = Label(Spread(), 10, 103);
    const UIDRef middle = Label(Spread(), 150, 99);
    Run(Document());
    EXPECT_EQ(Keys({left, middle, right}), (Keys_{"1", "2", "3"}));
}

// The tops are 37 apart, just over half of a tolerance of 72, which is 36. The upper frame
// therefore comes first although it lies further right.
TEST_F(Sequencing, TopsFurtherApartThanHalfTheToleranceAreTwoRows) {
    const UIDRef upperRight = Label(Spread(), 300, 0);
    const UIDRef lowerLeft = Label(Spread(), 10, 37);
    Run(Document());
    EXPECT_EQ(Keys({upperRight, lowerLeft}), (Keys_{"1", "2"}));
}

TEST_F(Sequencing, TheEightOrdersReadAGridTheirWay) {
    // a b
    // c d
    struct Case {
        int16 order;
        const char* reading;
    };
    // Orders 1 to 4 read along the rows and 5 to 8 along the columns: 5 goes down the left column
    // and then the right, giving "acbd". The values 0 and 42 are no valid order and read as 1.
    const Case cases[] = {{1, "abcd"}, {2, "badc"}, {3, "cdab"}, {4, "dcba"}, {5, "acbd"},
                          {6, "bdac"}, {7, "cadb"}, {8, "dbca"}, {0, "abcd"}, {42, "abcd"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        // Grids of earlier cases stay in the document. They do not disturb this one, because only
        // the items listed below are sorted.
        const UIDRef group = UIDRef(fDataBase, host::AddPageItem(Spread(), kGroupItemBoss));
        // The map is walked by letter, so the items go into the list as a, b, c, d whatever the
        // order under test.
        std::map<char, UIDRef> grid{{'a', Label(group, 10, 10)},
                                    {'b', Label(group, 300, 10)},
                                    {'c', Label(group, 10, 300)},
                                    {'d', Label(group, 300, 300)}};
        UIDList items(fDataBase);
        for (const auto& cell : grid)
            items.Append(cell.second.GetUID());
        SortPageItems(c.order, 72, &items);
        std::string reading;
        // Turns the sorted UIDs back into letters, so that a failure prints a reading such as
        // "badc".
        for (int32 i = 0; i < items.Length(); ++i)
            for (const auto& cell : grid)
                if (cell.second.GetUID() == items.At(i))
                    reading += cell.first;
        EXPECT_EQ(reading, c.reading);
    }
}

// The items are appended as near, farDown, farLeft, so the expected order cannot come from leaving
// the list alone. The distances of 100,000 points must not upset the comparison.
TEST_F(Sequencing, ItemsFarOutOnThePasteboardStillCompare) {
    const UIDRef near = Label(Spread(), 10, 10);
    const UIDRef farLeft = Label(Spread(), -100000, 10);
    const UIDRef farDown = Label(Spread(), 10, 100000);
    UIDList items(fDataBase);
    items.Append(near.GetUID());
    items.Append(farDown.GetUID());
    items.Append(farLeft.GetUID());
    SortPageItems(1, 72, &items);
    ASSERT_EQ(items.Length(), 3);
    EXPECT_EQ(items.At(0), farLeft.GetUID());
    EXPECT_EQ(items.At(1), near.GetUID());
    EXPECT_EQ(items.At(2), farDown.GetUID());
    // A positive result means that the first item comes before the second, a negative one that it
    // comes after. The 0 leaves the other direction out of the comparison.
    EXPECT_GT(ComparePageItemPositions(farLeft, near, kSortLeftToRight, 0), 0);
    EXPECT_LT(ComparePageItemPositions(farDown, near, 0, kSortTopToBottom), 0);
}

TEST_F(Sequencing, TwoSpreadsNumberOnOrStartAgain) {
    for (uint8 restart : {0, 1}) {
        SCOPED_TRACE(int(restart));
        const std::vector<UIDRef> labels{Label(Spread(), 10, 10), Label(Spread(), 300, 10),
                                         Label(SecondSpread(), 10, 10), Label(SecondSpread(), 300, 10)};
        SequenceSettings settings = Document();
        settings.restartPerSpread = restart;
        Run(settings);
        EXPECT_EQ(Keys(labels), restart ? (Keys_{"1", "2", "1", "2"}) : (Keys_{"1", "2", "3", "4"}));
        // The labels must go before the next pass, or its run would number them along with the new
        // ones and shift the expected keys.
        for (const UIDRef& label : labels)
            DeletePageItem(label);
    }
}

// The unlinked frame stands between linked ones and uses up no number: 10 is followed by 15, not
// 20.
TEST_F(Sequencing, StartAndStepAndOnlyLinkedItemsAreNumbered) {
    const UIDRef first = Label(Spread(), 10, 10);
    const UIDRef plain = Label(Spread(), 100, 10, false);
    const UIDRef second = Label(Spread(), 200, 10);
    const UIDRef third = Label(Spread(), 300, 10);
    SequenceSettings settings = Document();
    settings.start = 10;
    settings.increment = 5;
    Run(settings);
    EXPECT_EQ(Keys({first, plain, second, third}), (Keys_{"10", "-", "15", "20"}));
    EXPECT_EQ(IsSequenceCandidate(plain, 1, 1), 0);
}

TEST_F(Sequencing, AGroupIsOneItemOrItsFramesAreNumberedOneByOne) {
    for (uint8 groupsAsItems : {1, 0}) {
        SCOPED_TRACE(int(groupsAsItems));
        const UIDRef group = UIDRef(fDataBase, host::AddPageItem(Spread(), kGroupItemBoss));
        // A group inside the group, so that one frame is nested deeper than the other. Taken as an
        // item, the outermost group gives both frames the number 1 and the next frame gets 2;
        // taken apart, the three count 1, 2, 3.
        const UIDRef inner = UIDRef(fDataBase, host::AddPageItem(group, kGroupItemBoss));
        const UIDRef a = Label(group, 10, 10);
        const UIDRef b = Label(inner, 200, 10);
        const UIDRef after = Label(Spread(), 400, 10);
        SequenceSettings settings = Document();
        settings.groupsAsItems = groupsAsItems;
        Run(settings);
        EXPECT_EQ(Keys({a, b, after}), groupsAsItems ? (Keys_{"1", "1", "2"}) : (Keys_{"1", "2", "3"}));
        DeletePageItem(group);
        DeletePageItem(after);
    }
}

TEST_F(Sequencing, ProofingShowsEveryKeyAndTheRunIsOneStep) {
    const UIDRef frame = TextWithLinks({{"1", "Name"}});
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), UseDefaultIID());
    // Counted after the frame is built, so that the difference at the end comes from the run
    // alone.
    const int32 steps = processor->CountUndoSteps(fDataBase);
    SequenceSettings settings = Document();
    settings.proof = 1;
    settings.start = 1;
    Run(settings);
    EXPECT_EQ(showLinkKeys, 1);
    InterfacePtr<ITextModel> story = Story(fDocument, host::GetTextFrameStory(fDataBase, frame.GetUID()));
    const std::string text = StoryText(story.get());
    // The key is shown although it is 1, because the run has switched showLinkKeys on.
    EXPECT_NE(text.find("(1)"), std::string::npos) << text;
    EXPECT_EQ(processor->CountUndoSteps(fDataBase), steps + 1);
}

TEST_F(Sequencing, NumbersStopBeforeTheyWouldWrap) {
    const std::vector<UIDRef> labels{Label(Spread(), 10, 10), Label(Spread(), 100, 10),
                                     Label(Spread(), 200, 10)};
    UIDList items(fDataBase);
    for (const UIDRef& label : labels)
        items.Append(label.GetUID());
    // Starts at 0, so the 1 checked below must come from the call.
    uint8 overflowed = 0;
    const int32 max = std::numeric_limits<int32>::max();
    // Starting one below the maximum, the first two items get 2147483646 and 2147483647. The next
    // sum would not fit in an int32, so the third item keeps the "1" it was made with and the flag
    // is set.
    NumberPageItems(max - 1, 1, 0, &items, 1, &overflowed);
    EXPECT_EQ(overflowed, 1);
    EXPECT_EQ(Keys(labels), (Keys_{"2147483646", "2147483647", "1"}));
}

TEST_F(Sequencing, TheCurrentPageWithoutAViewCollectsNothing) {
    // A linked frame is present, so the empty list comes from the absent view and not from an
    // empty document.
    Label(Spread(), 10, 10);
    UIDList items(fDataBase);
    CollectCurrentPageItems(fDocument, nullptr, 1, 1, &items);
    EXPECT_EQ(items.Length(), 0);
}

TEST_F(Sequencing, SettingsFromThePreferencesAreBroughtIntoRange) {
    struct Case {
        int16 order, type;
        int32 tolerance;
        int16 wantOrder, wantType;
        int32 wantTolerance;
    };
    // Each field is corrected on its own: an order outside 1 to 8 becomes 1, a type outside 0 to 4
    // becomes 0, and a negative tolerance becomes 0. In the row with order 9 and type 5, the valid
    // tolerance of 10 is kept.
    const Case cases[] = {{1, 1, 72, 1, 1, 72},
                          {8, 4, 0, 8, 4, 0},
                          {0, 0, -5, 1, 0, 0},
                          {9, 5, 10, 1, 0, 10},
                          {-3, -1, std::numeric_limits<int32>::min(), 1, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        MergePrefsRecord prefs{};
        prefs.seqOrder = c.order;
        prefs.seqItemType = c.type;
        prefs.seqTolerance = c.tolerance;
        const SequenceSettings settings = ReadSequenceSettings(prefs);
        EXPECT_EQ(settings.order, c.wantOrder);
        EXPECT_EQ(settings.itemType, c.wantType);
        EXPECT_EQ(settings.tolerance, c.wantTolerance);
    }
}

} // namespace

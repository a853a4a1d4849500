// The merge problem lists, the journal of the order problems were added in, the resource-check issue
// lists with their getters, and the joining of a Pascal string list.
#include "InProgramLumivare.h"

#include "PascalString.h"
#include "merge/MergeLists.h"
#include "portability/TLWMemory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
// Covers the stores where a merge and its resource check keep what they find. The journal is tried
// as a local object without the host. The other tests use a fixture that empties the global lists
// and counters before and after each run, since entries would otherwise carry over. Findings go in
// through the Add calls or a direct push and come out by index, by count or through a clear; the
// last test joins Pascal strings from a handle whose lengths may be wrong.
TEST(MergeProblemJournal, GrowsByHalfFromItsInlineRoomAndKeepsThePairsInOrder) {
    MergeProblemJournal journal;
    // Starts with the inline room, then gains an entry just when an append changes the capacity.
    std::vector<int32> capacities = {journal.Capacity()};
    for (int32 i = 0; i < 19; ++i) {
        // The kind cycles through 1, 2, 3 while the index climbs from 100, so a pair that is lost,
        // swapped or damaged when the storage moves shows up in the loop below.
        ASSERT_EQ(journal.Append(1 + i % 3, 100 + i), 1);
        if (journal.Capacity() != capacities.back())
            capacities.push_back(journal.Capacity());
    }
    // Each step adds half the present room, rounded down: 4+2=6, 6+3=9, 9+4=13, 13+6=19. The fifth
    // append is the first to need more room, and the nineteenth fills the last step exactly.
    EXPECT_EQ(capacities, (std::vector<int32>{4, 6, 9, 13, 19}));
    ASSERT_EQ(journal.Count(), 19);
    for (int32 i = 0; i < 19; ++i) {
        ASSERT_NE(journal.At(i), nullptr);
        EXPECT_EQ(journal.At(i)->kind, 1 + i % 3) << i;
        EXPECT_EQ(journal.At(i)->index, 100 + i) << i;
    }
    // With 19 entries the last valid index is 18. Both this index and a negative one give null.
    EXPECT_EQ(journal.At(19), nullptr);
    EXPECT_EQ(journal.At(-1), nullptr);

    journal.Clear();
    EXPECT_EQ(journal.Count(), 0);
    EXPECT_EQ(journal.Capacity(), 19) << "clearing keeps the room";
    // The room is still there after clearing, so this shows that lookups are checked against the
    // count and not the capacity.
    EXPECT_EQ(journal.At(0), nullptr);
    ASSERT_EQ(journal.Append(kJournalOversetItem, 0), 1);
    EXPECT_EQ(journal.At(0)->kind, kJournalOversetItem);
}

class MergeLists : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        ClearAll();
    }
    // The lists are emptied while the started program is still up, and the base class then shuts
    // it down.
    void TearDown() override {
        ClearAll();
        InProgramLumivare::TearDown();
    }
    // The first call covers four stores: used fonts, picture problems, overset items and the
    // journal. The others empty one store each.
    static void ClearAll() {
        ClearMergeProblemLists();
        ClearLinkIssueList();
        ClearPlacedPictureIssueList();
        ClearTextFrameIssueList();
        ClearResourceCheckCounters();
    }
};

PMString Text(const char* text) {
    return PMString(text, PMString::kNoTranslate);
}

TEST_F(MergeLists, IssuesKeepTheirNamesTextsAndNumbers) {
    EXPECT_EQ(AddLinkResourceIssue(PStr("Caf\xC3\xA9 Sans"), nullptr, 2, 1), 1);
    // The two arguments use different encodings: the name is UTF-8, while the page text holds the
    // single byte 0xFC, which is not valid UTF-8 by itself. Reading both the same way would spoil
    // one of them.
    EXPECT_EQ(AddPlacedPictureIssue(PStr("M\xC3\xBChle.tif"), PStr("Seite \xFC"), 0, 2), 1);
    // Null strings are accepted and stored as empty ones; the second entry is read back below.
    EXPECT_EQ(AddPlacedPictureIssue(nullptr, nullptr, 0, 1), 1);
    EXPECT_EQ(AddTextFrameResourceIssue(PStr("3")), 1);

    ASSERT_EQ(gLinkIssueList.size(), 1u);
    EXPECT_EQ(gLinkIssueList[0].name.GetUTF8String(), "Caf\xC3\xA9 Sans") << "names arrive as UTF-8";
    EXPECT_TRUE(gLinkIssueList[0].text.empty());
    EXPECT_EQ(gLinkIssueList[0].value, 2);
    EXPECT_EQ(gLinkIssueList[0].flag, 1);

    ASSERT_EQ(gTextFrameIssueList.size(), 1u);
    // The caller passes just the page text. The name is a fixed sentence marked as not
    // translatable, and both numbers stay 0.
    EXPECT_EQ(gTextFrameIssueList[0].name, Text("Text frame with overset text"));
    EXPECT_FALSE(gTextFrameIssueList[0].name.IsTranslatable());
    EXPECT_EQ(gTextFrameIssueList[0].text, Text("3"));
    EXPECT_EQ(gTextFrameIssueList[0].value, 0);
    EXPECT_EQ(gTextFrameIssueList[0].flag, 0);

    // Starts at a value no list can have, so a getter that reports success without writing is
    // noticed.
    int32 count = -1;
    EXPECT_EQ(GetLinkIssueCount(&count), 1);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(GetPlacedPictureIssueCount(&count), 1);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(GetTextFrameIssueCount(&count), 1);
    EXPECT_EQ(count, 1);

    // Handed back in the encodings they came in.
    PStr name;
    PStr page;
    int32 value = -1;
    int32 state = -1;
    EXPECT_EQ(GetPlacedPictureIssue(0, name, page, &value, &state), 1);
    EXPECT_EQ(name.Text(), "M\xC3\xBChle.tif");
    EXPECT_EQ(page.Text(), "Seite \xFC");
    EXPECT_EQ(value, 0);
    EXPECT_EQ(state, 2);
    // The value output may be null; the other outputs are still filled.
    EXPECT_EQ(GetPlacedPictureIssue(1, name, page, nullptr, &state), 1);
    EXPECT_EQ(name.Text(), "");
    EXPECT_EQ(page.Text(), "");
    EXPECT_EQ(state, 1);
    // The list holds two entries, so 2 is the first index past its end. A refused index returns 0
    // and leaves the caller's strings alone.
    for (int32 outside : {-1, 2}) {
        PStr untouched("keep");
        EXPECT_EQ(GetPlacedPictureIssue(outside, untouched, untouched, &value, &state), 0) << outside;
        EXPECT_EQ(untouched.Text(), "keep");
    }
}

// A frame whose story is logged overset more than once (a story finished for each record it takes) is one
// frame the summary counts.
TEST_F(MergeLists, OversetFramesAreCountedOnceEach) {
    EXPECT_EQ(CountOversetFrames(), 0);
    // The five entries name three frames: 30, 31 and 32. No two equal UIDs stand side by side, so
    // comparing neighbours alone would give 5.
    for (uint32 uid : {30u, 31u, 30u, 32u, 31u})
        gOversetItemList.push_back(FrameProblem{UIDRef(nullptr, UID(uid)), Text(""), 0, Text("")});
    EXPECT_EQ(CountOversetFrames(), 3);
}

TEST_F(MergeLists, EachClearEmptiesItsOwnLists) {
    // Puts exactly one entry into each list and the journal, and 7 and 3 into the counters, so
    // each store is visibly full before a clear.
    const auto fill = [] {
        gUsedFontList.push_back(MergeIssue{Text("Minion"), Text(""), 0, 1});
        gPictureProblemList.push_back(FrameProblem{UIDRef(), Text("label"), 1001, Text("a.tif")});
        gOversetItemList.push_back(FrameProblem{UIDRef(), Text(""), 0, Text("")});
        JournalMergeProblem(kJournalUsedFont, 0);
        AddLinkResourceIssue(PStr("Font"), nullptr, 2, 1);
        AddPlacedPictureIssue(PStr("a.tif"), PStr("1"), 0, 1);
        AddTextFrameResourceIssue(PStr("1"));
        gResourceCheckCounters = ResourceCheckCounters{7, 3};
    };
    // The order here is the order of the numbers in the table below; the last is a counter, which
    // is why it reads 7 and not 1 when untouched.
    const auto sizes = [] {
        return std::vector<size_t>{
            gUsedFontList.size(),       gPictureProblemList.size(),
            gOversetItemList.size(),    static_cast<size_t>(gMergeProblemJournal.Count()),
            gLinkIssueList.size(),      gPlacedPictureIssueList.size(),
            gTextFrameIssueList.size(), static_cast<size_t>(gResourceCheckCounters.itemsListed)};
    };
    // Each row lists what must remain. Clearing the used fonts alone leaves the journal's entry in
    // place, whereas clearing the merge problems empties the journal along with its lists. The
    // lambdas capture nothing, so they convert to plain function pointers.
    const struct {
        const char* name;
        void (*clear)();
        std::vector<size_t> left;
    } cases[] = {
        {"ClearMergeProblemLists", [] { ClearMergeProblemLists(); }, {0, 0, 0, 0, 1, 1, 1, 7}},
        {"ClearUsedFontList", [] { ClearUsedFontList(); }, {0, 1, 1, 1, 1, 1, 1, 7}},
        {"ClearLinkIssueList", [] { ClearLinkIssueList(); }, {1, 1, 1, 1, 0, 1, 1, 7}},
        {"ClearPlacedPictureIssueList", [] { ClearPlacedPictureIssueList(); }, {1, 1, 1, 1, 1, 0, 1, 7}},
        {"ClearTextFrameIssueList", [] { ClearTextFrameIssueList(); }, {1, 1, 1, 1, 1, 1, 0, 7}},
        {"ClearResourceCheckCounters", [] { ClearResourceCheckCounters(); }, {1, 1, 1, 1, 1, 1, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, entries left by the previous case would add to the new ones and the sizes
        // would no longer be 1.
        ClearAll();
        fill();
        c.clear();
        EXPECT_EQ(sizes(), c.left);
    }

    int32 listed = 0;
    int32 withLinks = 0;
    gResourceCheckCounters = ResourceCheckCounters{7, 3};
    EXPECT_EQ(GetResourceCheckCounts(&listed, &withLinks), 1);
    EXPECT_EQ(listed, 7);
    EXPECT_EQ(withLinks, 3);
    // Either output may be null when the caller wants just the other count.
    EXPECT_EQ(GetResourceCheckCounts(nullptr, &withLinks), 1);
    EXPECT_EQ(GetResourceCheckCounts(&listed, nullptr), 1);
}

// A handle holding exactly the bytes given, so that a read past its end is caught.
Handle HandleOf(const std::vector<uint8>& bytes) {
    Handle handle = TLWNewHandle(static_cast<uint32>(bytes.size()));
    // An empty vector may give a null data pointer, so the copy is skipped for it.
    if (!bytes.empty())
        std::memcpy(*handle, bytes.data(), bytes.size());
    return handle;
}

TEST_F(MergeLists, JoinedStringsStayInsideTheirHandle) {
    // A string whose length runs past the handle ends the join, and what was joined before it
    // stays. In 1,'a',9,'b','c' the "a" is taken, then 9 bytes are claimed where 2 remain, so the
    // result is "a". An empty string adds neither text nor separator.
    const struct {
        const char* name;
        const char* before;
        std::vector<uint8> bytes;
        const char* joined;
    } cases[] = {
        {"two strings", "", {3, 'a', 'b', 'c', 1, 'd'}, "abc, d"},
        {"after text", "x", {1, 'a', 1, 'b'}, "x, a, b"},
        {"empty handle", "x", {}, "x"},
        {"empty string", "", {0, 1, 'a'}, "a"},
        {"platform text", "", {2, 'f', 0xFC}, "f\xFC"},
        {"length past the end", "", {5, 'a', 'b'}, ""},
        {"second length past the end", "", {1, 'a', 9, 'b', 'c'}, "a"},
        {"length byte last", "", {1, 'a', 1}, "a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Handle handle = HandleOf(c.bytes);
        // Starts translatable, so the check below shows that the join marks its result as not
        // translatable, even when the handle was empty.
        PMString text(c.before, PMString::kTranslatable);
        EXPECT_EQ(JoinPStringList(handle, text), 0);
        EXPECT_EQ(text, PMString(c.joined, PMString::kNoTranslate));
        EXPECT_FALSE(text.IsTranslatable());
        // The join just reads the handle; disposing of it stays with the caller.
        TLWDisposeHandle(handle);
    }

    PMString text("kept", PMString::kNoTranslate);
    // A null handle is an error, unlike an empty one, and the text keeps what it held.
    EXPECT_EQ(JoinPStringList(nullptr, text), -1);
    EXPECT_EQ(text, Text("kept"));
}
} // namespace

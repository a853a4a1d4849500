// The pull of text links over a template story, with a record definition and a data file: every kind
// of link (plain, no-data modes, locked, another owner's, keywords, barcodes, a rule, an import), the
// scan fields it hands back, the statistics it counts, and the lines that deleted placeholders leave.
#include "FakeRules.h"
#include "PullFixture.h"

#include "ISpreadList.h"
#include "MemoryServiceControl.h"
#include "foundation/LVTRGlobals.h"
#include "merge/PlaceholderDeletion.h"
#include "walkers/callbacks/firston/LVTRFirstOnLinkTracker.h"

#include <functional>
#include <vector>

namespace {
using namespace text_building;

} // namespace

// Each row builds a story as before + linkText + after and tags just the middle part. It then
// checks the text, which characters still carry the link, and the two counts that a scan relies on
// to go on at the right place.
TEST_F(PullFixture, FillsEachKindOfLink) {
    struct Case {
        const char* label;
        const char* extraction;
        const char* key;
        const char* owner;
        uint8 linkLocked;
        std::string before, linkText, after;
        std::string expected;
        std::string linked; // the story's characters that carry the link, the others as "."
    };
    // The linked column has one character per character of the result: "Dear Bruno!" goes with
    // five dots, Bruno and a dot. Kept and locked links stay tagged, emptied ones leave no tagged
    // character, and the tag of another owner does not show as a link at all.
    const Case cases[] = {
        {"plain", "Name", "2", "Tessaro", 0, "Dear ", "123456789", "!", "Dear Bruno!", ".....Bruno."},
        {"empty field, mode 0: emptied", "City0", "2", "Tessaro", 0, "A ", "city", " B", "A  B", "...."},
        {"empty field, mode 1: kept", "City1", "2", "Tessaro", 0, "A ", "city", " B", "A city B", "..city.."},
        {"empty field, mode 2: deleted", "City2", "2", "Tessaro", 0, "A ", "city", " B", "A  B", "...."},
        {"empty field, mode 2 with delete-line: its line goes", "City2Line", "2", "Tessaro", 0, "Name\n",
         "city", "\nEnd", "Name\nEnd", "........"},
        {"empty field, mode 3: its own text", "City3", "2", "Tessaro", 0, "A ", "city", " B", "A none B",
         "..none.."},
        {"a field with a value", "City0", "1", "Tessaro", 0, "A ", "city", " B", "A Oslo B", "..Oslo.."},
        {"locked by its variable link", "Locked", "2", "Tessaro", 0, "A ", "xx", " B", "A xx B", "..xx.."},
        {"locked by its own flag", "Name", "2", "Tessaro", 1, "A ", "xx", " B", "A xx B", "..xx.."},
        {"another owner's", "Name", "2", "Valorin", 0, "A ", "xx", " B", "A xx B", "......"},
        {"a keyword", "Job", "2", "Tessaro", 0, "A ", "xx", " B", "A 1 B", "..1.."},
        {"a barcode", "Zip", "1", "Tessaro", 0, "A ", "xx", " B", "A /123455/ B", "../123455/.."},
        {"an import type", "Rich", "2", "Tessaro", 0, "A ", "xx", " B", "A Hi Bold B", "..Hi Bold.."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        InterfacePtr<ITextModel> story = FramedStory(c.before + c.linkText + c.after);
        dbLinkRec link = Link(c.extraction, c.key);
        link.locked = c.linkLocked;
        ASSERT_EQ(TagLink(story.get(), static_cast<int32>(c.before.size()),
                          static_cast<int32>(c.linkText.size()), link, c.owner),
                  kSuccess);
        // TotalLength includes the story's closing return, so the scanned range is one shorter. In
        // the first row the story has 15 characters and the return, which makes 16 and a range of
        // 15.
        const int32 before = story->TotalLength();
        PullProbe pull(this, 1000);
        ASSERT_EQ(pull.GetStatus(), 0);
        int32 start = 0;
        int32 length = before - 1;
        EXPECT_EQ(pull.ProcessStory(story.get(), &start, &length, nullptr, nullptr), 0);
        EXPECT_EQ(LastStatus, 0);
        EXPECT_EQ(StoryText(story.get()), c.expected);
        // The added dot stands for the closing return, which LinkedText reports and StoryText does
        // not.
        EXPECT_EQ(LinkedText(story.get()), c.linked + ".");
        // The change can be negative. In the first row nine characters become five, so the change
        // is -4, the range goes from 15 to 11 and the total from 1000 to 996. A range left as it
        // was would make the scan run past the end of the text.
        const int32 change = story->TotalLength() - before;
        EXPECT_EQ(length, before - 1 + change) << "the scanned range follows the text";
        EXPECT_EQ(pull.Total(), 1000 + change);
    }
}

TEST_F(PullFixture, NineCharactersToFiveMoveTheRangeAndTotalByFour) {
    InterfacePtr<ITextModel> story = FramedStory("123456789 and 123456789");
    ASSERT_EQ(TagLink(story.get(), 0, 9, Link("Name", "2")), kSuccess);
    // The offset 14 holds for the text as it is tagged: nine characters, then the five of " and ".
    // The pull shortens the first link before it reaches this one, so it has to move its position
    // back by four to find it.
    ASSERT_EQ(TagLink(story.get(), 14, 9, Link("Name", "1"), "Tessaro", 2), kSuccess);
    PullProbe pull(this, 500);
    int32 start = 0;
    int32 length = story->TotalLength() - 1;
    EXPECT_EQ(pull.ProcessStory(story.get(), &start, &length, nullptr, nullptr), 0);
    EXPECT_EQ(StoryText(story.get()), "Bruno and Anna");
    EXPECT_EQ(length, 14);
    // The total falls by 4 for nine characters turned into Bruno and by 5 for nine turned into
    // Anna. Both changes add up in the one running count, which ends at 491.
    EXPECT_EQ(pull.Total(), 500 - 4 - 5);
    EXPECT_EQ(LinkedText(story.get()), "Bruno.....Anna.");
    // Each link keeps its own tag: the two runs do not merge into one.
    EXPECT_NE(TagIDAt(story.get(), 0), TagIDAt(story.get(), 10));
    // Each names its field and keeps the value it was filled with, what the display toggle shows.
    for (const auto& [at, value] : {std::pair<int32, const char*>{0, "Bruno"}, {10, "Anna"}}) {
        // The offsets belong to the filled text "Bruno and Anna", in which the second value starts
        // at 5 + 5 = 10.
        InterfacePtr<IDataTagAttr> tag = TagAt(story.get(), at);
        ASSERT_TRUE(tag);
        EXPECT_EQ(tag->GetHighlight().GetUTF8String(), "Name");
        EXPECT_EQ(tag->GetSpare().GetUTF8String(), value);
    }
}

TEST_F(PullFixture, CountsStatisticsAndHandsBackItsRecordKey) {
    // Without this preference key 99 would still give a no-match text, but it would not be counted
    // as an unresolved link.
    gMergePrefs.flagNoMatch = 1;
    InterfacePtr<ITextModel> story = FramedStory("a b c");
    // The first link is emptied and leaves no text, and still it counts as an empty value.
    // Together with the third link that makes two, while the unknown key in between goes to a
    // counter of its own.
    ASSERT_EQ(TagLink(story.get(), 0, 1, Link("City0", "2")), kSuccess);               // empty value
    ASSERT_EQ(TagLink(story.get(), 2, 1, Link("Name", "99"), "Tessaro", 2), kSuccess); // no such record
    ASSERT_EQ(TagLink(story.get(), 4, 1, Link("City0", "2"), "Tessaro", 3), kSuccess);
    PullProbe pull(this, 0, PStr("key-7"));
    int32 start = 0;
    int32 length = story->TotalLength() - 1;
    EXPECT_EQ(pull.ProcessStory(story.get(), &start, &length, nullptr, nullptr), 0);
    EXPECT_EQ(gMergeState.emptyLinkValues, 2);
    EXPECT_EQ(gMergeState.unresolvedLinks, 1);
    EXPECT_EQ(gMergeState.linkLookupErrors, 0);
    // The state starts at a value that the pull does not use here, so the 0 read afterwards must
    // have been written by GetRecordKey.
    int16 state = -9;
    Str255 key = {0};
    pull.GetRecordKey(&state, key);
    EXPECT_EQ(state, 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(key + 1), key[0]), "key-7");
    pull.GetRecordKey(nullptr, nullptr);
}

// The same field of record 3 is read twice, and utf8 alone decides how its bytes become
// characters. The result has four characters in the first case and six in the second, because the
// three bytes of the euro sign count as one character in UTF-8 and as three in platform text.
TEST_F(PullFixture, ValuesOfAnyBytesBecomeText) {
    // Invalid UTF-8 is decoded with replacement characters; platform text keeps every byte.
    struct Case {
        int16 utf8;
        std::u16string expected;
    } cases[] = {
        {1, u"\uFFFD(\uFFFD\u20AC"},
        {0, u"\u00C3(\u00FF\u00E2\u201A\u00AC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        InterfacePtr<ITextModel> story = FramedStory("[x]");
        ASSERT_EQ(TagLink(story.get(), 1, 1, Link("Name", "3")), kSuccess);
        PullProbe pull(this, 0, nullptr, c.utf8);
        int32 start = 0;
        int32 length = story->TotalLength() - 1;
        EXPECT_EQ(pull.ProcessStory(story.get(), &start, &length, nullptr, nullptr), 0);
        WideString text;
        // The copy leaves out the brackets and the closing return: it starts after the "[" and is
        // three characters shorter than the whole story. What remains is the value alone.
        story->CopyText(1, story->TotalLength() - 3, &text);
        EXPECT_EQ(text.GetUTF16(), c.expected);
    }
}

// Both flags have to be on before a pull writes. Each row turns off one of them, so neither can
// stand in for the other. ProcessStory still returns 0, since a pull that changes nothing has not
// failed.
TEST_F(PullFixture, OnlyAMergeThatWritesChangesTheText) {
    struct Case {
        const char* label;
        uint8 running;
        uint8 process;
    } cases[] = {{"no merge", 0, 1}, {"a merge that only evaluates", 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        gMergeState.mergeRunning = c.running;
        gMergeState.processFlag = c.process;
        InterfacePtr<ITextModel> story = FramedStory("A xx B");
        ASSERT_EQ(TagLink(story.get(), 2, 2, Link("Name", "2")), kSuccess);
        PullProbe pull(this, 0);
        int32 start = 0;
        int32 length = story->TotalLength() - 1;
        EXPECT_EQ(pull.ProcessStory(story.get(), &start, &length, nullptr, nullptr), 0);
        EXPECT_EQ(StoryText(story.get()), "A xx B");
    }
}

TEST_F(PullFixture, RulesEmptyReplaceAndStyleTheLink) {
    gMergePrefs.rulesEnabled = 1;
    FakeRules rules;
    struct Case {
        const char* label;
        const char* extraction;
        const char* key;
        const char* rule;
        std::string expected;
    } cases[] = {
        {"a rule that empties: the no-data text of the variable link", "City3", "1", "Empty", "A none B"},
        {"a rule that empties: the global no-data text", "Name", "2", "Empty", "A no data B"},
        {"a rule that replaces", "Name", "2", "Replace", "A RULED B"},
        {"a rule that fills an empty field", "City0", "2", "Replace", "A RULED B"},
        {"a rule that returns a paragraph style", "Name", "2", "Style", "A Bruno B"},
    };
    // This is the global text for empty values. The Name link has no text of its own and falls
    // back to it when a rule empties it, while City3 keeps its own "none".
    SetSubstitute(kSubstituteNoData, "no data");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The rule set lives through all rows and collects the style texts it is given, so the
        // list is emptied to make the check below speak for this row alone.
        rules.styleTexts.clear();
        InterfacePtr<ITextModel> story = FramedStory("A xx B");
        dbLinkRec link = Link(c.extraction, c.key);
        SetPString(link.ruleName, sizeof link.ruleName, c.rule);
        ASSERT_EQ(TagLink(story.get(), 2, 2, link), kSuccess);
        PullProbe pull(this, 0);
        int32 start = 0;
        int32 length = story->TotalLength() - 1;
        EXPECT_EQ(pull.ProcessStory(story.get(), &start, &length, nullptr, nullptr), 0);
        EXPECT_EQ(StoryText(story.get()), c.expected);
        // A style rule leaves the value as it is, here Bruno, and delivers its style on the side.
        // The text alone could not show that the rule ran, so the collected style is compared as
        // well.
        if (std::string(c.rule) == "Style") {
            EXPECT_EQ(rules.styleTexts, std::vector<std::string>{"Heading"});
        }
    }

    // A rule the set does not define is the link's lookup error: noted for the merge's end, and the
    // walk goes on after the link took its value.
    InterfacePtr<ITextModel> story = FramedStory("A xx B");
    dbLinkRec link = Link("Name", "2");
    SetPString(link.ruleName, sizeof link.ruleName, "Missing");
    ASSERT_EQ(TagLink(story.get(), 2, 2, link), kSuccess);
    PullProbe pull(this, 0);
    int16 cancel = 0;
    int32 start = 0;
    int32 length = story->TotalLength() - 1;
    pull.ProcessStory(story.get(), &start, &length, nullptr, &cancel);
    // Only the lowest bit is looked at, since that is the one that would stop the walk. The return
    // value is left unchecked here; the error is read from the counter and from lastMergeError.
    EXPECT_EQ(cancel & 1, 0);
    EXPECT_EQ(gMergeState.linkLookupErrors, 1);
    EXPECT_EQ(gMergeState.lastMergeError, -6029);
    EXPECT_EQ(StoryText(story.get()), "A Bruno B");
}

TEST_F(PullFixture, DeletedPlaceholdersFollowTheAnswerToTheQuestion) {
    // The question belongs to a merge of a single page with the preference on. placeholderDontAsk
    // says that an answer has already been given for good, so the stored one is used and no dialog
    // comes up during the test.
    gMergeState.singlePage = 1;
    gMergePrefs.askBeforeDeletingPlaceholders = 1;
    gMergeState.placeholderDontAsk = 1;
    struct Case {
        int32 answer;
        std::string expected;
    } cases[] = {{1, "A city B"}, {2, "A  B"}, {3, "A <Link deleted> B"}};
    // The link has no data and its mode is 2, which would delete it. Answer 1 keeps the
    // placeholder, 2 lets the deletion go ahead, and 3 puts the text <Link deleted> in its place.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        gMergeState.placeholderAnswer = c.answer;
        InterfacePtr<ITextModel> story = FramedStory("A city B");
        ASSERT_EQ(TagLink(story.get(), 2, 4, Link("City2", "2")), kSuccess);
        PullProbe pull(this, 0);
        int32 start = 0;
        int32 length = story->TotalLength() - 1;
        EXPECT_EQ(pull.ProcessStory(story.get(), &start, &length, nullptr, nullptr), 0);
        EXPECT_EQ(StoryText(story.get()), c.expected);
    }
}

// Deleting a line takes a break along as well, so more characters go than the link had. In the
// first row "city" and one break disappear, five characters in all, and 13 become 8. In the third
// row the whole line "At city" and its break go, and 16 become 8.
TEST_F(PullFixture, DeleteLineRemovesOnlyLinesLeftBlank) {
    struct Case {
        const char* label;
        const char* extraction;
        std::string text;
        int32 linkStart;
        std::string expected;
    } cases[] = {
        {"a line of its own between soft breaks", "City2Line", "Name\ncity\nEnd", 5, "Name\nEnd"},
        {"a line that keeps other text", "City2Line", "Name\nAt city\nEnd", 8, "Name\nAt \nEnd"},
        {"mode 2 deletes the line whatever it holds", "City2Always", "Name\nAt city\nEnd", 8, "Name\nEnd"},
        {"the last line takes the break before it along", "City2Line", "Name\ncity", 5, "Name"},
    };
    // Trimming is switched on, but smartTagsDone says that the merge has already narrowed its
    // links, so the pull takes them exactly as they are tagged here.
    gMergePrefs.trimTextSelections = 1;
    gMergeState.smartTagsDone = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        InterfacePtr<ITextModel> story = FramedStory(c.text);
        ASSERT_EQ(TagLink(story.get(), c.linkStart, 4, Link(c.extraction, "2")), kSuccess);
        PullProbe pull(this, 0);
        int32 start = 0;
        int32 length = story->TotalLength() - 1;
        EXPECT_EQ(pull.ProcessStory(story.get(), &start, &length, nullptr, nullptr), 0);
        EXPECT_EQ(StoryText(story.get()), c.expected);
        // The range has to follow the removed break as well as the removed link text. A pull that
        // counted just the four characters of the link would be one too long in the first row.
        EXPECT_EQ(length, story->TotalLength() - 1);
    }
}

TEST_F(PullFixture, LinksTakeTheirKeyFromANeighbour) {
    struct Case {
        const char* label;
        int16 type;
        const char* source; // the magic key's name: the extraction record of the source link
        std::string expected;
        std::string key; // the key the magic link keeps
    } cases[] = {
        {"the previous link's key", 6, "Name", "Anna x 1", "1"},
        {"the next plain link's key", 7, "", "2 x Bruno", "2"},
        {"the previous link's text as key", 3, "Name", "Anna x ?", "Anna"},
        {"no source of that name", 6, "City0", "Anna x ?", "<No Link>"},
        {"a type that names no source", 9, "", "Anna x ?", "<No Link>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The record belongs to the fixture and is changed in place, so every row sets both the
        // type and the source name. A value left over from the row before would change the
        // outcome.
        ExtractionRecord* magic = Extraction("Magic");
        magic->magicKey[0] = c.type;
        SetPString(magic->magicKeyText, 256, c.source);
        // "Magic" shows the Id field: the record its key found, or "?" for none.
        InterfacePtr<ITextModel> story = FramedStory("aaa x bbb");
        // Type 7 looks forward, so the asking link has to stand before the one it asks; in the
        // other rows it stands after. The two places are 0 and 6 in "aaa x bbb".
        const bool forward = c.type == 7;
        ASSERT_EQ(TagLink(story.get(), 0, 3, forward ? Link("Magic", "") : Link("Name", "1")), kSuccess);
        ASSERT_EQ(TagLink(story.get(), 6, 3, forward ? Link("Name", "2") : Link("Magic", ""), "Tessaro", 2),
                  kSuccess);
        PullProbe pull(this, 0);
        int32 start = 0;
        int32 length = story->TotalLength() - 1;
        // The source link is already filled when a later link asks for it. That is why type 3
        // takes the text Anna and not aaa as its key; no record has that key, so "?" is shown and
        // the key stays Anna.
        EXPECT_EQ(pull.ProcessStory(story.get(), &start, &length, nullptr, nullptr), 0);
        EXPECT_EQ(StoryText(story.get()), c.expected);
        // The tag is read from the first or the last character of the result. The text has changed
        // its length by then, so the old offset 6 could miss the link.
        const dbLinkRec kept = LinkAt(story.get(), forward ? 0 : StoryText(story.get()).size() - 1);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(kept.key + 1), kept.key[0]), c.key);
    }
}

// Memory runs out at a different point in each turn, from the 1st to the 40th allocation. What
// matters is that a neighbour which could not be read is not taken for a neighbour that does not
// exist, since that would store <No Link> as the key for good.
TEST_F(PullFixture, ANeighbourThatCannotBeReadLeavesTheMagicKeyUnresolved) {
    ExtractionRecord* magic = Extraction("Magic");
    magic->magicKey[0] = 6; // the previous link's key
    SetPString(magic->magicKeyText, 256, "Name");
    int32 stopped = 0;
    for (int32 n = 1; n <= 40; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n));
        InterfacePtr<ITextModel> story = FramedStory("aaa x bbb");
        ASSERT_EQ(TagLink(story.get(), 0, 3, Link("Name", "1")), kSuccess);
        ASSERT_EQ(TagLink(story.get(), 6, 3, Link("Magic", ""), "Tessaro", 2), kSuccess);
        LastStatus = 0;
        int32 result = 0;
        // The failure is armed after the story and its links are built and disarmed before they
        // are read back, so it can hit nothing but the pull, including its constructor and
        // destructor.
        host::MemoryServiceControl::FailNthAllocation(n);
        {
            PullProbe pull(this, 0);
            int32 start = 0;
            int32 length = story->TotalLength() - 1;
            // The constructor may already have failed. ProcessStory may be called only if the
            // status is 0, so otherwise the status itself counts as the result.
            result = pull.GetStatus() != 0
                         ? pull.GetStatus()
                         : pull.ProcessStory(story.get(), &start, &length, nullptr, nullptr);
        }
        host::MemoryServiceControl::FailNthAllocation(0);
        const std::string text = StoryText(story.get());
        const dbLinkRec kept = LinkAt(story.get(), static_cast<int32>(text.size()) - 1);
        const std::string key(reinterpret_cast<const char*>(kept.key + 1), kept.key[0]);
        // A stopped pull may leave the key empty, as it was, or already resolved to 1, depending
        // on how far it got. In turns where the failure did not stop anything, text and key have
        // to be complete.
        if (result != 0 || LastStatus != 0) {
            ++stopped;
            EXPECT_TRUE(key.empty() || key == "1") << key << ": a key resolved without its neighbour";
        } else {
            EXPECT_EQ(text, "Anna x 1");
            EXPECT_EQ(key, "1");
        }
        LastStatus = 0;
    }
    // If no allocation of the pull had failed, all turns would pass without testing anything, so
    // at least one must have been stopped.
    EXPECT_GT(stopped, 0);
}

TEST_F(PullFixture, LinksKeyedByAnotherLinkWaitForTheSecondRound) {
    ExtractionRecord* magic = Extraction("Magic");
    // Type 1 asks for the first link on the page. That can be known only when all plain links are
    // filled, so the first round fills Name, counts the asking link and leaves its "aaa" in place.
    magic->magicKey[0] = 1;
    InterfacePtr<ITextModel> story = FramedStory("aaa x bbb");
    ASSERT_EQ(TagLink(story.get(), 0, 3, Link("Magic", "")), kSuccess);
    ASSERT_EQ(TagLink(story.get(), 6, 3, Link("Name", "1"), "Tessaro", 2), kSuccess);
    {
        PullProbe pull(this, 0);
        int32 start = 0;
        int32 length = story->TotalLength() - 1;
        pull.ProcessStory(story.get(), &start, &length, nullptr, nullptr);
    }
    EXPECT_EQ(StoryText(story.get()), "aaa x Anna") << "the first round leaves it";
    EXPECT_EQ(gMergeState.magicKeyLinkCount, 1);
    // A new pull with this flag set takes up the waiting links and passes over the plain ones. The
    // story is the same one, so it starts from "aaa x Anna".
    gMergeState.magicKeyPass = 1;
    {
        PullProbe pull(this, 0);
        int32 start = 0;
        int32 length = story->TotalLength() - 1;
        pull.ProcessStory(story.get(), &start, &length, nullptr, nullptr);
    }
    // Without a tracker (no pull installed one) nothing answers: the key stays "<No Link>"; the plain
    // link is not pulled a second time.
    EXPECT_EQ(StoryText(story.get()), "? x Anna");
}

TEST_F(PullFixture, FirstOnLinksTakeTheKeyOfTheirPageOrSpread) {
    // Spread 1 holds pages 1 and 2. Page 1: a Name link (key 1) and the link that asks; page 2 a Name
    // link (key 2) higher up than anything on page 1.
    ASSERT_TRUE(host::AddSpread(document, 2, kInvalidUID).IsValid());
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    // Index 1 is the second spread, the one just added; the first belongs to the document the
    // fixture made.
    const UIDRef spread(database, spreads->GetNthSpreadUID(1));
    // The helper hands back the story and not the frame, because links are tagged and pulled by
    // story. Each text gets a frame of its own, since the position of the frame decides which link
    // comes first.
    const auto framed = [&](const PMRect& bounds, const std::string& text) {
        const UID frame = host::AddTextFrame(spread, bounds);
        InterfacePtr<ITextModel> story = Story(document, host::GetTextFrameStory(database, frame));
        EXPECT_EQ(Insert(story.get(), 0, text), kSuccess);
        return story;
    };
    // The rectangles are left, top, right, bottom. The first link has its top at 300 on the left
    // page, the second at 100 on the right page, and the asking link is at 500 on the left. First
    // on the page is therefore key 1, and first on the spread is key 2.
    InterfacePtr<ITextModel> first = framed({50, 300, 350, 350}, "aaa");
    InterfacePtr<ITextModel> higher = framed({700, 100, 1000, 150}, "bbb");
    InterfacePtr<ITextModel> asking = framed({50, 500, 350, 550}, "xxx");
    ASSERT_EQ(TagLink(first.get(), 0, 3, Link("Name", "1"), "Tessaro", 11), kSuccess);
    ASSERT_EQ(TagLink(higher.get(), 0, 3, Link("Name", "2"), "Tessaro", 12), kSuccess);
    ASSERT_EQ(TagLink(asking.get(), 0, 3, Link("Magic", ""), "Tessaro", 13), kSuccess);

    struct Case {
        const char* label;
        int16 type;
        std::string expected;
    } cases[] = {{"first on its page", 1, "1"}, {"first on its spread", 2, "2"}};
    ExtractionRecord* magic = Extraction("Magic");
    SetPString(magic->magicKeyText, 256, "Name");
    // Links of these types are answered in the second pass only, so the test starts there.
    gMergeState.magicKeyPass = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        magic->magicKey[0] = c.type;
        // The pull of the row before replaced the text and stored a key in the link. Both are put
        // back, otherwise the second row would start with a link that is already resolved.
        Replace(asking.get(), 0, asking->TotalLength() - 1, "xxx");
        ASSERT_EQ(TagLink(asking.get(), 0, 3, Link("Magic", ""), "Tessaro", 13), kSuccess);
        FirstOnLinkTracker tracker(::GetUIDRef(document));
        // The pull finds the tracker through this global pointer. The tracker lives for one row,
        // so the pointer is cleared before the tracker goes away, and the next row gets a new one
        // with nothing remembered.
        currentFirstOnTracker = &tracker;
        PullProbe pull(this, 0);
        int32 start = 0;
        int32 length = asking->TotalLength() - 1;
        EXPECT_EQ(pull.ProcessStory(asking.get(), &start, &length, nullptr, nullptr), 0);
        currentFirstOnTracker = nullptr;
        EXPECT_EQ(StoryText(asking.get()), c.expected);
        const dbLinkRec kept = LinkAt(asking.get(), 0);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(kept.key + 1), kept.key[0]), c.expected);
    }
}

TEST_F(PullFixture, ALinkMayShowTheTextOfAFile) {
    // With the prompt off, a file that is not found is settled without asking, so the test does
    // not wait for an answer.
    gMergePrefs.promptMissingFiles = 0;
    struct Case {
        const char* label;
        const char* key;
        std::string expected;
    } cases[] = {{"the file's text", "4", "A From a file B"},
                 {"a missing file leaves the link", "5", "A xx B"}};
    // A missing file is no error for a text link: the return value and LastStatus stay 0 and the
    // old text "xx" remains. In the other row the content of the file takes the place of the link,
    // not the name that the field holds.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        InterfacePtr<ITextModel> story = FramedStory("A xx B");
        ASSERT_EQ(TagLink(story.get(), 2, 2, Link("File", c.key)), kSuccess);
        PullProbe pull(this, 0);
        int32 start = 0;
        int32 length = story->TotalLength() - 1;
        EXPECT_EQ(pull.ProcessStory(story.get(), &start, &length, nullptr, nullptr), 0);
        EXPECT_EQ(LastStatus, 0);
        EXPECT_EQ(StoryText(story.get()), c.expected);
    }
}

TEST_F(PullFixture, ABrokenLinkStopsTheScanAndChangesNothing) {
    const std::string broken[] = {std::string("\x00\x00\x00\x40\x00\x01", 6), std::string(3, '\xFF'),
                                  std::string("\x00\x00\x00\x0C\x00\x01\x00\x00\xFF\xFF\x02k", 12)};
    for (const std::string& bytes : broken) {
        SCOPED_TRACE(bytes.size());
        InterfacePtr<ITextModel> story = FramedStory("A xx B yy");
        // The raw bytes go in through Tag, because TagLink would pack a proper link. The good link
        // behind it, at offset 7, would turn into Bruno if the scan went on, so the unchanged "yy"
        // shows that it stopped at the damaged one.
        ASSERT_EQ(Tag(story.get(), 2, 2, "Tessaro", 1, bytes), kSuccess);
        ASSERT_EQ(TagLink(story.get(), 7, 2, Link("Name", "2"), "Tessaro", 2), kSuccess);
        LastStatus = 0;
        PullProbe pull(this, 0);
        int32 start = 0;
        int32 length = story->TotalLength() - 1;
        EXPECT_NE(pull.ProcessStory(story.get(), &start, &length, nullptr, nullptr), 0);
        EXPECT_NE(LastStatus, 0);
        EXPECT_EQ(StoryText(story.get()), "A xx B yy");
        LastStatus = 0;
    }
}

// A pull that runs out of memory must not leave half a replacement behind. The story then reads
// either exactly as before or completely filled, for a failure at any of the first 40 allocations.
TEST_F(PullFixture, AFailedAllocationStopsThePullOrLeavesItsResultWhole) {
    int32 stopped = 0;
    for (int32 n = 1; n <= 40; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n));
        InterfacePtr<ITextModel> story = FramedStory("Dear 123456789!");
        ASSERT_EQ(TagLink(story.get(), 5, 9, Link("Name", "2")), kSuccess);
        LastStatus = 0;
        // The blocks are counted after the story is built and again when the probe has been
        // destroyed, so the two numbers differ if the pull loses a block on one of its error
        // paths.
        const int32 live = host::MemoryServiceControl::LiveBlocks();
        int32 result = 0;
        host::MemoryServiceControl::FailNthAllocation(n);
        {
            PullProbe pull(this, 0);
            int32 start = 0;
            int32 length = story->TotalLength() - 1;
            result = pull.GetStatus() != 0
                         ? pull.GetStatus()
                         : pull.ProcessStory(story.get(), &start, &length, nullptr, nullptr);
        }
        host::MemoryServiceControl::FailNthAllocation(0);
        EXPECT_EQ(host::MemoryServiceControl::LiveBlocks(), live);
        if (result != 0 || LastStatus != 0) {
            ++stopped;
            // The old text has to be whole here even if the failure came in the middle of the
            // replacement, so the pull may not delete the nine characters and then give up.
            EXPECT_EQ(StoryText(story.get()), "Dear 123456789!");
        } else {
            EXPECT_EQ(StoryText(story.get()), "Dear Bruno!");
        }
        LastStatus = 0;
    }
    EXPECT_GT(stopped, 0);
}

TEST_F(PullFixture, WithoutADefinitionThePullTakesTheOneInEffect) {
    InterfacePtr<ITextModel> story = FramedStory("A xx B");
    ASSERT_EQ(TagLink(story.get(), 2, 2, Link("Name", "2")), kSuccess);
    // Everything optional is null or 0 here, the definition and the data source included, so the
    // pull has to find both through the definition whose name is in effect.
    LVTRPullStoryCallback pull(0, 0, PMString(), nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0);
    ASSERT_EQ(pull.GetStatus(), 0);
    int32 start = 0;
    int32 length = story->TotalLength() - 1;
    EXPECT_EQ(pull.ProcessStory(story.get(), &start, &length, nullptr, nullptr), 0);
    EXPECT_EQ(StoryText(story.get()), "A Bruno B");

    // No definition in effect, or a translation table that is missing: the pull is not made.
    GetCurrentDefinitionName()[0] = 0;
    LVTRPullStoryCallback none(0, 0, PMString(), nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0);
    EXPECT_EQ(none.GetStatus(), 1);
    // Here a definition exists but asks for a translation table that cannot be found. The status
    // is 1 as in the case above, so the code in LastStatus is what tells the two refusals apart.
    definition->fixed.transTableImport.on = 1;
    SetPString(definition->fixed.transTableImport.text, 256, "No Such Table");
    PullProbe table(this, 0);
    EXPECT_EQ(table.GetStatus(), 1);
    EXPECT_EQ(LastStatus, kPullImportTransTableErr);
    LastStatus = 0;
}

TEST_F(PullFixture, SmartTagsNarrowALinkBeforeItIsPulled) {
    gMergePrefs.trimTextSelections = 1;
    struct Case {
        const char* label;
        std::string text;
        int32 start, length;
        std::string expected;
    } cases[] = {
        {"tabs and breaks around the link stay", "A\txx\rB", 1, 4, "A\tBruno\rB"},
        {"a link of breaks only is left alone", "A\t\rB", 1, 2, "A\t\rB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        InterfacePtr<ITextModel> story = FramedStory(c.text);
        ASSERT_EQ(TagLink(story.get(), c.start, c.length, Link("Name", "2")), kSuccess);
        PullProbe pull(this, 0);
        int32 start = 0;
        int32 length = story->TotalLength() - 1;
        EXPECT_EQ(pull.ProcessStory(story.get(), &start, &length, nullptr, nullptr), 0);
        EXPECT_EQ(StoryText(story.get()), c.expected);
    }
    // Once the merge's smart-tag pass ran, links are taken as they stand.
    gMergeState.smartTagsDone = 1;
    InterfacePtr<ITextModel> story = FramedStory("A\txx\rB");
    // The text and the tagged range are those of the first row. As the link is no longer narrowed,
    // the value replaces all four characters, tab and return included.
    ASSERT_EQ(TagLink(story.get(), 1, 4, Link("Name", "2")), kSuccess);
    PullProbe pull(this, 0);
    int32 start = 0;
    int32 length = story->TotalLength() - 1;
    EXPECT_EQ(pull.ProcessStory(story.get(), &start, &length, nullptr, nullptr), 0);
    EXPECT_EQ(StoryText(story.get()), "ABrunoB");
}

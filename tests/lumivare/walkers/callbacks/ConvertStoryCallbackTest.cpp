// The two conversion processors over whole documents: typed tags in every story become links while bad
// tags stay text, links become typed tags around their text, and the way back gives the same links.
#include "LinkDocumentFixture.h"

#include "CmdUtils.h"
#include "ICommand.h"
#include "ISession.h"
#include "ITextModelCmds.h"
#include "UIScript.h"
#include "links/ILVTRDataTagManager.h"

#include "links/tags/LVTRTypedTags.h"
#include "walkers/callbacks/conversion/LVTRConvertStoryCallback.h"

namespace {
using namespace link_documents;

// Adds a way to look up a link at a text index through the session's tag manager, and one helper
// for each direction of the conversion, so that a test can convert a document there and back and
// compare ranges, keys and records.
class ConvertStory : public LinkDocument {
protected:
    void SetUp() override {
        LinkDocument::SetUp();
        fManager = InterfacePtr<ILVTRDataTagManager>(GetExecutionContextSession(), UseDefaultIID());
        ASSERT_TRUE(fManager);
    }
    void TearDown() override {
        // The reference to the manager is given up before the base fixture takes its own state
        // down.
        fManager.reset();
        host::UIScript::SetAllowUnexpected(false);
        LinkDocument::TearDown();
    }
    InterfacePtr<ITextModel> StoryOf(const UIDRef& frame) {
        return Story(fDocument, host::GetTextFrameStory(fDataBase, frame.GetUID()));
    }
    // The link over the index: its range, key and extraction record; false when there is none.
    bool LinkAt(ITextModel* story, int32 at, int32* start, int32* length, Link* found) {
        tagDataRec identity;
        Ptr blob = nullptr;
        int32 tagStart = 0;
        int32 tagLength = 0;
        *start = at;
        *length = 0;
        // Start and length go in as the index with no length and come out as the range of the link
        // found. A blob that is still null means that there is no link at the index.
        fManager->GetDataTagAt(story, &identity, start, length, &blob, &tagStart, &tagLength);
        if (!blob)
            return false;
        dbLinkRec link{};
        EXPECT_EQ(DecodeLinkTag(blob, 1, &link, 0), 0);
        found->key = FromPString(link.key);
        found->record = FromPString(link.extractionRecord);
        return true;
    }
    // Looks at the first character of the expected range, so a link that starts later is reported
    // as missing. The ASSERT leaves only this helper; the test that called it goes on.
    void ExpectLink(ITextModel* story, int32 start, int32 length, const Link& expected) {
        int32 foundStart = 0;
        int32 foundLength = 0;
        Link found;
        ASSERT_TRUE(LinkAt(story, start, &foundStart, &foundLength, &found));
        EXPECT_EQ(foundStart, start);
        EXPECT_EQ(foundLength, length);
        EXPECT_EQ(found.key, expected.key);
        EXPECT_EQ(found.record, expected.record);
    }
    // Builds the expected text with the same function that writes the opening tag, so the tests
    // check where tags are put without repeating their spelling.
    static std::string Opening(const Link& link) {
        dbLinkRec record{};
        CopyPStringToField(record.key, PStr(link.key), sizeof record.key);
        CopyPStringToField(record.extractionRecord, PStr(link.record), sizeof record.extractionRecord);
        Str255 text = {0};
        TLWPMStringToPlatformPString(TypedTagOpening(&record), text, 255);
        // A Pascal string keeps its length in byte 0 and its characters from byte 1 on.
        return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
    }
    // Each pass gets a callback of its own, and the status of the walk is returned, so a test can
    // run the two directions one after the other.
    int32 TagsToLinks() {
        LVTRConvertStoryCallback callback(0, 0, PMString("Converting"));
        EXPECT_EQ(callback.GetStatus(), 0);
        return WalkDocumentStories(fDocument, &callback);
    }
    int32 LinksToTags() {
        LVTRConvertLinksToTagsCallback callback(0, 0, PMString("Converting"));
        EXPECT_EQ(callback.GetStatus(), 0);
        return WalkDocumentStories(fDocument, &callback);
    }

    InterfacePtr<ILVTRDataTagManager> fManager;
};

TEST_F(ConvertStory, TagsInEveryStoryBecomeLinksAndBadTagsStayText) {
    InterfacePtr<ITextModel> first = NewFrameStory(fDocument, "Dear <!$1;Name:Name>, hi");
    // The first tag encloses its text up to the closing mark, while the second has no key between
    // "$" and ";" and cannot become a link.
    InterfacePtr<ITextModel> second = NewFrameStory(fDocument, "<!$2;Price: >9.99<!!> and <!$;Name:x>");
    ASSERT_TRUE(first && second);
    // The alert has to be announced before the pass runs. "Yes" lets the story go on, so its other
    // tag is still converted.
    host::UIScript::ExpectAlert("has no key", "Yes");
    EXPECT_EQ(TagsToLinks(), 0);
    // Nothing left pending proves that the alert was really shown.
    EXPECT_EQ(host::UIScript::PendingExpectations(), 0);

    EXPECT_EQ(StoryText(first.get()), "Dear Name, hi");
    // The tag began at 5, after "Dear ", and only its text "Name" is left, so the link covers 5 to
    // 8.
    ExpectLink(first.get(), 5, 4, {"1", "Name"});
    EXPECT_EQ(StoryText(second.get()), "9.99 and <!$;Name:x>");
    ExpectLink(second.get(), 0, 4, {"2", "Price"});
    int32 start = 0;
    int32 length = 0;
    Link none;
    // Index 12 lies inside the tag that stayed as text, which begins at 9 in "9.99 and
    // <!$;Name:x>".
    EXPECT_FALSE(LinkAt(second.get(), 12, &start, &length, &none)) << "the bad tag is no link";
}

TEST_F(ConvertStory, AStoryTheUserStoppedDoesNotStopTheNextStory) {
    // The parser takes a story's tags from the last, so the bad one is asked about before the good.
    InterfacePtr<ITextModel> stopped = NewFrameStory(fDocument, "<!$3;Name:a> <!$;Name:x>");
    InterfacePtr<ITextModel> next = NewFrameStory(fDocument, "<!$4;Name:b>");
    ASSERT_TRUE(stopped && next);
    host::UIScript::ExpectAlert("has no key", "No");
    // Stopping one story is not a failure of the walk: the status stays 0 and the next story is
    // converted.
    EXPECT_EQ(TagsToLinks(), 0);
    EXPECT_EQ(host::UIScript::PendingExpectations(), 0);
    // The answer comes before the good tag is reached, so that tag stays as text too and the story
    // is unchanged.
    EXPECT_EQ(StoryText(stopped.get()), "<!$3;Name:a> <!$;Name:x>");
    EXPECT_EQ(StoryText(next.get()), "b");
    ExpectLink(next.get(), 0, 1, {"4", "Name"});
}

TEST_F(ConvertStory, LinksBecomeTagsAndComeBackTheSame) {
    const std::vector<Link> links = {{"7", "Name"}, {"8", "Price"}};
    InterfacePtr<ITextModel> story = StoryOf(TextWithLinks(links));
    EXPECT_EQ(LinksToTags(), 0);
    EXPECT_EQ(StoryText(story.get()), Opening(links[0]) + "ab<!!> " + Opening(links[1]) + "ab<!!> ");
    // The first linked character follows the opening tag directly, so the size of the opening is
    // its index.
    const int32 firstText = static_cast<int32>(Opening(links[0]).size());
    int32 start = 0;
    int32 length = 0;
    Link none;
    EXPECT_FALSE(LinkAt(story.get(), firstText, &start, &length, &none)) << "the link attribute is gone";

    EXPECT_EQ(TagsToLinks(), 0);
    EXPECT_EQ(StoryText(story.get()), "ab ab ");
    ExpectLink(story.get(), 0, 2, links[0]);
    // With the tags gone the text is "ab ab ", which puts the second link at index 3 again.
    ExpectLink(story.get(), 3, 2, links[1]);
}

TEST_F(ConvertStory, ALinkOverAWholeStoryLeavesTheClosingCharacterOutsideItsTag) {
    InterfacePtr<ITextModel> story = NewFrameStory(fDocument, "ab");
    ASSERT_TRUE(story);
    // TotalLength counts the closing character, so the tag covers 3 characters although the text
    // is "ab".
    ASSERT_EQ(Tag(story.get(), 0, story->TotalLength(), "Tessaro", 1, LinkBlob("5", "Name")), kSuccess);
    EXPECT_EQ(LinksToTags(), 0);
    const std::string expected = Opening({"5", "Name"}) + "ab<!!>";
    EXPECT_EQ(StoryText(story.get()), expected);
    // The one character more than the expected text is the closing character, which still ends the
    // story after the closing tag.
    EXPECT_EQ(story->TotalLength(), static_cast<int32>(expected.size()) + 1);
}

TEST_F(ConvertStory, ALinkOfAnotherOwnerAndPlainTextStayAsTheyAre) {
    InterfacePtr<ITextModel> story = NewFrameStory(fDocument, "plain ab");
    ASSERT_TRUE(story);
    // "ab" starts at index 6. The blob is a valid link, so only the other owner keeps it from
    // being converted.
    ASSERT_EQ(Tag(story.get(), 6, 2, "Valorin", 1, LinkBlob("5", "Name")), kSuccess);
    EXPECT_EQ(LinksToTags(), 0);
    EXPECT_EQ(StoryText(story.get()), "plain ab");
}

// Text typed before a link's first character is not part of the link, at a story's start as anywhere
// else: converting the links into tags puts it before the tag, and the way back gives the old link over
// its own text.
TEST_F(ConvertStory, TextTypedBeforeALinkStaysOutsideItThroughTheConversion) {
    const Link link{"5", "Name"};
    // One link starts at the very beginning of its story and one at index 4 after other text,
    // because an insertion at 0 has no character before it to take its attributes from.
    const struct {
        const char* text;
        int32 linkStart;
        const char* before;
    } cases[] = {{"ab cd", 0, ""}, {"xx, ab cd", 4, "xx, "}};
    // Both stories are kept for the later loops, so one walk in each direction converts the two
    // together.
    std::vector<InterfacePtr<ITextModel>> stories;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        stories.push_back(NewFrameStory(fDocument, c.text));
        ITextModel* story = stories.back().get();
        ASSERT_TRUE(story);
        ASSERT_EQ(Tag(story, c.linkStart, 2, "Tessaro", 1, LinkBlob(link.key, link.record)), kSuccess);
        InterfacePtr<ITextModelCmds> commands(story, UseDefaultIID());
        // The text goes in exactly at the first linked character, where it could count either as
        // part of the link or as text before it.
        InterfacePtr<ICommand> typing(
            commands->InsertCmd(c.linkStart, std::make_shared<WideString>(WideString::FromUTF8("XY"))));
        ASSERT_EQ(CmdUtils::ProcessCommand(typing.get()), kSuccess);
        EXPECT_EQ(StoryText(story), std::string(c.before) + "XYab cd");
        // The two typed characters move the link from 0 to 2 and from 4 to 6, while its length
        // stays 2.
        EXPECT_EQ(LinkRangesOf(story), (std::vector<std::pair<int32, int32>>{{c.linkStart + 2, 2}}));
    }
    EXPECT_EQ(LinksToTags(), 0);
    for (size_t i = 0; i < stories.size(); ++i)
        EXPECT_EQ(StoryText(stories[i].get()),
                  std::string(cases[i].before) + "XY" + Opening(link) + "ab<!!> cd");
    EXPECT_EQ(TagsToLinks(), 0);
    for (size_t i = 0; i < stories.size(); ++i) {
        SCOPED_TRACE(cases[i].text);
        EXPECT_EQ(StoryText(stories[i].get()), std::string(cases[i].before) + "XYab cd");
        // After both conversions the link is back at the place it had after the typing, with "XY"
        // still outside it.
        ExpectLink(stories[i].get(), cases[i].linkStart + 2, 2, link);
    }
}

TEST_F(ConvertStory, TheTagsToLinksPassNeedsAStory) {
    LVTRConvertStoryCallback callback(0, 0, PMString("Converting"));
    int32 start = 0;
    int32 length = 4;
    // The range passed in is a usable one, so the status 1 comes from the missing story.
    EXPECT_EQ(callback.ProcessStory(nullptr, &start, &length, nullptr, nullptr), 1);
}
} // namespace

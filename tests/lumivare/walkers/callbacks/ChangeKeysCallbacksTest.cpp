// Change keys and search-replace over text and frame links, and the page-item pass that runs a story
// processor (and a frame processor first) over the text a page item shows.
#include "LinkDocumentFixture.h"

#include "FakeModule.h"
#include "HostText.h"
#include "IAttributeStrand.h"
#include "foundation/clients/LVTRRulesClient.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "links/keywords/FieldValues.h"
#include "modules/ModuleCallBlock.h"
#include "walkers/callbacks/LVTRPageItemTextPass.h"
#include "walkers/callbacks/conversion/LVTRChangeKeysCallbacks.h"

#include <cstring>
#include <map>
#include <set>

namespace {
using namespace link_documents;

constexpr PMIID kRulesPluginIID{0xE6306};
constexpr PMIID kScriptingModuleIID{0x12D800};

// Asks the character-attribute strand for the tag override at one index, so the result is the tag
// of the run that covers this character. Most callers below dereference it without a check, so the
// index has to lie inside a tagged run.
InterfacePtr<IDataTagAttr> TagAt(ITextModel* story, int32 index) {
    InterfacePtr<IAttributeStrand> runs(
        static_cast<IAttributeStrand*>(story->QueryStrand(kCharAttrStrandBoss, IID_IATTRIBUTESTRAND)));
    return InterfacePtr<IDataTagAttr>(
        static_cast<IDataTagAttr*>(runs->QueryOverride(index, kDataTagAttrBoss, IID_IDATATAGATTR, nullptr)));
}

// Decodes the tag's own blob again instead of trusting the callback's report. A failed decode is
// recorded by EXPECT but does not stop the test, so the key comparison after it fails as well.
Link LinkOf(IDataTagAttr* tag) {
    Ptr blob = static_cast<Ptr>(tag->CopyData());
    ProcessorLinkRecord link;
    EXPECT_EQ(DecodeLinkTag(blob, 1, &link, 0), 0);
    return Link{FromPString(link.key), FromPString(link.extractionRecord)};
}

// A frame with no link record gives the key "(none)", so a removed link can be told from a link
// whose key is merely empty.
Link FrameLinkOf(const UIDRef& item) {
    Ptr data = nullptr;
    uint32 size = 0;
    if (!ReadSlugRecord(item, kSlugOnPageItem, kSlugFrameLink, &data, &size, 0))
        return Link{"(none)", ""};
    ProcessorLinkRecord link;
    EXPECT_EQ(DecodeLinkTag(data, 1, &link, 0), 0);
    return Link{FromPString(link.key), FromPString(link.extractionRecord)};
}

class ChangeKeys : public LinkDocument {
protected:
    void SetUp() override {
        LinkDocument::SetUp();
        // The callbacks read their options from the global preferences, so a test has to start
        // with all of them off; otherwise a rename set by one test would also act in the next.
        std::memset(&gMergePrefs.changeKeys, 0, sizeof gMergePrefs.changeKeys);
    }
    void TearDown() override {
        // Cleared once more before the base fixture ends, so that no option outlives the last test
        // of this fixture.
        std::memset(&gMergePrefs.changeKeys, 0, sizeof gMergePrefs.changeKeys);
        LinkDocument::TearDown();
    }
    // The options that replace the key `from` by `to` (empty: the key is emptied).
    static void ReplaceKeys(const std::string& from, const std::string& to, bool removeEmptied) {
        ChangeKeysOptions& options = gMergePrefs.changeKeys;
        options.modifyKey = 1;
        // The size of the target field bounds the copy; both strings go in as Pascal strings.
        CopyPStringToField(options.keyPattern, PStr(from), sizeof options.keyPattern);
        CopyPStringToField(options.keyOperand, PStr(to), sizeof options.keyOperand);
        options.keyModification = kModifyReplace;
        options.caseSensitive = 1;
        options.removeEmptiedLinks = removeEmptied ? 1 : 0;
    }
    // Adds a plain spline item to the spread, with no frame link and no text, so whatever a test
    // finds on it came from the test or from the callback.
    UIDRef FrameAt(const PMRect& bounds) {
        return UIDRef(fDataBase, host::AddPageItem(Spread(), kSplineItemBoss, bounds));
    }
};

// Changing a key puts a new attribute over the same characters. Owner, highlight and colour are
// carried over, while the unique ID becomes a different one and the spare field comes out empty.
TEST_F(ChangeKeys, TextLinkTakesTheKeyInANewAttributeThatKeepsItsIdentityButNotItsSpare) {
    InterfacePtr<ITextModel> story = NewFrameStory(fDocument, "Anna and Bo");
    ASSERT_EQ(Tag(story.get(), 0, 4, "Tessaro", 7, LinkBlob("1", "Name")), kSuccess);
    // "Bo" starts at index 9 of "Anna and Bo". Its tag carries a valid link blob and differs from
    // the first in its owner, so the owner alone decides that it is left as it is.
    ASSERT_EQ(Tag(story.get(), 9, 2, "Valorin", 8, LinkBlob("1", "Name")), kSuccess);
    LVTRChangeKeysTextCallback change(0, 0, PMString("Changing"));
    ASSERT_EQ(change.GetStatus(), 0);
    // The key has to be set before the walk, because the walk itself carries no key.
    change.SetNewKey(PStr("42"));
    EXPECT_EQ(WalkDocumentStories(fDocument, &change), 0);

    InterfacePtr<IDataTagAttr> tag = TagAt(story.get(), 0);
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->GetOwner(), PMString("Tessaro"));
    EXPECT_EQ(tag->GetHighlight(), PMString("Highlight"));
    EXPECT_EQ(tag->GetColor(), PMString("Green"));
    EXPECT_TRUE(tag->GetSpare().empty());
    EXPECT_NE(*tag->GetUniqueID(), 7);
    EXPECT_EQ(LinkOf(tag.get()).key, "42");
    EXPECT_EQ(LinkOf(tag.get()).record, "Name");
    // The new attribute covers exactly the four characters of "Anna". The tag at 9 is still there
    // but is not listed, since LinkRangesOf does not count another owner's tag as a link.
    EXPECT_EQ(LinkRangesOf(story.get()), (std::vector<std::pair<int32, int32>>{{0, 4}}));
    EXPECT_EQ(LinkOf(TagAt(story.get(), 9).get()).key, "1") << "another owner's tag is not re-keyed";
    EXPECT_EQ(StoryText(story.get()), "Anna and Bo");
}

TEST_F(ChangeKeys, AKeyLongerThanALinkKeyHoldsIsRefused) {
    InterfacePtr<ITextModel> story = NewFrameStory(fDocument, "Anna");
    ASSERT_EQ(Tag(story.get(), 0, 4, "Tessaro", 7, LinkBlob("1", "Name")), kSuccess);
    const UIDRef picture = PictureWithLink({"1", "Group"});
    // One character over the limit and, below, exactly at the limit, so both sides of the boundary
    // are tried.
    const std::string tooLong(kLinkKeyMaxLength + 1, '9');
    const std::string longest(kLinkKeyMaxLength, '9');

    LVTRChangeKeysTextCallback text(0, 0, PMString("Changing"));
    text.SetNewKey(PStr(tooLong));
    EXPECT_EQ(WalkDocumentStories(fDocument, &text), 1);
    // The old ID 7 shows that the refused key did not even replace the attribute by an equal one.
    EXPECT_EQ(*TagAt(story.get(), 0)->GetUniqueID(), 7);
    EXPECT_EQ(LinkOf(TagAt(story.get(), 0).get()).key, "1");

    LVTRChangeKeysFrameCallback frame(0, 0, PMString("Changing"));
    frame.SetNewKey(PStr(tooLong));
    // ProcessFrame takes a pointer to a changeable reference, so it gets a copy and `picture`
    // stays fit for the check below.
    UIDRef item = picture;
    frame.ProcessFrame(&item, nullptr);
    // The frame callback reports its refusal through the global LastStatus, whereas the text walk
    // returned it.
    EXPECT_EQ(LastStatus, 1);
    EXPECT_EQ(FrameLinkOf(picture).key, "1");
    // The failure was expected; it is cleared so that the global does not carry it into the rest
    // of the test.
    LastStatus = 0;

    // The same text callback is used again after its refusal, so a key that was too long must not
    // leave it in a failed state.
    text.SetNewKey(PStr(longest));
    EXPECT_EQ(WalkDocumentStories(fDocument, &text), 0);
    EXPECT_EQ(LinkOf(TagAt(story.get(), 0).get()).key, longest);
}

// A frame can hold its key in three places: the frame link, a rule tag kept by one module and a
// sequence label kept by another. Each of the four items below covers a different mix, and one
// walk has to update those that apply and leave the rest alone.
TEST_F(ChangeKeys, FrameLinkRuleTagAndSequenceLabelTakeTheKey) {
    const UIDRef linked = PictureWithLink({"1", "Group"});
    const UIDRef ruledOnly = FrameAt({10, 10, 50, 50});
    const UIDRef inactiveRule = FrameAt({60, 10, 90, 50});
    const UIDRef shortLabel = FrameAt({60, 60, 90, 90});
    // The scripting fake reads from this map and writes back into it, so after the walk it shows
    // the labels as the callback left them. Items not listed here have no label.
    std::map<UID, std::string> labels = {{linked.GetUID(), "seq-12"}, {shortLabel.GetUID(), "seq"}};
    std::map<UID, std::string> storedKeys;
    // Stands in for the module that keeps rule tags: it answers a get with an active tag, an
    // inactive one or "no tag", depending on the item, and notes each key that is set.
    ScopedFakeModule<0> rules(kRulesPluginIID, [&](ModuleCallBlock* block) {
        auto* args = static_cast<ModuleArgRecord*>(block->args);
        auto* tag = static_cast<objectRuleSlugRec*>(args->ruleTag);
        // Success is the default; only the branch for an item without a tag overwrites it.
        block->status = 0;
        if (block->selector == kRulesSelGetFrameTag) {
            if (args->item == ruledOnly) {
                CopyPStringToField(tag->ruleName, PStr("Rules"), sizeof tag->ruleName);
                tag->status = 0;
            } else if (args->item == inactiveRule) {
                tag->status = 1;
            } else {
                block->status = kRulesNoFrameTag;
            }
        } else if (block->selector == kRulesSelSetFrameTag) {
            // The rule name given out by the get has to come back in the set, which shows that the
            // callback stores the tag it read with only the key changed.
            EXPECT_EQ(FromPString(tag->ruleName), "Rules");
            storedKeys[args->item.GetUID()] = FromPString(tag->keyText);
        }
    });
    // Stands in for the module that keeps the labels. The slots are read by position: 1 is the
    // item, 2 the label text in either direction, 3 an optional place for extra data.
    ScopedFakeModule<1> scripting(kScriptingModuleIID, [&](ModuleCallBlock* block) {
        auto* data = static_cast<ModuleDataBlock*>(block->data);
        const UID item = static_cast<UIDRef*>(GetModuleSlot(data->slots, 1))->GetUID();
        const auto found = labels.find(item);
        // For an item without a label the fake returns early and leaves the status in the block as
        // it came.
        if (found == labels.end())
            return;
        block->status = 0;
        // This selector copies the label out to slot 2; 1259 below takes slot 2 as the new label.
        if (block->selector == 1236) {
            auto* answer = static_cast<uint8*>(GetModuleSlot(data->slots, 2));
            CopyPStringToField(answer, PStr(found->second), 256);
            // The extra data the module hands out is the caller's to free.
            if (auto* extra = static_cast<Ptr*>(GetModuleSlot(data->slots, 3)))
                *extra = TLWNewPtr(4);
        } else if (block->selector == 1259) {
            found->second = FromPString(static_cast<const uint8*>(GetModuleSlot(data->slots, 2)));
        }
    });

    LVTRChangeKeysFrameCallback change(0, 0, PMString("Changing"));
    ASSERT_EQ(change.GetStatus(), 0);
    change.SetNewKey(PStr("77"));
    EXPECT_EQ(Walk(&change, nullptr), 0);
    EXPECT_EQ(LastStatus, 0);

    EXPECT_EQ(FrameLinkOf(linked).key, "77");
    // Only the part after the hyphen is replaced: "seq-12" with the key 77 becomes "seq-77". The
    // label "seq" has no such part and stays whole.
    EXPECT_EQ(labels[linked.GetUID()], "seq-77") << "the prefix keeps its case";
    EXPECT_EQ(labels[shortLabel.GetUID()], "seq");
    // The whole map is compared, so a key stored for any other item would fail here too.
    EXPECT_EQ(storedKeys, (std::map<UID, std::string>{{ruledOnly.GetUID(), "77"}}))
        << "a tag of status 1 is not stored";
    EXPECT_FALSE(HasFrameLink(ruledOnly)) << "a rule tag alone gives no frame link";
    EXPECT_FALSE(HasFrameLink(inactiveRule));
}

// Three links with the keys 1, 2 and 3 go through two passes. The first empties and removes link
// 1, the second would empty link 2 without removing it, and link 3 shows that a pass goes on past
// such a link.
TEST_F(ChangeKeys, SearchReplaceRewritesTextLinksAndRemovesEmptiedOnesWhenAsked) {
    InterfacePtr<ITextModel> story = NewFrameStory(fDocument, "Anna and Bo Cy");
    ASSERT_EQ(Tag(story.get(), 0, 4, "Tessaro", 7, LinkBlob("1", "Name")), kSuccess);
    ASSERT_EQ(Tag(story.get(), 9, 2, "Tessaro", 8, LinkBlob("2", "Name")), kSuccess);
    ASSERT_EQ(Tag(story.get(), 12, 2, "Tessaro", 9, LinkBlob("3", "Name")), kSuccess);
    ReplaceKeys("1", "", true);
    {
        // The inner scope ends this callback before the options change; the second pass gets a
        // callback of its own, built after the new options are set.
        LVTRSrchRplcPhTextCallback replace(0, 0, PMString("Replacing"));
        ASSERT_EQ(replace.GetStatus(), 0);
        EXPECT_EQ(WalkDocumentStories(fDocument, &replace), 0);
    }
    EXPECT_EQ(StoryText(story.get()), "Anna and Bo Cy");
    // Link 1 is gone from the list although its text "Anna" is still in the story: removing a link
    // takes off the attribute and no characters.
    EXPECT_EQ(LinkRangesOf(story.get()), (std::vector<std::pair<int32, int32>>{{9, 2}, {12, 2}}));
    InterfacePtr<IDataTagAttr> kept = TagAt(story.get(), 9);
    EXPECT_EQ(*kept->GetUniqueID(), 8) << "an unchanged link stays the same link";
    EXPECT_EQ(kept->GetSpare(), PMString("Spare"));
    EXPECT_EQ(LinkOf(kept.get()).key, "2");

    // Without the remove option, an emptied link keeps its record and the later links are still
    // rewritten.
    ReplaceKeys("2", "", false);
    // ReplaceKeys sets the key options only, so the renaming of the record is added after it and
    // acts in the same pass.
    gMergePrefs.changeKeys.renameExtractionRecord = 1;
    CopyPStringToField(gMergePrefs.changeKeys.extractionRecordFrom, PStr("Name"), 32);
    CopyPStringToField(gMergePrefs.changeKeys.extractionRecordTo, PStr("Price"), 32);
    LVTRSrchRplcPhTextCallback replace(0, 0, PMString("Replacing"));
    EXPECT_EQ(WalkDocumentStories(fDocument, &replace), 0);
    // The pattern "2" matches this key and would leave it empty. With removal off the link is
    // passed over as a whole: it keeps its key and its record is not renamed to "Price" either.
    EXPECT_EQ(LinkOf(TagAt(story.get(), 9).get()).key, "2");
    EXPECT_EQ(LinkOf(TagAt(story.get(), 9).get()).record, "Name");
    EXPECT_EQ(LinkOf(TagAt(story.get(), 12).get()).record, "Price");
    // Search and replace keeps the ID even where it rewrites the link, unlike the change of keys
    // above, which gives a new one.
    EXPECT_EQ(*TagAt(story.get(), 12)->GetUniqueID(), 9);
}

// The key "1" is replaced by nothing. With removal on the frame loses its record; with removal off
// it keeps both key and record, so the rename to "Story" does not reach it.
TEST_F(ChangeKeys, SearchReplaceOfFrameLinks) {
    const struct {
        const char* name;
        bool removeEmptied;
        Link expected;
    } cases[] = {
        {"remove on", true, {"(none)", ""}},
        {"remove off", false, {"1", "Group"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case adds two new pictures, so what the first case did to its frames cannot
        // influence the second.
        const UIDRef emptied = PictureWithLink({"1", "Group"});
        const UIDRef renamed = PictureWithLink({"5", "Group"});
        ReplaceKeys("1", "", c.removeEmptied);
        gMergePrefs.changeKeys.renameExtractionRecord = 1;
        CopyPStringToField(gMergePrefs.changeKeys.extractionRecordFrom, PStr("Group"), 32);
        CopyPStringToField(gMergePrefs.changeKeys.extractionRecordTo, PStr("Story"), 32);
        LVTRSrchRplcPhFrameCallback replace(0, 0, PMString("Replacing"));
        ASSERT_EQ(replace.GetStatus(), 0);
        // The frame whose key is emptied comes first, so the rename of the other one also shows
        // that the first did not stop the callback.
        for (UIDRef item : {emptied, renamed})
            replace.ProcessFrame(&item, nullptr);
        const Link left = FrameLinkOf(emptied);
        EXPECT_EQ(left.key, c.expected.key);
        EXPECT_EQ(left.record, c.expected.record);
        EXPECT_EQ(FrameLinkOf(renamed).record, "Story");
    }
}

// A story processor that notes the stories it is given and a frame processor that notes the items.
class StoryNotes : public LVTRStoryCallback {
public:
    // Takes its notes before any text is processed; the length is the one handed to the processor
    // at the start of the story.
    int16 BeginStory(ITextModel* model, int32*, int32* length) override {
        stories.insert(model->GetStoryUID());
        lengths.push_back(*length);
        return 0;
    }
    // A set, so neither the order of the stories nor a repeated visit shows here; `lengths` keeps
    // one entry per call.
    std::set<UID> stories;
    std::vector<int32> lengths;
};
class FrameNotes : public LVTRFrameCallback {
public:
    int16 AcceptFrame(UIDRef* item, int16*) override {
        items.push_back(item->GetUID());
        return 0;
    }
    // A vector, so both the order of the frames and a repeated visit would show in a comparison.
    std::vector<UID> items;
};

TEST_F(ChangeKeys, PageItemPassRunsTheStoriesOfAGroupAndTheFrameProcessorOfAGraphicFrame) {
    const UID group = host::AddPageItem(Spread(), kGroupItemBoss);
    const UIDRef groupRef(fDataBase, group);
    const UID first = host::AddTextFrame(groupRef, PMRect{0, 0, 100, 100});
    const UID second = host::AddTextFrame(groupRef, PMRect{0, 100, 100, 200});
    const UID graphic = host::AddPageItem(Spread(), kSplineItemBoss, PMRect{200, 0, 300, 100});
    InterfacePtr<ITextModel> firstStory = Story(fDocument, host::GetTextFrameStory(fDataBase, first));
    // Three characters are inserted, and the story's closing character makes the length 4 that is
    // expected below.
    ASSERT_EQ(Insert(firstStory.get(), 0, "abc"), kSuccess);

    StoryNotes stories;
    FrameNotes frames;
    RunPageItemTextPass(fDataBase, group, &stories, &frames, nullptr);
    EXPECT_EQ(stories.stories, (std::set<UID>{host::GetTextFrameStory(fDataBase, first),
                                              host::GetTextFrameStory(fDataBase, second)}));
    // The group itself is not in the list: the pass goes down to its children and offers each one
    // to the frame processor, in the order in which they were added.
    EXPECT_EQ(frames.items, (std::vector<UID>{first, second}));
    EXPECT_EQ(stories.lengths.front(), 4) << "a frame's whole story, its closing character included";

    StoryNotes graphicStories;
    FrameNotes graphicFrames;
    RunPageItemTextPass(fDataBase, graphic, &graphicStories, &graphicFrames, nullptr);
    // A graphic frame shows no text, so the story processor is not called, yet the frame processor
    // still gets the item.
    EXPECT_TRUE(graphicStories.stories.empty());
    EXPECT_EQ(graphicFrames.items, (std::vector<UID>{graphic}));

    // The flag is already set when the pass starts, so it has to be looked at before the first
    // item and not only between items.
    int16 cancel = 1;
    StoryNotes cancelledStories;
    FrameNotes cancelledFrames;
    RunPageItemTextPass(fDataBase, group, &cancelledStories, &cancelledFrames, &cancel);
    EXPECT_TRUE(cancelledStories.stories.empty());
    EXPECT_TRUE(cancelledFrames.items.empty());
}

TEST_F(ChangeKeys, ChangeKeysPageItemPassHandsItsKeyToBothProcessors) {
    // The same frame carries the key 1 twice, once in a text link and once in its frame link, so
    // one pass has to change both.
    const UIDRef frame = TextWithLinks({{"1", "Name"}});
    SetFrameLink(frame, {"1", "Name"});
    LVTRChangeKeysTextCallback stories(0, 0, PMString("Changing"));
    LVTRChangeKeysFrameCallback frames(0, 0, PMString("Changing"));
    stories.SetNewKey(PStr("9"));
    // Only the story processor was given a key. Its own page-item pass hands the key on to the
    // frame processor before the frame is handled, which the next two checks rely on.
    stories.ProcessPageItem(fDataBase, frame.GetUID(), &stories, &frames);
    EXPECT_EQ(FromPString(frames.GetNewKey()), "9");
    EXPECT_EQ(FrameLinkOf(frame).key, "9");
    InterfacePtr<ITextModel> story = Story(fDocument, host::GetTextFrameStory(fDataBase, frame.GetUID()));
    EXPECT_EQ(LinkOf(TagAt(story.get(), 0).get()).key, "9");
}

} // namespace

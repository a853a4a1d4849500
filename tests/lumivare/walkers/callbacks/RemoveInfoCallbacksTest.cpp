// The removal of link information: text keeps its characters and the tags of other owners; a frame
// loses its link and its rule tag, its link even when the rules plug-in fails, and a frame whose only
// information is an inactive rule tag is left as it is.
#include "LinkDocumentFixture.h"

#include "FakeModule.h"
#include "foundation/clients/LVTRRulesClient.h"
#include "walkers/callbacks/reports/LVTRReportCallbacks.h"

#include <set>

namespace {
using namespace link_documents;

constexpr PMIID kRulesPluginIID{0xE6306};

using RemoveInfo = LinkDocument;

TEST_F(RemoveInfo, TextKeepsItsCharactersAndOtherOwnersTags) {
    InterfacePtr<ITextModel> story = NewFrameStory(fDocument, "Anna and Bo");
    ASSERT_EQ(Tag(story.get(), 0, 4, "Tessaro", 1, LinkBlob("1", "Name")), kSuccess);
    ASSERT_EQ(Tag(story.get(), 9, 2, "Valorin", 2, LinkBlob("1", "Name")), kSuccess);
    LVTRRemoveInfoCallback remove(0, 0, PMString("Removing"));
    ASSERT_EQ(remove.GetStatus(), 0);
    EXPECT_EQ(WalkDocumentStories(fDocument, &remove), 0);
    EXPECT_EQ(StoryText(story.get()), "Anna and Bo");
    EXPECT_TRUE(LinkRangesOf(story.get()).empty());
    EXPECT_EQ(LinkRangesOf(story.get(), "Valorin"), (std::vector<std::pair<int32, int32>>{{9, 2}}));
}

TEST_F(RemoveInfo, FramesLoseTheirLinkAndRuleTagButAnInactiveTagAloneStays) {
    const UIDRef linked = PictureWithLink({"1", "Group"});
    const UIDRef ruledOnly =
        UIDRef(fDataBase, host::AddPageItem(Spread(), kSplineItemBoss, {10, 10, 50, 50}));
    const UIDRef inactive = UIDRef(fDataBase, host::AddPageItem(Spread(), kSplineItemBoss, {60, 10, 90, 50}));
    const UIDRef bare = UIDRef(fDataBase, host::AddPageItem(Spread(), kSplineItemBoss, {60, 60, 90, 90}));
    const std::set<UID> ruled = {linked.GetUID(), ruledOnly.GetUID()};
    std::vector<UID> tagsRemoved;
    bool refuse = false;
    ScopedFakeModule<0> rules(kRulesPluginIID, [&](ModuleCallBlock* block) {
        auto* args = static_cast<ModuleArgRecord*>(block->args);
        block->status = 0;
        if (block->selector == kRulesSelGetFrameTag) {
            auto* tag = static_cast<objectRuleSlugRec*>(args->ruleTag);
            if (ruled.count(args->item.GetUID()))
                tag->status = 0;
            else if (args->item == inactive)
                tag->status = 1;
            else
                block->status = kRulesNoFrameTag;
        } else if (block->selector == kRulesSelRemoveFrameTag) {
            tagsRemoved.push_back(args->item.GetUID());
            if (refuse)
                block->status = -1;
        }
    });
    {
        LVTRRemoveInfoFrameCallback remove(0, 0, PMString("Removing"));
        ASSERT_EQ(remove.GetStatus(), 0);
        EXPECT_EQ(Walk(&remove, nullptr), 0);
    }
    EXPECT_FALSE(HasFrameLink(linked));
    EXPECT_EQ(std::set<UID>(tagsRemoved.begin(), tagsRemoved.end()), ruled)
        << "the inactive tag and the bare frame are not touched";
    EXPECT_NE(bare, inactive);

    // Without a rules plug-in that takes the tag, the link goes all the same.
    const UIDRef again = PictureWithLink({"1", "Group"});
    refuse = true;
    LVTRRemoveInfoFrameCallback remove(0, 0, PMString("Removing"));
    UIDRef item = again;
    EXPECT_EQ(remove.ProcessFrame(&item, nullptr), 0);
    EXPECT_FALSE(HasFrameLink(again));
}

} // namespace

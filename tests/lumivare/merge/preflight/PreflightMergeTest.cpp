// A preflight merge of a template with a text link and picture links over two records: the texts stay
// as they were, the pulls record each frame's placements and each asset's uses, and tracking stays on
// after the merge's end, which empties the object table.
#include "merge/MergeFixture.h"

#include "IStoryList.h"
#include "ITextModel.h"
#include "merge/MergeStages.h"
#include "merge/MergeStart.h"
#include "merge/preflight/AssetTables.h"
#include "merge/preflight/AssetTracking.h"
#include "walkers/assets/LVTRAssetList.h"

#include <string>
#include <vector>

namespace {
class PreflightMerge : public MergeFixture {
protected:
    void TearDown() override {
        StopAssetTracking(noErr);
        ClearAssetList();
        ClearAssetTables();
        MergeFixture::TearDown();
    }
};

TEST_F(PreflightMerge, RecordsTheAssetsOfEachRecordAndLeavesTheTextsAlone) {
    AddTextLink();
    const UID picture = LinkedGraphicFrame("Picture", "1");
    const UID group = LinkedGraphicFrame("GroupPicture", "1");
    gMergePrefs.mergeType = kMergePreflight;
    ASSERT_EQ(Start(1, 2), noErr);
    ASSERT_EQ(gMergeState.stage, kMergeSetUp);

    EXPECT_EQ(MergeStageSetup(noErr), noErr);
    EXPECT_EQ(IsAssetTrackingOn(), 1);
    EXPECT_EQ(MergeStageRun(noErr), noErr);
    EXPECT_EQ(gMergeState.slotsDone, 2);
    EXPECT_EQ(gMergeState.reportShown, 1) << "the report dialog came once";

    std::vector<std::string> texts;
    InterfacePtr<IStoryList> stories(document, UseDefaultIID());
    for (int32 i = 0; stories && i < stories->GetUserAccessibleStoryCount(); ++i) {
        InterfacePtr<ITextModel> story(stories->QueryNthUserAccessibleStory(i));
        texts.push_back(text_building::StoryText(story.get()));
    }
    EXPECT_EQ(texts, std::vector<std::string>{"<name>"})
        << "with asset tracking on nothing in the text changes";

    // The Extra values of records 1 and 2 name no file: both assets are listed as missing, each used by
    // both frames, each frame placing each once.
    PMString name;
    ASSERT_EQ(GetAssetEntry(0, &name, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(name.GetUTF8String(), "12345");
    ASSERT_EQ(GetAssetEntry(1, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(GetAssetEntry(2, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    for (const UID frame : {picture, group}) {
        const FrameAssetUseEntry* entry = FindFrameAssetUses(static_cast<int32>(frame.Get()));
        ASSERT_NE(entry, nullptr);
        ASSERT_EQ(entry->uses.Length(), 2);
        EXPECT_EQ(entry->uses.At(0)->assetIndex, 0);
        EXPECT_EQ(entry->uses.At(1)->assetIndex, 1);
        EXPECT_EQ(entry->uses.At(0)->useCount, 1);
    }
    EXPECT_EQ(gFrameAssetUses.size(), 2u) << "the text frame places nothing";
    std::vector<std::string> uses;
    PMString link, type, status;
    for (int32 n = 0;
         GetAssetUseDisplay(n, 0, &name, nullptr, &link, &type, &status, nullptr, nullptr, nullptr, nullptr);
         ++n)
        uses.push_back(name.GetUTF8String().substr(0, 5) + " " + link.GetUTF8String() + " " +
                       type.GetUTF8String() + " " + status.GetUTF8String());
    EXPECT_EQ(uses, (std::vector<std::string>{
                        "12345 Picture Picture Missing", "12345 GroupPicture GroupPicture Missing",
                        "{\\rtf Picture Picture Missing", "{\\rtf GroupPicture GroupPicture Missing"}));

    EXPECT_EQ(MergeStageFinish(noErr), noErr);
    EXPECT_EQ(gMergeState.stage, kMergeIdle);
    EXPECT_EQ(IsAssetTrackingOn(), 1) << "until the next merge starts";
    EXPECT_TRUE(gFrameAssetUses.empty());
    EXPECT_EQ(GetAssetEntry(0, nullptr, nullptr, nullptr, nullptr, nullptr), 1) << "the list stays readable";
}
} // namespace

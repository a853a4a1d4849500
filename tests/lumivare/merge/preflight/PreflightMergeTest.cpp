// A preflight merge of a template with a text link and two picture links over a record: the texts stay
// as they were, the pulls record each frame's placements and each asset's uses, and tracking stays on
// after the merge's end, which empties the object table.
#include "foundation/prefs/MergePrefsRecord.h"
#include "merge/MergeFixture.h"

#include "DialogActions.h"
#include "IStoryList.h"
#include "ITextModel.h"
#include "UIScript.h"
#include "drivers/MergeStages.h"
#include "drivers/MergeStart.h"
#include "foundation/LVTRID.h"
#include "foundation/messages/LVTRMessages.h"
#include "merge/MergeStateSetters.h"
#include "merge/assets/AssetTables.h"
#include "merge/preflight/AssetTracking.h"
#include "merge/preflight/PreflightRun.h"
#include "walkers/assets/LVTRAssetList.h"
#include "walkers/document/LVTRDocumentData.h"

#include <set>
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
    const UID second = LinkedGraphicFrame("Picture", "1");
    SaveDocument();
    gMergePrefs.mergeType = kMergePreflight;
    ASSERT_EQ(Start(1, 1), noErr);
    ASSERT_EQ(gMergeState.stage, kMergeSetUp);

    EXPECT_EQ(MergeStageSetup(noErr), noErr);
    EXPECT_EQ(IsAssetTrackingOn(), 1);
    host::UIScript::ExpectDialog(kLVTRPluginID, 299, {Act(host::DialogAction::kReturn)});
    EXPECT_EQ(MergeStageRun(noErr), noErr);
    EXPECT_EQ(gMergeState.slotsDone, 1);
    EXPECT_EQ(gMergeState.reportShown, 1) << "the report dialog came once";

    std::vector<std::string> texts;
    InterfacePtr<IStoryList> stories(document, UseDefaultIID());
    for (int32 i = 0; stories && i < stories->GetUserAccessibleStoryCount(); ++i) {
        InterfacePtr<ITextModel> story(stories->QueryNthUserAccessibleStory(i));
        texts.push_back(text_building::StoryText(story.get()));
    }
    EXPECT_EQ(texts, std::vector<std::string>{"<name>"})
        << "with asset tracking on nothing in the text changes";

    // The Extra value of record 1 names no file: the asset is listed as missing, each frame placing it
    // once, the link using it once.
    PMString name;
    ASSERT_EQ(GetAssetEntry(0, &name, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(name.GetUTF8String(), "12345");
    EXPECT_EQ(GetAssetEntry(1, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    for (const UID frame : {picture, second}) {
        const FrameAssetUseEntry* entry = FindFrameAssetUses(static_cast<int32>(frame.Get()));
        ASSERT_NE(entry, nullptr);
        ASSERT_EQ(entry->uses.Length(), 1);
        EXPECT_EQ(entry->uses.At(0)->assetIndex, 0);
        EXPECT_EQ(entry->uses.At(0)->useCount, 1);
    }
    EXPECT_EQ(gFrameAssetUses.size(), 2u) << "the text frame places nothing";
    PMString link, type, status;
    ASSERT_EQ(
        GetAssetUseDisplay(0, 0, &name, nullptr, &link, &type, &status, nullptr, nullptr, nullptr, nullptr),
        1);
    EXPECT_EQ(name.GetUTF8String() + " " + link.GetUTF8String() + " " + type.GetUTF8String() + " " +
                  status.GetUTF8String(),
              "12345 Picture Picture Missing");
    EXPECT_EQ(GetAssetUseDisplay(1, 0, &name, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                 nullptr),
              0)
        << "one use a link and value";

    // The report dialog's OK ends the run.
    SignalMergeRunDone();
    EXPECT_EQ(MergeStageRun(noErr), noErr);
    EXPECT_EQ(MergeStageFinish(noErr), noErr);
    EXPECT_EQ(gMergeState.stage, kMergeIdle);
    EXPECT_EQ(IsAssetTrackingOn(), 1) << "until the next merge starts";
    EXPECT_TRUE(gFrameAssetUses.empty());
    EXPECT_EQ(GetAssetEntry(0, nullptr, nullptr, nullptr, nullptr, nullptr), 1) << "the list stays readable";
}
// A preflight runs one record a chunk on the document that is already open: that document stays the
// output of every chunk, so the second record is not looked for in a working copy that was never saved,
// and a module's stored results land in it after the last chunk.
TEST_F(PreflightMerge, RecordsEveryRecordOfARangeOnTheOpenDocument) {
    const UID picture = LinkedGraphicFrame("Picture", "1");
    SaveDocument();
    gMergePrefs.mergeType = kMergePreflight;
    ASSERT_EQ(Start(1, 3), noErr);
    gModuleMode = 1;
    const int32 noDownload = -1;
    const uint8 noPlaceTest = 0, store = 1;
    SetPreflightOptions(nullptr, nullptr, &noDownload, &noPlaceTest, &store);

    EXPECT_EQ(MergeStageSetup(noErr), noErr);
    EXPECT_EQ(MergeStageRun(noErr), noErr);
    EXPECT_EQ(gMergeState.slotsDone, 3);
    EXPECT_EQ(gMergeState.finished, 1) << "the module's end ran";

    // Records 1-3 hold "12345", a rich-text value and "z" in Extra: three assets, one use each.
    std::set<std::string> names;
    PMString name;
    for (uint32 i = 0; GetAssetEntry(i, &name, nullptr, nullptr, nullptr, nullptr); ++i)
        names.insert(name.GetUTF8String());
    EXPECT_EQ(names.size(), 3u);
    EXPECT_EQ(names.count("12345"), 1u);
    EXPECT_EQ(names.count("z"), 1u);
    const FrameAssetUseEntry* entry = FindFrameAssetUses(static_cast<int32>(picture.Get()));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->uses.Length(), 3);

    PMString stored;
    const UIDRef documentRef = ::GetUIDRef(document);
    ASSERT_EQ(GetDocumentPreflightResults(&documentRef, &stored), 0);
    EXPECT_NE(stored.GetUTF8String().find("\"data\":\"z\""), std::string::npos) << stored.GetUTF8String();

    EXPECT_EQ(MergeStageFinish(noErr), noErr);
    EXPECT_EQ(gMergeState.stage, kMergeIdle);
}
} // namespace

// The merge stages: a built document goes from set-up to idle in one idle run, naming at its end the
// links it could not fill; the rules' cancel ends a chunk before its passes; a preview waits in stage 2
// for its dialog; a print stream without its output module ends with the module's failure; a chunk
// that moves nothing on ends the merge; the range arithmetic of every imposition mode; and a line test
// places each link's chosen record.
#include "drivers/MergeStages.h"
#include "DialogActions.h"
#include "data/access/DataAccess.h"
#include "foundation/prefs/MergePrefsRecord.h"

#include "MergeFixture.h"

#include "IPageList.h"
#include "IStoryList.h"
#include "foundation/clients/LVTRRulesClient.h"
#include "foundation/commands/LVTRCommandHelpers.h"
#include "merge/MergeStateSetters.h"
#include "merge/output/LineTests.h"
#include "merge/pages/MergeTables.h"
#include "merge/pages/PageBuilding.h"
#include "walkers/document/LVTRPlacedItems.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr PMIID kGavelinIID{0xE6306};

class MergeStages : public MergeFixture {
protected:
    int32 PageCount() {
        InterfacePtr<IPageList> pages(document, UseDefaultIID());
        return pages ? pages->GetPageCount() : -1;
    }
    static bool AnySourceOpen() { return gSourceRing != nullptr; }
    // Merges the first two records into a template whose second frame's link names no variable link of
    // the definition: the merge ends with one alert holding `alert`, the link's frames showing `shown`.
    void MergeWithALinkItCannotFill(const std::string& alert, const std::string& shown);
    // The merge of `type` over the first two records (Anna of Oslo, Bruno of no city), started as the
    // menu would start it.
    void StartMergeOf(MergeType type) {
        gMergePrefs.mergeType = type;
        ASSERT_EQ(Start(1, 2), noErr);
        ASSERT_EQ(gMergeState.stage, kMergeSetUp);
    }
};

TEST_F(MergeStages, ABuiltDocumentGoesFromSetUpBackToIdleInOneIdleRun) {
    AddTextLink();
    ASSERT_EQ(PageCount(), 2);
    StartMergeOf(kMergeBuildDocument);

    EXPECT_EQ(MergeIdleStep(noErr), noErr);
    EXPECT_EQ(gMergeState.stage, kMergeIdle);
    EXPECT_EQ(gMergeState.mergeRunning, 0);
    EXPECT_EQ(gMergeState.finished, 1);
    EXPECT_EQ(PageCount(), 4) << "two slots of the two template pages";
    EXPECT_EQ(StoryTexts(), (std::vector<std::string>{"Anna", "Bruno"}));
    EXPECT_FALSE(AnySourceOpen()) << "the end of a merge closes every source";
    EXPECT_EQ(gMergeState.totalSlots, 0);
    EXPECT_EQ(gMergeState.definition, nullptr);
    EXPECT_EQ(placedItems, nullptr);
    EXPECT_EQ(pageItemsToDelete, nullptr);
    EXPECT_EQ(retypedFrames, nullptr);
    EXPECT_EQ(gMergeTables.outputPrepared, 0);
    EXPECT_TRUE(host::UIScript::Failures().empty());

    // The next run finds nothing to do.
    EXPECT_EQ(MergeIdleStep(noErr), noErr);
    EXPECT_EQ(PageCount(), 4);
}

// The alert names the links a merge could not fill and says what the pages show in their place: the
// bad-tag text of the preferences, or with that text off the links' own placeholder text.
TEST_F(MergeStages, ALinkThatCannotBeFilledIsNamedAtTheEndAndTheOthersAreFilled) {
    MergeWithALinkItCannotFill("\"Givn\". The pages show their placeholder text in their place.", "<Givn>");
}

TEST_F(MergeStages, ALinkThatCannotBeFilledShowsTheBadTagTextWhenThatIsOn) {
    SubstituteTextEntry& badTag = gMergePrefs.textSubstitutes.entries[kSubstituteBadTag];
    badTag.enabled = 1;
    TLWCopyPStringMax(badTag.text, PStr("<Bad Tag>"), sizeof badTag.text);
    MergeWithALinkItCannotFill("\"Givn\". The pages show \"<Bad Tag>\" in their place.", "<Bad Tag>");
}

void MergeStages::MergeWithALinkItCannotFill(const std::string& alert, const std::string& shown) {
    AddTextLink();
    // A second frame whose link names no variable link of the definition, met on every page.
    const UID frame = host::AddTextFrame(Ref(FirstSpread(document)), PMRect{10, 100, 200, 170});
    InterfacePtr<ITextModel> story = FrameStory(frame);
    ASSERT_EQ(Insert(story.get(), 0, "<Givn>"), kSuccess);
    ASSERT_EQ(TagLink(story.get(), 0, 6, Link("Givn", "1")), kSuccess);
    StartMergeOf(kMergeBuildDocument);

    host::UIScript::ExpectAlert(alert);
    EXPECT_EQ(MergeIdleStep(noErr), noErr);
    EXPECT_EQ(gMergeState.stage, kMergeIdle);
    EXPECT_EQ(PageCount(), 4);
    std::vector<std::string> texts{shown, shown, "Anna", "Bruno"};
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(StoryTexts(), texts);
    EXPECT_EQ(gMergeState.lastMergeError, -6029);
    EXPECT_EQ(host::UIScript::PendingExpectations(), 0) << "one alert for the two pages";
    EXPECT_TRUE(host::UIScript::Failures().empty());
    for (const std::string& event : host::UIScript::Events()) {
        if (event.find("alert") != std::string::npos) {
            EXPECT_NE(event.find("(error 196)"), std::string::npos) << event;
        }
    }
}

TEST_F(MergeStages, TheRulesCancelEndsTheChunkBeforeItsPassesAndFinishesInTheSameRun) {
    AddTextLink();
    int32 evaluations = 0;
    ScopedFakeModule<1> gavelin(kGavelinIID, [&](ModuleCallBlock* block) {
        auto* args = static_cast<ModuleArgRecord*>(block->args);
        switch (block->selector) {
        case 2002: { // every page has a page rule
            objectRuleSlugRec tag{};
            tag.version = 2;
            TLWCopyPStringMax(tag.ruleName, PStr("Stop"), sizeof tag.ruleName);
            *static_cast<objectRuleSlugRec*>(args->ruleTag) = tag;
            block->status = 0;
            return;
        }
        case kRulesSelApplyPageRule:
            ++evaluations;
            block->status = kRulesUserAbort;
            return;
        default:
            block->status = kRulesNotProcessed;
        }
    });
    gMergePrefs.rulesEnabled = 1;
    StartMergeOf(kMergeBuildDocument);

    EXPECT_EQ(MergeIdleStep(noErr), noErr);
    EXPECT_EQ(evaluations, 1);
    EXPECT_EQ(gMergeState.stage, kMergeIdle);
    EXPECT_EQ(gMergeState.cancel, 0);
    EXPECT_FALSE(AnySourceOpen());
    const std::vector<std::string> texts = StoryTexts();
    EXPECT_TRUE(std::all_of(texts.begin(), texts.end(), [](const std::string& t) { return t == "<name>"; }))
        << "no pass ran";
}

TEST_F(MergeStages, APreviewWaitsInStageTwoUntilItsDialogSignalsTheEnd) {
    AddTextLink();
    StartMergeOf(kMergePreview);
    for (int run = 0; run < 3; ++run) {
        EXPECT_EQ(MergeIdleStep(noErr), noErr);
        EXPECT_EQ(gMergeState.stage, kMergeRunning);
        EXPECT_EQ(gMergeState.mergeRunning, 1);
    }
    EXPECT_EQ(PageCount(), 2) << "a preview builds no slots of its own";
    EXPECT_EQ(SignalMergeRunDone(), 1);
    EXPECT_EQ(MergeIdleStep(noErr), noErr);
    EXPECT_EQ(gMergeState.stage, kMergeIdle);
    EXPECT_EQ(IsMergeIdle(), 1);
    EXPECT_FALSE(AnySourceOpen());
}

TEST_F(MergeStages, APrintStreamWithoutItsOutputModuleEndsWithTheModulesFailure) {
    AddTextLink();
    // The device registered, but without a module to tell.
    std::memset(gMergePrefs.outputDevices, 0, sizeof gMergePrefs.outputDevices);
    gMergePrefs.outputDevices[0].deviceID = 11007;
    gMergePrefs.chosenDeviceID = 11007;
    StartMergeOf(kMergePrintStream);
    EXPECT_EQ(MergeIdleStep(noErr), -1);
    gMergePrefs.outputDevices[0].deviceID = 0;
    EXPECT_EQ(gMergeState.stage, kMergeIdle);
    EXPECT_FALSE(AnySourceOpen());
    EXPECT_EQ(PageCount(), 2);
}

TEST_F(MergeStages, AChunkThatMovesNothingOnEndsTheMergeInsteadOfRepeating) {
    const struct {
        const char* label;
        int16 sourceStatus; // the record state the passes fetch
        ImpositionMode mode;
        int32 lastMergeError;
    } cases[] = {
        {"a negative record state with no error", -5, kImposeNUp, -5},
        {"an imposition mode that counts no slots", 0, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        AddTextLink();
        StartMergeOf(kMergeBuildDocument);
        gMergeState.dataSourceStatus = c.sourceStatus;
        gMergeState.impositionMode = c.mode;
        gMergeState.lastMergeError = 0;
        EXPECT_EQ(MergeIdleStep(noErr), kMergeChunkMadeNoProgress);
        EXPECT_EQ(gMergeState.stage, kMergeIdle);
        EXPECT_EQ(gMergeState.lastMergeError, c.lastMergeError);
        EXPECT_FALSE(AnySourceOpen());
    }
}

TEST_F(MergeStages, TheSetUpSettlesTheRangeByImpositionMode) {
    const struct {
        ImpositionMode mode;
        int32 perPage, first, last, records;
        int32 stackStart, stackEnd, wantLast, totalSlots, chunkSize;
    } cases[] = {
        {kImposeNUp, 2, 3, 8, 20, 2, 20, 8, 6, 3},
        {kImposeNUp, 1, 1, 1, 20, 0, 20, 1, 1, 1},
        {kImposeCutAndStack, 4, 1, 10, 10, 0, 10, 3, 3, 3},
        {kImposeStackRange, 4, 2, 5, 10, 0, 10, 5, 4, 4},
        {kImposeStackSubset, 2, 3, 8, 20, 2, 8, 5, 3, 3},
        {0, 2, 3, 8, 20, -7, -7, 8, 6, 9}, // an unknown mode leaves the stack and chunk alone
    };
    gMergePrefs.mergeType = kMergePrintPreview; // no set-up of its own
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        InitMergeState();
        gMergeState.stage = kMergeSetUp;
        gMergeState.impositionMode = c.mode;
        gMergeState.recordsPerPage = c.perPage;
        gMergeState.firstRecord = c.first;
        gMergeState.lastRecord = c.last;
        gMergeState.mergeRecordCount = c.records;
        gMergeState.stackStart = gMergeState.stackEnd = -7;
        gMergeState.chunkSize = 9;
        EXPECT_EQ(MergeStageSetup(noErr), noErr);
        EXPECT_EQ(gMergeState.stage, kMergeRunning);
        EXPECT_EQ(gMergeState.stackStart, c.stackStart);
        EXPECT_EQ(gMergeState.stackEnd, c.stackEnd);
        EXPECT_EQ(gMergeState.lastRecord, c.wantLast);
        EXPECT_EQ(gMergeState.recordCursor, c.first - 1);
        EXPECT_EQ(gMergeState.totalSlots, c.totalSlots);
        EXPECT_EQ(gMergeState.chunkSize, c.chunkSize);
        gMergeState.stage = kMergeIdle;
        InstallCommandInterceptor(kFalse);
    }
}

TEST_F(MergeStages, ALongestLineMergePlacesEachLinksChosenRecord) {
    AddTextLink(); // Name, key 1
    const UID cityFrame = host::AddTextFrame(Ref(FirstSpread(document)), PMRect{10, 100, 200, 180});
    InterfacePtr<ITextModel> city = FrameStory(cityFrame);
    ASSERT_EQ(Insert(city.get(), 0, "<city>"), kSuccess);
    ASSERT_EQ(TagLink(city.get(), 0, 6, Link("City0", "1")), kSuccess);
    StartMergeOf(kMergeLongestLineTest);

    // Set-up and run: the finish shows the result and may take the merge back.
    EXPECT_EQ(MergeStageSetup(noErr), noErr);
    EXPECT_EQ(gMergeState.stage, kMergeRunning);
    EXPECT_EQ(MergeStageRun(noErr), noErr);
    EXPECT_EQ(gMergeState.stage, kMergeFinishing);
    EXPECT_EQ(PageCount(), 2) << "one slot";
    EXPECT_EQ(StoryTexts(), (std::vector<std::string>{"Bruno", "Oslo"}))
        << "the widest name is Bruno's, the only city Oslo";
    // The overset report that ends the test offers the undo: its keep button keeps the merge.
    host::UIScript::ExpectDialog(PluginID(0x1B9B00), 309,
                                 {Act(host::DialogAction::kPress, WidgetID(0x1B9D69))});
    MergeStageFinish(noErr);
    EXPECT_EQ(gMergeState.stage, kMergeIdle);
    EXPECT_EQ(FindLineTestRecord(PStr("Name")), -1) << "the results go with the merge";
    EXPECT_EQ(PageCount(), 2);
    EXPECT_EQ(StoryTexts(), (std::vector<std::string>{"Bruno", "Oslo"})) << "the finish keeps the merge";
}

} // namespace
